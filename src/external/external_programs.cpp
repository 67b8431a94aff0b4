#include "external/external_programs.h"

#include <cstdio>
#include <cstring>

#include "console/dos_calls.h"
#include "console/host_requests.h"
#include "console/iocs.h"
#include "console/key_calls.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/process.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "external/program_output.h"
#include "external/work_file.h"
#include "files/file_select.h"
#include "files/paths.h"
#include "files/song_transfer.h"
#include "midi/module_control.h"
#include "song/song_screen.h"
#include "song/track_rows.h"
#include "ui/function_key_sets.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_labels.h"
#include "ui/toolkit_screen.h"
#include "ui/yes_no.h"

namespace quil {

prog_outcome prog_last;

namespace {

constexpr int SUBPROG_FIRST = 26;  // #SUBPROG= entries follow the 26 #PROGRAM= ones
constexpr int LINE_SIZE = COMMAND_MAX + 1;

const char *command_of(int entry) { return chcom_s[entry] + 50; }
const char *modes_of(int entry) { return chcom_c[entry]; }
const char *extension_of(int entry) { return chcom_c[entry] + 16; }

bool runnable(int letter) {
  return letter >= 0 && letter < 26 && command_of(SUBPROG_FIRST + letter)[0] != 0;
}

// The marked range of the track editor: start and length, or 0 and 0.
void marked_range(int pos, int where, int *start, int *len) {
  *start = *len = 0;
  if (where != FROM_EDITOR || cplen >= 0 || cpadd == pos) return;
  *start = cpadd < pos ? cpadd : pos;
  *len = cpadd < pos ? pos - cpadd : cpadd - pos;
}

// What the editor must not lose when the song is taken back.
struct kept_state {
  char rcp[PATH_SIZE], prt[PATH_SIZE], trk[PATH_SIZE];
  int track, btrack;
  u8 tags[TAGS][16];
  u8 presets[sizeof stgt_tbl];
};

void keep(kept_state *k) {
  std::memcpy(k->rcp, rcp_file, PATH_SIZE);
  std::memcpy(k->prt, prt_file, PATH_SIZE);
  std::memcpy(k->trk, trk_file, PATH_SIZE);
  k->track = track;
  k->btrack = btrack;
  std::memcpy(k->tags, tag, sizeof tag);
  std::memcpy(k->presets, stgt_tbl, sizeof stgt_tbl);
}

void restore(const kept_state *k) {
  std::memcpy(rcp_file, k->rcp, PATH_SIZE);
  std::memcpy(prt_file, k->prt, PATH_SIZE);
  std::memcpy(trk_file, k->trk, PATH_SIZE);
  track = k->track;
  btrack = k->btrack;
  std::memcpy(tag, k->tags, sizeof tag);
  std::memcpy(stgt_tbl, k->presets, sizeof stgt_tbl);
}

// Takes back what the program changed in the handed-over image: 1 when the
// song (or the track) was replaced.
int take_back(work_file *w, int flags) {
  if (work_file_take(w) != 1) return 0;
  kept_state k;
  keep(&k);
  poft = 0;
  int r = (flags & PROG_TRACK) ? bufload_trk(track) : bufload();
  restore(&k);
  if (r != 0) return 0;
  if (flags & PROG_TRACK) trk_lin(track, -1, 0);
  else form2();
  if (flags & PROG_LOAD_SEND) timtra();
  prog_last.taken_back = true;
  return 1;
}

// The screen for the program: the host's function keys, colour 3, the
// cursor at the top; cleared with the palettes off unless U.
void give_screen(int flags, int where) {
  _dos_c_curon();
  _dos_c_fnkmod(0);
  _dos_fnckeyst(0, fnckey0);
  cons_md(0);
  _iocs_b_color(3);
  _iocs_b_locate(0, 0);
  if (!(flags & PROG_KEEP)) {
    _iocs_b_clr_al();
    tpl(0);
    dpl(0);
  } else {
    _iocs_b_locate(0, 1);
  }
  if ((flags & PROG_NO_GRAPH) && where == FROM_EDITOR) {
    // The view is cleared too, so that no picture of the track stays.
    if (grpmode != 0) noed_cls();
    grpmode = 0;
  }
}

// The screen back from the program; 1 when the base screen was redrawn.
int take_screen(int flags, int where) {
  _iocs_b_color(3);
  _dos_c_curoff();
  if (!(flags & PROG_KEEP)) {
    _iocs_b_clr_al();
    _iocs_crtmod(272);
    OnGraphic();
  }
  tpl(1);
  dpl(1);
  home2(where > 1 ? 512 : 0);
  _iocs_window(0, 0, 1023, 1023);
  // The base screen's frame is colour 8 at the top left; anything else
  // means it is gone.
  if (point(0, 0) != 8 || (flags & PROG_REDRAW)) {
    sinit();
    return 1;
  }
  return 0;
}

void show_output(const char *text, int len) { program_output(text, len); }

}  // namespace

int progmode(const char *letters) {
  static const struct {
    char letter;
    int bit;
  } table[] = {
      {'B', PROG_BEFORE}, {'L', PROG_LOAD_SEND}, {'N', PROG_LOAD},     {'O', PROG_SILENCE},
      {'E', PROG_STOP},   {'S', PROG_SELECT},    {'F', PROG_FILE},     {'P', PROG_PAUSE},
      {'G', PROG_REDRAW}, {'M', PROG_MENU_ONLY}, {'U', PROG_KEEP},     {'R', PROG_NO_GRAPH},
      {'T', PROG_TRACK},
  };
  int bits = 0;
  for (const char *p = letters; *p; ++p) {
    char c = *p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 32) : *p;
    for (const auto &e : table)
      if (e.letter == c) bits |= e.bit;
  }
  return bits;
}

