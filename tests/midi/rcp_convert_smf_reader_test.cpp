// The SMF reader the converter tests rely on finds the structural faults it
// is meant to find.
#include <gtest/gtest.h>

#include "support/smf_reader.h"

namespace quil::test {
namespace {

// Builds a one-chunk file: a format 1 header with division 48, then MTrk, a length and the given
// bytes. ntracks is only what the header claims, and a stated length of 0 or more replaces the
// true one, so both can disagree with the data.
std::string file(int ntracks, const std::string &chunk_hex_text, int stated = -1) {
  std::string c = unhex(chunk_hex_text);
  int n = stated >= 0 ? stated : static_cast<int>(c.size());
  std::string h = unhex("4D 54 68 64 00 00 00 06 00 01 00 00 00 30");
  h[11] = static_cast<char>(ntracks);
  // Only the low 16 bits of the length are written, so the chunk must stay below 65,536 bytes.
  std::string len = {0, 0, static_cast<char>(n >> 8), static_cast<char>(n)};
  return h + "MTrk" + len + c;
}

TEST(RcpConvertSmfReader, FindsStructuralFaults) {
  struct {
    std::string bytes;
    std::string error;  // "" for a good file
  } cases[] = {
      {file(1, "00 90 3C 64 30 3C 00 00 FF 2F 00"), ""},  // running status
      {file(1, "00 F0 03 41 10 F7 81 00 FF 2F 00"), ""},
      {file(1, "00 90 3C 64"), "chunk without an end of track"},
      {file(1, "00 FF 2F 00 00 90 3C 64"), "events after the end of track"},
      {file(1, "00 3C 64 00 FF 2F 00"), "data byte without a status"},
      {file(1, "FF FF FF FF 7F FF 2F 00"), "number longer than four bytes"},
      {file(1, "00 90 3C 90 00 FF 2F 00"), "status byte inside a message"},
      {file(1, "00 FF 01 10 41 00 FF 2F 00"), "event runs past its chunk"},
      {file(1, "00 FF 2F 00", 9), "chunk runs past the file"},
      {file(2, "00 FF 2F 00"), "track count differs from the chunks"},
      {file(1, "00 FF 2F 00") + "MT", "bytes after the last chunk"},
      {"MThd", "bad header chunk"},
  };
  for (auto &c : cases) {
    smf_file f;
    std::string err;
    bool ok = parse_smf(c.bytes, &f, &err);
    EXPECT_EQ(ok, c.error.empty()) << hex(c.bytes);
    if (!c.error.empty()) {
      // The expected text may be any part of the message.
      EXPECT_NE(err.find(c.error), std::string::npos) << err << " | " << c.error;
    }
  }
  smf_file f;
  // The second note depends on running status: 30 is a delta of 48 and 3C 00 has no status byte,
  // so the reader must carry 90 over.
  ASSERT_TRUE(parse_smf(file(1, "00 90 3C 64 30 3C 00 00 FF 2F 00"), &f, nullptr));
  ASSERT_EQ(f.tracks.at(0).events.size(), 3u);
  EXPECT_EQ(f.tracks[0].events[1].time, 48);
  EXPECT_EQ(f.tracks[0].events[1].status, 0x90);
}

}  // namespace
}  // namespace quil::test
