// New lines entered on the editor line: notes, special controller events
// and comments.
#include <cstdio>
#include <cstring>

#include "console/host_requests.h"
#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/event_text.h"
#include "core/message.h"
#include "core/note_text.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/text_util.h"
#include "editor/track_editor.h"
#include "editor/track_screen.h"
#include "editor/value_entry.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_labels.h"

namespace quil {

namespace {

// These codes are compared with ecode, and ret hands one back to callers that test it against
// CH_ESC, CH_LEFT and CH_UP, so the values must agree with those constants.
enum : int { E_RETURN = 13, E_DOWN = 24, E_LEFT = 19, E_UP = 5, E_ESC = 27 };
// Ten events of two characters each; comment_inp also writes that 10 as a literal, so the two
// change together.
constexpr int COMMENT_CHARS = 20;

u8 *ev_at(int pos) { return trk[track] + pos; }
int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
bool rhythm() { return trrhy[track] & 0x80; }

void redraw_line() { trk_dis(ed.row + WIN_TOP, ed.pos(), 1); }

// Inserts a new line at pos holding e, ready to be cancelled.
bool open_line(int pos, const u8 *e) {
  // The backup has to come before the insert, because cancel_line gets rid of the new line by
  // restoring it.
  ed_backup();
  if (ed_insert(pos, e, EVENT) != 0) return false;
  trk_cluc();
  // A negative cplen means a range is still being marked from cpadd, a byte position that the
  // inserted event can make stale, so the marking ends.
  if (cplen < 0) cplen = 0;
  ed_redraw(0);
  return true;
}

void cancel_line() {
  ed_restore();
  trk_cluc();
  ed_redraw(0);
}

// The note field's text: the entry form of the note in the key, with "n"
// as its second character for a natural while a key signature is in force.
void entry_form(char *buf, int note, int key) {
  std::memcpy(buf, keystr2(note, key), 4);
  // The table is read by pitch class: note 65 looks up entry 65 % 12 = 5 in the key's row. This
  // must run before the blanks are squeezed out, since it tests for one in the second place.
  if ((key & 0x0F) != 0 && (key & 0x0F) != 8 && buf[1] == ' ' && key_shi[key & 0x0F][note % 12] != 0)
    buf[1] = 'n';
  char *p = buf;
  for (char *q = buf; *q; ++q)
    if (*q != ' ') *p++ = *q;
  *p = 0;
}

}  // namespace

// Each pass of the loop asks one field: 0 note, 1 step, 2 gate, 3 velocity. Values go straight
// into the inserted event, so RETURN, UP or DOWN can end the entry at any field and the rest keep
// their starting values. LEFT goes back a field.
int ret(int pos, int, int, int first) {
  // Used when no note stands before pos; otherwise the nearest earlier note replaces all four
  // bytes.
  u8 e[4] = {60, 48, 46, 64};
  for (int p = pos - EVENT; p >= 0; p -= EVENT) {
    if (ev_at(p)[0] < 0x80) {
      std::memcpy(e, ev_at(p), EVENT);
      break;
    }
  }
  if (!open_line(pos, e)) return E_ESC;
  int key = rhythm() ? 0 : scale_no(pos);
  int field = 0;
  int end = E_RETURN;
  u8 old_st = e[1];
  for (;;) {
    u8 *n = ev_at(pos);
    if (field == 0) {
      char buf[12];
      entry_form(buf, n[0], key);
      // The typed character opens the field once only; after it is cleared, a repeated or
      // revisited note field starts from the stored note.
      if (first) {
        buf[0] = static_cast<char>(first);
        buf[1] = 0;
        first = 0;
        ed_text_field(12, buf, 0x504);
      } else {
        ed_text_field(12, buf, 0x904);
      }
      if (es) {
        end = E_ESC;
        break;
      }
      int v = ctc(n[0], buf, key);
      if (v < 0) {
        // Unreadable text does not trap the user: UP and DOWN leave with the note unchanged, while
        // other keys ask again.
        if (ecode == E_UP || ecode == E_DOWN) {
          end = ecode;
          break;
        }
        continue;
      }
      ev_at(pos)[0] = static_cast<u8>(v);
      redraw_line();
      // LEFT also ends the entry here, as no field lies further left.
      if (ecode == E_RETURN || ecode == E_LEFT || ecode == E_UP || ecode == E_DOWN) {
        end = ecode;
        break;
      }
      field = 1;
    } else if (field == 1) {
      fnc_dis(LABELS_STGT);
      int v = ed_number_field(22, n[1], 0x904);
      if (es) {
        end = E_ESC;
        break;
      }
      ev_at(pos)[1] = static_cast<u8>(clamp(v, 0, 255));
      redraw_line();
      if (ecode == E_LEFT) field = 0;
      else if (ecode == E_RETURN || ecode == E_UP || ecode == E_DOWN) {
        end = ecode;
        break;
      } else field = 2;
    } else if (field == 2) {
      fnc_dis(LABELS_STGT);
      n = ev_at(pos);
      // While the step is as copied, the copied gate is offered; after a change it is step - 1.
      // From 48/46, a step of 24 offers 23, and a step of 0 is clamped to 0. Ending at the step
      // field skips this, and the gate stays 46.
      int start = n[1] == old_st ? n[2] : clamp(n[1] - 1, 0, 255);
      int v = ed_number_field(28, start, 0x904);
      if (es) {
        end = E_ESC;
        break;
      }
      // An untouched field keeps the value it showed.
      ev_at(pos)[2] = static_cast<u8>(clamp(v, 0, 255));
      redraw_line();
      if (ecode == E_LEFT) field = 1;
      else if (ecode == E_RETURN || ecode == E_UP || ecode == E_DOWN) {
        end = ecode;
        break;
      } else field = 3;
    } else {
      fnc_dis(LABELS_VELOCITY);
      int v = ed_number_field(34, n[3], 0x903);
      if (es) {
        end = E_ESC;
        break;
      }
      ev_at(pos)[3] = static_cast<u8>(clamp(v, 0, 127));
      redraw_line();
      if (ecode == E_LEFT) field = 2;
      else {
        end = ecode;
        break;
      }
    }
  }
  fnc_dis(0);
  if (end == E_ESC) {
    cancel_line();
    return E_ESC;
  }
  ed_changed();
  return end;
}

int spcon(int pos, int) {
  const u8 zero[4] = {0, 0, 0, 0};
  // Until the name is read, the placeholder has code 0 and so counts as a note line.
  if (!open_line(pos, zero)) return 0;
  msg("Special Controler");
  // With "#SPC_SEL=ON" the special controller list (spc_select) comes
  // first once the selection lists exist; the short name is asked here.
  char name[8] = "";
  int given = -1, code = 0;
  for (;;) {
    ed_text_field(15, name, 0x305);
    // DOWN leaves code at 0, which cancels the line below just as ESC does.
    if (es || ecode == E_DOWN) break;
    code = spc_code(name, &given);
    break;
  }
  msg_clr();
  if (es || code == 0) {
    cancel_line();
    return 0;
  }
  u8 *e = ev_at(pos);
  e[0] = static_cast<u8>(code);
  e[1] = e[2] = e[3] = 0;
  bool prog = code == EV_PROGRAM || code == EV_BANKPROG;
  if (prog) {
    e[2] = static_cast<u8>(prog_no(pos));
    // Numbers are typed from 1 in this mode and stored from 0. A typed 0 becomes -1, which counts
    // as not given, so the program is asked for below.
    if (given >= 0 && (cmdflag & CMD_PROG_MIN_1)) --given;
  }
  // 128 marks a controller number not yet chosen; a given number replaces it on the next line.
  if (code == EV_CONTROL) e[2] = 128;
  if (given >= 0) e[2] = static_cast<u8>(clamp(given, 0, 127));
  // The centre, 64 * 128 + 0 - 8192 = 0, set after the given number so that it overrides it.
  if (code == EV_PITCH) {
    e[2] = 0;
    e[3] = 64;
  }
  if (code == EV_MIDI_CH) e[2] = static_cast<u8>(channele_no(pos));
  if (code == EV_TEMPO && e[2] == 0) e[2] = 64;
  trk_cluc();
  redraw_line();
  int v = ed_number_field(22, 0, 0x904);
  if (es) {
    cancel_line();
    return 0;
  }
  ev_at(pos)[1] = static_cast<u8>(clamp(v, 0, 255));
  redraw_line();
  bool rol_hex = code >= 0xDD && code <= 0xDF && (cmdflag & CMD_ROL_HEX_ON);
  if (code == EV_PITCH) {
    char buf[8] = "";
    ed_text_field(32, buf, 0x905);
    if (es) {
      cancel_line();
      return 0;
    }
    // A bend given as a note name (bendc2) comes with the editor utilities;
    // numbers are read here.
    if (buf[0] && ctc(-1, buf, 0) == 0) {
      // Shifted to 0-16383 and split into seven-bit halves: -1 becomes 8191, stored as 127 in b2
      // and 63 in b3.
      int b = clamp(str_val(buf), -8192, 8191) + 8192;
      ev_at(pos)[2] = static_cast<u8>(b & 0x7F);
      ev_at(pos)[3] = static_cast<u8>(b >> 7);
    }
  } else if (prog && given < 0) {
    // Unless "#TONESEL=OFF", the tone selection list (timsel) is offered
    // here once it exists.
    int d = (cmdflag & CMD_PROG_MIN_1) ? 1 : 0;
    int p = ed_number_field(28, ev_at(pos)[2] + d, 0xB03);
    if (es) {
      cancel_line();
      return 0;
    }
    if (ecode != E_DOWN) ev_at(pos)[2] = static_cast<u8>(clamp(p - d, 0, 127));
  } else if (!prog && (given < 0 || code != EV_CONTROL)) {
    // The first value; a CONTROL is stored only with its controller number.
    for (;;) {
      int b2 = ev_at(pos)[2];
      int got;
      if (rol_hex) {
        got = ed_number_field(28, b2, 0x2904);
      } else {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%d", b2);
        ed_text_field(28, buf, 0x904);
        got = code == EV_MIDI_CH ? strch(b2, buf) : str_val(buf);
      }
      if (es) {
        cancel_line();
        return 0;
      }
      // A CONTROL above 127 becomes 128 and is asked again; for other codes 200 is stored as 127,
      // or as 200 for a tempo.
      if (code == EV_TEMPO) got = clamp(got, 1, 255);
      else got = clamp(got, 0, code == EV_CONTROL && got > 127 ? 128 : 127);
      ev_at(pos)[2] = static_cast<u8>(got);
      if (code != EV_CONTROL || got <= 127) break;
    }
  }
  redraw_line();
  if (!prog && code != EV_AFTER_K && code != EV_PITCH && code != EV_MIDI_CH) {
    int b3 = ed_number_field(33, ev_at(pos)[3], rol_hex ? 0x2904 : 0x904);
    if (es) {
      cancel_line();
      return 0;
    }
    ev_at(pos)[3] = static_cast<u8>(clamp(b3, 0, code == EV_TEMPO ? 255 : 127));
  }
  ed_changed();
  return 1;
}

// An existing comment is edited inside its own events, so the track length stays the same. With
// shift, or on another kind of line, a new ten-event comment is inserted in front.
int comment_inp(int pos, int row, int shift) {
  msg("Comment");
  u8 *e = ev_at(pos);
  if (e[0] == EV_COMMENT && !shift) {
    // The comment's own characters, two an event, edited and written back
    // into the same events.
    int events = line_len(pos) / EVENT;
    int n = 2 * events;
    char text[2 * 1024 + 1];
    // Keeps the text and its final zero inside the buffer; characters past 2048 are neither shown
    // nor rewritten.
    if (n > 2 * 1024) n = 2 * 1024;
    for (int i = 0; i < n; ++i) {
      // Character 5 is b3 of the third event: 5 / 2 = 2 and 2 + 5 % 2 = 3.
      u8 c = ev_at(pos + (i / 2) * EVENT)[2 + i % 2];
      text[i] = c ? static_cast<char>(c) : ' ';
    }
    text[n] = 0;
    spcut(text);
    if (n <= COMMENT_CHARS) {
      _iocs_b_locate(15, row + WIN_TOP);
      line_input(text, n + 1);
    } else {
      _iocs_b_locate(7, 1);
      line_input(text, n + 1);
    }
    msg_clr();
    if (es) {
      ed_redraw(ed.row);
      return 0;
    }
    int len = static_cast<int>(std::strlen(text));
    // All n places are written, so a shortened text leaves none of its old characters behind.
    for (int i = 0; i < n; ++i) ev_at(pos + (i / 2) * EVENT)[2 + i % 2] = static_cast<u8>(i < len ? text[i] : ' ');
    ed_changed();
    return 4;
  }
  if (trk_check(10 * EVENT) != 0) {
    msg_clr();
    return 0;
  }
  const u8 blank[4] = {EV_COMMENT, 0, ' ', ' '};
  if (!open_line(pos, blank)) return 0;
  char text[COMMENT_CHARS + 1] = "";
  _iocs_b_locate(15, row + WIN_TOP);
  line_input(text, COMMENT_CHARS + 1);
  msg_clr();
  // The blank line only made room on screen for typing. It is removed even after a good entry,
  // before the full comment is inserted.
  cancel_line();
  if (es) return 0;
  u8 line[10 * EVENT];
  int len = static_cast<int>(std::strlen(text));
  for (int i = 0; i < 10; ++i) {
    // The first event starts the comment and the other nine continue it. "HELLO" gives "HE", "LL",
    // "O " and seven blank pairs.
    line[4 * i] = i ? EV_CONTINUE : EV_COMMENT;
    line[4 * i + 1] = 0;
    line[4 * i + 2] = static_cast<u8>(2 * i < len ? text[2 * i] : ' ');
    line[4 * i + 3] = static_cast<u8>(2 * i + 1 < len ? text[2 * i + 1] : ' ');
  }
  if (ed_insert(pos, line, sizeof line) != 0) return 0;
  ed_changed();
  return 4;
}

}  // namespace quil
