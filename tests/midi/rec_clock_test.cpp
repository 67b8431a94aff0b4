// Recording's clock: the song step at a host time through the song's tempo
// changes, running on at the last tempo past the song's end, and at the
// song tempo when the image cannot be read.
#include <gtest/gtest.h>

#include <string>

#include "midi/rec_clock.h"
#include "support/rcp_builder.h"

namespace quil {
namespace {

constexpr u64 MS = 1000000;  // nanoseconds

struct at_case {
  u64 ms;
  long long step;
};

TEST(RecClock, TempoChangesAndPastTheEnd) {
  // Tempo 120 at time base 48 (96 steps a second); from step 96 twice as
  // fast (rate 128 of 64); the song ends at step 192.
  test::rcp_builder b;
  b.track(0).events.clear();
  b.track(0).ev(0, 96).ev(0xE7, 0, 128).ev(0, 96).end();
  std::string image = b.image();
  rec_clock c;
  ASSERT_EQ(rec_clock_init(&c, reinterpret_cast<const u8 *>(image.data()), static_cast<int>(image.size()), 48, 120),
            0);
  c.start_ns = 5000 * MS;
  const at_case cases[] = {{0, 0}, {4000, 0}, {5500, 48}, {6000, 96}, {6250, 144}, {6500, 192}, {8000, 480}};
  for (const at_case &k : cases) EXPECT_EQ(rec_clock_step(&c, k.ms * MS), k.step) << k.ms;
  EXPECT_EQ(rec_clock_tempo(&c, 50), 120);
  EXPECT_EQ(rec_clock_tempo(&c, 96), 240);
  EXPECT_EQ(rec_clock_tempo(&c, 100000), 240);
  rec_clock_free(&c);
}

TEST(RecClock, UnreadableImageRunsAtTheSongTempo) {
  const u8 junk[16] = {1, 2, 3};
  rec_clock c;
  EXPECT_EQ(rec_clock_init(&c, junk, sizeof junk, 60, 100), -1);
  c.start_ns = 0;
  // 100 quarters a minute at time base 60: 100 steps a second.
  EXPECT_EQ(rec_clock_step(&c, 2500 * MS), 250);
  EXPECT_EQ(rec_clock_tempo(&c, 0), 100);
  rec_clock_free(&c);
}

}  // namespace
}  // namespace quil
