// Small Standard MIDI Files built in the tests, and the RCP image the
// importer makes of them read back as tracks of events and timed notes.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "midi/smf_import.h"

namespace quil::itest {

inline std::string vlq(unsigned long v) {
  std::string s(1, static_cast<char>(v & 0x7F));
  while (v >>= 7) s.insert(s.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  return s;
}

inline std::string be(unsigned long v, int n) {
  std::string s;
  for (int i = n - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// One track chunk's events, each with its delta.
struct mtrk {
  std::string data;
  mtrk &raw(unsigned long delta, const std::string &bytes) {
    data += vlq(delta) + bytes;
    return *this;
  }
  mtrk &msg(unsigned long delta, std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return raw(delta, s);
  }
  mtrk &on(unsigned long delta, int ch, int key, int vel = 100) {
    return msg(delta, {0x90 | ch, key, vel});
  }
  mtrk &off(unsigned long delta, int ch, int key) { return msg(delta, {0x80 | ch, key, 0}); }
  // A note of length ticks starting delta after the previous event.
  mtrk &note(unsigned long delta, int ch, int key, unsigned long length, int vel = 100) {
    return on(delta, ch, key, vel).off(length, ch, key);
  }
  mtrk &meta(unsigned long delta, int type, const std::string &bytes) {
    return raw(delta, std::string("\xFF", 1) + static_cast<char>(type) + vlq(bytes.size()) + bytes);
  }
  mtrk &tempo(unsigned long delta, unsigned long usec) { return meta(delta, 0x51, be(usec, 3)); }
  mtrk &timesig(unsigned long delta, int num, int shift) {
    return meta(delta, 0x58, std::string{static_cast<char>(num), static_cast<char>(shift), 24, 8});
  }
  mtrk &sysex(unsigned long delta, int status, const std::string &body) {
    return raw(delta, std::string(1, static_cast<char>(status)) + vlq(body.size()) + body);
  }
  mtrk &end(unsigned long delta = 0) { return meta(delta, 0x2F, ""); }
  std::string chunk() const { return "MTrk" + be(data.size(), 4) + data; }
};

inline std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

inline std::string smf(int format, int division, const std::vector<mtrk> &tracks) {
  std::string s = "MThd" + be(6, 4) + be(format, 2) + be(tracks.size(), 2) + be(division, 2);
  for (const auto &t : tracks) s += t.chunk();
  return s;
}

using event = std::array<int, 4>;

struct rcp_track {
  std::array<unsigned char, 44> head{};
  std::vector<event> ev;
  int size() const { return (head[0] & 0xFC) | (head[0] & 3) << 16 | head[1] << 8; }
  int channel() const { return head[4]; }
  std::string memo() const { return std::string(head.begin() + 8, head.end()); }
};

struct rcp_song {
  int size = 0;
  std::vector<unsigned char> image;
  std::vector<rcp_track> tracks;
  std::string log;  // what the importer wrote to its log stream
  int tbase() const { return image[0x1C0] | image[0x1E7] << 8; }
  int tempo() const { return image[0x1C1]; }
  std::string title() const { return std::string(image.begin() + 0x20, image.begin() + 0x60); }
};

// Reads the song's tracks from its image (none when its size is 0).
inline void read_tracks(rcp_song &s) {
  if (s.size <= 0 || s.size < 1414) return;
  int n = s.image[0x1E6] == 36 ? 36 : 18;
  int p = 1414;
  for (int t = 0; t < n && p + 44 <= s.size; ++t) {
    rcp_track tr;
    std::copy(s.image.begin() + p, s.image.begin() + p + 44, tr.head.begin());
    int end = p + tr.size();
    for (int q = p + 44; q + 4 <= end && q + 4 <= s.size; q += 4)
      tr.ev.push_back({s.image[q], s.image[q + 1], s.image[q + 2], s.image[q + 3]});
    s.tracks.push_back(tr);
    p = end;
  }
}

// Runs the importer; size 0 and no tracks on failure.
inline rcp_song import(const std::string &file) {
  rcp_song s;
  s.image.assign(RCP_IMAGE_SIZE, 0xAA);
  char *logbuf = nullptr;
  std::size_t loglen = 0;
  std::FILE *log = open_memstream(&logbuf, &loglen);
  itor_log = log;
  s.size = itor(reinterpret_cast<const u8 *>(file.data()), static_cast<int>(file.size()),
                s.image.data());
  itor_log = nullptr;
  std::fclose(log);
  s.log.assign(logbuf, loglen);
  std::free(logbuf);
  read_tracks(s);
  return s;
}

// An RCP image as a song, read independently of the importer.
inline rcp_song song_of_image(const std::string &bytes) {
  rcp_song s;
  s.image.assign(bytes.begin(), bytes.end());
  s.size = static_cast<int>(bytes.size());
  read_tracks(s);
  return s;
}

struct timed_note {
  long start, gate;
  int key, vel, ch;
  bool operator==(const timed_note &o) const {
    return start == o.start && gate == o.gate && key == o.key && ch == o.ch;
  }
};

inline std::ostream &operator<<(std::ostream &o, const timed_note &n) {
  return o << "{t" << n.start << " key " << n.key << " gate " << n.gate << " ch " << n.ch << "}";
}

// The track as it plays: each same-measure reference replaced by the events
// of the measure it names.
inline std::vector<event> expand(const rcp_track &tr) {
  std::vector<event> out;
  std::vector<size_t> starts{0};  // first event of each measure in tr
  for (size_t i = 0; i < tr.ev.size(); ++i) {
    const event &e = tr.ev[i];
    if (e[0] == 0xFC) {
      size_t m = e[1] + 256 * (e[2] & 3);
      if (m + 1 < starts.size())
        for (size_t k = starts[m]; k < tr.ev.size() && tr.ev[k][0] < 0xFC; ++k) out.push_back(tr.ev[k]);
      out.push_back({0xFD, 0, 0, 0});
      starts.push_back(i + 1);
      continue;
    }
    out.push_back(e);
    if (e[0] == 0xFD) starts.push_back(i + 1);
  }
  return out;
}

// The sounding notes of a track in song time: same-measure references are
// followed, channel changes applied, and notes of one key and channel that
// overlap or touch are joined into one (a tied note).
inline std::vector<timed_note> notes_of(const rcp_track &tr, bool join = true) {
  std::vector<timed_note> out;
  int ch = tr.channel();
  long t = 0;
  for (const event &e : expand(tr)) {
    if (e[0] == 0xE6) ch = e[2] - 1;
    if (e[0] < 0x80 && e[2] && e[3]) out.push_back({t, e[2], e[0], e[3], ch});
    if (e[0] <= 0xEF) t += e[1];
  }
  if (!join) return out;
  std::stable_sort(out.begin(), out.end(),
                   [](const timed_note &a, const timed_note &b) { return a.start < b.start; });
  std::vector<timed_note> joined;
  std::vector<long> last(64 * 128, -1);  // per channel and key: its latest note in joined
  for (const auto &n : out) {
    long &at = last[(n.ch & 63) * 128 + n.key];
    if (at >= 0 && joined[at].start + joined[at].gate > n.start) {
      joined[at].gate = std::max(joined[at].gate, n.start + n.gate - joined[at].start);
      continue;
    }
    at = static_cast<long>(joined.size());
    joined.push_back(n);
  }
  return joined;
}

// Total steps of a track (song time at its end).
inline long steps_of(const rcp_track &tr) {
  long t = 0;
  for (const auto &e : tr.ev)
    if (e[0] <= 0xEF) t += e[1];
  return t;
}

}  // namespace quil::itest
