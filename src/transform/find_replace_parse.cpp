// Reading find/replace pattern texts.
#include <cstring>

#include "core/event_model.h"
#include "core/event_text.h"
#include "core/note_text.h"
#include "core/settings.h"
#include "core/text_util.h"
#include "transform/find_replace_pattern.h"

namespace quil {

namespace {

constexpr int OPEN_END = 9999;  // a range without one of its ends

bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
bool dec_digit(char c) { return c >= '0' && c <= '9'; }
bool note_letter(char c) { return c >= 'A' && c <= 'G'; }

// A number as the number reader takes it: decimal digits, "$" and
// hexadecimal digits, or hexadecimal digits and a final "H".
bool is_number(const char *t) {
  int n = static_cast<int>(std::strlen(t));
  if (n == 0) return false;
  if (t[0] == '$') {
    if (n == 1) return false;
    for (int i = 1; i < n; ++i)
      if (!hex_digit(t[i])) return false;
    return true;
  }
  if (t[n - 1] == 'H') {
    if (n == 1) return false;
    for (int i = 0; i < n - 1; ++i)
      if (!hex_digit(t[i])) return false;
    return true;
  }
  for (int i = 0; i < n; ++i)
    if (!dec_digit(t[i])) return false;
  return true;
}

// The value of a number text: up to nine decimal or seven hexadecimal digits.
bool number(const char *t, s64 *v) {
  std::size_t n = std::strlen(t);
  bool hex = n > 0 && (t[0] == '$' || t[n - 1] == 'H');
  if (!is_number(t) || n > (hex ? 8u : 9u)) return false;
  char buf[16];
  std::strcpy(buf, t);
  *v = str_val(buf);
  return true;
}

// A note name or number read against reference note ref; -1 when the text
// is neither or names no note 0-127.
int note_value(const char *t, int ref) {
  char buf[REP_TEXT];
  std::strncpy(buf, t, sizeof buf - 1);
  buf[sizeof buf - 1] = 0;
  if (!buf[0]) return -1;
  if (note_letter(buf[0])) {
    for (const char *c = buf; *c; ++c)
      if (!note_letter(*c) && !dec_digit(*c) && !std::strchr("#+-N=.", *c)) return -1;
  } else if (!is_number(buf)) {
    return -1;
  }
  return ctc(ref, buf, 0);
}

// Cuts text at the first separator sep: text keeps the part before it, the
// result points at the part after it (nullptr when there is none).
char *cut_at(char *text, char sep) {
  char *p = std::strchr(text, sep);
  if (!p) return nullptr;
  *p = 0;
  return p + 1;
}

void remove_char(char *t, int i) { std::memmove(t + i, t + i + 1, std::strlen(t + i)); }

// Takes the flags out of a field's test: "!&" (must not be tied), a leading
// "!" (negation), "&" (must be tied) and "+" / "-" (chord counting). In the
// code field a "+" or "-" right after a note letter is an accidental.
bool take_flags(char *t, int field, rep_pattern *p, int *flags) {
  for (char *q; (q = std::strstr(t, "!&"));) {
    p->tie = -1;
    remove_char(q, 0);
    remove_char(q, 0);
  }
  if (t[0] == '!') {
    *flags |= RF_NOT;
    remove_char(t, 0);
  }
  bool name = t[0] == '/';
  for (int i = 0; t[i];) {
    char c = t[i];
    if (c == '&') {
      if (p->tie == 0) p->tie = 1;
      remove_char(t, i);
    } else if ((c == '+' || c == '-') && !(field == 0 && !name && i > 0 && note_letter(t[i - 1]))) {
      p->chord = c;
      remove_char(t, i);
    } else if (c == '!') {
      return false;
    } else {
      ++i;
    }
  }
  return true;
}

// The test of a value field (1-3).
bool value_test(char *t, rep_test *r) {
  if (!t[0]) return true;
  s64 a, b;
  if (char *hi = cut_at(t, '_')) {
    if (!t[0]) a = -OPEN_END;
    else if (!number(t, &a)) return false;
    if (!hi[0]) b = OPEN_END;
    else if (!number(hi, &b)) return false;
    r->mode = RM_RANGE;
    r->value = static_cast<int>(a < b ? a : b);
    r->upper = static_cast<int>(a < b ? b : a);
    return true;
  }
  int mode = RM_EQUAL;
  if (char *q = std::strchr(t, '>')) {
    mode = RM_BELOW;
    *q = 0;
    if (q[1]) return false;
  } else if (char *q = std::strchr(t, '<')) {
    mode = RM_ABOVE;
    *q = 0;
    if (q[1]) return false;
  }
  if (!number(t, &a)) return false;
  r->mode = mode;
  r->value = static_cast<int>(a);
  return true;
}

// A kind of event named after "/" in the code field's test.
bool name_test(const char *name, rep_pattern *p) {
  rep_test &c = p->test[0];
  if (!std::strcmp(name, "S")) {
    c.mode = RM_S;
    return true;
  }
  if (!std::strcmp(name, "ALL")) {
    c.mode = RM_ALL;
    return true;
  }
  if (!std::strcmp(name, "CM")) {
    c.mode = RM_EQUAL;
    c.value = p->code = EV_COMMENT;
    return true;
  }
  char left[REP_TEXT];
  std::strncpy(left, name, sizeof left - 1);
  left[sizeof left - 1] = 0;
  char *right = cut_at(left, '_');
  int implied = -1;
  int code = left[0] ? spc_code(left, &implied) : 0;
  if (code == 0 || code > EV_SAME_MEASURE) return false;
  p->code = code;
  if (right) {
    s64 hi = OPEN_END;
    if (right[0] && !number(right, &hi)) return false;
    int lo = implied < 0 ? 0 : implied;
    if (code >= EV_USER_EXC && code < EV_USER_EXC + 8) {
      // User exclusives: the numbers after "U", the upper end at most 7.
      lo = code - EV_USER_EXC;
      if (hi > 7) hi = 7;
      c.mode = RM_UEXC;
      c.value = EV_USER_EXC + (lo < hi ? lo : static_cast<int>(hi));
      c.upper = EV_USER_EXC + (lo < hi ? static_cast<int>(hi) : lo);
      return true;
    }
    if (code != EV_CONTROL) return false;
    if (hi > 127) hi = 127;
    c.mode = RM_EQUAL;
    c.value = code;
    p->test[2].mode = RM_RANGE;
    p->test[2].value = lo < hi ? lo : static_cast<int>(hi);
    p->test[2].upper = lo < hi ? static_cast<int>(hi) : lo;
    return true;
  }
  c.mode = RM_EQUAL;
  c.value = code;
  if (implied >= 0) {
    p->test[2].mode = RM_EQUAL;
    p->test[2].flags = 0;
    p->test[2].value = implied;
  }
  return true;
}

// The test of the code field: a note, a note range or bound, a pitch class,
// or a kind of event after "/".
bool code_test(char *t, rep_pattern *p) {
  rep_test &c = p->test[0];
  p->chord_step = true;
  if (!t[0]) return true;
  if (t[0] == '/') {
    p->chord_step = false;
    return name_test(t + 1, p);
  }
  if (char *hi = cut_at(t, '_')) {
    int a = t[0] ? note_value(t, 0x100) : -OPEN_END;
    int b = hi[0] ? note_value(hi, 0x100) : OPEN_END;
    if (a == -1 || b == -1) return false;
    c.mode = RM_RANGE;
    c.value = a < b ? a : b;
    c.upper = a < b ? b : a;
    return true;
  }
  int mode = RM_EQUAL;
  if (char *q = std::strchr(t, '>')) {
    mode = RM_BELOW;
    remove_char(q, 0);
  } else if (char *q = std::strchr(t, '<')) {
    mode = RM_ABOVE;
    remove_char(q, 0);
  } else if (char *q = std::strchr(t, '*')) {
    // A note letter with "*" for its octave: the pitch class.
    if (!note_letter(t[0])) return false;
    remove_char(q, 0);
    int n = note_value(t, 60);
    if (n < 0) return false;
    c.mode = RM_CLASS;
    c.value = n % 12;
    return true;
  }
  int n = note_value(t, 0x100);
  if (n < 0) return false;
  c.mode = mode;
  c.value = n;
  return true;
}

// One operand: a number, or two joined by "_" for a random one between them.
bool operand(char *t, rep_step *s) {
  s64 a, b;
  if (char *hi = cut_at(t, '_')) {
    if (!number(t, &a) || !number(hi, &b)) return false;
  } else {
    if (!number(t, &a)) return false;
    b = a;
  }
  s->lo = a < b ? a : b;
  s->hi = a < b ? b : a;
  return true;
}

bool op_char(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '%'; }

// The operators of a replacement from t on.
bool steps(char *t, rep_change *r) {
  while (*t) {
    if (!op_char(*t) || r->steps == REP_STEPS) return false;
    rep_step &s = r->step[r->steps++];
    s.op = *t++;
    char *end = t;
    while (*end && !op_char(*end)) ++end;
    char keep = *end;
    *end = 0;
    bool ok = operand(t, &s);
    *end = keep;
    if (!ok) return false;
    t = end;
  }
  return true;
}

// The start of a value: "^" and a number (with a sign), or a plain number;
// t is advanced past it.
bool start_value(char **t, rep_change *r) {
  char *s = *t;
  bool caret = *s == '^';
  if (caret) ++s;
  bool minus = caret && *s == '-';
  if (minus) ++s;
  char *end = s;
  while (*end && !op_char(*end)) ++end;
  char keep = *end;
  *end = 0;
  s64 v;
  bool ok = number(s, &v);
  *end = keep;
  if (!ok) return false;
  r->absolute = true;
  r->value = minus ? -v : v;
  *t = end;
  return true;
}

bool value_change(char *t, int field, rep_change *r) {
  if (!t[0]) return true;
  r->given = true;
  if (t[0] == '@') {
    if (field == 0 || t[1] < '0' || t[1] > '2') return false;
    r->from = t[1] - '0' + 1;
    t += 2;
  } else if (t[0] == '^' || dec_digit(t[0]) || t[0] == '$') {
    if (!start_value(&t, r)) return false;
  } else if (field == 0 && note_letter(t[0])) {
    return false;  // a note name stands alone (see code_change)
  }
  return steps(t, r);
}

// The replacement of the code field: a note name or number, arithmetic on
// the note number, or "/" and the name of the new kind of event.
bool code_change(char *t, rep_pattern *p) {
  rep_change &r = p->change[0];
  if (!t[0]) return true;
  if (t[0] == '/') {
    int implied = -1;
    int code = t[1] ? spc_code(t + 1, &implied) : 0;
    bool movable = code == EV_CONTROL || code == EV_AFTER_K || code == EV_AFTER_C ||
                   (code >= EV_USER_EXC && code < EV_USER_EXC + 8);
    if (!movable) return false;
    p->kind_to = code;
    p->kind_ctrl = implied;
    return true;
  }
  char *s = t[0] == '^' ? t + 1 : t;
  if (note_letter(s[0])) {
    int n = note_value(s, 0x3C);
    if (n < 0) return false;
    r.given = true;
    r.absolute = true;
    r.value = n;
    return true;
  }
  return value_change(t, 0, &r);
}

bool is_program(int code) { return code == EV_PROGRAM || code == EV_BANKPROG; }

// One pattern; text is changed while it is read.
bool pattern(char *text, rep_pattern *p) {
  *p = rep_pattern();
  while (*text == '@' || *text == '%') {
    if (*text == '@') p->rest = true;
    else p->copy = true;
    ++text;
  }
  char *field[4] = {text, nullptr, nullptr, nullptr};
  for (int i = 1; i < 4; ++i) field[i] = field[i - 1] ? cut_at(field[i - 1], ',') : nullptr;
  if (field[3] && std::strchr(field[3], ',')) return false;
  bool gt_test_given = false;
  for (int f = 0; f < 4; ++f) {
    if (!field[f]) continue;
    char *change = cut_at(field[f], ':');
    char *test = field[f];
    if (change && std::strchr(change, ':')) return false;
    int flags = 0;
    if (!take_flags(test, f, p, &flags)) return false;
    if (f == 0) {
      if (!code_test(test, p)) return false;
    } else {
      if (f == 2) gt_test_given = test[0] != 0;
      rep_test t;
      if (!value_test(test, &t)) return false;
      // An implied controller or program number keeps its test on field 2.
      if (!(f == 2 && p->test[2].mode != RM_ANY && t.mode == RM_ANY)) p->test[f] = t;
    }
    p->test[f].flags |= flags;
    if (change && !(f == 0 ? code_change(change, p) : value_change(change, f, &p->change[f]))) return false;
  }
  // PROGRAM and PITCH show one value across both columns: what is written in
  // the VEL position serves the GT position when that is empty.
  if (p->code == EV_PROGRAM || p->code == EV_PITCH) {
    if (!gt_test_given && p->test[2].mode == RM_ANY && p->test[3].mode != RM_ANY) {
      p->test[2] = p->test[3];
      p->test[3] = rep_test();
    }
    if (!p->change[2].given && p->change[3].given) {
      p->change[2] = p->change[3];
      p->change[3] = rep_change();
    }
  }
  if (p->test[0].mode == RM_ALL && (p->change[2].given || p->change[3].given)) return false;
  if (p->tie) p->test[2] = rep_test{RM_TIE, 0, 0, 0};
  // Program numbers are shown from 1 with "#PROG_MIN=1": a number given in a
  // test stands for the one below it (bounds of relative forms do not move).
  rep_test &g = p->test[2];
  if (is_program(p->code) && (cmdflag & CMD_PROG_MIN_1) &&
      (g.mode == RM_EQUAL || g.mode == RM_BELOW || g.mode == RM_ABOVE || g.mode == RM_RANGE)) {
    --g.value;
    if (g.mode == RM_RANGE) --g.upper;
  }
  // The chord's step stands in for a chord note's ST only when a note (or
  // any note) is looked for with an ST above 0.
  const rep_test &s = p->test[1];
  p->chord_step = p->chord_step && s.mode != RM_ANY && (s.value > 0 || (s.mode == RM_RANGE && s.upper > 0));
  return true;
}

}  // namespace

int rep_parse(const char *text, rep_pattern *out, int max) {
  char buf[REP_TEXT];
  if (std::strlen(text) >= sizeof buf) return -1;
  std::strcpy(buf, text);
  int n = 0;
  char *t = buf;
  while (t) {
    char *next = cut_at(t, '|');
    if (n == max || !pattern(t, &out[n])) return -1;
    ++n;
    t = next;
  }
  return n;
}

}  // namespace quil
