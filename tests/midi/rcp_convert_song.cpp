/*
 * Builds song images in memory and reads back what the converter makes of them. The constructor
 * lays down a 1414-byte header and its tracks, the setters overwrite bytes in place, and image()
 * joins the parts, working out track lengths only then. convert() passes an image to rcpconv and
 * parses the output, whose chunks chunk_hex() turns into text that can be compared with strings
 * such as track_intro().
 */
#include "rcp_convert_song.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "midi/smf_export.h"

namespace quil::test {

rcp_track &rcp_track::add(int code, int st, int gt, int vel) {
  for (int b : {code, st, gt, vel}) ev.push_back(static_cast<std::uint8_t>(b));
  return *this;
}

rcp_song::rcp_song(int count, int n) : head(1414, 0), tracks(static_cast<std::size_t>(n)) {
  std::memcpy(head.data(), "RED-IZ98V2.0(C)RERU DI ROVAR\r\n", 30);
  std::memset(head.data() + 0x60, ' ', 336);
  std::memset(head.data() + 0x1B0, 0x40, 16);
  set(0x1C0, 48).set(0x1C1, 120).set(0x1C2, 4).set(0x1C3, 4).set(0x1E6, count);
  for (int i = 0; i < 8; ++i) {
    std::memset(head.data() + 0x406 + 48 * i, ' ', 24);
    std::memset(head.data() + 0x41E + 48 * i, 0xF7, 24);
  }
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    rcp_track &tr = tracks[t];
    std::memset(tr.head, 0, 44);
    std::memset(tr.head + 8, ' ', 36);
    tr.head[2] = static_cast<std::uint8_t>(t + 1);
    tr.head[4] = 0xFF;
    tr.end();
  }
}

rcp_song &rcp_song::title(const std::string &t) {
  std::memset(head.data() + 0x20, 0, 64);
  std::memcpy(head.data() + 0x20, t.data(), t.size() < 64 ? t.size() : 64);
  return *this;
}

rcp_song &rcp_song::user_exclusive(int i, const std::vector<int> &values) {
  // Values past the 24th are dropped, and a short list is filled up with F7.
  for (std::size_t k = 0; k < 24; ++k)
    head.at(0x41E + 48 * i + k) = static_cast<std::uint8_t>(k < values.size() ? values[k] : 0xF7);
  return *this;
}

std::string rcp_song::image() const {
  std::string out(head.begin(), head.end());
  for (const rcp_track &tr : tracks) {
    std::uint8_t h[44];
    std::memcpy(h, tr.head, 44);
    long len = tr.length >= 0 ? tr.length : 44 + static_cast<long>(tr.ev.size());
    // The low two bits of the length are not stored; bits 16 and 17 take their place, so lengths
    // must be multiples of 4. 66,044 (0x101FC) becomes FD 01.
    h[0] = static_cast<std::uint8_t>((len & 0xFC) | ((len >> 16) & 3));
    h[1] = static_cast<std::uint8_t>(len >> 8);
    out.append(reinterpret_cast<const char *>(h), 44);
    out.append(tr.ev.begin(), tr.ev.end());
  }
  return out;
}

// The memo must be 36 bytes long, since the 24 before it states that length.
std::string track_intro(int port, const std::string &memo) {
  std::string s = unhex("00 FF 03 24") + memo + unhex("00 FF 21 01");
  s += static_cast<char>(port);
  return hex(s);
}

std::string convert(const std::string &image, smf_file *file) {
  std::uint8_t *out = nullptr;
  int n = rcpconv(reinterpret_cast<const std::uint8_t *>(image.data()), static_cast<int>(image.size()),
                  &out);
  // On failure *file keeps whatever the caller had in it.
  if (n < 0) {
    EXPECT_EQ(n, -10);
    EXPECT_EQ(out, nullptr);
    return {};
  }
  std::string bytes(reinterpret_cast<char *>(out), static_cast<std::size_t>(n));
  std::free(out);
  smf_file f;
  std::string err;
  EXPECT_TRUE(parse_smf(bytes, &f, &err)) << err;
  EXPECT_EQ(f.format, 1);
  if (file) *file = f;
  return bytes;
}

std::string chunk_hex(const smf_file &f, int i) {
  if (i < 0 || i >= static_cast<int>(f.tracks.size())) return "";
  return hex(f.tracks[static_cast<std::size_t>(i)].raw);
}

}  // namespace quil::test
