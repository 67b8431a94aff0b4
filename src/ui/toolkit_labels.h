// The function-key label bar on screen row 31 and the function keys it
// programs.
#pragma once

namespace quil {

constexpr int LABEL_SETS = 9;
enum : int { LABELS_STGT = 2, LABELS_VELOCITY = 8 };

// Shows label set n (0-8). n < 0 clears the bar and empties all twenty
// function-key strings; set 2 programs F1-F10 to type the ST/GT presets,
// set 8 to type the velocity presets.
void fnc_dis(int n);
// Draws ten labels of eight characters on the bar, with "*" in its first
// column when marked (the shifted set), without programming any key.
void label_bar(bool marked, const char *const *labels);

}  // namespace quil
