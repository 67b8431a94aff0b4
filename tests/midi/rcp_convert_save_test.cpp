// Saving a song under a ".MID"/".mid" name writes a Standard MIDI File:
// checked against bytes worked out by hand.
#include <gtest/gtest.h>

#include "files/song_file.h"
#include "support/core_env.h"
#include "support/rcp_builder.h"
#include "support/smf_reader.h"

namespace quil::test {
namespace {

std::string spaces(int n) { return hex(std::string(static_cast<std::size_t>(n), ' ')); }

// A two-part song: track 1 with a user exclusive, a controller, a move to
// port B and a tempo change; with 36 tracks also track 36 on port B.
rcp_builder song(int count) {
  rcp_builder b(count);
  b.title("Export").timebase(96).tempo(132).key(0x0A).bias(2);
  b.user_exc(1, "Reset", {0x41, 0x10, 0x42, 0x12, 0x83, 0x40, 0x00, 0x7F, 0x00, 0x84, 0xF7});
  rcp_track_block &a = b.track(0).channel(0).memo("lead");
  a.events.clear();
  a.ev(60, 24, 30, 100).ev(0x91, 0, 5, 6).ev(0xEB, 12, 7, 90).ev(0xFD);
  a.ev(0xE6, 0, 17).ev(64, 24, 48, 80).ev(0xE7, 0, 80).end();
  if (count == 36) {
    rcp_track_block &z = b.track(35).channel(0x1F);
    z.events.clear();
    z.ev(48, 10, 5, 1).end();
  }
  return b;
}

// The file, worked out from the song: notes raised by the play bias of 2,
// the GS reset's checksum 41, the note of 30 steps ending before the
// measure end, the one still sounding ending with the track at step 60.
std::string expected(int count) {
  std::string conductor = "00 FF 03 40 " + hex(std::string("Export")) + " " + spaces(58) +
                          " 00 FF 59 02 FE 00"
                          " 00 FF 51 03 06 EF 91"  // 60000000 / 132
                          " 3C FF 51 03 05 8C 74"  // at 60: 60000000 / (80 x 132 / 64)
                          " 00 FF 2F 00";
  std::string lead = "00 FF 03 24 " + hex(std::string("lead")) + " " + spaces(32) +
                     " 00 FF 21 01 00"
                     " 00 90 3E 64"
                     " 18 F0 0A 41 10 42 12 40 00 7F 00 41 F7"
                     " 00 B0 07 5A"
                     " 06 80 3E 00"
                     " 06 FF 21 01 01"
                     " 00 90 42 50"
                     " 18 80 42 00"
                     " 00 FF 2F 00";
  std::string last = "00 FF 03 24 " + spaces(36) +
                     " 00 FF 21 01 01"
                     " 00 9F 32 01"
                     " 05 8F 32 00"
                     " 05 FF 2F 00";
  auto chunk = [](const std::string &h) {
    std::string b = unhex(h);
    char len[16];
    std::snprintf(len, sizeof len, "%08zX", b.size());
    std::string l = len;
    return " 4D 54 72 6B " + l.substr(0, 2) + " " + l.substr(2, 2) + " " + l.substr(4, 2) + " " +
           l.substr(6, 2) + " " + h;
  };
  std::string file = std::string("4D 54 68 64 00 00 00 06 00 01 00 ") + (count == 36 ? "03" : "02") +
                     " 00 60" + chunk(conductor) + chunk(lead);
  if (count == 36) file += chunk(last);
  return file;
}

TEST(RcpConvertSave, MidiFileSaveWritesTheSong) {
  temp_dir dir;
  for (int count : {18, 36}) {
    core_setup();
    std::string in = dir.file(count == 18 ? "song.RCP" : "song.R36");
    song(count).write(in);
    ASSERT_EQ(dload(in.c_str(), 0), 0);
    ASSERT_EQ(dsave(dir.file("saved.mid").c_str()), 0);
    EXPECT_EQ(hex(file_bytes(dir.file("saved.mid"))), hex(unhex(expected(count)))) << count;
  }
}

}  // namespace
}  // namespace quil::test
