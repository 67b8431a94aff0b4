// Saving a song under a ".MID"/".mid" name writes the bytes rcptomid writes
// for the song's file.
#include <gtest/gtest.h>

#include "files/song_file.h"
#include "support/core_env.h"
#include "support/rcp_builder.h"

namespace quil::test {
namespace {

// A song in the form a save writes, so that loading it changes nothing.
rcp_builder saved_song(int count) {
  rcp_builder b(count);
  b.title("Export").timebase(96).tempo(132).key(0x0A).bias(2);
  b.user_exc(1, "Reset", {0x41, 0x10, 0x42, 0x12, 0x83, 0x40, 0x00, 0x7F, 0x00, 0x84, 0xF7});
  for (int t = 0; t < count; ++t) {
    rcp_track_block &tr = b.track(t);
    tr.channel(t % 3 == 2 ? 0xFF : t % 32).step(t == 4 ? 0xFE : 0).memo(t % 2 ? "part" : "");
    tr.events.clear();
    tr.ev(60 + t, 24, 30, 100).ev(0x91, 0, 5, 6).ev(0xEB, 12, 7, 90).ev(0xFD, 1);
    tr.ev(0xE6, 0, 17 + t % 16).ev(64, 24, 48, 80).ev(0xE7, 0, 80).ev(0xFD, 1);
    tr.ev(0xFC, 0, 0x2C, 0x00);
    tr.end();
  }
  return b;
}

TEST(RcpConvertSave, MidiFileSaveWritesTheBytesOfRcptomid) {
  temp_dir dir;
  for (int count : {18, 36}) {
    core_setup();
    rcp_builder b = saved_song(count);
    std::string in = dir.file(count == 18 ? "song.RCP" : "song.R36");
    b.write(in);
    run_result r = run_program("rcptomid", {in, dir.file("tool.mid")});
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(dload(in.c_str(), 0), 0);
    ASSERT_EQ(dsave(dir.file("saved.mid").c_str()), 0);
    std::string tool = file_bytes(dir.file("tool.mid"));
    EXPECT_GT(tool.size(), 100u);
    EXPECT_TRUE(file_bytes(dir.file("saved.mid")) == tool) << count;
  }
}

}  // namespace
}  // namespace quil::test
