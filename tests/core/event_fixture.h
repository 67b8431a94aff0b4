// Tracks written as events for the event model tests.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "core/settings.h"
#include "core/song_store.h"
#include "support/core_env.h"

namespace quil::test {

using ev = std::array<u8, 4>;

inline ev note(int n, int st, int gt = 10, int vel = 64) {
  return {static_cast<u8>(n), static_cast<u8>(st), static_cast<u8>(gt), static_cast<u8>(vel)};
}
inline ev timed(int code, int st, int b2 = 0, int b3 = 0) {
  return {static_cast<u8>(code), static_cast<u8>(st), static_cast<u8>(b2), static_cast<u8>(b3)};
}
inline ev cont(int a = 0x41, int b = 0x42) {
  return {0xF7, 0, static_cast<u8>(a), static_cast<u8>(b)};
}
inline ev comment() { return {0xF6, 0, 0x43, 0x44}; }
inline ev mend() { return {0xFD, 0, 0, 0}; }
inline ev same(int m) { return {0xFC, static_cast<u8>(m & 0xFF), static_cast<u8>((m >> 8) & 3), 0}; }
inline ev rep_start() { return {0xF9, 0, 0, 0}; }
inline ev rep_end(int count) { return {0xF8, static_cast<u8>(count), 0, 0}; }
inline ev key_sig(int key) { return {0xF5, static_cast<u8>(key), 0, 0}; }
inline ev end_ev() { return {0xFE, 0, 0, 0}; }

// Makes t the current track and lays the events into it, followed by an end
// event unless with_end is false (the events then fill the track exactly).
inline void lay(int t, const std::vector<ev> &events, bool with_end = true) {
  std::vector<ev> all = events;
  if (with_end) all.push_back(end_ev());
  int n = static_cast<int>(all.size()) * 4;
  track = t;
  ASSERT_EQ(size_change(t, n), 0);
  for (std::size_t i = 0; i < all.size(); ++i) std::memcpy(trk[t] + 4 * i, all[i].data(), 4);
  tr_len[t] = n;
}

inline ev event_at(int t, int pos) {
  ev e;
  std::memcpy(e.data(), trk[t] + pos, 4);
  return e;
}

// Every event of track t, its end event included.
inline std::vector<ev> track_events(int t) {
  std::vector<ev> out;
  for (int p = 0; p < tr_len[t]; p += 4) out.push_back(event_at(t, p));
  return out;
}

}  // namespace quil::test
