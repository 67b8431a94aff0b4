// RCP images written field by field for the converter tests, and helpers that
// convert them and read the result back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/smf_reader.h"

namespace quil::test {

struct rcp_track {
  std::uint8_t head[44];
  std::vector<std::uint8_t> ev;
  // Appends one event.
  rcp_track &add(int code, int st = 0, int gt = 0, int vel = 0);
  rcp_track &end() { return add(0xFE); }
  rcp_track &channel(int byte) { return head[4] = static_cast<std::uint8_t>(byte), *this; }
  // Track length written into the header; -1 writes 44 + the events.
  long length = -1;
};

struct rcp_song {
  std::vector<std::uint8_t> head;
  std::vector<rcp_track> tracks;
  // A song with the given track count byte (0x1E6), time base 48, tempo 120,
  // key C major, empty user exclusives, title of zero bytes and n tracks that
  // are switched off and hold only an end event.
  explicit rcp_song(int count = 18, int n = 18);
  rcp_song &set(int offset, int value) { return head.at(offset) = static_cast<std::uint8_t>(value), *this; }
  rcp_song &title(const std::string &t);
  rcp_song &user_exclusive(int i, const std::vector<int> &values);
  rcp_track &track(int i) { return tracks.at(i); }
  std::string image() const;
};

// The set-up events that open the chunk of a track switched on at its start:
// its memo (36 spaces unless given) and its port.
std::string track_intro(int port = 0, const std::string &memo = std::string(36, ' '));

// Converts image with rcpconv; the result is read back with the SMF reader,
// whose faults are reported as test failures. Empty when rcpconv fails.
std::string convert(const std::string &image, smf_file *file = nullptr);

// Hex of the data of chunk i of a converted file ("" when absent).
std::string chunk_hex(const smf_file &f, int i);

}  // namespace quil::test
