// One find/replace pattern as read from its text, and the per-line test and
// rewrite that the engine applies with it.
#pragma once
#include "core/types.h"
#include "transform/find_replace.h"

namespace quil {

constexpr int REP_PATTERNS = 32;  // patterns in one text
constexpr int REP_STEPS = 24;     // operators in one replacement
constexpr int REP_TEXT = 256;     // longest pattern text read

// One operator of a replacement ("+", "-", "*", "/", "%") with its operand,
// a random number in lo..hi when they differ.
struct rep_step {
  char op = 0;
  s64 lo = 0, hi = 0;
};

// The replacement of one field. The value starts from the field's current
// value, from an old field ("@0".."@2": from 1-3) or from a given value, and
// then goes through the operators.
struct rep_change {
  bool given = false;
  int from = 0;           // 1-3: the old ST, GT or VEL
  bool absolute = false;  // value is the start
  s64 value = 0;
  int steps = 0;
  rep_step step[REP_STEPS];
};

struct rep_test {
  int mode = RM_ANY;
  int flags = 0;
  int value = 0;
  int upper = 0;
};

struct rep_pattern {
  bool rest = false;       // "@": a deleted timed event leaves a rest
  bool copy = false;       // "%": the matched event stays, the replaced copy follows
  rep_test test[4];
  rep_change change[4];
  int code = -1;           // the code a "/" name gives, else -1
  bool chord_step = false; // a chord note is tested by its chord's step
  int tie = 0;             // 1 "&": must be tied; -1 "!&": must not be
  int chord = 0;           // '+' or '-': the ST test counts chord notes
  int kind_to = -1;        // "/" replacement of the code: the new code
  int kind_ctrl = -1;      // and the controller number its name implies
};

// Reads a prepared text (upper-cased, no blanks, no "$<") into at most max
// patterns; the count, or -1 when any part cannot be read.
int rep_parse(const char *text, rep_pattern *out, int max);

// True when p matches the line whose head is at pos of the current track;
// *chord_st tells that its ST was matched by its chord's step.
bool rep_line_match(const rep_pattern &p, int pos, bool *chord_st);

// The replaced form of event old into e; *st is the new step time, up to
// 65,535 (e[1] then holds 240 and the rest of the time goes into rests).
void rep_apply(const rep_pattern &p, const u8 *old, u8 *e, int *st, bool keep_st);

}  // namespace quil
