// Key lines of the configuration reader. Keys are found anywhere in the
// upper-cased line; the value of a key starts where it would if the key began
// the line (after the key's own length).
#include <cstring>

#include "core/config_tables.h"
#include "core/note_text.h"
#include "core/settings.h"
#include "core/text_util.h"
#include "files/config_reader.h"
#include "files/host_settings.h"

namespace quil {

namespace {

struct switch_key {
  const char *key;
  u32 *flags;
  u32 bit;
};

const switch_key switches[] = {
    {"#FSEL_MOV=OFF", &cnfflag, CNF_FSEL_MOV_OFF},
    {"#SAVE_DEF=RCP", &cnfflag, CNF_SAVE_DEF_RCP},
    {"#PAS_READ=OFF", &cnfflag, CNF_PAS_OFF},
    {"#TSET_OPT=ON", &cnfflag, CNF_TSET_OPT_ON},
    {"#TEDT_OPT=ON", &cnfflag, CNF_TEDT_OPT_ON},
    {"#REPL_SEL=ON", &cnfflag, CNF_REPL_SEL_ON},
    {"#ONE_CHORD=ON", &cnfflag, CNF_ONE_CHORD_ON},
    {"#VIS_WIDE=ON", &cnfflag, CNF_VIS_WIDE_ON},
    {"#BAR_REV=ON", &cnfflag, CNF_BAR_REV_ON},
    {"#TONENAME=OFF", &cmdflag, CMD_TONENAME_OFF},
    {"#ENTER=ON", &cmdflag, CMD_ENTER_ON},
    {"#SPC_SEL=ON", &cmdflag, CMD_SPC_SEL_ON},
    {"#PROG_MIN=1", &cmdflag, CMD_PROG_MIN_1},
    {"#NOTEOFF=ON", &cmdflag, CMD_NOTEOFF_ON},
    {"#ROL_HEX=ON", &cmdflag, CMD_ROL_HEX_ON},
    {"#RHY_TRK=ON", &cmdflag, CMD_RHY_TRK_ON},
    {"#RHY_TRK=OFF", &cmdflag, CMD_RHY_TRK_OFF},
    {"#TONESEL=OFF", &cmdflag, CMD_TONESEL_OFF},
    {"#TSELBANK=ON", &cmdflag, CMD_TSELBANK_ON},
    {"#MP_MLSP=OFF", &cmdflag, CMD_MP_MLSP_OFF},
};

struct path_key {
  const char *key;
  char *path;
};

const path_key path_keys[] = {
    {"#DEF_FILE=", def_file}, {"#DEF_PATH=", def_path}, {"#FON_PATH=", fon_path},
    {"#HLP_PATH=", hlp_path}, {"#PRT_PATH=", prt_path}, {"#TRK_PATH=", trk_path},
};

struct bank_key {
  const char *key;
  int start;
  int word;
  u16 bits;
};

const bank_key bank_keys[] = {
    {"#GS_PBANK", 896, 7, 0x80},    {"#GS_RBANK", 1024, 8, 0xC0},   {"#GM_PBANK", 1152, 9, 0x80},
    {"#GM_RBANK", 1280, 10, 0xC0},  {"#GX_PBANK", 1408, 11, 0x80},  {"#GX_RBANK", 1536, 12, 0xC0},
    {"#GY_PBANK", 1664, 13, 0x80},  {"#GY_RBANK", 1792, 14, 0xC0},  {"#GS_PGROUP", 2048, 16, 0x80},
    {"#GS_RGROUP", 2176, 17, 0xC0},
};

struct mode_key {
  const char *key;
  int word;
};

const mode_key mode_keys[] = {
    {"#GS_MODE=", 7}, {"#GM_MODE=", 9}, {"#GX_MODE=", 11}, {"#GY_MODE=", 13}};

int key_len(const char *key) { return static_cast<int>(std::strlen(key)); }

// The comma list after the first "=" of the line, or null without one.
const char *list_after_eq(const char *line) {
  const char *eq = std::strchr(line, '=');
  return eq ? eq + 1 : nullptr;
}

// The text of line from `from` up to (not including) the first comma after
// it, and where the rest after that comma starts (null without a comma).
const char *upto_comma(const char *from, char *out, int cap) {
  const char *p = from;
  next_field(p, out, cap);
  return p;
}

void program_line(const char *line, const char *up, int base) {
  char letter = up[9];
  if (letter < 'A' || letter > 'Z' || std::strlen(line) < 11) return;
  int e = base + (letter - 'A');
  const char *p = value_at(line, 11);
  char fields[4][LINE_MAX + 1] = {};
  for (int k = 0; k < 4 && p; ++k) {
    // A comma written as "\," belongs to the field (once per field).
    const char *comma = std::strchr(p, ',');
    char *out = fields[k];
    if (comma && comma > p && comma[-1] == '\\') {
      std::size_t n = static_cast<std::size_t>(comma - 1 - p);
      std::memcpy(out, p, n);
      out[n] = ',';
      out[n + 1] = 0;
      p = comma + 1;
      char rest[LINE_MAX + 1];
      next_field(p, rest, static_cast<int>(sizeof rest) - static_cast<int>(n) - 1);
      std::strcat(out, rest);
    } else {
      next_field(p, out, LINE_MAX + 1);
    }
    spcut(out);
  }
  if (!fields[2][0]) return;  // no command line: the entry is left as it was
  text_cut(chcom_s[e], fields[0], 48);
  text_cut(chcom_c[e], fields[1], 15);
  text_cut(chcom_s[e] + 50, fields[2], 48);
  text_cut(chcom_c[e] + 16, fields[3], 15);
}

void pattern_line(const char *line, const char *up, int list, int at) {
  if (static_cast<int>(std::strlen(up)) <= at) return;
  char c = up[at], next = up[at + 1];
  bool next_letter = next >= 'A' && next <= 'Z';
  int e;
  if (c == 'S' && next_letter) e = 26 + (next - 'A');
  else if (c >= 'A' && c <= 'Z') e = c - 'A';
  else if (c == ' ' && next_letter) e = next - 'A';
  else return;
  const char *first = std::strchr(line, ',');
  if (!first) return;
  const char *second = std::strchr(first + 1, ',');
  if (!second) return;
  char title[LINE_MAX + 1], pattern[LINE_MAX + 1];
  std::size_t n = static_cast<std::size_t>(second - first - 1);
  std::memcpy(title, first + 1, n);
  title[n] = 0;
  spcut(title);
  const char *p = second + 1;
  while (*p == ' ') ++p;
  text_cut(pattern, p, LINE_MAX);
  spcut(pattern);
  text_cut(repl_t[list * PROGRAM_ENTRIES + e], title, 35);
  text_cut(repl_d[list * PROGRAM_ENTRIES + e], pattern, 35);
}

void mplay_line(const char *line) {
  int first = static_cast<unsigned char>(value_at(line, 7)[0]) - 48;
  if (first < 0 || first > 15) return;
  const char *p = std::strlen(line) >= 9 ? line + 9 : nullptr;
  char field[LINE_MAX + 1];
  for (int e = first; e < 16 && next_field(p, field, sizeof field); ++e) {
    text_cut(field, field, 15);
    spcut(field);
    if (field[0]) std::strcpy(mplay[e], field);  // an empty command sets nothing
  }
}

// Fields of a number list into bytes from index `from` up to index `to`.
void byte_list(const char *p, u8 *dst, int from, int to) {
  char field[LINE_MAX + 1];
  for (int i = from; i <= to && next_field(p, field, sizeof field); ++i) dst[i] = static_cast<u8>(num(field));
}

void keyst_line(const char *line) {
  const char *p = list_after_eq(line);
  char field[LINE_MAX + 1];
  if (!next_field(p, field, sizeof field)) return;
  int note = ctc(0x40, field, 0);
  if (note < 0 || note > 127) return;
  if (next_field(p, field, sizeof field)) keyst_table[note] = static_cast<u8>(num(field));
  if (next_field(p, field, sizeof field)) keyst_table[128 + note] = static_cast<u8>(num(field));
}

void palet_line(const char *line) {
  const char *eq = std::strchr(line, '=');
  const char *start = value_at(line, 6);
  if (!eq || eq < start) return;
  char index[LINE_MAX + 1];
  std::size_t n = static_cast<std::size_t>(eq - start);
  std::memcpy(index, start, n);
  index[n] = 0;
  int k = str_val(index);
  if (k < 0 || k > 15) return;
  const char *p = eq + 1;
  char field[LINE_MAX + 1];
  for (; k < 16 && next_field(p, field, sizeof field); ++k) {
    spcut(field);
    palet_dat[k] = num(field);
  }
}

void group_line(const char *line, const char *up) {
  int i = value_at(up, 7)[0] == 'B' ? 17 : 1;
  const char *p = list_after_eq(line);
  char field[LINE_MAX + 1];
  for (; i <= 32 && next_field(p, field, sizeof field); ++i) tim_asin2[i] = static_cast<u8>(num(field));
}

void part_line(def_reader &r, const char *line, const char *up) {
  int n = num(value_at(up, 6));
  if (n < 1 || n > PARTS) return;
  const char *first = std::strchr(line, ',');
  int offset = 0;
  if (first) {
    char field[LINE_MAX + 1];
    const char *p = first + 1;
    next_field(p, field, sizeof field);
    text_cut(tim_head[n - 1], field, 23);
    if (p) {
      next_field(p, field, sizeof field);
      text_cut(tim_sym[n - 1], field, 7);
    }
    if (p) offset = num(p);
  }
  if (n <= 4) {
    static const int base[4] = {0, 192, 256, 384};
    if (offset < 0 || offset > 511) offset = 0;
    r.list = LIST_DIRECT;
    r.pos = base[n - 1] + offset;
  } else {
    if (offset < 0 || offset > 127) offset = 0;
    tone_list_start(r, n - 1, offset);
  }
}

void card_line(def_reader &r, const char *line) {
  char number[LINE_MAX + 1];
  const char *rest = upto_comma(value_at(line, 6), number, sizeof number);
  int n = num(number);
  if (n < 1 || n > 16) return;
  if (rest) text_cut(card_name[n], rest, 63);
  tone_list_start(r, n + 15, 0);
}

void user_exc_line(const char *line) {
  char number[LINE_MAX + 1];
  const char *rest = upto_comma(value_at(line, 10), number, sizeof number);
  int n = num(number);
  if (n < 0 || n > 7 || !rest) return;
  char data[LINE_MAX + 1];
  const char *name = upto_comma(rest, data, sizeof data);
  if (!name) return;
  user_exc_read(data, def_user_exc_data[n], 24);
  std::memset(def_user_exc_memo[n], 0, sizeof def_user_exc_memo[n]);
  text_cut(def_user_exc_memo[n], name, 24);
}

void rhy_as_line(def_reader &r, const char *line) {
  const char *p = list_after_eq(line);
  char field[LINE_MAX + 1];
  for (int k = 0; k < 6 && next_field(p, field, sizeof field); ++k) {
    int v = k == 0 ? strch(0, field) : num(field);
    bool take = (k >= 1 && k <= 4) ? v <= 127 : (v >= 0 && v <= 127);
    if (take) rhy_stest[k] = static_cast<u8>(v);
  }
  r.list = LIST_RHYTHM;
  r.rhy_entry = 0;
  r.rhy_field = 0;
}

// A number in [lo, hi] from the value, or keep the setting.
template <class T>
void ranged(const char *line, int at, int lo, int hi, T &setting) {
  const char *v = value_at(line, at);
  if (!v[0]) return;
  int n = num(v);
  if (n >= lo && n <= hi) setting = static_cast<T>(n);
}

// The value of a hexadecimal digit (either case), -1 for any other character.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void rhy_vel_line(const char *line) {
  const char *p = list_after_eq(line);
  char field[LINE_MAX + 1];
  for (int i = 1; i <= 15 && next_field(p, field, sizeof field); ++i) {
    int v = num(field);
    if (v >= 0 && v <= 127) rhy_vel[i] = static_cast<u8>(v);
  }
}

void id_line(const char *up) {
  const char *v = value_at(up, 4);
  if (str_search(v, "CM64")) mdlflag |= 0x1;
  if (str_search(v, "SC55")) mdlflag |= 0x2;
  if (str_search(v, "SC88")) mdlflag |= 0x3;
  if (str_search(v, "05RW")) mdlflag |= 0x4;
}

// The first of the modules named after position at, as its code (0: none).
struct module_code {
  const char *name;
  int code;
};

int first_module(const char *up, int at, const module_code *codes, int n) {
  const char *v = value_at(up, at);
  for (int i = 0; i < n; ++i)
    if (str_search(v, codes[i].name)) return codes[i].code;
  return 0;
}

void mute_line(def_reader &r, const char *up) {
  static const module_code codes[] = {{"SC55", 3}, {"CM64", 2}, {"OFF", 1}};
  if (int c = first_module(up, 6, codes, 3)) r.mute = c;
}

void init_line(def_reader &r, const char *up) {
  static const module_code codes[] = {{"SC88", 5}, {"SC55", 3}, {"CM64", 2}, {"OFF", 1}};
  if (int c = first_module(up, 6, codes, 4)) r.init = c;
}

void init_exc_line(const char *line) {
  char data[LINE_MAX + 1];
  text_cut(data, value_at(line, 10), LINE_MAX);
  spcut(data);
  init_exc_read(data);
}

// A four-bit mode value in [0, 15] into the low bits of gs_mode[word].
void mode_value(const char *line, int at, int word) {
  int v = -1;
  ranged(line, at, 0, 15, v);
  if (v >= 0) gs_mode[word] = static_cast<u16>((gs_mode[word] & ~0x0F) | v);
}

void player_line(const char *line) {
  // One hexadecimal digit of flag bits, so that every combination can be
  // written; a decimal digit keeps its meaning.
  int flag = hex_digit(value_at(line, 8)[0]);
  const char *name = value_at(line, 10);
  if (flag >= 0 && name[0]) {
    player_flag = flag;
    text_cut(player_name, name, 1023);
  }
}

void midi_port_line(const char *line) {
  const char *v = value_at(line, 11);
  if (v[0]) text_cut(midi_port_name, v, 1023);
}

// The function-key presets: the values after "=" into stgt_def from index
// from up to its last entry.
void preset_bytes(const char *line, int from) { byte_list(list_after_eq(line), stgt_def, from, 29); }

// True when the upper-cased line up holds key at a character start, as
// str_search finds it; a key beginning with '#' is compared at the line's key
// marks only.
bool has_key(const def_reader &r, const char *up, const char *key) {
  if (key[0] != '#' || !r.marks) return str_search(up, key) != 0;
  std::size_t n = std::strlen(key);
  for (int i = 0; i < r.nmarks; ++i)
    if (std::strncmp(up + r.marks[i], key, n) == 0) return true;
  return false;
}

// Notes the key marks of up in marks (room for LINE_MAX + 1) and returns
// their count.
int key_marks(const char *up, int *marks) {
  int n = 0;
  for (int i = 0; up[i];) {
    if (up[i] == '#') marks[n++] = i;
    if (sjis_lead(static_cast<unsigned char>(up[i])) && up[i + 1]) i += 2;
    else ++i;
  }
  return n;
}

void path_lines(def_reader &r, const char *line, const char *up) {
  for (const auto &k : path_keys)
    if (has_key(r, up, k.key) && !k.path[0]) text_cut(k.path, value_at(line, key_len(k.key)), PATH_SIZE - 1);
}

void switch_lines(def_reader &r, const char *, const char *up) {
  for (const auto &k : switches)
    if (has_key(r, up, k.key)) *k.flags |= k.bit;
}

void bank_lines(def_reader &r, const char *, const char *up) {
  for (const auto &b : bank_keys) {
    if (!has_key(r, up, b.key)) continue;
    gs_mode[b.word] = static_cast<u16>(gs_mode[b.word] | b.bits);
    r.list = LIST_BANK;
    r.pos = b.start;
  }
}

void mode_lines(def_reader &r, const char *line, const char *up) {
  for (const auto &m : mode_keys)
    if (has_key(r, up, m.key)) mode_value(line, 9, m.word);
}

// What a line does for each key it holds, in this order: the line as
// written, the same in upper case. A row without a key acts on every line
// (it looks for the keys of its own table).
struct key_action {
  const char *key;
  bool config_only;  // a key that runs commands or opens devices
  void (*act)(def_reader &r, const char *line, const char *up);
};

// Shorter names for the rows of the table.
using reader = def_reader;
using ctext = const char;

const key_action actions[] = {
    {"#COMMENT=", false, [](reader &, ctext *line, ctext *) { text_cut(comment, value_at(line, 9), 63); }},
    {nullptr, false, path_lines},
    {nullptr, false, switch_lines},
    {"#THRUMODE=ON", false, [](reader &, ctext *, ctext *) { thrumode = 1; }},
    {"#TIME_LAG=", false, [](reader &, ctext *line, ctext *) { ranged(line, 10, 100, 65535, tm_lag); }},
    {"#EDIT_MODE=", false, [](reader &, ctext *line, ctext *) { ranged(line, 11, 0, 5, inpmode); }},
    {"#GRAP_MODE=", false, [](reader &, ctext *line, ctext *) { ranged(line, 11, 0, 7, grpmode); }},
    {"#VIS_RESO=", false, [](reader &, ctext *line, ctext *) { ranged(line, 10, 1, 100, vis_reso); }},
    {"#PROGRAM=", true, [](reader &, ctext *line, ctext *up) { program_line(line, up, 0); }},
    {"#SUBPROG=", true, [](reader &, ctext *line, ctext *up) { program_line(line, up, 26); }},
    {"#REPLACE=", false, [](reader &, ctext *line, ctext *up) { pattern_line(line, up, 0, 9); }},
    {"#DELETE=", false, [](reader &, ctext *line, ctext *up) { pattern_line(line, up, 1, 8); }},
    {"#FIND=", false, [](reader &, ctext *line, ctext *up) { pattern_line(line, up, 2, 6); }},
    {"#MPLAY=", true, [](reader &, ctext *line, ctext *) { mplay_line(line); }},
    {"#RHY_VEL=", false, [](reader &, ctext *line, ctext *) { rhy_vel_line(line); }},
    {"#FKEY_ST=", false, [](reader &, ctext *line, ctext *) { preset_bytes(line, 0); }},
    {"#FKEY_GT=", false, [](reader &, ctext *line, ctext *) { preset_bytes(line, 10); }},
    {"#FKEY_VE=", false, [](reader &, ctext *line, ctext *) { preset_bytes(line, 20); }},
    {"#KEYST=", false, [](reader &, ctext *line, ctext *) { keyst_line(line); }},
    {"#PALET", false, [](reader &, ctext *line, ctext *) { palet_line(line); }},
    {"#MODULE=", false, [](reader &, ctext *line, ctext *) { text_cut(module, value_at(line, 8), 63); }},
    {"#ID=", false, [](reader &, ctext *, ctext *up) { id_line(up); }},
    {"#MUTE=", false, [](reader &r, ctext *, ctext *up) { mute_line(r, up); }},
    {"#INIT=", false, [](reader &r, ctext *, ctext *up) { init_line(r, up); }},
    {"#LSP_WAIT=", false, [](reader &, ctext *line, ctext *) { ranged(line, 10, -1, 15, lsp_wait); }},
    {"#GROUP", false, [](reader &, ctext *line, ctext *up) { group_line(line, up); }},
    {"#CARD_NO=", false, [](reader &, ctext *line, ctext *) { ranged(line, 9, 0, 16, card_no); }},
    {"#PART=", false, [](reader &r, ctext *line, ctext *up) { part_line(r, line, up); }},
    {"#USER_EXC=", false, [](reader &, ctext *line, ctext *) { user_exc_line(line); }},
    {"#INIT_EXC=", false, [](reader &, ctext *line, ctext *) { init_exc_line(line); }},
    {"#CARD=", false, [](reader &r, ctext *line, ctext *) { card_line(r, line); }},
    {nullptr, false, bank_lines},
    {"#GS_GMODE=", false, [](reader &, ctext *line, ctext *) { mode_value(line, 10, 16); }},
    {nullptr, false, mode_lines},
    {"#RHY_AS=", false, [](reader &r, ctext *line, ctext *) { rhy_as_line(r, line); }},
    {"#REC_MET", false,
     [](reader &, ctext *line, ctext *) { byte_list(list_after_eq(line), rec_met, 0, 9); }},
    {"#DEFOFF", false, [](reader &r, ctext *, ctext *) { r.list = LIST_NONE; }},
    {"#PLAYER=", true, [](reader &, ctext *line, ctext *) { player_line(line); }},
    {"#MIDI_PORT=", true, [](reader &, ctext *line, ctext *) { midi_port_line(line); }},
};

}  // namespace

int key_line(def_reader &r, const char *line) {
  char up[LINE_MAX + 1];
  text_cut(up, line, LINE_MAX);
  jstrupr(up);
  int marks[LINE_MAX + 1];
  r.nmarks = key_marks(up, marks);
  r.marks = marks;
  if (has_key(r, up, "#END")) {
    r.marks = nullptr;
    return 1;
  }
  for (const key_action &k : actions) {
    if (k.config_only && !r.config) continue;
    if (!k.key || has_key(r, up, k.key)) k.act(r, line, up);
  }
  r.marks = nullptr;
  // Key bindings and MIDI device lines belong to the host, and act only from
  // configuration files.
  if (r.config) XQuil_configure_mac_settings(line);
  return 0;
}

}  // namespace quil
