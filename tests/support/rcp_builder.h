// Song files in the RCP layout written field by field, independently of the
// core's own writer, for tests that load songs or compare saved bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quil::test {

// One track block: its 44-byte header and its events.
struct rcp_track_block {
  std::string head = std::string(44, '\0');
  std::string events;
  long length = -1;  // length field to write; -1: 44 + the event bytes

  rcp_track_block &number(int n) { return byte(2, n); }
  rcp_track_block &rhythm(int flag) { return byte(3, flag); }
  rcp_track_block &channel(int b) { return byte(4, b); }  // 0-31, 0xFF off
  rcp_track_block &key(int k) { return byte(5, k); }
  rcp_track_block &step(int s) { return byte(6, s); }
  rcp_track_block &mode(int m) { return byte(7, m); }
  rcp_track_block &memo(const std::string &text);  // 36 bytes, padded with spaces
  rcp_track_block &byte(int off, int v) {
    head.at(static_cast<std::size_t>(off)) = static_cast<char>(v);
    return *this;
  }
  // Appends one event.
  rcp_track_block &ev(int code, int b1 = 0, int b2 = 0, int b3 = 0);
  rcp_track_block &end() { return ev(0xFE, 0xFE, 0xFE, 0xFE); }
  // Appends n bytes of notes (n a multiple of 4) followed by nothing else.
  rcp_track_block &fill_notes(int n);
  std::string bytes() const;  // header with its length field, then the events
};

struct rcp_builder {
  std::string head;
  std::vector<rcp_track_block> tracks;

  // A header with the identification text, blank title and memo, time base
  // 48, tempo 120, beat 4/4, track count byte `count` (18 or 36; 0 also
  // allowed), and n tracks numbered 1..n on channel off with one end event.
  explicit rcp_builder(int count = 18, int n = -1);

  rcp_builder &byte(int off, int v) {
    head.at(static_cast<std::size_t>(off)) = static_cast<char>(v);
    return *this;
  }
  rcp_builder &text(int off, int width, const std::string &t);  // padded with spaces
  rcp_builder &title(const std::string &t) { return text(0x20, 64, t); }
  rcp_builder &memo(int line, const std::string &t) { return text(0x60 + 28 * line, 28, t); }
  rcp_builder &timebase(int tb) { return byte(0x1C0, tb & 0xFF).byte(0x1E7, tb >> 8); }
  rcp_builder &tempo(int t) { return byte(0x1C1, t); }
  rcp_builder &beat(int num, int den) { return byte(0x1C2, num).byte(0x1C3, den); }
  rcp_builder &key(int k) { return byte(0x1C4, k); }
  rcp_builder &bias(int b) { return byte(0x1C5, b); }
  rcp_builder &count(int n) { return byte(0x1E6, n); }
  // A control file name field: 16 bytes, the name over 12 spaces, 0 after.
  rcp_builder &cm6(const std::string &name) { return name_field(0x1C6, name); }
  rcp_builder &gsd(const std::string &name) { return name_field(0x1D6, name); }
  rcp_builder &name_field(int off, const std::string &name);
  // Part assignment byte k: channel A(k+1) low, B(k+1) high.
  rcp_builder &part(int k, int a, int b) { return byte(0x1F6 + k, (b << 4) | a); }
  rcp_builder &rhythm(int k, const std::string &name, int note, int gate);
  rcp_builder &user_exc(int k, const std::string &name, const std::vector<int> &body);
  rcp_track_block &track(int t) { return tracks.at(static_cast<std::size_t>(t)); }

  std::string image() const;  // header then every track block
  void write(const std::string &path) const;
};

// The track blocks of a song image: each block's header (its length field
// as written) and its events, up to the file's end.
std::vector<rcp_track_block> rcp_tracks(const std::string &image);

// Bytes of a file ("" when it cannot be read).
std::string file_bytes(const std::string &path);

}  // namespace quil::test
