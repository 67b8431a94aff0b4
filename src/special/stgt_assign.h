// The screen of the function keys' step time, gate time and velocity
// presets (stgt_tbl).
#pragma once

namespace quil {

// The screen, until HOME or ESC.
void stgt_as();

}  // namespace quil
