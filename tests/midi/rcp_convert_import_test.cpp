// A format 1 file with several channels in one chunk, imported and exported
// again: every note ends on the channel it started on, at its own time, and
// the conversion reads only the events there are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "midi/smf_export.h"
#include "midi/smf_import.h"
#include "rcp_convert_helpers.h"

namespace quil::test {
namespace {

TEST(RcpConvertImport, NotesOfSeveralChannelsInOneChunkEndOnTheirChannelsInFewEvents) {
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
  // The conversion reads a few dozen events (the 18 tracks' end events
  // among them): bounded to 200, a conversion that went round in circles
  // fails instead of running on.
  u8 *out = nullptr;
  int m = rcpconv_bounded(image.data(), n, &out, 200);
  ASSERT_GT(m, 0);
  smf_file f;
  std::string err;
  ASSERT_TRUE(parse_smf(std::string(reinterpret_cast<char *>(out), static_cast<std::size_t>(m)), &f, &err)) << err;
  std::free(out);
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
