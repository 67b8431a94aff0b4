// Whole-track operations on the song store in-process: every track keeps
// its bytes and settings through exchanges, moves and sorts, also with no
// free space at all, and the track files remember their name and folder.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "console/host_api.h"
#include "console/host_requests.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "support/core_env.h"
#include "support/rcp_builder.h"
#include "tracks/track_files.h"
#include "tracks/track_ops.h"

namespace quil::test {
namespace {

// Track t gets n notes of pitch t and channel ch, memo "T<t>".
void fill_track(int t, int n, int ch) {
  ASSERT_EQ(size_change(t, n * EVENT + EVENT), 0);
  for (int i = 0; i < n; ++i) {
    u8 *e = trk[t] + i * EVENT;
    e[0] = static_cast<u8>(t);
    e[1] = static_cast<u8>(i);
    e[2] = 1;
    e[3] = 64;
  }
  std::memset(trk[t] + n * EVENT, EV_END, EVENT);
  tr_len[t] = n * EVENT + EVENT;
  mch[t] = static_cast<u8>(ch);
  std::snprintf(trkmemo[t], sizeof trkmemo[t], "T%d", t);
}

// The pitch of a track's events tells which track they came from.
int origin(int slot) { return tr_len[slot] > EVENT ? trk[slot][0] : -1; }

// Every track's events are whole: n notes of one pitch then one end event,
// lying inside the area without overlapping the next track.
void expect_intact(const std::vector<int> &lengths_by_origin) {
  int total = buff_free;
  for (int t = 0; t < TRACKS; ++t) {
    total += tr_alc[t];
    ASSERT_LE(tr_len[t], tr_alc[t]) << t;
    if (t + 1 < TRACKS) {
      ASSERT_EQ(trk[t] + tr_alc[t], trk[t + 1]) << t;
    }
    int o = origin(t);
    int n = (tr_len[t] - EVENT) / EVENT;
    if (o >= 0) {
      EXPECT_EQ(n, lengths_by_origin[static_cast<std::size_t>(o)]) << "slot " << t;
      EXPECT_EQ(std::string(trkmemo[t]), "T" + std::to_string(o)) << "slot " << t;
    }
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(trk[t][i * EVENT], o) << "slot " << t << " event " << i;
      ASSERT_EQ(trk[t][i * EVENT + 1], static_cast<u8>(i)) << "slot " << t;
    }
    EXPECT_EQ(trk[t][n * EVENT], EV_END) << t;
  }
  EXPECT_EQ(total, buff_size);
}

class TrackOps : public ::testing::Test {
 protected:
  std::vector<int> lengths = std::vector<int>(TRACKS, 0);
  void SetUp() override {
    // A 64 KB area: tracks of different lengths and no room left.
    core_setup(32, 65536);
    const int sizes[] = {900, 10, 3000, 0, 250, 5, 7000};
    for (int t = 0; t < 7; ++t) {
      if (!sizes[t]) continue;
      fill_track(t, sizes[t], t + 1);
      lengths[static_cast<std::size_t>(t)] = sizes[t];
    }
    size_max(7);  // the rest of the area to track 8
    ASSERT_EQ(buff_free, 0);
  }
};

TEST_F(TrackOps, ExchangesNeedNoRoom) {
  const int pairs[][2] = {{0, 6}, {6, 0}, {2, 4}, {1, 2}, {5, 35}, {0, 1}, {3, 6}};
  for (const auto &p : pairs) {
    int a = origin(p[0]), b = origin(p[1]);
    ts_swap(p[0], p[1]);
    EXPECT_EQ(origin(p[0]), b);
    EXPECT_EQ(origin(p[1]), a);
    expect_intact(lengths);
  }
}

TEST_F(TrackOps, MovesAndSortsKeepEveryTrack) {
  ts_ins(0, 6);
  EXPECT_EQ(origin(6), 0);
  EXPECT_EQ(origin(0), 1) << "the others move one slot up";
  expect_intact(lengths);
  ts_ins(6, 1);
  EXPECT_EQ(origin(1), 0);
  expect_intact(lengths);
  mch[0] = 5;
  mch[1] = 0;
  mch[2] = 10;
  mch[4] = 2;
  ts_sort(0, 6);
  expect_intact(lengths);
  for (int t = 0; t < 6; ++t) {
    if (mch[t] == 0) {
      EXPECT_EQ(mch[t + 1], 0) << "tracks without a channel go last";
    }
  }
}

TEST_F(TrackOps, CopyWithoutRoomChangesNothing) {
  std::vector<u8> before(trk[0], trk[0] + buff_size);
  EXPECT_EQ(ts_copy(6, 1), -1);
  EXPECT_EQ(std::memcmp(before.data(), trk[0], static_cast<std::size_t>(buff_size)), 0);
  EXPECT_EQ(origin(1), 1);
  ts_clear(6);
  EXPECT_EQ(ts_copy(2, 1), 0);
  EXPECT_EQ(origin(1), 2);
  EXPECT_EQ(std::string(trkmemo[1]), "T2");
  EXPECT_EQ(trno[1], 2) << "the number stays with the slot";
}

// The file dialog: records what it was offered, answers with a file.
struct dialog {
  std::string offered_dir, answer_dir, answer_name;
};
dialog s_dialog;

void answer_file(file_request *r) {
  s_dialog.offered_dir = r->dir;
  std::snprintf(r->name, SELECT_FILE_BUFFER, "%s", s_dialog.answer_name.c_str());
  std::snprintf(r->dir, SELECT_FILE_BUFFER, "%s", s_dialog.answer_dir.c_str());
  XQuil_request_done();
}

TEST(TrackFileNames, TheChosenFileIsOfferedNext) {
  core_setup();
  temp_dir d;
  host.select_file = answer_file;
  std::atomic<bool> stop{false};
  std::thread tick([&] {
    while (!stop) {
      XQuil_serve_request();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  std::strcpy(trk_path, "A:/start/");
  trk_file[0] = 0;
  cnfflag = 0;
  track = 0;
  s_dialog = {"", d.path + "/", "one.trk"};
  track_file_save();
  EXPECT_EQ(s_dialog.offered_dir, "A:/start/");
  EXPECT_FALSE(file_bytes(d.file("one.trk")).empty());
  EXPECT_EQ(std::string(trk_file), "one.trk") << "the saved name is kept";
  s_dialog.answer_name = "two.trk";
  track_file_save();
  EXPECT_EQ(s_dialog.offered_dir, d.path + "/") << "the dialog opens where the last file was";
  s_dialog.answer_name = "one.trk";
  track_file_load();
  EXPECT_EQ(std::string(trk_file), "one.trk") << "and the loaded one";
  // With the selectors keeping their folder only the name follows.
  cnfflag = CNF_FSEL_MOV_OFF;
  std::strcpy(trk_path, "A:/start/");
  s_dialog.answer_name = "three.trk";
  track_file_save();
  EXPECT_EQ(std::string(trk_path), "A:/start/");
  EXPECT_EQ(std::string(trk_file), "three.trk");
  cnfflag = 0;
  stop = true;
  tick.join();
  host.select_file = nullptr;
}

}  // namespace
}  // namespace quil::test
