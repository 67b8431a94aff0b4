// The keys of the visual editor: the cursor, the values, the mark and the
// zoom, the curve commands, the commands that change the steps, and the
// audition.
#include <cstring>

#include "console/iocs.h"
#include "console/key_tables.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "play/play_position.h"
#include "special/visual_state.h"
#include "transform/track_shift.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"

namespace quil {

namespace {

constexpr int CH_CTRL_S = 19, CH_CTRL_D = 4, CH_CTRL_E = 5, CH_CTRL_X = 24;

bool pitch(const vis_state &s) { return s.k.kind == VIS_PITCH; }

// The jump grows with the list: 6 up to 192 entries, 12 from 193 to 384, and 24 from 385 on.
int jump(const vis_list &l) { return l.n >= 385 ? 24 : l.n > 192 ? 12 : 6; }

// The cursor and the mark kept inside the list after it changed.
void keep_inside(vis_state &s) {
  // The order matters when the list is empty: n - 1 gives -1, and the next test lifts the cursor
  // to 0. A mark of -1 passes the last test unchanged.
  if (s.cursor >= s.l.n) s.cursor = s.l.n - 1;
  if (s.cursor < 0) s.cursor = 0;
  if (s.sub >= s.l.n) s.sub = -1;
}

// Passing an end lands on the opposite end itself, and the excess is not carried over. With 10
// entries, cursor 8 and by 6 give 14, which becomes 0 and not 4.
void move(vis_state &s, int by) {
  int c = s.cursor + by;
  if (c < 0) c = s.l.n - 1;
  else if (c > s.l.n - 1) c = 0;
  s.cursor = c;
}

// Changes the entry in the list itself. A large pitch step goes through the bend functions, which
// correct the rounding of a semitone. The other steps are plain additions that can pass the range,
// hence the clamp at the end.
void step_value(vis_state &s, bool up, bool large) {
  int &v = s.l.values[s.cursor];
  if (pitch(s) && large) v = up ? vis_bend_up(v) : vis_bend_down(v);
  else v += up ? vis_step(s.k, large) : -vis_step(s.k, large);
  v = vis_clamp(s.k, v);
}

// Handed to vis_wave, which can call it for a count. The answer is doubled, and 0 or a double
// above entries is asked again. With 10 entries the answers 1 to 5 give 2 to 10. ESC gives -1.
int wave_count(int entries) {
  for (;;) {
    int n = vis_ask("wave count=", 0, 4);
    if (n < 0) return -1;
    long long c = 2LL * n;
    if (c > 0 && c <= entries) return static_cast<int>(c);
  }
}

// The function keys: F1 and F2 move to the ends, the others (and F1, F2
// with SHIFT) are curve commands.
vis_action function_key(vis_state &s, int f, bool shifted) {
  // f counts from 0, so F1 is 0 and F2 is 1. SHIFT adds 16 to the command number, which keeps
  // shifted F1 (16) apart from the plain keys.
  if (f < 2 && !shifted) {
    s.cursor = f == 0 ? 0 : s.l.n - 1;
    return VIS_CURVE;
  }
  bool changed = vis_wave(s.l, s.cursor, s.sub, f + (shifted ? 16 : 0), s.k, wave_count);
  msg_clr();
  return changed ? VIS_CURVE : VIS_SAME;
}

// The number typed counts from 1. One past the end goes to the last entry: with 10 entries, 25
// gives cursor 9. Zero or ESC leaves the cursor where it is.
vis_action jump_to(vis_state &s) {
  int n = vis_ask("JUMP POSITION=", 0, 3);
  msg_clr();
  if (n > 0) s.cursor = (n < s.l.n ? n : s.l.n) - 1;
  return VIS_CURVE;
}

vis_action reslice(vis_state &s) {
  int st = vis_ask("STEP=", 2, s.w.digits);
  msg_clr();
  if (st < 1) return VIS_SAME;
  vis_cut(s.l, st);
  keep_inside(s);
  return VIS_CURVE;
}

// Asks for a step time until it keeps the total within eight measures
// (extra: what the total gains besides the number) and is at least low
// (a smaller one says "Too few data."); -1 when cancelled (ESC or below
// 1).
int ask_step(const char *text, int value, int digits, int extra, int low = 1) {
  // The first prompt replaces the message line. Later ones are appended, so the reason for the
  // refusal stays readable in front of the question.
  bool again = false;
  for (;;) {
    int st = vis_ask(text, value, digits, again);
    if (st < 1) {
      msg_clr();
      return -1;
    }
    again = true;
    if (st < low) {
      msg("Too few data.");
      continue;
    }
    // With 48 ticks to a quarter in 4/4 the limit is 1536. If the list already holds 700 ticks, an
    // insertion of up to 836 is accepted.
    if (static_cast<long long>(extra) + st <= vis_limit()) {
      msg_clr();
      return st;
    }
    msg("Too many data.");
  }
}

// Z: a new total, at least a tick for every entry.
vis_action new_total(vis_state &s) {
  int t = ask_step("STEP=", vis_total(s.l), s.w.digits, 0, s.l.n);
  if (t < 0) return VIS_SAME;
  vis_rescale(s.l, t);
  return VIS_SCREEN;
}

vis_action insert(vis_state &s) {
  if (s.l.n >= VIS_MAX) return VIS_SAME;
  int st = ask_step("Insert STEP=", 0, s.w.digits, vis_total(s.l));
  if (st < 0 || !vis_insert(s.l, s.cursor, st)) return VIS_SAME;
  // The new entry went in at the cursor, so moving on by one keeps the cursor on the entry it was
  // on. The mark test then uses cursor - 1, the place of insertion: with cursor 3, a mark on 3
  // becomes 4, a mark on 2 stays, and -1 stays -1.
  ++s.cursor;
  if (s.sub >= s.cursor - 1) ++s.sub;
  keep_inside(s);
  return VIS_SCREEN;
}

vis_action change_step(vis_state &s) {
  int old = s.l.steps[s.cursor];
  // The old step is taken out of the total first, so the limit is tested against the total as it
  // will be after the change.
  int st = ask_step("Change STEP=", old, s.w.digits, vis_total(s.l) - old);
  if (st < 0) return VIS_SAME;
  s.l.steps[s.cursor] = st;
  return VIS_SCREEN;
}

vis_action delete_entry(vis_state &s) {
  // An entry that holds the whole total may not go either, because the list left behind would have
  // no ticks.
  if (s.l.n <= 1 || s.l.steps[s.cursor] >= vis_total(s.l)) return VIS_SAME;
  vis_remove(s.l, s.cursor);
  // The entries after the deleted one move down by one, and the mark has to follow its entry. The
  // cursor keeps its index and so comes to stand on the next entry.
  if (s.sub == s.cursor) s.sub = -1;
  else if (s.sub > s.cursor) --s.sub;
  keep_inside(s);
  return VIS_SCREEN;
}

vis_action delete_ticks(vis_state &s) {
  if (s.l.n <= 1) return VIS_SAME;
  for (bool again = false;; again = true) {
    int st = vis_ask("Delete STEP=", s.l.steps[s.cursor], s.w.digits, again);
    if (st < 1) break;
    if (vis_remove_ticks(s.l, s.cursor, st)) {
      msg_clr();
      // Several entries may have gone at once, so the old index of the mark no longer tells which
      // entry it meant.
      s.sub = -1;
      keep_inside(s);
      return VIS_SCREEN;
    }
    // Every entry, or every tick, would go.
    msg("Too few data.");
  }
  msg_clr();
  return VIS_SAME;
}

vis_action value_key(vis_state &s, int c, int k, int shift) {
  // With these characters CTRL is part of typing the key itself, so SHIFT alone asks for the large
  // step. With the arrow keys either one does.
  bool ctrl_char = c == CH_CTRL_E || c == CH_CTRL_X;
  bool large = ctrl_char ? (shift & SFT_SHIFT) : (shift & (SFT_SHIFT | SFT_CTRL));
  if (k == XK_UP || c == CH_CTRL_E) step_value(s, true, large);
  else if (k == XK_DOWN || c == CH_CTRL_X) step_value(s, false, large);
  else if (k == XK_CLR) {
    if (shift & SFT_CTRL) {
      // Every value becomes the level the curve starts from.
      for (int i = 0; i < s.l.n; ++i) s.l.values[i] = vis_clamp(s.k, s.l.values[VIS_PREV]);
    } else {
      s.l.values[s.cursor] = vis_clamp(s.k, 0);
    }
  } else if (c >= '0' && c <= '9' && !pitch(s)) {
    // The digits spread over the range in steps of 14: 5 gives 70 and 9 gives 126. For the tempo,
    // 0 is clamped to 1.
    s.l.values[s.cursor] = vis_clamp(s.k, (c - '0') * 14);
  } else {
    return VIS_SAME;
  }
  return VIS_CURVE;
}

}  // namespace

int vis_ask(const char *text, int value, int digits, bool after) {
  if (after) msg_append(text);
  else msg(text);
  int v = vinput(value, 0x800 | digits);
  // es must be read after vinput returns. The -1 lets callers tell a cancelled prompt from a typed
  // 0, which wave_count asks again.
  return es ? -1 : v;
}

vis_action vis_key(vis_state &s, int c, int k, int shift) {
  bool jumps = k == XK_LEFT || k == XK_RIGHT ? (shift & (SFT_SHIFT | SFT_CTRL)) : (shift & SFT_SHIFT);
  if (k == XK_ESC || (k == 0 && c == CH_ESC)) return VIS_LEAVE;
  if (c == CH_RETURN) return VIS_STORE;
  if (k == XK_LEFT || c == CH_CTRL_S) {
    move(s, -(jumps ? jump(s.l) : 1));
    return VIS_CURVE;
  }
  if (k == XK_RIGHT || c == CH_CTRL_D) {
    move(s, jumps ? jump(s.l) : 1);
    return VIS_CURVE;
  }
  if (k >= XK_F1 && k <= XK_F10) return function_key(s, k - XK_F1, shift & SFT_SHIFT);
  if (k == XK_TAB || c == CH_TAB) return jump_to(s);
  if (k == XK_XF1 || k == XK_UNDO || c == 'M') {
    vis_audition(s, shift & SFT_SHIFT);
    return VIS_SAME;
  }
  switch (c) {
    case ' ':
      s.sub = s.sub >= 0 ? -1 : s.cursor;
      return VIS_CURVE;
    case 'Y':
      // Pitch zooms through 1, 2, 3, 6 and back to 1. The other kinds switch between 1 and 2.
      if (pitch(s)) s.w.yzm = s.w.yzm == 1 ? 2 : s.w.yzm == 2 ? 3 : s.w.yzm == 3 ? 6 : 1;
      else s.w.yzm = s.w.yzm == 1 ? 2 : 1;
      return VIS_CURVE;
    case 'X': return reslice(s);
    case 'Z': return new_total(s);
    case 'I': return shift & SFT_SHIFT ? change_step(s) : insert(s);
    case 'D': return shift & SFT_SHIFT ? delete_ticks(s) : delete_entry(s);
    case 'C':
      // Joining renumbers the entries, so the cursor starts over and the mark is dropped. The
      // total stays the same, and drawing the curve again is enough.
      vis_lnk(s.l);
      s.cursor = 0;
      s.sub = -1;
      return VIS_CURVE;
    default: return value_key(s, c, k, shift);
  }
}

void vis_audition(vis_state &s, bool shift) {
  // The copy must be taken before either branch below changes the track; vis_restore at the end
  // puts it back on each path, also when nothing was played.
  vis_keep();
  bool at_end = trk[track][s.pos] == EV_END;
  if ((s.count > 0 || shift) && !at_end) {
    int start = s.count > 0 ? s.rd.first : s.pos;
    // Undo is passed as false, because a trial that is taken back must not replace what the undo
    // buffer holds.
    if (vis_ext_mix(start, s.l, s.k, s.t0, &s.data, false) == VIS_MIX_DONE) poplay(s.pos, PLAY_MEASURE);
  } else if (s.k.kind == EV_TR_EXCLU && !s.data.found) {
    msg("No exclusive data.");
  } else {
    int n = vis_bufset(s.pos, s.l, s.k, &s.data, false, false, dat2, work_size);
    if (n > 0 && trk_check(n) == 0 && trk_shift(s.pos, n) == 0) {
      std::memcpy(trk[track] + s.pos, dat2, static_cast<std::size_t>(n));
      poplay(s.pos, PLAY_MEASURE);
    }
  }
  vis_restore();
}

}  // namespace quil
