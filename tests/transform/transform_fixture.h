// Helpers of the transformation tests: tracks as event lists, the notes the
// converter plays from a track, and measure and time walks.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "core/event_fixture.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "midi/smf_export.h"
#include "support/rcp_builder.h"
#include "support/smf_reader.h"

namespace quil::test {

using evs = std::vector<ev>;

inline evs events_of(int t) {
  evs out;
  for (int p = 0; p + 4 <= tr_len[t]; p += 4) out.push_back(event_at(t, p));
  return out;
}

inline evs buffer_events(const u8 *b, int n) {
  evs out;
  for (int p = 0; p + 4 <= n; p += 4) out.push_back({b[p], b[p + 1], b[p + 2], b[p + 3]});
  return out;
}

inline evs with_end(evs v) {
  v.push_back(end_ev());
  return v;
}

inline ev rest(int st) { return {0, static_cast<u8>(st), 0, 0}; }
inline ev ch_ev(int ch, int st = 0) { return timed(0xE6, st, ch); }

// A note as the converter plays it: start and end in ticks, channel slot,
// key and velocity.
struct played {
  long long on, off;
  int ch, key, vel;
  bool operator==(const played &o) const {
    return std::tie(on, off, ch, key, vel) == std::tie(o.on, o.off, o.ch, o.key, o.vel);
  }
  bool operator<(const played &o) const {
    return std::tie(on, ch, key, off, vel) < std::tie(o.on, o.ch, o.key, o.off, o.vel);
  }
};

inline std::ostream &operator<<(std::ostream &os, const played &p) {
  return os << "{" << p.on << "-" << p.off << " ch" << p.ch << " key" << p.key << " v" << p.vel << "}";
}

// The notes the converter plays from the events (on channel A1; the end
// event is added when missing). Same-measure offsets are laid out as a
// saved file has them, through a scratch track.
inline std::vector<played> played_notes(evs v, int scratch = 35) {
  if (v.empty() || v.back()[0] != 0xFE) v.push_back(end_ev());
  int keep = track;
  lay(scratch, v, false);
  same_cluc(scratch, 0);
  v = events_of(scratch);
  lay(scratch, {});
  track = keep;
  rcp_builder b;
  b.track(0).channel(0).events.clear();
  for (const ev &e : v) b.track(0).ev(e[0], e[1], e[2], e[3]);
  std::string image = b.image();
  u8 *out = nullptr;
  int n = rcpconv(reinterpret_cast<const u8 *>(image.data()), static_cast<int>(image.size()), &out);
  std::vector<played> notes;
  if (n < 0) {
    ADD_FAILURE() << "conversion failed";
    return notes;
  }
  std::string bytes(reinterpret_cast<char *>(out), static_cast<std::size_t>(n));
  std::free(out);
  smf_file f;
  std::string err;
  if (!parse_smf(bytes, &f, &err)) {
    ADD_FAILURE() << err;
    return notes;
  }
  for (const smf_chunk &c : f.tracks) {
    int port = 0;
    std::vector<std::size_t> open(2 * 16 * 128, static_cast<std::size_t>(-1));
    for (const smf_event &e : c.events) {
      if (e.meta == 0x21 && !e.data.empty()) port = e.data[0];
      int kind = e.status & 0xF0;
      if ((kind != 0x90 && kind != 0x80) || e.bytes.size() < 3) continue;
      int ch = (port & 1) * 16 + (e.status & 15), key = e.bytes[1], vel = e.bytes[2];
      std::size_t &slot = open[static_cast<std::size_t>(ch * 128 + key)];
      if (kind == 0x90 && vel > 0) {
        slot = notes.size();
        notes.push_back({e.time, -1, ch, key, vel});
      } else if (slot != static_cast<std::size_t>(-1)) {
        notes[slot].off = e.time;
        slot = static_cast<std::size_t>(-1);
      }
    }
  }
  std::sort(notes.begin(), notes.end());
  return notes;
}

// Measures of an event list, counted as the editor counts them.
inline int measures_of(const evs &v) {
  std::vector<u8> b;
  for (const ev &e : v) b.insert(b.end(), e.begin(), e.end());
  return buf_meas(b.data(), static_cast<int>(b.size()));
}

// The events normalised as a save leaves them, through a scratch track.
// Normalising touches every track, so the others are put back afterwards.
inline evs normalised(const evs &v, int scratch = 35) {
  int keep = track;
  std::vector<evs> others(TRACKS);
  for (int t = 0; t < TRACKS; ++t)
    if (t != scratch) others[static_cast<std::size_t>(t)] = events_of(t);
  lay(scratch, v, v.empty() || v.back()[0] != 0xFE);
  dclr();
  evs out = events_of(scratch);
  lay(scratch, {});
  for (int t = 0; t < TRACKS; ++t)
    if (t != scratch) lay(t, others[static_cast<std::size_t>(t)], false);
  track = keep;
  return out;
}

// Every note (code below 0x80) that sounds, and every control event, with
// its time from the start of a list without repeats or references.
inline std::vector<std::tuple<long long, int, int, int>> timed_events(const evs &v) {
  std::vector<std::tuple<long long, int, int, int>> out;
  long long t = 0;
  for (const ev &e : v) {
    if (e[0] == 0xFE) break;
    bool sounding = e[0] < 0x80 && e[2] && e[3];
    if (sounding || (e[0] >= 0x80 && e[0] <= 0xEF)) out.emplace_back(t, e[0], e[2], e[3]);
    if (e[0] <= 0xEF) t += e[1];
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace quil::test
