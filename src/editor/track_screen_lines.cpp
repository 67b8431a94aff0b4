// The text of every kind of editor line.
#include <cstring>

#include "core/event_model.h"
#include "core/event_text.h"
#include "core/note_text.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "editor/track_screen.h"
#include "ui/toolkit_format.h"

namespace quil {

namespace {

constexpr int TEXT_MAX = 96;

struct line_buf {
  char s[TEXT_MAX + 1];
  int n = 0;
  line_buf() { s[0] = 0; }
  void add(const char *t) {
    for (; *t && n < TEXT_MAX; ++t) s[n++] = *t;
    s[n] = 0;
  }
  void num(int v, int w) { add(fstr(v, w)); }
};

// Seven-character names of the module-specific events; null for codes
// shown in the generic form.
const char *module_name(int code) {
  static const char *const names[16] = {"DX7FUNC", "DX.PARA", "DX.PREF", "TX.FUNC", nullptr,   "FB-01 P",
                                        "FB-01 S", "TX81Z V", "TX81Z A", "TX81Z P", "TX81Z S", "TX81Z E",
                                        "DX7-2 R", "DX7-2 A", "DX7-2 P", "TX802 P"};
  if (code >= 0xC0 && code <= 0xCF) return names[code - 0xC0];
  if (code == 0xDC) return "MKS-7  ";
  return nullptr;
}

// A note whose gate outlasts the time to the next step.
bool tied(const u8 *ev, int pos, int len) {
  const u8 *e = ev + pos;
  if (e[1] > 0) return e[2] > e[1];
  if (e[2] == 0) return false;
  for (int p = pos + EVENT; p < len - 2 * EVENT; p += EVENT) {
    if (ev[p] <= EV_COMMENT && ev[p + 1] != 0) return e[2] > ev[p + 1];
  }
  return false;
}

// Events shown as a name and their values: the width of the first value
// (b1), and whether b2 and b3 follow (each in six places).
struct named_line {
  int code;
  const char *name;
  int w1;
  int values;  // 1: b1; 2: b1 b2; 3: b1 b2 b3
};
const named_line named_lines[] = {
    {EV_TR_EXCLU, "Tr.Exclu", 5, 3}, {EV_KEYSCAN, "KeyScan", 6, 2}, {EV_TEMPO, "TEMPO", 8, 3},
    {EV_AFTER_C, "AFTER C.", 5, 2},  {EV_AFTER_K, "AFTER K.", 5, 3},
};

const named_line *named_line_of(int code) {
  for (const named_line &n : named_lines)
    if (n.code == code) return &n;
  return nullptr;
}

void values(line_buf &b, const u8 *e, int w1, int n) {
  b.num(e[1], w1);
  if (n > 1) b.num(e[2], 6);
  if (n > 2) b.num(e[3], 6);
}

void note_line(line_buf &b, const u8 *ev, int pos, int len, int key) {
  const u8 *e = ev + pos;
  bool rest = e[2] == 0 || e[3] == 0;
  b.add(rest ? "   " : key < 0 ? keystr(e[0]) : keystr1(e[0], key));
  b.num(e[0], 4);
  values(b, e, 6, 3);
  if (tied(ev, pos, len)) b.s[19] = '*';
}

// Roland base, parameter and device: b2 and b3 in hexadecimal with
// "#ROL_HEX=ON".
void roland_line(line_buf &b, const u8 *e) {
  static const char *const names[3] = {"Rol.Base", "Rol.Para", "Rol.Dev#"};
  b.add(names[e[0] - 0xDD]);
  if (!(cmdflag & CMD_ROL_HEX_ON)) return values(b, e, 5, 3);
  b.num(e[1], 5);
  b.add("   ");
  b.add(hex_s(e[2], 2));
  b.add("H   ");
  b.add(hex_s(e[3], 2));
  b.add("H");
}

// PROGRAM and BankProg: the program text, long when ST is 0; false when
// the ST field is not to be blanked.
bool program_line(line_buf &b, const u8 *e, int pos) {
  bool bankprog = e[0] == EV_BANKPROG;
  b.add(bankprog ? "BankProg" : "PROGRAM ");
  int ch = bankprog ? channele_no(pos) : e[3];
  int bank = bankprog ? e[3] : bank_no(pos);
  int with_bank = bankprog ? 2 : 0;
  if (e[1] == 0) {
    b.add(prog_name(ch, bank, e[2], with_bank | 1));
    return false;
  }
  b.num(e[1], 5);
  b.add(prog_name(ch, bank, e[2], with_bank));
  return true;
}

// " [" + 22 blanks + "]": two characters an event from index 3; an
// eleventh event fills the last two places, later ones are not shown.
void comment_line(line_buf &b, const u8 *ev, int pos, int len) {
  b.add(" [                      ]");
  int i = 3;
  for (int p = pos; p < len && i < 25; p += EVENT) {
    if (p > pos && ev[p] != EV_CONTINUE) break;
    b.s[i++] = ev[p + 2] ? static_cast<char>(ev[p + 2]) : ' ';
    b.s[i++] = ev[p + 3] ? static_cast<char>(ev[p + 3]) : ' ';
  }
}

// The lines that take no time: music key, comment, repeats, same measure,
// measure end, end of track. False for another code.
bool structure_line(line_buf &b, const u8 *ev, int pos, int len) {
  const u8 *e = ev + pos;
  switch (e[0]) {
    case EV_MUSIC_KEY:
      b.add("Music Key ");
      b.add(scale_str(e[1]));
      return true;
    case EV_COMMENT: comment_line(b, ev, pos, len); return true;
    case EV_REPEAT_END:
      b.add("      ]");
      b.num(e[1] ? e[1] : 256, 6);
      return true;
    case EV_REPEAT_START: b.add("Repeat["); return true;
    case EV_SAME_MEASURE:
      b.add("=========");
      b.num(same_index(e) + 1, 4);
      b.add(" ===========");
      return true;
    case EV_MEASURE_END:
      b.add("--------");
      b.num(step_cluc(pos), 5);
      b.add(" -----------");
      return true;
    case EV_END: b.add("      [End of Track]"); return true;
    default: return false;
  }
}

}  // namespace

const char *event_text(int pos, int key) {
  static line_buf b;
  b = line_buf();
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  if (pos < 0 || pos >= len) return b.s;
  const u8 *e = ev + pos;
  int code = e[0];
  // Only timed events lose an ST of 0 from their line.
  bool blank_st = code <= EV_LAST_TIMED;
  if (code < 0x80) {
    note_line(b, ev, pos, len, key);
  } else if (code >= EV_USER_EXC && code <= EV_USER_EXC + 7) {
    char name[9] = "UserExc0";
    name[7] = static_cast<char>('0' + code - EV_USER_EXC);
    b.add(name);
    values(b, e, 5, 3);
  } else if (const named_line *n = named_line_of(code)) {
    b.add(n->name);
    values(b, e, n->w1, n->values);
  } else if (module_name(code)) {
    b.add(module_name(code));
    values(b, e, 6, 3);
  } else if (code >= 0xDD && code <= 0xDF) {
    roland_line(b, e);
  } else if (code == EV_BANKPROG || code == EV_PROGRAM) {
    blank_st = program_line(b, e, pos);
  } else if (code == EV_MIDI_CH) {
    b.add("MIDI CH.");
    b.num(e[1], 5);
    b.add("   ");
    b.add(chstr(e[2]));
  } else if (code == EV_CONTROL) {
    b.add(ctrl_type(e[2]));
    b.num(e[1], 5);
    b.num(e[2] & 0x7F, 6);
    b.num(e[3], 6);
  } else if (code == EV_PITCH) {
    b.add("PITCH");
    b.num(e[1], 8);
    b.num(e[3] * 128 + e[2] - 8192, 12);
  } else if (!structure_line(b, ev, pos, len)) {
    b.num(e[0], 7);
    values(b, e, 6, 3);
  }
  if (blank_st && e[1] == 0 && b.n >= 13) std::memcpy(b.s + 10, "   ", 3);
  return b.s;
}

int line_class(int pos) {
  if (pos < 0 || pos >= trk_bytes(track)) return 0;
  const u8 *e = trk[track] + pos;
  if (e[0] < 0x80) return e[1] ? 0 : 2;
  if (e[0] == EV_COMMENT || e[0] == EV_MEASURE_END || e[0] == EV_END) return 0;
  return 1;
}

}  // namespace quil