void option(int, int) { MacErrorBox("No optional functions are available yet.", 0); }

int paraexe_expand(const char *tmpl, int pos, int split, int where, char *out, int cap) {
  int start, len;
  marked_range(pos, where, &start, &len);
  int o = 0;
  auto put = [&](const char *s) {
    for (; *s; ++s) {
      if (o + 1 >= cap) return false;
      out[o++] = *s;
    }
    return true;
  };
  for (const char *p = tmpl; *p; ++p) {
    char one[2] = {*p, 0};
    if (*p != '%') {
      if (!put(one)) return -1;
      continue;
    }
    char c = *++p;
    if (!c) break;  // a "%" at the end ends the template
    long v;
    switch (c) {
      case 'd': v = (len ? start + len : tr_len[track]) + 40L; break;
      case 'u': v = start + 44L; break;
      case 'o': v = pos + 44L; break;
      case 'l': v = len; break;
      case 't': v = track + 1; break;
      case 'm': v = meas_no(pos); break;
      case 's': v = where; break;
      case 'w': v = split; break;
      default:
        one[0] = c;  // "%%" gives "%", an upper-case letter itself
        if (!put(one)) return -1;
        continue;
    }
    char num[24];
    std::snprintf(num, sizeof num, "%ld", v);
    if (!put(num)) return -1;
  }
  out[o] = 0;
  return o;
}

int paraexe(const char *command, int pos, int split, int where, int flags) {
  char line[LINE_SIZE];
  if (paraexe_expand(command, pos, split, where, line, sizeof line) < 0) {
    msg("Command line too long.");
    return 0;
  }
  bool track_only = flags & PROG_TRACK;
  work_file w;
  if (flags & PROG_BEFORE) {
    // Nothing runs when the song cannot be handed over.
    if ((track_only ? bufset_trk(track) : bufset()) != 0) return 0;
    if (work_file_write(&w, track_only) != 0) return 0;
  }
  if (flags & PROG_SILENCE) all_note_off(2);
  prog_last.ran = true;
  give_screen(flags, where);

  int shift = _iocs_b_sftsns();
  child_io io;
  io.out = show_output;
  if (w.env[0]) io.env = w.env;
  program_output_begin(iocs_current_text_y);
  int r = exe(line, &io);
  program_output_end();
  _iocs_ledmod(4, (shift >> 12) & 1);
  if (where == FROM_EDITOR && r == 0) cplen = 0;
  snsclr();  // keys typed while the program ran are not commands

  _dos_c_fnkmod(3);
  fnc_dis(-1);
  _dos_fnckeyst(0, fnckey1);
  if (flags & PROG_STOP) rcd_entry.stop_entry();
  if ((flags & PROG_PAUSE) || (r != 0 && !(flags & PROG_KEEP))) key_pause();

  int result = take_screen(flags, where);
  if ((flags & (PROG_LOAD | PROG_LOAD_SEND)) && w.path[0]) {
    if (take_back(&w, flags)) result = 1;
    else if (result) form();
  } else if (result) {
    form();
  }
  work_file_remove(&w);
  rcd->data_valid = 0;  // the work area's image is stale now
  return result;
}

int option2(int letter, int where, int pos, int split) {
  prog_last = prog_outcome{};
  if (!runnable(letter)) return 0;
  int entry = SUBPROG_FIRST + letter;
  int flags = progmode(modes_of(entry));
  if ((flags & PROG_MENU_ONLY) && where != FROM_MENU) {
    msg("This function is not available except for Main Menu.");
    return 0;
  }
  const char *ext = extension_of(entry);
  if ((flags & PROG_SELECT) && ext[0]) {
    // Conversions by external programs: the file selector refuses their
    // kinds, so no file is chosen and nothing runs.
    char name[PATH_SIZE] = "", dir[PATH_SIZE];
    std::snprintf(dir, sizeof dir, "%s", rcp_path);
    unsigned kind = 90 + static_cast<unsigned>(letter);
    if (where == FROM_EDITOR && (split & 1)) kind += FSEL_ANY;
    fsel(name, dir, kind);
    if (!name[0]) return 0;
  }
  char line[LINE_SIZE];
  std::snprintf(line, sizeof line, "%s", command_of(entry));
  if (flags & PROG_FILE) {
    if (!rcp_file[0]) return 0;
    char name[PATH_SIZE];
    if (std::strlen(rcp_path) + std::strlen(rcp_file) >= sizeof name) {
      msg("Command line too long.");
      return 0;
    }
    std::strcpy(name, rcp_path);
    std::strcat(name, rcp_file);
    if (ext[0]) strmfe(name, name, ext);
    // Quoted for the shell, and with "%" doubled so that the expansion of
    // the template gives the name back unchanged.
    char quoted[LINE_SIZE], kept[2 * LINE_SIZE];
    if (shell_quote(quoted, sizeof quoted, name) != 0) {
      msg("Command line too long.");
      return 0;
    }
    int k = 0;
    for (const char *q = quoted; *q; ++q) {
      if (*q == '%') kept[k++] = '%';
      kept[k++] = *q;
    }
    kept[k] = 0;
    std::size_t used = std::strlen(line);
    if (used + 1 + static_cast<std::size_t>(k) > COMMAND_MAX) {
      msg("Command line too long.");
      return 0;
    }
    std::snprintf(line + used, sizeof line - used, " %s", kept);
  }
  int home = scyp;
  int r = paraexe(line, pos, split, where, flags);
  home2(home);
  return r;
}

}  // namespace quil
