/*
 * Builds a chord as a list of MIDI note numbers from a root and a row of intervals, then inverts
 * such a list in place. The type number indexes both tables, so their rows must stay in the same
 * order. chord_up and chord_down work by note value, not by position, and refuse before they
 * change anything.
 */
#include "core/chord.h"

namespace quil {

// dim is the diminished seventh of the lead-sheet habit; dim7 gives the
// same notes (its row once held the half-diminished chord, which m7(b5)
// already offers).
const s8 chord_pat[CHORD_TYPES][5] = {
    {4, 7, 0, 0, 0},   {4, 7, 10, 0, 0}, {4, 7, 11, 0, 0}, {4, 7, 9, 0, 0},   {4, 7, 11, 14, 0},
    {4, 7, 10, 14, 0}, {4, 7, 10, 13, 0}, {4, 7, 10, 15, 0}, {3, 6, 9, 0, 0},  {3, 6, 9, 0, 0},
    {4, 6, 10, 0, 0},  {3, 6, 10, 0, 0}, {4, 8, 0, 0, 0},   {4, 8, 10, 0, 0},  {5, 7, 10, 0, 0},
    {4, 7, 9, 14, 0},  {3, 7, 10, 14, 0}, {3, 7, 9, 0, 0},  {3, 7, 10, 0, 0},  {3, 7, 0, 0, 0},
};

const char chord_name[CHORD_TYPES][9] = {
    " MAJOR  ", " 7      ", " maj7   ", " 6      ", " maj9   ", " 9      ", " 7(b9)  ",
    " 7(#9)  ", " dim    ", " dim7   ", " 7(b5)  ", " m7(b5) ", " aug    ", " aug7   ",
    " 7sus4  ", " 69     ", " m9     ", " m6     ", " m7     ", " m      ",
};

int chord_build(int r, int t, u8 *notes) {
  if (t < 0 || t >= CHORD_TYPES || r < 0 || r > 127) return 0;
  int n = 0;
  notes[n++] = static_cast<u8>(r);
  for (int i = 0; i < 5; ++i) {
    int v = r + chord_pat[t][i];
    // Too high a note is left out, not folded down: root 120 with type 1 gives 120, 124, 127 and
    // drops 130.
    if (chord_pat[t][i] != 0 && v <= 127) notes[n++] = static_cast<u8>(v);
  }
  return n;
}

namespace {

int lowest(const u8 *notes, int n) {
  int at = 0;
  for (int i = 1; i < n; ++i)
    if (notes[i] < notes[at]) at = i;
  return at;
}

int highest(const u8 *notes, int n) {
  int at = 0;
  for (int i = 1; i < n; ++i)
    if (notes[i] > notes[at]) at = i;
  return at;
}

}  // namespace

// Closes the gap and appends the raised note: 60, 64, 67 becomes 64, 67, 72. The limit of 115
// keeps the result within 127.
bool chord_up(u8 *notes, int n) {
  if (n < 1) return false;
  int at = lowest(notes, n);
  int v = notes[at];
  if (v > 115) return false;
  for (int i = at; i < n - 1; ++i) notes[i] = notes[i + 1];
  notes[n - 1] = static_cast<u8>(v + 12);
  return true;
}

// Mirror of chord_up: 60, 64, 67 becomes 55, 60, 64.
bool chord_down(u8 *notes, int n) {
  if (n < 1) return false;
  int at = highest(notes, n);
  int v = notes[at];
  if (v < 12) return false;
  for (int i = at; i > 0; --i) notes[i] = notes[i - 1];
  notes[0] = static_cast<u8>(v - 12);
  return true;
}

}  // namespace quil
