// The visual editor's run: the kind asked for, the entries read from the
// range or started as new data, the key loop, and the curve stored.
#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "console/key_buffer.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/event_text.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/text_util.h"
#include "special/visual.h"
#include "special/visual_state.h"
#include "transform/ramp.h"
#include "transform/undo_buffer.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_labels.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

constexpr int LABELS_CURVES = 5, LABELS_CURVES_SHIFTED = 6;
constexpr int NO_KIND = -1, LEAVE = -2;

int s_labels = -1;  // the label set on the bar

void labels(int shift) {
  int set = shift & SFT_SHIFT ? LABELS_CURVES_SHIFTED : LABELS_CURVES;
  if (set != s_labels) fnc_dis(set);
  s_labels = set;
}

// The next ordinary key code; the label bar follows SHIFT meanwhile.
// *shift is the shift state the key came with.
int read_key(int *shift, bool bar) {
  if (bar) labels(_iocs_b_sftsns() & 15);
  for (;;) {
    int code = _iocs_b_keyinp();
    if (code >= 0x7000) {
      if (bar) labels(_iocs_b_sftsns() & 15);
      continue;
    }
    if (!code) continue;
    *shift = XQuil_last_key_shift() & 15;
    return code;
  }
}

int upper(int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// The kind of events of code (controller ctl for a CONTROL), or NO_KIND
// for what the editor cannot show as a curve.
int kind_of(int code, int ctl) {
  if (code == EV_PITCH) return VIS_PITCH;
  if (code == EV_CONTROL) return ctl >= 1 && ctl <= 127 ? ctl : NO_KIND;
  if (code < 0x80 || code >= 0xF0 || code == EV_KEYSCAN || code == EV_MIDI_CH || code == EV_PROGRAM ||
      code == EV_EXT_CMD)
    return NO_KIND;
  return code;
}

// A number 0 ... max asked after label, again while above max; LEAVE after ESC.
int ask_below(const char *label, const char *text, int max) {
  for (;;) {
    msg(label);
    _iocs_b_print(text);
    int v = vinput(0, 0x803);
    if (es) return LEAVE;
    if (v >= 0 && v <= max) return v;
  }
}

// The byte the kind's events must carry: the address of a Roland
// parameter, the key of key aftertouch.
int ask_byte(vis_kind &k) {
  if (k.kind == EV_ROLAND_PARA) k.b2 = ask_below("Rol.Para", " Add.=", 127);
  else if (k.kind == EV_AFTER_K) k.b2 = ask_below("AFTER KEY", " Key=", 127);
  return k.b2 == LEAVE ? LEAVE : k.kind;
}

int typed_number(int c) {
  char buf[8] = {static_cast<char>(c), 0};
  sinput(buf, 3 | IN_NUMERIC | IN_CURSOR_END);
  if (es) return LEAVE;
  int v = str_val(buf);
  return v >= 1 && v <= 127 ? v : NO_KIND;
}

int typed_name(vis_kind &k) {
  _iocs_b_locate(38, 1);
  _iocs_b_print("/");
  char buf[8] = "";
  sinput(buf, 4);
  if (es) return LEAVE;
  int ctl = -1;
  int code = spc_code(buf, &ctl);
  if (!code) return NO_KIND;
  k.kind = kind_of(code, ctl);
  return k.kind == NO_KIND ? NO_KIND : ask_byte(k);
}

int from_event(vis_kind &k, int pos) {
  const u8 *e = trk[track] + pos;
  int kind = kind_of(e[0], e[2]);
  if (kind == NO_KIND) return NO_KIND;
  k.kind = kind;
  k.b2 = kind == VIS_PITCH || e[0] == EV_CONTROL || e[0] == EV_TEMPO || e[0] == EV_AFTER_C ? 0 : e[2];
  return kind;
}

// The kind menu; false after ESC.
bool choose_kind(vis_kind &k, int pos) {
  static const struct {
    char key;
    int kind;
  } direct[] = {{'P', VIS_PITCH}, {'V', 7}, {'E', 11}, {'M', 1}, {'N', 10}, {'C', EV_AFTER_C},
                {'T', EV_TEMPO}, {'X', EV_TR_EXCLU}, {'K', EV_AFTER_K}, {'R', EV_ROLAND_PARA}};
  for (;;) {
    msg("EDIT MODE(P/V/E/M/N/C/K/T/R/U/X/nn/G) =");
    int shift;
    int code = read_key(&shift, false);
    int c = upper(code & 0xFF), key = (code >> 8) & 0x7F;
    if (key == 0x01 || c == CH_ESC) return false;
    k = vis_kind();
    int got = NO_KIND;
    for (const auto &d : direct)
      if (d.key == c) {
        k.kind = d.kind;
        got = ask_byte(k);
      }
    if (c == 'U') {
      int n = ask_below("UserExc", " No.=", 7);
      got = n == LEAVE ? LEAVE : (k.kind = EV_USER_EXC + n);
    } else if (c >= '0' && c <= '9') {
      got = typed_number(c);
      k.kind = got;
    } else if (c == '/') {
      got = typed_name(k);
    } else if (c == 'G') {
      got = from_event(k, pos);
    }
    if (got == LEAVE) return false;
    if (got != NO_KIND) return true;
  }
}

// "COUNT=": a number, "/" and a divisor or "%" and a percentage of the
// entries a total allows; 0 when the text gives none.
int count_of(const char *text, int base) {
  while (*text == ' ') ++text;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%s", text[0] == '/' || text[0] == '%' ? text + 1 : text);
  int v = str_val(buf);
  if (v < 0) return 0;
  if (text[0] == '/') return v > 0 ? base / v : 0;
  if (text[0] == '%') return static_cast<int>(static_cast<long long>(base) * v / 100);
  return v;
}

// ESC in a question: the editor ends with the message line cleared.
bool left() {
  msg_clr();
  return false;
}

// New data of total t (asked for unless given): the count asked, the
// values started at the level before pos. False after ESC.
bool new_data(vis_state &s, int t) {
  const char *label = vis_label(s.k);
  if (t <= 0) {
    const u8 *e = trk[track] + s.pos;
    int def = e[0] < 0x80 && e[1] > 1 ? e[1] : vis_measure() / 4;
    for (;;) {
      msg(label);
      _iocs_b_print(" TOTAL ST=");
      t = vinput(def, 0x800 | s.w.digits);
      if (es) return left();
      if (t >= 2 && t <= vis_limit()) break;
    }
  }
  int base = t < VIS_MAX ? t : VIS_MAX;
  int n = 0;
  for (;;) {
    _iocs_b_locate(25, 1);
    _iocs_b_print("COUNT=");
    char buf[8];
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(static_cast<long long>(base) * vis_reso / 100));
    sinput(buf, 4 | IN_START_EMPTY);
    if (es) return left();
    n = count_of(buf, base);
    if (n >= 2 && n <= t && n <= VIS_MAX) break;
  }
  msg_clr();
  int v = vis_start_value(s.pos, s.k);
  s.l.n = n;
  for (int i = 0; i < n; ++i) s.l.values[i] = v;
  s.l.values[VIS_PREV] = v;
  bunkatsu(t, n, s.l.steps);
  return true;
}

