// The recording filter screen: what real-time recording drops, limits,
// moves or converts (the table rfilt, core/record_filter.h).
#pragma once

namespace quil {

// The screen, until ESC. flag 0 (the main menu) clears the whole lower
// screen first; otherwise (the recording panel) only the filter's area is
// used.
void rec_filter(int flag);

}  // namespace quil
