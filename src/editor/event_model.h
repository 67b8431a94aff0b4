// Track events: codes, lines, measures, same-measure references and the
// position and step arithmetic over a track buffer.
#pragma once
#include "core/types.h"

namespace quil {

enum : u8 {
  EV_COMMENT = 0xF6,
  EV_CONTINUE = 0xF7,
  EV_REPEAT_END = 0xF8,
  EV_REPEAT_START = 0xF9,
  EV_SAME_MEASURE = 0xFC,
  EV_MEASURE_END = 0xFD,
  EV_END = 0xFE,
};

constexpr int MEASURE_TABLE = 2048;

// Fills table (MEASURE_TABLE entries) with the start position of every measure
// of track t; returns the number of boundary events found.
int add_set(int t, int *table);

}  // namespace quil
