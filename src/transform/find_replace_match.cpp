// The tests of find/replace patterns on a line, the tie and chord counts,
// and the rewrite of a matched event.
#include <cstring>

#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "transform/find_replace_pattern.h"

namespace quil {

namespace {

bool is_note(int x) { return x >= 0 && x <= 0x7F; }
// The control and structure events a negated test of the code looks at:
// no comments, continuations, repeat marks or boundary events.
bool is_control_line(int x) { return x >= 0x80 && x <= EV_LAST_INNER && !(x >= EV_COMMENT && x <= EV_REPEAT_START); }
bool is_user_exc(int x) { return x >= EV_USER_EXC && x < EV_USER_EXC + 8; }

// Joins the two 7-bit halves, low half in e[2], and centres the result: bytes 0 and 64 give 64 *
// 128 - 8192 = 0.
int bend(const u8 *e) { return e[3] * 128 + e[2] - 8192; }

// The ST of the first note after pos with a step time, inside its measure;
// 0 when there is none.
int chord_step(int pos) {
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  for (int q = pos + EVENT; q + EVENT <= len; q += EVENT) {
    if (is_boundary(ev[q])) break;
    if (ev[q] <= 0x7F && ev[q + 1] != 0) return ev[q + 1];
  }
  return 0;
}

// Overflow sticks at the end it passed instead of wrapping, so the later clamp to a field's range
// still lands on the right side.
s64 sat(s64 v, bool overflow, bool up) {
  if (!overflow) return v;
  return up ? INT64_MAX : INT64_MIN;
}

s64 add(s64 a, s64 b) {
  s64 r;
  bool o = __builtin_add_overflow(a, b, &r);
  return sat(r, o, b > 0);
}
s64 sub(s64 a, s64 b) {
  s64 r;
  bool o = __builtin_sub_overflow(a, b, &r);
  // Taking away a negative number can only overflow upwards, hence the test opposite to the one in
  // add.
  return sat(r, o, b < 0);
}
s64 mul(s64 a, s64 b) {
  s64 r;
  bool o = __builtin_mul_overflow(a, b, &r);
  return sat(r, o, (a < 0) == (b < 0));
}

// A uniform number in lo..hi (xorshift; any uniform source serves).
s64 random_in(s64 lo, s64 hi) {
  // The state must not be zero, since xorshift would then yield zero for good. It lives on between
  // calls, so successive events draw different numbers.
  static u64 state = 0x9E3779B97F4A7C15ull;
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  u64 span = static_cast<u64>(hi) - static_cast<u64>(lo) + 1;
  // A range covering all 64-bit values wraps span to 0; the raw state then serves as the number
  // and the modulo by zero is avoided.
  if (span == 0) return static_cast<s64>(state);
  return static_cast<s64>(static_cast<u64>(lo) + state % span);
}

s64 clamp(s64 v, s64 lo, s64 hi) { return v < lo ? lo : v > hi ? hi : v; }

// The new value of a field from its current value cur and the event's old
// values (1 ST, 2 GT, 3 VEL).
s64 evaluate(const rep_change &r, s64 cur, const s64 *old, bool lowered) {
  s64 v = cur;
  // from is 1 to 3, parsed from "@0" to "@2"; 0 means that no other field was named.
  if (r.from) v = old[r.from];
  else if (r.absolute) v = r.value - (lowered ? 1 : 0);
  // Operators apply strictly left to right with no precedence: "+5*2" on 10 gives 30, not 20.
  for (int i = 0; i < r.steps; ++i) {
    const rep_step &s = r.step[i];
    s64 n = s.lo == s.hi ? s.lo : random_in(s.lo, s.hi);
    switch (s.op) {
      case '+': v = add(v, n); break;
      case '-': v = sub(v, n); break;
      case '*': v = mul(v, n); break;
      case '/': v /= n > 0 ? n : 1; break;
      // Multiplies before dividing to keep precision: 150 percent of 50 is 7500 / 100 = 75. The
      // percentage is held to 1..300.
      case '%': v = mul(v, n <= 0 ? 1 : n > 300 ? 300 : n) / 100; break;
      default: break;
    }
  }
  return v;
}

// What a field 2 or 3 value of code may hold.
void bounds(int code, int field, s64 *lo, s64 *hi) {
  *lo = 0;
  *hi = 127;
  if (field == 2 && is_note(code)) *hi = 255;
  else if (code == EV_PITCH) *lo = -8192, *hi = 8191;
  else if (code == EV_TEMPO) *lo = field == 2 ? 1 : 0, *hi = 255;
  else if (field == 2 && code == EV_MIDI_CH) *hi = 32;
  else if (code == EV_COMMENT || code == EV_TR_EXCLU || code == EV_CONTINUE) *hi = 255;
}

bool movable_kind(int x) { return x == EV_CONTROL || x == EV_AFTER_K || x == EV_AFTER_C || is_user_exc(x); }

}  // namespace

// In the code field most tests keep to one family of events, so that a pattern about notes does
// not pick up control events by their number.
bool rep_match(int mode, int flags, int value, int upper, int x, int field) {
  bool no = flags & RF_NOT;
  switch (mode) {
    case RM_ANY:
      if (field != 0) return true;
      return no ? is_control_line(x) : is_note(x);
    case RM_EQUAL:
      if (!no) return x == value;
      if (field != 0) return x != value;
      // Negation stays in the family of value: "not note 60" passes the other notes, while a
      // negated controller passes other control events.
      return x != value && (is_note(value) ? is_note(x) : is_control_line(x));
    case RM_BELOW:
      if (no) return x >= value;
      return x < value && (field != 0 || is_note(x));
    case RM_ABOVE:
      if (no) return x <= value;
      return x > value && (field != 0 || is_note(x));
    case RM_CLASS:
      return is_note(x) && ((x % 12 == value) != no);
    case RM_S:
      return (x >= 0x80 && x <= EV_LAST_TIMED) || x == EV_CONTINUE;
    case RM_ALL:
      return x <= EV_LAST_INNER && !(x >= EV_COMMENT && x <= EV_REPEAT_START);
    case RM_RANGE: {
      bool in = x >= value && x <= upper;
      if (no) return !in;
      return in && (field != 0 || is_note(x));
    }
    case RM_UEXC: {
      bool in = x >= value && x <= upper;
      // value and upper are already event codes here, and the negated form passes only user
      // exclusives outside them.
      return no ? is_user_exc(x) && !in : in;
    }
    case RM_TIE:
      return true;
    default:
      return false;
  }
}

int tai_check(int t, int pos) {
  const u8 *ev = trk[t];
  int len = trk_bytes(t);
  if (pos < 0 || pos + EVENT > len) return 0;
  const u8 *e = ev + pos;
  // A note whose gate is no longer than its own step has ended before the next event starts, so it
  // cannot be tied.
  if (!is_note(e[0]) || e[1] >= e[2] || e[3] == 0) return 0;
  int gate = e[2];
  int ticks = e[1];
  for (int q = pos + EVENT; q + EVENT <= len; q += EVENT) {
    const u8 *c = ev + q;
    // Tested before the event itself, so a gate ending exactly where the same note restarts is no
    // tie. With ST 24 and GT 48 the note is tied to a repeat 24 ticks later, but not to one 48
    // ticks later.
    if (ticks >= gate) return 0;
    if (c[0] == EV_SAME_MEASURE || c[0] == EV_END) return 1;
    if (c[0] == e[0] && c[2] && c[3]) return 1;
    if (c[0] <= EV_LAST_TIMED) ticks += c[1];
  }
  return 0;
}

// A chord is a run of events joined by ST 0; the event with a step time is its last member. Hence
// the forward scan counts an event before looking at its ST, while the backward scan stops at a
// step time first, as that event closes the chord before.
int chd_check(int t, int pos, int direction) {
  const u8 *ev = trk[t];
  int len = trk_bytes(t);
  int n = 1;
  if (pos < 0 || pos > len - EVENT) return n;
  if (direction == 1) {
    for (int q = pos; q + EVENT <= len; q += EVENT) {
      const u8 *c = ev + q;
      if (c[0] > EV_LAST_TIMED) break;
      if (is_note(c[0]) && c[2] && c[3]) ++n;
      if (c[1] != 0) break;
    }
  } else {
    for (int q = pos - EVENT; q >= 0; q -= EVENT) {
      const u8 *c = ev + q;
      if (c[0] > EV_LAST_TIMED || c[1] != 0) break;
      if (is_note(c[0]) && c[2] && c[3]) ++n;
    }
  }
  return n;
}

bool rep_line_match(const rep_pattern &p, int pos, bool *chord_st) {
  *chord_st = false;
  const u8 *e = trk[track] + pos;
  int code = e[0];
  // Boundary events and continuations are never matched: a pattern cannot
  // take a measure apart or leave the track without its end.
  if (is_boundary(e[0]) || code == EV_CONTINUE) return false;
  const rep_test *t = p.test;
  if (!rep_match(t[0].mode, t[0].flags, t[0].value, t[0].upper, code, 0)) return false;
  // A pitch bend is tested as one signed value in the GT position, with 0 for VEL.
  int x[4] = {code, e[1], code == EV_PITCH ? bend(e) : e[2], code == EV_PITCH ? 0 : e[3]};
  if (p.chord == '+') {
    // With chord counting the ST test is given the note's position in the chord instead of its
    // step time.
    x[1] = chd_check(track, pos, 0);
  } else if (p.chord == '-') {
    x[1] = chd_check(track, pos, 1);
  } else if (p.chord_step && is_note(code) && e[1] == 0) {
    // A chord note with ST 0 borrows the step of the note that ends its chord. chord_st reports
    // this so that rep_apply leaves the stored 0 alone; otherwise several notes of the chord would
    // each gain a step.
    int s = chord_step(pos);
    if (s) {
      x[1] = s;
      *chord_st = true;
    }
  }
  for (int f = 1; f < 4; ++f)
    if (!rep_match(t[f].mode, t[f].flags, t[f].value, t[f].upper, x[f], f)) return false;
  if (p.tie) {
    // Left until last because it may scan far along the track; tie is 1 for must be tied and -1
    // for must not.
    int tied = tai_check(track, pos);
    if (tied != (p.tie > 0 ? 1 : 0)) return false;
  }
  return true;
}

void rep_apply(const rep_pattern &p, const u8 *old, u8 *e, int *st, bool keep_st) {
  std::memcpy(e, old, EVENT);
  int code = old[0];
  bool pitch = code == EV_PITCH;
  // was stays untouched while v changes, so "@" reads the values before the replacement: "@2" for
  // GT and "@1" for VEL swap the two.
  const s64 was[4] = {code, old[1], pitch ? bend(old) : old[2], pitch ? 0 : old[3]};
  s64 v[4] = {was[0], was[1], was[2], was[3]};
  *st = old[1];
  // The code: numbers change notes only; "/" changes a kind of controller
  // event into another.
  bool moved = false;
  if (is_note(code) && p.change[0].given) {
    v[0] = clamp(evaluate(p.change[0], v[0], was, false), 0, 127);
    code = static_cast<int>(v[0]);
  } else if (p.kind_to >= 0 && movable_kind(code)) {
    // Channel aftertouch has its value in the GT position, the other movable kinds in VEL, so the
    // value moves across. Going the other way, GT takes the controller number from the pattern, or
    // 0.
    if (p.kind_to == EV_AFTER_C && code != EV_AFTER_C) {
      v[2] = v[3];
      v[3] = 0;
    } else if (code == EV_AFTER_C && p.kind_to != EV_AFTER_C) {
      v[3] = v[2];
      v[2] = p.kind_ctrl >= 0 ? p.kind_ctrl : 0;
    }
    code = p.kind_to;
    moved = true;
  }
  // Structure events keep their code and b1 (which is no step time there).
  if (code <= EV_LAST_TIMED && p.change[1].given && !keep_st)
    v[1] = clamp(evaluate(p.change[1], v[1], was, false), 0, 65535);
  s64 lo, hi;
  // A controller number named with the new kind wins over a GT replacement.
  if (moved && p.kind_ctrl >= 0) {
    v[2] = p.kind_ctrl;
  } else if (p.change[2].given) {
    // With programs shown from 1, an entered 1 is stored as 0; evaluate lowers only absolute
    // values, so relative changes are unaffected.
    bool lowered = (code == EV_PROGRAM || code == EV_BANKPROG) && (cmdflag & CMD_PROG_MIN_1);
    bounds(code, 2, &lo, &hi);
    v[2] = clamp(evaluate(p.change[2], v[2], was, lowered), lo, hi);
  }
  // For a bend both bytes come from v[2], so a VEL change has nothing to act on.
  if (p.change[3].given && !pitch) {
    bounds(code, 3, &lo, &hi);
    v[3] = clamp(evaluate(p.change[3], v[3], was, false), lo, hi);
  }
  e[0] = static_cast<u8>(code);
  if (code <= EV_LAST_TIMED) {
    *st = static_cast<int>(v[1]);
    // A step above 255 does not fit the byte: 300 leaves 240 here and 300 in *st, and
    // replaced_line adds a rest of 60 for the remainder.
    e[1] = static_cast<u8>(v[1] > 255 ? 240 : v[1]);
  }
  if (pitch) {
    // Reverses bend: 0 becomes 8192, stored as 0 and 64.
    int b = static_cast<int>(v[2]) + 8192;
    e[2] = static_cast<u8>(b & 0x7F);
    e[3] = static_cast<u8>(b >> 7);
  } else {
    e[2] = static_cast<u8>(v[2]);
    e[3] = static_cast<u8>(v[3]);
  }
}

}  // namespace quil
