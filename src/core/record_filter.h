// The recording filter table rfilt: what recording drops, limits, moves
// and converts, and its defaults.
#pragma once
#include "core/config_tables.h"

namespace quil {

// Filter rows 0-13; entry k (4 bytes from 4k) belongs to row k.
constexpr int FILTER_ROWS = 14;
enum : int {
  // Rows whose switch drops a kind of message from a recording.
  FILTER_PROGRAM, FILTER_BEND, FILTER_CH_PRESS, FILTER_POLY_PRESS, FILTER_HOLD, FILTER_MODULATION,
  FILTER_VOLUME, FILTER_EXPRESSION, FILTER_ALL_OFF, FILTER_CONTROL, FILTER_EXCLUSIVE,
  // Rows whose switch applies their values.
  FILTER_KEYS = 11, FILTER_SHIFT = 12, FILTER_VELOCITY = 13
};
constexpr int FILTER_PAIRS = 64;  // the controller pairs, one entry per row
constexpr int CTRL_NONE = 0x80;   // a pair's number when none is converted
constexpr int SHIFT_ZERO = 128;   // the stored transposition of 0 semitones

// Row k's switch (0 off, 1 on).
inline u8 &filt_switch(int k) { return rfilt[4 * k]; }
// The key range of row 11, the transposition of row 12 (SHIFT_ZERO +
// semitones) and the replacement velocity of row 13.
inline u8 &filt_high() { return rfilt[4 * FILTER_KEYS + 1]; }
inline u8 &filt_low() { return rfilt[4 * FILTER_KEYS + 2]; }
inline u8 &filt_shift() { return rfilt[4 * FILTER_SHIFT + 1]; }
inline u8 &filt_velocity() { return rfilt[4 * FILTER_VELOCITY + 1]; }
// The controller converted from (to 0) and to (to 1) on row k.
inline u8 &filt_pair(int k, int to) { return rfilt[FILTER_PAIRS + 4 * k + to]; }

// The transposition range a user may set, in semitones.
constexpr int SHIFT_MIN = -99, SHIFT_MAX = 98;

// Every switch off, no controller converted, keys 127 and 0, no
// transposition, velocity 127.
void filt_init();
// Row 11, 12 or 13 gets its default values where they lie outside their
// ranges (keys and velocity 0-127, transposition SHIFT_MIN-SHIFT_MAX).
void filt_mend(int row);

}  // namespace quil
