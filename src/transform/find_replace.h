// Finding, replacing and deleting events of the current track by pattern.
//
// A pattern text holds patterns separated by "|", applied one after the
// other over the same range. One pattern: an optional "@" (a deleted timed
// event leaves a rest with its step time), an optional "%" (a replaced event
// is kept with ST 0 and its replaced copy follows), then up to four fields
// separated by "," for the code, ST, GT and VEL, each a test optionally
// followed by ":" and a replacement. Patterns test line heads only; every
// pattern of a text is read before anything changes.
#pragma once
#include "core/types.h"

namespace quil {

// The stored pattern texts of the replace, delete and find commands. They
// hold any stored pattern whole; "$<" in them marks where the input field's
// cursor starts and is removed before use.
constexpr int PATTERN_SIZE = 64;
extern char repl[PATTERN_SIZE];
extern char delt[PATTERN_SIZE];
extern char srch[PATTERN_SIZE];

enum : int { REP_REPLACE = 0, REP_DELETE = 1, REP_FIND = 2 };

// Applies the pattern text of kind (REP_REPLACE with repl, REP_DELETE with
// delt, REP_FIND with srch) to the lines of the current track whose heads lie
// from start for len bytes; a find with back set looks from the line at start
// backwards to the track start instead. save_undo, when given, is called
// once, before the first change.
//
// A find gives the head of the nearest line that any pattern matches, or -1.
// Replace and delete give the number of lines matched, or -1 when the text
// cannot be read ("Invalid syntax."). ESC while a pattern is applied shows
// "Terminated.", puts back the track as that pattern found it and ends the
// command (with -1 for a find); a result that does not fit the track shows
// "Track buffer exhausted." and ends the command the same way. rep_last
// tells how the last command ended.
int replace(int start, int len, int kind, int back, void (*save_undo)() = nullptr);

enum : int { REP_DONE, REP_SYNTAX, REP_STOPPED, REP_FULL };
struct rep_outcome {
  int status = REP_DONE;
  int reached = 0;  // after REP_STOPPED: the line head the scan had reached
};
extern rep_outcome rep_last;

// The same with the pattern text given; the text is not changed.
int replace_text(const char *text, int start, int len, int kind, int back, void (*save_undo)() = nullptr);

// Field test modes and flags of rep_match.
enum : int {
  RM_ANY,     // no test
  RM_EQUAL,   // x = value
  RM_BELOW,   // "n>": x < value
  RM_ABOVE,   // "n<": x > value
  RM_CLASS,   // note letter and "*": a note of pitch class value
  RM_S,       // "/S": the control events
  RM_ALL,     // "/ALL": every event but comments, continuations, repeats and boundaries
  RM_RANGE,   // "a_b": value <= x <= upper
  RM_UEXC,    // "/Ua_b": user exclusives value..upper
  RM_TIE,     // "&" on the GT field: always
};
enum : int { RF_NOT = 1 };

// The single-field test: x is the event's value for field (0 the code,
// 1 ST, 2 GT, 3 VEL); true when it passes.
bool rep_match(int mode, int flags, int value, int upper, int x, int field);

// 1 when the note at pos of track t still sounds when the same note number
// starts again, or when a same-measure event or the end event comes first;
// else 0.
int tai_check(int t, int pos);

// Chord position count from 1: direction 0 counts the sounding notes of the
// chord before pos (so 1 is the first note), direction 1 the sounding notes
// from pos to the chord's end.
int chd_check(int t, int pos, int direction);

}  // namespace quil
