// An independent reader of Standard MIDI Files for the tests: it checks a
// file's structure and lists its chunks and events.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quil::test {

struct smf_event {
  long long time = 0;   // ticks from the start of the chunk
  long long delta = 0;
  std::vector<std::uint8_t> bytes;  // the event as stored, without its delta
  int status = 0;       // status byte (running status resolved)
  int meta = -1;        // meta type, or -1
  std::vector<std::uint8_t> data;   // meta or exclusive payload
};

struct smf_chunk {
  std::vector<std::uint8_t> raw;  // the chunk's data (after its 8 header bytes)
  std::vector<smf_event> events;
};

struct smf_file {
  int format = -1;
  int ntracks = 0;     // as stated in the header
  int division = 0;
  std::vector<smf_chunk> tracks;
};

// Parses bytes; on a structural fault returns false with a description in
// *error: a bad header, a chunk running past the file, a number longer than
// four bytes, a data byte where a status belongs, an event running past its
// chunk, a chunk not ending with exactly one end-of-track event, bytes after
// the last chunk, or a track count other than the chunks found.
bool parse_smf(const std::string &bytes, smf_file *out, std::string *error);

// "00 FF 2F 00" style hex of a byte range (for readable comparisons).
std::string hex(const std::vector<std::uint8_t> &v);
std::string hex(const std::string &v);

// Bytes from hex text; blanks are ignored.
std::string unhex(const std::string &text);

}  // namespace quil::test
