// New lines entered on the editor line: notes, special controller events
// and comments.
#include <algorithm>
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
#include "special/pick_lists.h"
#include "transform/ramp.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_labels.h"

namespace quil {

namespace {

constexpr int COMMENT_CHARS = 20;

bool rhythm() { return trrhy[track] & 0x80; }

void redraw_line() { trk_dis(ed.row + WIN_TOP, ed.pos(), 1); }

// Inserts a new line at pos holding e, ready to be cancelled.
bool open_line(int pos, const u8 *e) {
  ed_backup();
  if (ed_insert(pos, e, EVENT) != 0) return false;
  trk_cluc();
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
  if ((key & 0x0F) != 0 && (key & 0x0F) != 8 && buf[1] == ' ' && key_shi[key & 0x0F][note % 12] != 0)
    buf[1] = 'n';
  char *p = buf;
  for (char *q = buf; *q; ++q)
    if (*q != ' ') *p++ = *q;
  *p = 0;
}

// The note field of the new note at pos. 0 once a readable note is stored;
// otherwise the code that ends the entry: ESC, or UP or DOWN after a text
// that is not a note (any other key asks again).
int ask_note(int pos, int key, int *first) {
  for (;;) {
    char buf[12];
    entry_form(buf, ed_ev(pos)[0], key);
    int mode = 0x904;
    if (*first) {
      buf[0] = static_cast<char>(*first);
      buf[1] = 0;
      *first = 0;
      mode = 0x504;
    }
    ed_text_field(12, buf, mode);
    if (es) return CH_ESC;
    int v = ctc(ed_ev(pos)[0], buf, key);
    if (v >= 0) {
      ed_ev(pos)[0] = static_cast<u8>(v);
      redraw_line();
      return 0;
    }
    if (ecode == CH_UP || ecode == CH_DOWN) return ecode;
  }
}

// The number fields of a new note after its note field: ST, GT, VEL.
struct note_field {
  int col, mode, labels, max;
};
const note_field note_fields[3] = {
    {22, 0x904, LABELS_STGT, 255}, {28, 0x904, LABELS_STGT, 255}, {34, 0x903, LABELS_VELOCITY, 127}};

// The short name of a new special controller event: its code (0 when
// cancelled or unknown) and the number given with it (-1 for none). With
// "#SPC_SEL=ON" the list of special events comes first; DOWN in the field
// opens it.
int ask_kind(int *given) {
  bool list = cmdflag & CMD_SPC_SEL_ON;
  char name[8] = "";
  for (;;) {
    if (list) {
      int c = spc_select();
      ed_sync_shift();
      if (c) {
        const char letters[3] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8), 0};
        return spc_code(letters, given);
      }
    }
    ed_text_field(15, name, 0x305);
    if (es) return 0;
    if (ecode != CH_DOWN) return spc_code(name, given);
    list = true;
  }
}

// The values a new event of the code starts with.
void spc_start(int pos, int code, int given) {
  u8 *e = ed_ev(pos);
  e[0] = static_cast<u8>(code);
  e[1] = e[2] = e[3] = 0;
  if (code == EV_PROGRAM || code == EV_BANKPROG) {
    e[2] = static_cast<u8>(prog_no(pos));
    if (given >= 0 && (cmdflag & CMD_PROG_MIN_1)) --given;
  }
  if (code == EV_CONTROL) e[2] = 128;  // no controller number yet
  if (given >= 0) e[2] = static_cast<u8>(std::clamp(given, 0, 127));
  if (code == EV_PITCH) {
    e[2] = 0;
    e[3] = 64;
  }
  if (code == EV_MIDI_CH) e[2] = static_cast<u8>(channele_no(pos));
  if (code == EV_TEMPO && e[2] == 0) e[2] = 64;
}

// The bend of a new PITCH event; false when cancelled.
bool ask_bend(int pos) {
  char buf[8] = "";
  ed_text_field(32, buf, 0x905);
  if (es) return false;
  // A number, or a note name measured from the note before the line; a
  // name with no note before it cancels the entry.
  int v = bendc2(pos, buf);
  if (es) return false;
  int b = std::clamp(v, -8192, 8191) + 8192;
  ed_ev(pos)[2] = static_cast<u8>(b & 0x7F);
  ed_ev(pos)[3] = static_cast<u8>(b >> 7);
  return true;
}

// The program of a new PROGRAM or BankProg event; false when cancelled.
bool ask_program(int pos) {
  // Unless "#TONESEL=OFF" the tone list comes first; without a choice
  // there, the number is asked, and DOWN opens the list again.
  if (!(cmdflag & CMD_TONESEL_OFF) && ed_tone_list(pos) >= 0) return true;
  int d = (cmdflag & CMD_PROG_MIN_1) ? 1 : 0;
  for (;;) {
    int p = ed_number_field(28, ed_ev(pos)[2] + d, 0xB03);
    if (es) return false;
    if (ecode != CH_DOWN) {
      ed_ev(pos)[2] = static_cast<u8>(std::clamp(p - d, 0, 127));
      return true;
    }
    if (ed_tone_list(pos) >= 0) return true;
  }
}

