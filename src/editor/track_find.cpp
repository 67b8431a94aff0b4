// The track editor's find, replace and delete: the keys F3-F5, their
// pattern fields and the line searches of find.
#include <cstdio>
#include <cstring>

#include "console/key_tables.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/config_tables.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/text_util.h"
#include "editor/track_editor.h"
#include "editor/track_screen.h"
#include "special/pick_lists.h"
#include "transform/find_replace.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"

namespace quil {

namespace {

enum : int { K_F3 = XK_F1 + 2, K_F4 = XK_F1 + 3, K_F5 = XK_F1 + 4 };
// 30 characters; DOWN leaves the field; "$<" places the cursor.
constexpr int PATTERN_FIELD = IN_MARK_CURSOR | IN_DOWN_CANCEL | 30;
constexpr int ESC_EVERY = 64;  // lines searched between looks at the keyboard
constexpr int FOUND_ROW = 13;  // a hit outside the window is shown here

int end_pos() { return trk_bytes(track) - EVENT; }

// The song's measure length in ticks (a beat denominator of 0 counts as 4).
int song_measure() {
  int d = beat2 > 0 ? beat2 : 4;
  return tbase * beat1 * 4 / d;
}

// Searches line by line from the line after (with back before) pos for a
// line that passes the test; the line found, -1 after "Pattern not found.",
// or after ESC ("Terminated.") the line reached.
template <class T>
int line_search(int pos, bool back, T test) {
  int e = end_pos();
  int p = pos;
  for (int n = 1;; ++n) {
    if (back) {
      if (p <= 0) break;
      p = real_po(p, 1);
    } else {
      p = real_ad(p, 1);
      if (p > e) break;
    }
    if (n % ESC_EVERY == 0 && esc_pressed()) {
      msg("Terminated.");
      return p;
    }
    if (test(p)) return p;
  }
  msg("Pattern not found.");
  return -1;
}

// Asks for the pattern of kind in its field on the message line; false when
// the field was left with ESC. With "#REPL_SEL=ON" the stored patterns come
// first, and DOWN in the field opens them: a pattern picked is used at once,
// or with SHIFT placed in the field; SHIFT + ESC there cancels the command.
bool ask(int kind) {
  static const char *const prompt[] = {"REPLACE=", "DELETE=", "FIND="};
  char *text = kind == REP_REPLACE ? repl : kind == REP_DELETE ? delt : srch;
  bool list = cnfflag & CNF_REPL_SEL_ON;
  for (;;) {
    msg(prompt[kind]);
    if (list) {
      int r = repl_select(kind);
      ed_sync_shift();
      if (r == -2) {
        msg_clr();
        return false;
      }
      bool at_once;
      int i = pattern_pick(kind, r, &at_once);
      if (i >= 0) std::snprintf(text, PATTERN_SIZE, "%s", repl_d[i]);
      if (i >= 0 && at_once) return true;
      msg(prompt[kind]);
    }
    sinput(text, PATTERN_FIELD);
    ed_sync_shift();
    if (es) {
      msg_clr();
      return false;
    }
    if (ecode != CH_DOWN) return true;
    list = true;
  }
}

void save_undo() { undobuf(0); }

// F3 / SHIFT + F3: replace or delete in the marked range, or from the
// cursor line to the end of the track.
void pattern_command(int kind) {
  if (!ask(kind)) return;
  int pos = ed.pos();
  int start = pos, len = trk_bytes(track) - pos;
  if (cplen == -1) {
    start = cpadd < pos ? cpadd : pos;
    len = cpadd < pos ? pos - cpadd : cpadd - pos;
  }
  replace(start, len, kind, 0, save_undo);
  if (rep_last.status == REP_DONE) msg_clr();
  cplen = 0;
  // The cursor stays where it was, on the head of the line now there.
  int e = end_pos();
  int p = pos > e ? e : pos;
  while (p > 0 && trk[track][p] == EV_CONTINUE) p -= EVENT;
  ed_place(p, ed.row);
}

// F5 / SHIFT + F5 (and F4 after its field).
void search(bool back) {
  int r = find(ed.pos(), back);
  if (r >= 0) ed_show_found(r);
}

}  // namespace

void ed_show_found(int r) {
  int last = real_ad(ed.top, WIN_ROWS - 1);
  if (r >= ed.top && r <= last) ed.row = real_cy(ed.top, r);
  else ed_place(r, FOUND_ROW);
}

int find(int pos, int shift) {
  rep_last = rep_outcome();
  char typed[PATTERN_SIZE];
  int n = 0;
  for (const char *c = srch; *c && n < PATTERN_SIZE - 1; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      ++c;
      continue;
    }
    typed[n++] = *c;
  }
  typed[n] = 0;
  char upper[PATTERN_SIZE];
  n = 0;
  for (const char *c = typed; *c; ++c)
    if (*c != ' ' && *c != '\t') upper[n++] = *c;
  upper[n] = 0;
  jstrupr(upper);
  bool back = shift != 0;
  const u8 *ev = trk[track];
  if (!std::strncmp(upper, "$ST!=", 5)) {
    msg("Except specified TOTAL ST Find ...");
    char num[PATTERN_SIZE];
    std::strcpy(num, upper + 5);
    int want = num[0] ? str_val(num) : song_measure();
    return line_search(pos, back, [&](int p) { return ev[p] == EV_MEASURE_END && step_cluc(p) != want; });
  }
  if (upper[0] == '$') {
    // The text is looked for as typed, blanks included.
    const char *text = std::strchr(typed, '$') + 1;
    msg("Strings Find ...");
    return line_search(pos, back, [&](int p) { return str_search(trk_dis(0, p, 1), text) != 0; });
  }
  if (!upper[0]) {
    msg("SPCIAL CONTROLER Find ...");
    return line_search(pos, back, [&](int p) { return ev[p] >= 0x80 && ev[p] <= EV_LAST_INNER; });
  }
  int r = -1;
  if (back) {
    if (pos > 0) {
      int prev = real_po(pos, 1);
      r = replace(prev, prev, REP_FIND, 1);
    }
  } else {
    int next = real_ad(pos, 1);
    if (next <= end_pos()) r = replace(next, trk_bytes(track) - next, REP_FIND, 0);
  }
  if (r >= 0) return r;
  if (rep_last.status == REP_STOPPED) return rep_last.reached;
  if (rep_last.status != REP_SYNTAX) msg("Pattern not found.");
  return -1;
}

int ed_find_key(int k) {
  int s = ed_shift;
  if (s & SFT_OPT1) return 0;
  if (k == K_F3) {
    pattern_command(s & SFT_SHIFT ? REP_DELETE : REP_REPLACE);
  } else if (k == K_F4) {
    if (ask(REP_FIND)) search(s & SFT_SHIFT);
  } else if (k == K_F5) {
    search(s & SFT_SHIFT);
  } else {
    return 0;
  }
  return 1;
}

}  // namespace quil
