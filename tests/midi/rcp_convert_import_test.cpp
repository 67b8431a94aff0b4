// A format 1 file with several channels in one chunk, imported and exported
// again: every note ends on the channel it started on, at its own time.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "midi/smf_import.h"
#include "rcp_convert_helpers.h"

namespace quil::test {
namespace {

TEST(RcpConvertImport, NotesOfSeveralChannelsInOneChunkDoNotHang) {
  // Chunk: C4 on channel 1 and channel 2 together, channel 1 ends at 16,
  // channel 2 at 32; then E4 on channel 3 over a D4 on channel 1.
  std::string chunk = unhex(
      "00 90 3C 64  00 91 3C 50  10 80 3C 00  10 81 3C 00"
      "00 92 40 64  04 90 3E 64  04 80 3E 00  08 82 40 00  00 FF 2F 00");
  std::string smf = unhex("4D 54 68 64 00 00 00 06 00 01 00 01 00 30 4D 54 72 6B");
  smf += std::string(1, 0) + std::string(1, 0) + std::string(1, 0) + static_cast<char>(chunk.size());
  smf += chunk;
  std::vector<u8> image(RCP_IMAGE_SIZE);
  int n = itor(reinterpret_cast<const u8 *>(smf.data()), static_cast<int>(smf.size()), image.data());
  ASSERT_GT(n, 0);
  smf_file f;
  convert(std::string(reinterpret_cast<char *>(image.data()), static_cast<std::size_t>(n)), &f);
  ASSERT_GE(f.tracks.size(), 2u);

  // (port, status & 0x0F, note) -> times of note-ons and note-offs
  std::map<std::tuple<int, int, int>, std::vector<long long>> ons, offs;
  int port = 0;
  for (const smf_event &e : f.tracks[1].events) {
    if (e.meta == 0x21) port = e.data.at(0);
    if ((e.status & 0xF0) == 0x90) ons[{port, e.status & 15, e.bytes.at(1)}].push_back(e.time);
    if ((e.status & 0xF0) == 0x80) offs[{port, e.status & 15, e.bytes.at(1)}].push_back(e.time);
  }
  using key = std::tuple<int, int, int>;
  EXPECT_EQ(ons[key(0, 0, 60)], (std::vector<long long>{0}));
  EXPECT_EQ(offs[key(0, 0, 60)], (std::vector<long long>{16}));
  EXPECT_EQ(ons[key(0, 1, 60)], (std::vector<long long>{0}));
  EXPECT_EQ(offs[key(0, 1, 60)], (std::vector<long long>{32}));
  EXPECT_EQ(ons[key(0, 2, 64)], (std::vector<long long>{32}));
  EXPECT_EQ(offs[key(0, 2, 64)], (std::vector<long long>{48}));
  EXPECT_EQ(ons[key(0, 0, 62)], (std::vector<long long>{36}));
  EXPECT_EQ(offs[key(0, 0, 62)], (std::vector<long long>{40}));
  EXPECT_EQ(ons.size(), offs.size());
}

}  // namespace
}  // namespace quil::test