// The entries of the range, or new data when it holds none of the kind.
// False when the editor ends (its reason on the message line).
bool range_data(vis_state &s) {
  switch (vis_a_in(s.pos, s.count, s.l, s.k, s.rd)) {
    case VIS_READ_OK: return true;
    case VIS_READ_FEW: msg("Too few data."); return false;
    case VIS_READ_MANY: msg("Too many data."); return false;
    case VIS_READ_NONE: break;
  }
  int t = s.rd.range_st;
  if (t <= 1) {
    msg("Too few data.");
    return false;
  }
  if (t > vis_limit()) {
    msg("Too many data.");
    return false;
  }
  char text[48];
  std::snprintf(text, sizeof text, "%s TOTAL ST=%s", vis_label(s.k), fstr(t, s.w.digits));
  msg(text);
  s.count = 0;
  return new_data(s, t);
}

void draw(vis_state &s) {
  vis_frame(s.w, s.k, vis_total(s.l));
  s_labels = -1;
  labels(_iocs_b_sftsns() & 15);
  vis_disp(s.w, s.l, s.cursor, s.sub, s.k);
}

// RETURN: the curve into the track. The new cursor position, or -1 when
// nothing was stored (the reason is on the message line).
int store(vis_state &s, bool shift) {
  static vis_list joined;
  joined = s.l;
  if (s.count > 0 && vis_in_place(s.l, s.read, s.rd)) {
    undobuf(0);
    vis_a_out(s.pos, s.count, s.l, s.k, s.rd);
    return s.pos;
  }
  vis_lnk(joined);
  if (s.count > 0)
    return vis_ext_mix(s.rd.first, joined, s.k, s.t0, &s.data, true) == VIS_MIX_DONE ? s.pos : -1;
  if (shift && trk[track][s.pos] != EV_END)
    return vis_ext_mix(s.pos, joined, s.k, s.t0, &s.data, true) == VIS_MIX_DONE ? s.pos : -1;
  int n = vis_store_new(s.pos, joined, s.k, &s.data);
  return n < 0 ? -1 : s.pos + n;
}

int run(vis_state &s) {
  if (!choose_kind(s.k, s.pos)) {
    left();
    return s.pos;
  }
  msg_clr();
  if (s.count > 0 ? !range_data(s) : !new_data(s, 0)) return s.pos;
  if (s.k.kind == EV_TR_EXCLU) vis_template(s.pos, s.count, s.data);
  s.read = s.l;
  s.t0 = vis_total(s.l);
  draw(s);
  for (;;) {
    vis_status(s.w, s.l, s.cursor, s.sub, s.k);
    int shift;
    int code = read_key(&shift, true);
    int c = upper(code & 0xFF), k = (code >> 8) & 0x7F;
    switch (vis_key(s, c, k, shift)) {
      case VIS_SAME: break;
      case VIS_CURVE: vis_disp(s.w, s.l, s.cursor, s.sub, s.k); break;
      case VIS_SCREEN: draw(s); break;
      case VIS_LEAVE: vis_clear(s.w); return s.pos;
      case VIS_STORE: {
        int r = store(s, shift & SFT_SHIFT);
        if (r >= 0) {
          vis_clear(s.w);
          return r;
        }
        // Nothing was stored: the entries stay for another try or ESC.
        char why[128];
        std::snprintf(why, sizeof why, "%s", msg_text());
        draw(s);
        msg(why);
        break;
      }
    }
  }
}

}  // namespace

bool vis_wide(int shift) { return ((shift & SFT_SHIFT) != 0) != ((cnfflag & CNF_VIS_WIDE_ON) != 0); }

int vis_edit(int pos, int count, int shift) {
  static vis_state s;
  bool wide = vis_wide(shift);
  if (!wide && edit_scr != 0) return pos;
  s = vis_state();
  s.pos = pos;
  s.count = count > 0 ? count : 0;
  s.w.xb = wide ? 0 : 312;
  s.w.dm = wide ? 720 : 400;
  s.w.digits = vis_limit() > 9999 ? 5 : 4;
  int half = edit_scr;
  edit_scr = 0;
  cons_md(0);
  int r = run(s);
  edit_scr = half;
  cons_md(1);
  return r;
}

}  // namespace quil
