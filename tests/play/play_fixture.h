// The song of the play tests in the song store, with the work area's play
// and stop entries noted instead of run, and the image they would play.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/config_tables.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "support/core_env.h"

namespace quil::test {

using ev = std::array<u8, 4>;
inline const ev FD = {0xFD, 0, 0, 0};
inline const ev FE = {0xFE, 0, 0, 0};

inline void put_track(int t, const std::vector<ev> &events) {
  int n = static_cast<int>(events.size()) * 4;
  ASSERT_EQ(size_change(t, n), 0);
  for (std::size_t i = 0; i < events.size(); ++i) std::memcpy(trk[t] + 4 * i, events[i].data(), 4);
  tr_len[t] = n;
}

// The events of every track of the image in the data buffer.
inline std::vector<std::vector<ev>> image_tracks() {
  std::vector<std::vector<ev>> out;
  int pos = SONG_HEADER;
  for (int t = 0; t < TRACKS && pos + TRACK_HEADER <= rcd->data_len; ++t) {
    const u8 *h = data_adr + pos;
    int len = (h[0] & 0xFC) | (h[1] << 8) | ((h[0] & 3) << 16);
    std::vector<ev> events;
    for (int p = pos + TRACK_HEADER; p + 4 <= pos + len; p += 4) {
      ev e;
      std::memcpy(e.data(), data_adr + p, 4);
      events.push_back(e);
    }
    out.push_back(events);
    pos += len;
  }
  return out;
}

inline int plays = 0;
inline std::vector<std::string> calls;  // the entries called, in order
inline void count_play() {
  ++plays;
  calls.push_back("play");
}
// The stop notes whether the image it stops was still the one in place.
inline void note_stop() { calls.push_back(data_adr[0] == 0xAB && rcd->data_valid == 1 ? "stop" : "stop late"); }

struct PlayPrep : ::testing::Test {
  void (*keep_play)() = nullptr;
  void (*keep_stop)() = nullptr;
  rcd_header keep_head;
  void SetUp() override {
    core_setup();
    std::memcpy(&keep_head, rcd, sizeof keep_head);  // other tests read the values of creation
    keep_play = rcd_entry.play_entry;
    rcd_entry.play_entry = count_play;
    keep_stop = rcd_entry.stop_entry;
    rcd_entry.stop_entry = note_stop;
    plays = 0;
    calls.clear();
    lsp_wait = 1;
    tbase = 48;
    mtempo = 120;
    track = 0;
    for (int t = 0; t < TRACKS; ++t) trmod[t] = 0;
    // Track 1: program, controllers, then notes; a tempo change in measure
    // 2; measure 5 repeats measure 2.
    put_track(0, {{0xEC, 0, 5, 0}, {0xEB, 0, 7, 100}, {0xEB, 0, 7, 90}, {0xEB, 0, 10, 64}, {0xEB, 0, 7, 80},
                  {60, 48, 24, 100}, FD,
                  {0xE7, 0, 100, 0}, {62, 48, 24, 100}, FD,
                  {64, 48, 24, 100}, FD,
                  {65, 48, 24, 100}, FD,
                  {0xFC, 1, 0, 0}, FE});
    mch[0] = 1;
    // Track 2: notes only.
    put_track(1, {{70, 48, 24, 100}, FD, {71, 48, 24, 100}, FD, {72, 48, 24, 100}, FD, FE});
    mch[1] = 2;
    // Track 3: muted, with a later tempo change that must not count.
    put_track(2, {{0xEB, 0, 1, 5}, FD, {0xE7, 0, 50, 0}, FD, {73, 48, 24, 100}, FD, FE});
    mch[2] = 3;
    trmod[2] = 1;
  }
  void TearDown() override {
    rcd_entry.play_entry = keep_play;
    rcd_entry.stop_entry = keep_stop;
    std::memcpy(rcd, &keep_head, sizeof keep_head);
  }
};

}  // namespace quil::test
