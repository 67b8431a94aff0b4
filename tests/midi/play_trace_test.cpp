// What a listener of the built-in player has heard: events noted ahead of
// the clock count only once they are due, a stop forgets what was still to
// come, and the player reports the event being heard, not the one it has
// just stamped a second ahead.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "core/config_tables.h"
#include "core/play_origin.h"
#include "core/work_area.h"
#include "midi/play_measures.h"
#include "midi/play_trace.h"
#include "midi/player.h"
#include "support/core_env.h"
#include "support/midi_record.h"
#include "support/rcp_builder.h"

namespace quil::test {
namespace {

TEST(PlayTrace, EventsCountOnceTheyAreDue) {
  trace_reset();
  trace_note(100, 0, 500, 0);
  trace_note(200, 1, 600, 10);
  trace_note(300, 0, 504, 20);
  struct {
    u64 now;
    int heard0, heard1;
    long long step;
  } cases[] = {{50, -1, -1, 0}, {100, 500, -1, 0}, {250, 500, 600, 10}, {300, 504, 600, 20}, {900, 504, 600, 20}};
  for (const auto &c : cases) {
    trace_take(c.now);
    EXPECT_EQ(trace_heard(0), c.heard0) << c.now;
    EXPECT_EQ(trace_heard(1), c.heard1) << c.now;
    EXPECT_EQ(trace_heard_step(), c.step) << c.now;
  }
  // After a stop what was waiting is never heard.
  trace_note(1000, 0, 508, 30);
  trace_drop_waiting();
  trace_take(2000);
  EXPECT_EQ(trace_heard(0), 504);
  // A full ring: the oldest counts as heard to make room.
  trace_reset();
  for (int i = 0; i <= TRACE_RING; ++i) trace_note(1000 + static_cast<u64>(i), 2, 4 * i, i);
  EXPECT_EQ(trace_heard(2), 0);
  trace_take(1000 + TRACE_RING);
  EXPECT_EQ(trace_heard(2), 4 * TRACE_RING);
}

TEST(PlayTrace, TheBuiltInPlayerReportsWhatIsHeard) {
  core_setup();
  player_name[0] = 0;
  midi_record_install();
  // At 120, note 62 is due half a second after note 60; the player stamps
  // both at once.
  rcp_builder song;
  song.track(0).channel(0).events.clear();
  song.track(0).ev(60, 48, 20, 100).ev(62, 24, 20, 100).ev(64, 24, 20, 100).end();
  std::string im = song.image();
  std::memcpy(data_adr, im.data(), im.size());
  rcd->data_len = static_cast<int>(im.size());
  rcd->data_valid = 1;
  const int first = 1414 + 44;
  origin_clear();
  origin_run(first, 0, 4);  // as the play preparation lays out a track as it is
  origin_track(0, 0, true);
  auto start = std::chrono::steady_clock::now();
  rcd_entry.play_entry();
  ASSERT_TRUE(midi_wait_recorded("0: 90 3E 64")) << "both notes are handed over at the start";
  auto elapsed = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  EXPECT_LT(elapsed(), 400);
  int at = play_image_pos(0);
  EXPECT_TRUE(at == -1 || at == first) << at;
  while (play_image_pos(0) != first + 4 && elapsed() < 3000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GE(elapsed(), 450) << "note 62 counts when it is heard";
  EXPECT_LT(elapsed(), 3000);
  EXPECT_EQ(play_line(0), 4);
  EXPECT_EQ(rcd->play_step, 48) << "the song step heard, for readers of the work area";
  // Stopped before 64 is due: it is never heard.
  rcd_entry.stop_entry();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(play_image_pos(0), first + 4);
  midi_record_remove();
  rcd->play_state = 0;
}

}  // namespace
}  // namespace quil::test
