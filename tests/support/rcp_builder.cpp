/*
 * Builds song images byte by byte and splits them into track blocks again, so a test can state
 * exactly which bytes a program gets. The rcp_builder constructor fills a 1414-byte header and a
 * set of tracks, the setters overwrite bytes in place so that offsets stay fixed, and image()
 * joins the header and the bytes() of each block. A block's length field is worked out only in
 * bytes(), so events can be added or cleared until then.
 */
#include "support/rcp_builder.h"

#include <fstream>
#include <iterator>

namespace quil::test {

rcp_track_block &rcp_track_block::memo(const std::string &text) {
  head.replace(8, 36, (text + std::string(36, ' ')).substr(0, 36));
  return *this;
}

rcp_track_block &rcp_track_block::ev(int code, int b1, int b2, int b3) {
  for (int b : {code, b1, b2, b3}) events.push_back(static_cast<char>(b));
  return *this;
}

// Whole four-byte events only: n = 10 gives two notes, 8 bytes.
rcp_track_block &rcp_track_block::fill_notes(int n) {
  for (int i = 0; i < n / 4; ++i) ev(60 + i % 12, 12, 10, 64 + i % 64);
  return *this;
}

// The length counts the 44 header bytes too. Its bits 16 and 17 go into the low two bits of the
// first byte, which a multiple of 4 leaves free: 0x10030 is stored as 31 00. A length set by hand
// is written even if it disagrees with the events.
std::string rcp_track_block::bytes() const {
  std::string h = head;
  long len = length >= 0 ? length : 44 + static_cast<long>(events.size());
  h[0] = static_cast<char>((len & 0xFC) | ((len >> 16) & 3));
  h[1] = static_cast<char>((len >> 8) & 0xFF);
  return h + events;
}

rcp_builder::rcp_builder(int count_byte, int n) : head(1414, '\0') {
  head.replace(0, 30, "RED-IZ98V2.0(C)RERU DI ROVAR\r\n");
  head.replace(0x20, 64, std::string(64, ' '));
  head.replace(0x60, 336, std::string(336, ' '));
  head.replace(0x1B0, 16, std::string(16, '\x40'));
  timebase(48).tempo(120).beat(4, 4).count(count_byte);
  for (int k = 0; k < 32; ++k) rhythm(k, "", 0, 0);
  for (int k = 0; k < 8; ++k) user_exc(k, "", {});
  // A count byte other than 36, 0 included, gives 18 tracks unless n says otherwise.
  if (n < 0) n = count_byte == 36 ? 36 : 18;
  tracks.resize(static_cast<std::size_t>(n));
  for (int t = 0; t < n; ++t) {
    rcp_track_block &b = tracks[static_cast<std::size_t>(t)];
    b.number(t + 1).channel(0xFF).memo("").end();
  }
}

rcp_builder &rcp_builder::text(int off, int width, const std::string &t) {
  std::string field = (t + std::string(static_cast<std::size_t>(width), ' '))
                          .substr(0, static_cast<std::size_t>(width));
  head.replace(static_cast<std::size_t>(off), static_cast<std::size_t>(width), field);
  return *this;
}

// "AB" becomes AB, ten spaces and four zeros; an empty name stays 16 zeros. A name of 13 to 16
// characters runs on over the zeros, and a longer one is cut.
rcp_builder &rcp_builder::name_field(int off, const std::string &name) {
  std::string field(16, '\0');
  if (!name.empty()) field.replace(0, 12, std::string(12, ' '));
  field.replace(0, name.size() < 16 ? name.size() : 16, name.substr(0, 16));
  head.replace(static_cast<std::size_t>(off), 16, field);
  return *this;
}

rcp_builder &rcp_builder::rhythm(int k, const std::string &name, int note, int gate) {
  text(0x206 + 16 * k, 14, name);
  return byte(0x214 + 16 * k, note).byte(0x215 + 16 * k, gate);
}

// Each entry is 48 bytes, 24 of name and 24 of body. A short body is filled up with 0xF7 and a
// long one is cut at 24.
rcp_builder &rcp_builder::user_exc(int k, const std::string &name, const std::vector<int> &body) {
  text(0x406 + 48 * k, 24, name);
  for (std::size_t i = 0; i < 24; ++i)
    byte(0x41E + 48 * k + static_cast<int>(i), i < body.size() ? body[i] : 0xF7);
  return *this;
}

std::vector<rcp_track_block> rcp_tracks(const std::string &image) {
  std::vector<rcp_track_block> out;
  std::size_t off = 1414;
  while (off + 44 <= image.size()) {
    const auto *h = reinterpret_cast<const unsigned char *>(image.data() + off);
    long len = (h[0] & 0xFC) | (h[1] << 8) | ((h[0] & 3) << 16);
    // A length below the header's own size would make the event count negative, and 0 would never
    // move off forward.
    if (len < 44) break;
    rcp_track_block b;
    b.head = image.substr(off, 44);
    b.length = len;
    // substr stops at the image's end, so a cut-off block keeps its stated length with fewer
    // events.
    b.events = image.substr(off + 44, static_cast<std::size_t>(len - 44));
    out.push_back(b);
    off += static_cast<std::size_t>(len);
  }
  return out;
}

std::string rcp_builder::image() const {
  std::string out = head;
  for (const rcp_track_block &b : tracks) out += b.bytes();
  return out;
}

void rcp_builder::write(const std::string &path) const {
  std::ofstream(path, std::ios::binary) << image();
}

std::string file_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace quil::test
