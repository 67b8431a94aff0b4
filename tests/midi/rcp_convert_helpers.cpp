/*
 * Runs rcpconv over an image in memory, parses the result back and turns chunks and the fixed
 * opening events into the hex text that the converter tests compare.
 */
#include "rcp_convert_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "midi/smf_export.h"

namespace quil::test {

std::string track_intro(int port, const std::string &memo) {
  // The length byte 24 is fixed at 36, so memo must be exactly 36 bytes, padded by the caller.
  std::string s = unhex("00 FF 03 24") + memo + unhex("00 FF 21 01");
  s += static_cast<char>(port);
  return hex(s);
}

int last_convert_error = 0;

std::string convert(const std::string &image, smf_file *file) {
  std::uint8_t *out = nullptr;
  int n = rcpconv(reinterpret_cast<const std::uint8_t *>(image.data()), static_cast<int>(image.size()),
                  &out);
  last_convert_error = n < 0 ? n : 0;
  if (n < 0) {
    EXPECT_GE(n, RCPCONV_NO_MEMORY);
    EXPECT_LE(n, RCPCONV_NOT_SONG);
    EXPECT_EQ(out, nullptr);
    return {};
  }
  // The bytes are copied before the buffer is freed; a failed conversion leaves out null, with
  // nothing to free.
  std::string bytes(reinterpret_cast<char *>(out), static_cast<std::size_t>(n));
  std::free(out);
  smf_file f;
  std::string err;
  EXPECT_TRUE(parse_smf(bytes, &f, &err)) << err;
  EXPECT_EQ(f.format, 1);
  if (file) *file = f;
  return bytes;
}

std::string blank_title() { return "00 FF 03 40 " + hex(std::string(64, ' ')); }

std::string chunk_hex(const smf_file &f, int i) {
  if (i < 0 || i >= static_cast<int>(f.tracks.size())) return "";
  return hex(f.tracks[static_cast<std::size_t>(i)].raw);
}

}  // namespace quil::test
