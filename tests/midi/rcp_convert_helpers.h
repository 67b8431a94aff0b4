// Helpers of the converter tests: convert an RCP image and read the result
// back, and the texts of the events every converted file holds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "midi/smf_export.h"
#include "support/rcp_builder.h"
#include "support/smf_reader.h"

namespace quil::test {

// The set-up events that open the chunk of a track switched on at its start:
// its memo (36 spaces unless given) and its port.
std::string track_intro(int port = 0, const std::string &memo = std::string(36, ' '));

// Converts image with rcpconv; the result is read back with the SMF reader,
// whose faults are reported as test failures. Empty when rcpconv fails.
std::string convert(const std::string &image, smf_file *file = nullptr);
// The reason of the last convert's failure (an RCPCONV_ value), 0 after a success.
extern int last_convert_error;

// Hex of the data of chunk i of a converted file ("" when absent).
std::string chunk_hex(const smf_file &f, int i);

// The title event of the first track for a blank (64 spaces) title.
std::string blank_title();

}  // namespace quil::test
