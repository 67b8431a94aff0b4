// Typed values, stepping and mirroring on the cursor line.
#include "editor/value_entry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "console/key_tables.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/note_text.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/text_util.h"
#include "editor/track_editor.h"
#include "editor/track_screen.h"
#include "play/play_position.h"
#include "special/tone_list.h"
#include "transform/ramp.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_labels.h"

namespace quil {

namespace {

bool rhythm() { return trrhy[track] & 0x80; }
int key_at(int pos) { return rhythm() ? 0 : scale_no(pos); }
int wrap(int v, int lo, int hi) {
  int n = hi - lo + 1;
  return lo + ((v - lo) % n + n) % n;
}
bool timed(int code) { return code >= 0x80 && code <= EV_LAST_TIMED; }
bool roland(int code) { return code >= 0xDD && code <= 0xDF; }

// In "EDIT SOUND" mode a note entered is sounded (mode PLAY_EVENT), or the
// chord it ends (PLAY_CHORD) when it was put in front of a boundary line.
void sound(int pos, int mode) {
  if (inpmode == 1) poplay(pos, mode);
}

// Moves the cursor by the key that left a field after a stored value.
void after_value(int code) {
  ed_changed();
  if (code == CH_RETURN || code == CH_DOWN) cur_down(&ed.top, &ed.row);
  else if (code == CH_LEFT) field_left();
  else if (code == CH_UP) cur_up(&ed.top, &ed.row);
  else field_right();
}

// After a new note: one field left after LEFT, one line up after UP, else
// one line down; the note field.
void after_note(int code) {
  if (code == CH_ESC) return;
  if (code == CH_LEFT) field_left();
  else if (code == CH_UP) cur_up(&ed.top, &ed.row);
  else cur_down(&ed.top, &ed.row);
  if (code != CH_LEFT) ed.col = 0;
}

// The value typed into field col of a line of code `code`, as stored.
u8 field_value(int code, int col, int v) {
  if (v < 0) v = 0;
  if (code < 0x80) return static_cast<u8>(col == 3 ? std::clamp(v, 0, 127) : v & 0xFF);
  if (code == EV_TEMPO && col == 2) return static_cast<u8>(std::clamp(v, 1, 255));
  if (timed(code) && code != EV_TEMPO && col >= 2) return static_cast<u8>(std::clamp(v, 0, 127));
  return static_cast<u8>(v & 0xFF);
}

void store_bend(int pos, int v) {
  v = std::clamp(v, -8192, 8191) + 8192;
  ed_ev(pos)[2] = static_cast<u8>(v & 0x7F);
  ed_ev(pos)[3] = static_cast<u8>(v >> 7);
}

// Reads a note text; -1 when unreadable.
int read_note(int pos, char *text) {
  int ref = ed_ev(pos)[0] < 0x80 ? ed_ev(pos)[0] : 60;
  return ctc(ref, text, key_at(pos));
}

// The note field of an existing note, starting with ch.
void note_value(int pos, int ch) {
  ed.col = 0;
  char buf[8] = {static_cast<char>(ch), 0};
  for (;;) {
    ed_text_field(12, buf, 0x504);
    if (es) {
      ed_redraw(ed.row);
      return;
    }
    int n = read_note(pos, buf);
    if (n >= 0) {
      ed_ev(pos)[0] = static_cast<u8>(n);
      int end = ecode;
      sound(pos, PLAY_EVENT);
      after_value(end);
      return;
    }
  }
}

void measure_value(int pos, int d) {
  ed.col = 1;
  char buf[8] = {static_cast<char>(d), 0};
  int v = same_ask(pos, 21, 0x504, buf);
  msg_clr();
  if (!v) return ed_redraw(ed.row);
  same_set(ed_ev(pos), v);
  after_value(ecode);
}

// A typed value starting with character ch (a digit, or a letter for the
// hexadecimal and channel fields) in field col of the line at pos: the kind
// of line and field choose where the field is, what may be typed and how
// the text is stored.
void digit_value(int pos, int ch) {
  enum { PLAIN, BEND, PROGRAM, CHANNEL, HEX } kind = PLAIN;
  int code = ed_ev(pos)[0];
  int col = ed.col;
  int at = col * 6 + 15, mode = 0x504 | IN_NUMERIC;
  if (code == EV_PITCH && col >= 2) {
    kind = BEND;
    at = 32;
    mode = 0x505 | IN_NUMERIC;
    ed.col = 3;
  } else if ((code == EV_PROGRAM || code == EV_BANKPROG) && col >= 2) {
    kind = PROGRAM;
    at = 28;
    mode = 0x704 | IN_NUMERIC;
    if (code == EV_PROGRAM) ed.col = col = 2;
  } else if (code == EV_MIDI_CH && col == 2) {
    kind = CHANNEL;
    mode = 0x504;
  } else if (roland(code) && col >= 2 && (cmdflag & CMD_ROL_HEX_ON)) {
    kind = HEX;
  }
  // The cursor starts after the character that opened the field.
  char buf[12] = {static_cast<char>(ch), 0};
  ed_text_field(at, buf, mode);
  // In the program field DOWN opens the tone list; a choice is stored, a
  // list left without one gives the field again, now empty.
  while (!es && kind == PROGRAM && ecode == CH_DOWN) {
    if (ed_tone_list(pos) >= 0) return after_value(CH_RETURN);
    buf[0] = 0;
    ed_text_field(at, buf, mode);
  }
  if (es) return ed_redraw(ed.row);
  u8 *e = ed_ev(pos);
  switch (kind) {
    case BEND: store_bend(pos, str_val(buf)); break;
    case PROGRAM: {
      int v = str_val(buf);
      if (col == 2 && (cmdflag & CMD_PROG_MIN_1)) --v;
      e[col] = static_cast<u8>(std::clamp(v, 0, 127));
      break;
    }
    case CHANNEL: e[2] = static_cast<u8>(strch(e[2], buf)); break;
    case HEX:
      std::strncat(buf, "H", sizeof buf - std::strlen(buf) - 1);
      e[col] = static_cast<u8>(std::clamp(str_val(buf), 0, 127));
      break;
    case PLAIN: e[col] = field_value(code, col, str_val(buf)); break;
  }
  after_value(ecode);
}

}  // namespace

int ed_tone_list(int pos) {
  u8 *e = ed_ev(pos);
  int bank = bank_no(pos);
  if (e[0] == EV_BANKPROG) bank = (bank & 0xFF00) | e[3];
  int r = timsel(static_cast<unsigned>(channele_no(pos)), static_cast<unsigned>(bank), 0, e[2]);
  ed_sync_shift();
  if (r >= 0) {
    e = ed_ev(pos);
    e[2] = static_cast<u8>(r & 0x7F);
    // A PROGRAM line's b3 is the channel in effect, which renumbering keeps.
    // BankProg's b3 is the bank select MSB: a bank the list showed as the
    // second byte (LSB) has no place there and leaves it as it was.
    if (e[0] == EV_BANKPROG && !tone_bank_second()) e[3] = static_cast<u8>((r >> 8) & 0x7F);
  }
  // The list stands at column 40: over the frame and the first columns of
  // an editor in the right half, which is drawn again.
  if (edit_scr == 1) {
    edfield(1);
    ed_redraw();
  }
  return r;
}

namespace {

void digit_entry(int d) {
  int pos = ed.pos();
  int code = ed_ev(pos)[0];
  if (code == EV_CONTROL && ed.col == 0) ed.col = 2;
  if (ed.col == 0 && code < 0x80) return note_value(pos, d);
  if (ed.col >= 1 && (code < 0xF0 || code == EV_REPEAT_END)) return digit_value(pos, d);
  if (ed.col >= 1 && code == EV_SAME_MEASURE) return measure_value(pos, d);
  if (code == EV_MEASURE_END || code == EV_END || code == 0xFF) {
    int k = ret(pos, ed.col, ed.row, d);
    if (k != CH_ESC) sound(pos, PLAY_CHORD);
    after_note(k);
  }
}

void letter_entry(int c) {
  int pos = ed.pos();
  u8 *e = ed_ev(pos);
  int code = e[0];
  if (code < 0x80) return note_value(pos, c);
  if (code == EV_PITCH) {
    // A note name: the bend to it from the note before the line.
    char buf[8] = {static_cast<char>(c), 0};
    ed.col = 3;
    ed_text_field(32, buf, 0x504);
    if (es) return ed_redraw(ed.row);
    int v = bendc2(pos, buf);
    if (es) return ed_redraw(ed.row);
    store_bend(pos, v);
    return after_value(ecode);
  }
  if (code == EV_MIDI_CH && (c == 'A' || c == 'B')) {
    char buf[8] = {static_cast<char>(c), 0};
    int col = ed.col < 2 ? 2 : ed.col;
    ed_text_field(col * 6 + 14, buf, 0x504);
    if (es) return ed_redraw(ed.row);
    ed_ev(pos)[2] = static_cast<u8>(strch(e[2], buf));
    return after_value(ecode);
  }
  if (roland(code) && ed.col >= 2 && (cmdflag & CMD_ROL_HEX_ON)) {
    if (c > 'F') return;
    int v = ed_number_field(ed.col * 6 + 14, c - 'A' + 10, 0x2304);
    if (es) return ed_redraw(ed.row);
    ed_ev(pos)[ed.col] = static_cast<u8>(std::clamp(v, 0, 127));
    return after_value(ecode);
  }
  if (code == EV_SAME_MEASURE || code == EV_MEASURE_END || code == EV_END || code == 0xFF) {
    int k = ret(pos, ed.col, ed.row, c);
    if (k != CH_ESC) sound(pos, PLAY_CHORD);
    after_note(k);
  }
}

// OPT.1 + F1-F10: the preset values of the function keys.
void preset(int n) {
  int pos = ed.pos();
  u8 *e = ed_ev(pos);
  if (e[0] >= 0x80) return;
  int col = ed.col;
  bool chord = (ed_shift & SFT_SHIFT) != 0;
  if (cnfflag & CNF_ONE_CHORD_ON) chord = !chord;
  if (col <= 1) {
    e[1] = stgt_tbl[n];
    e[2] = stgt_tbl[10 + n];
  } else if (col == 2) {
    e[2] = stgt_tbl[10 + n];
  } else {
    e[3] = stgt_tbl[20 + n];
  }
  if (chord && col >= 2) {
    for (int p = pos - EVENT; p >= 0; p -= EVENT) {
      u8 *q = ed_ev(p);
      if (q[0] >= 0x80 || q[1] != 0 || q[2] == 0 || q[3] == 0) break;
      q[col] = e[col];
    }
  }
  ed_changed();
  // Down to the next note line whose value in this field is not 0.
  int field = col == 0 ? 1 : col;
  do {
    cur_down(&ed.top, &ed.row);
    pos = ed.pos();
  } while (pos < ed_end() && !(ed_ev(pos)[0] < 0x80 && ed_ev(pos)[field] != 0));
}

}  // namespace

void val_add(int pos, int col, int key) {
  bool big = key == '>' || key == '<';
  int sign = (key == '-' || key == ',' || key == '<') ? -1 : 1;
  u8 *e = ed_ev(pos);
  int code = e[0];
  auto step = [&](int small, int large) { return sign * (big ? large : small); };
  if (code < 0x80) {
    if (col == 0) e[0] = static_cast<u8>(wrap(e[0] + step(1, 12), 0, 127));
    else if (col == 3) e[3] = static_cast<u8>(wrap(e[3] + step(1, 10), 0, 127));
    else e[col] = static_cast<u8>(wrap(e[col] + step(1, 12), 0, 255));
  } else if (code == EV_PITCH && col >= 2) {
    int v = wrap(e[3] * 128 + e[2] + step(1, 10), 0, 16383);
    e[2] = static_cast<u8>(v & 0x7F);
    e[3] = static_cast<u8>(v >> 7);
  } else if (code == EV_PROGRAM && col >= 2) {
    e[2] = static_cast<u8>(wrap(e[2] + step(1, 10), 0, 127));
  } else if (code == EV_MIDI_CH && col >= 2) {
    int v = e[2] + step(1, 10);
    if (v > 32 || v < 0) v = sign > 0 ? 0 : 32;
    e[2] = static_cast<u8>(v);
  } else if (code == EV_MUSIC_KEY && col >= 1) {
    e[1] = static_cast<u8>(wrap(e[1] + sign, 0, 31));
  } else if ((timed(code) || code == EV_REPEAT_END) && col == 1) {
    e[1] = static_cast<u8>(wrap(e[1] + step(1, 12), 0, 255));
  } else if (code == EV_TEMPO && col == 2) {
    e[2] = static_cast<u8>(wrap(e[2] + step(1, 10), 1, 255));
  } else if ((code == EV_TEMPO || code == EV_REPEAT_END) && col >= 2) {
    e[col] = static_cast<u8>(wrap(e[col] + step(1, 10), 0, 255));
  } else if (timed(code) && col >= 2) {
    e[col] = static_cast<u8>(wrap(e[col] + step(1, 10), 0, 127));
  } else if (code >= EV_USER_EXC && code <= EV_USER_EXC + 7 && col == 0) {
    e[0] = static_cast<u8>(EV_USER_EXC + wrap(code - EV_USER_EXC + sign, 0, 7));
  } else if (code == EV_CONTROL && col == 0) {
    e[2] = static_cast<u8>(wrap(e[2] + sign, 0, 127));
  } else if (code == EV_SAME_MEASURE && col >= 1) {
    int v = same_index(e) + sign;
    if (v >= 0 && v <= 1023 && same_ok(v + 1, meas_no(pos))) same_set(e, v + 1);
  } else {
    return;
  }
  ed_changed();
  snsclr();
}

void val_sub(int pos, int col, int key) { val_add(pos, col, key == '<' ? '<' : '-'); }

void val_rev(int pos, int col) {
  u8 *e = ed_ev(pos);
  int code = e[0];
  if (code == EV_MUSIC_KEY && col >= 1) {
    e[1] ^= 0x10;
  } else if (code == EV_PITCH && col >= 2) {
    int v = (16384 - (e[3] * 128 + e[2])) % 16384;
    e[2] = static_cast<u8>(v & 0x7F);
    e[3] = static_cast<u8>(v >> 7);
  } else if (code == EV_MIDI_CH && col == 2) {
    if (e[2] >= 1 && e[2] <= 16) e[2] = static_cast<u8>(e[2] + 16);
    else if (e[2] >= 17 && e[2] <= 32) e[2] = static_cast<u8>(e[2] - 16);
  } else if (code == EV_CONTROL && col == 3 && e[2] == 10) {
    e[3] = static_cast<u8>(e[3] >= 128 ? 0 : e[3] == 0 ? 127 : 128 - e[3]);
  } else {
    return;
  }
  ed_changed();
}

int ed_value_key(int, int c, int k) {
  int s = ed_shift;
  if ((s & SFT_OPT1) && k >= XK_F1 && k <= XK_F10) {
    preset(k - XK_F1);
  } else if (s & SFT_OPT1) {
    return 0;  // OPT.1 with "@" or a letter runs the external programs (track_editor.cpp)
  } else if (c >= '0' && c <= '9') {
    digit_entry(c);
  } else if (c >= 'A' && c <= 'G') {
    letter_entry(c);
  } else if (c == '+' || c == '.' || c == '>') {
    val_add(ed.pos(), ed.col, c);
  } else if (c == '-' || c == ',' || c == '<') {
    val_sub(ed.pos(), ed.col, c);
  } else if (c == '=') {
    val_rev(ed.pos(), ed.col);
  } else if (c == 13) {
    int pos = ed.pos();
    int key = ret(pos, ed.col, ed.row, 0);
    if (key != CH_ESC) sound(pos, PLAY_EVENT);
    after_note(key);
  } else if (c == '/') {
    if (spcon(ed.pos(), ed.row)) cur_down(&ed.top, &ed.row);
  } else if (c == '@' || c == '`') {
    if (comment_inp(ed.pos(), ed.row, s & SFT_SHIFT) == 4) cur_down(&ed.top, &ed.row);
  } else {
    return 0;
  }
  return 1;
}

}  // namespace quil
