// Note-offs of a track with many notes on changing channels, against a plain
// model: every sounding note with its end time, searched in full.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <tuple>

#include "rcp_convert_helpers.h"

namespace quil::test {
namespace {

// Predicts the chunk of a track by the simplest means, to be compared with the converter's output.
// The test feeds each random event to the song builder and to this model alike. until(t) has to
// run before the event at t, so that due notes end first; emit collects messages with absolute
// times, and chunk() turns them into delta times at the end.
struct model {
  struct out {
    long long time;
    std::string bytes;
  };
  std::vector<out> outs;
  std::map<std::tuple<int, int>, long long> sounding;  // (note, slot) -> end time
  int channel = 0, port = 0;
  bool on = true;

  void emit(long long t, std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s += static_cast<char>(c);
    outs.push_back({t, s});
  }
  // Ends the note that ends first (lowest note, then slot) at time t.
  void end_first(long long t) {
    // The map is ordered by note, then slot, and the strict < below keeps the first of equal end
    // times.
    auto best = sounding.begin();
    for (auto it = sounding.begin(); it != sounding.end(); ++it)
      if (it->second < best->second) best = it;
    auto [k, slot] = best->first;
    // A slot is port x 16 + channel: 17 is port 1, channel 1. A note on another port than the
    // current one needs a port event before its off and one back after it.
    int p = slot >> 4, ch = slot & 15;
    if (p != port) emit(t, {0xFF, 0x21, 0x01, p});
    emit(t, {0x80 + ch, k, 0});
    if (p != port) emit(t, {0xFF, 0x21, 0x01, port});
    sounding.erase(best);
  }
  long long first_end() const {
    long long m = -1;
    for (auto &[key, t] : sounding)
      if (m < 0 || t < m) m = t;
    return m;
  }
  void until(long long t) {
    while (!sounding.empty() && first_end() <= t) end_first(first_end());
  }
  std::string chunk() const {
    std::string s = unhex(track_intro());
    long long last = 0;
    for (auto &o : outs) {
      long long d = o.time - last;
      last = o.time;
      // The variable-length number is built from its last byte forwards: 200 gives 48, then 81 in
      // front of it.
      std::string v(1, static_cast<char>(d & 0x7F));
      for (d >>= 7; d; d >>= 7) v.insert(v.begin(), static_cast<char>(0x80 | (d & 0x7F)));
      s += v + o.bytes;
    }
    return hex(s);
  }
};

TEST(RcpConvertNotes, ManySoundingNotesOnChangingChannelsMatchAPlainModel) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 20; ++round) {
    rcp_builder song;
    rcp_track_block &tr = song.track(0).channel(0);
    tr.events.clear();
    model m;
    long long t = 0;
    int pitches = 3 + round * 6;  // few pitches repeat often, many fill the wheel
    for (int i = 0; i < 1500; ++i) {
      m.until(t);
      int r = static_cast<int>(rng() % 10);
      int step = static_cast<int>(rng() % (round % 2 ? 8 : 40));
      if (r < 7) {
        int k = static_cast<int>(rng() % pitches) % 128;
        int gate = 1 + static_cast<int>(rng() % 255);
        int vel = 1 + static_cast<int>(rng() % 127);
        tr.ev(k, step, gate, vel);
        if (m.on) {
          auto key = std::make_tuple(k, m.port * 16 + m.channel);
          // A note struck again while it sounds gets no second note-on; only its end time moves to
          // t + gate.
          if (!m.sounding.count(key)) m.emit(t, {0x90 + m.channel, k, vel});
          m.sounding[key] = t + gate;
        }
      } else {
        int g = static_cast<int>(rng() % 34);  // 0 off, 33 ignored
        tr.ev(0xE6, step, g);
        if (g == 0) {
          m.on = false;
        } else if (g <= 32) {
          m.on = true;
          m.channel = (g - 1) % 16;
          int p = g <= 16 ? 0 : 1;
          // A port event is written only on a real change: from port 0, 17 writes one and 5 does
          // not.
          if (p != m.port) m.emit(t, {0xFF, 0x21, 0x01, p});
          m.port = p;
        }
      }
      t += step;
    }
    tr.ev(0xE6, 0, 1);  // on at the end, so the track is written
    m.until(t);
    m.on = true;
    if (m.port != 0) m.emit(t, {0xFF, 0x21, 0x01, 0});
    m.port = 0;
    m.channel = 0;
    // Notes still sounding are cut at t, where the track ends, whatever their gates, and still in
    // order of end time.
    tr.end();
    while (!m.sounding.empty()) m.end_first(t);
    m.emit(t, {0xFF, 0x2F, 0x00});
    smf_file f;
    convert(song.image(), &f);
    ASSERT_EQ(chunk_hex(f, 1), m.chunk()) << "round " << round;
  }
}

}  // namespace
}  // namespace quil::test