// The first value (b2) of a new event of another kind; a CONTROL is asked
// until it has its controller number. False when cancelled.
bool ask_first(int pos, int code, bool rol_hex) {
  for (;;) {
    int b2 = ed_ev(pos)[2];
    int got;
    if (rol_hex) {
      got = ed_number_field(28, b2, 0x2904);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%d", b2);
      ed_text_field(28, buf, 0x904);
      got = code == EV_MIDI_CH ? strch(b2, buf) : str_val(buf);
    }
    if (es) return false;
    if (code == EV_TEMPO) got = std::clamp(got, 1, 255);
    else got = std::clamp(got, 0, code == EV_CONTROL && got > 127 ? 128 : 127);
    ed_ev(pos)[2] = static_cast<u8>(got);
    if (code != EV_CONTROL || got <= 127) return true;
  }
}

// The values of a new special controller event after its step time;
// false when cancelled.
bool ask_values(int pos, int code, int given) {
  bool prog = code == EV_PROGRAM || code == EV_BANKPROG;
  bool rol_hex = code >= 0xDD && code <= 0xDF && (cmdflag & CMD_ROL_HEX_ON);
  bool ok = true;
  if (code == EV_PITCH) ok = ask_bend(pos);
  else if (prog && given < 0) ok = ask_program(pos);
  else if (!prog && (given < 0 || code != EV_CONTROL)) ok = ask_first(pos, code, rol_hex);
  if (!ok) return false;
  redraw_line();
  if (prog || code == EV_AFTER_K || code == EV_PITCH || code == EV_MIDI_CH) return true;
  int b3 = ed_number_field(33, ed_ev(pos)[3], rol_hex ? 0x2904 : 0x904);
  if (es) return false;
  ed_ev(pos)[3] = static_cast<u8>(std::clamp(b3, 0, code == EV_TEMPO ? 255 : 127));
  return true;
}

}  // namespace

int ret(int pos, int, int, int first) {
  u8 e[4] = {60, 48, 46, 64};
  for (int p = pos - EVENT; p >= 0; p -= EVENT) {
    if (ed_ev(p)[0] < 0x80) {
      std::memcpy(e, ed_ev(p), EVENT);
      break;
    }
  }
  if (!open_line(pos, e)) return CH_ESC;
  int key = rhythm() ? 0 : scale_no(pos);
  const u8 old_st = e[1];
  int field = 0, end = CH_RETURN;
  for (;;) {
    if (field == 0) {
      end = ask_note(pos, key, &first);
      if (end) break;
      end = ecode;
      // RETURN and LEFT end the entry after the note; UP and DOWN too.
      if (end == CH_RETURN || end == CH_LEFT || end == CH_UP || end == CH_DOWN) break;
      field = 1;
      continue;
    }
    const note_field &f = note_fields[field - 1];
    fnc_dis(f.labels);
    const u8 *n = ed_ev(pos);
    // GT starts with the new ST - 1 once ST was changed; an untouched
    // field keeps the value it showed.
    int start = field == 2 && n[1] != old_st ? std::clamp(n[1] - 1, 0, 255) : n[field];
    int v = ed_number_field(f.col, start, f.mode);
    if (es) {
      end = CH_ESC;
      break;
    }
    ed_ev(pos)[field] = static_cast<u8>(std::clamp(v, 0, f.max));
    redraw_line();
    end = ecode;
    if (end == CH_LEFT) {
      --field;
      continue;
    }
    if (field == 3 || end == CH_RETURN || end == CH_UP || end == CH_DOWN) break;
    ++field;
  }
  fnc_dis(0);
  if (end == CH_ESC) {
    cancel_line();
    return CH_ESC;
  }
  ed_changed();
  return end;
}

int spcon(int pos, int) {
  const u8 zero[4] = {0, 0, 0, 0};
  if (!open_line(pos, zero)) return 0;
  msg("Special Controler");
  int given = -1;
  int code = ask_kind(&given);
  msg_clr();
  if (code == 0) {
    cancel_line();
    return 0;
  }
  spc_start(pos, code, given);
  trk_cluc();
  redraw_line();
  int st = ed_number_field(22, 0, 0x904);
  if (es) {
    cancel_line();
    return 0;
  }
  ed_ev(pos)[1] = static_cast<u8>(std::clamp(st, 0, 255));
  redraw_line();
  if (!ask_values(pos, code, given)) {
    cancel_line();
    return 0;
  }
  ed_changed();
  return 1;
}

int comment_inp(int pos, int row, int shift) {
  msg("Comment");
  u8 *e = ed_ev(pos);
  if (e[0] == EV_COMMENT && !shift) {
    // The comment's own characters, two an event, edited and written back
    // into the same events.
    int events = line_len(pos) / EVENT;
    int n = 2 * events;
    char text[2 * 1024 + 1];
    if (n > 2 * 1024) n = 2 * 1024;
    for (int i = 0; i < n; ++i) {
      u8 c = ed_ev(pos + (i / 2) * EVENT)[2 + i % 2];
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
    for (int i = 0; i < n; ++i) ed_ev(pos + (i / 2) * EVENT)[2 + i % 2] = static_cast<u8>(i < len ? text[i] : ' ');
    ed_changed();
    return 4;
  }
  // A full track keeps its "Track buffer exhausted." on the message line.
  if (trk_check(10 * EVENT) != 0) return 0;
  const u8 blank[4] = {EV_COMMENT, 0, ' ', ' '};
  if (!open_line(pos, blank)) return 0;
  char text[COMMENT_CHARS + 1] = "";
  _iocs_b_locate(15, row + WIN_TOP);
  line_input(text, COMMENT_CHARS + 1);
  msg_clr();
  cancel_line();
  if (es) return 0;
  u8 line[10 * EVENT];
  int len = static_cast<int>(std::strlen(text));
  for (int i = 0; i < 10; ++i) {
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
