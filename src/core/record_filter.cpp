/*
 * Sets the recording filter to its defaults and mends one row's values, leaving valid ones as they
 * are.
 */
#include "core/record_filter.h"

namespace quil {

void filt_init() {
  for (int k = 0; k < 16; ++k) {
    filt_switch(k) = 0;
    rfilt[FILTER_PAIRS + 4 * k] = rfilt[FILTER_PAIRS + 4 * k + 1] = CTRL_NONE;
  }
  filt_high() = 127;
  filt_low() = 0;
  filt_shift() = SHIFT_ZERO;
  filt_velocity() = 127;
}

void filt_mend(int row) {
  if (row == FILTER_KEYS) {
    if (filt_high() > 127) filt_high() = 127;
    if (filt_low() > 127) filt_low() = 0;
  } else if (row == FILTER_SHIFT) {
    int s = filt_shift() - SHIFT_ZERO;
    // A stored 20 means -108, below SHIFT_MIN, so it becomes 128; 226 means 98 and stays.
    if (s < SHIFT_MIN || s > SHIFT_MAX) filt_shift() = SHIFT_ZERO;
  } else if (row == FILTER_VELOCITY) {
    if (filt_velocity() > 127) filt_velocity() = 127;
  }
}

}  // namespace quil
