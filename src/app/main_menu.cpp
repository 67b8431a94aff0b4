/*
 * Runs the editor's top level: com_sel waits for a key, turns it into a command number and hands
 * it to run, which calls the screen or action and clears the text from row 2 down afterwards. The
 * highlighted entry follows the last command chosen. Play keys, option letters and dropped songs
 * are handled in the loop itself, without run. When run reports that the user is leaving, com_sel
 * returns, and its caller goes on to end_proc, which does not return.
 */
#include "app/main_menu.h"

#include <cstring>

#include "song/song_screen.h"

#include "app/glyphs.h"
#include "console/dos_calls.h"
#include "console/dropped_file.h"
#include "console/host_requests.h"
#include "console/iocs.h"
#include "core/message.h"
#include "core/process.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "files/song_transfer.h"
#include "midi/midi_device.h"
#include "midi/module_control.h"
#include "play/play_prep.h"
#include "special/exclusive.h"
#include "special/input_monitor.h"
#include "special/module_screens.h"
#include "special/part_assign.h"
#include "special/rec_filter.h"
#include "special/rhythm_assign.h"
#include "tracks/track_list.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"
#include "ui/yes_no.h"
#include "ui/function_key_sets.h"
#include "external/external_programs.h"
#include "play/play_position.h"

namespace quil {

namespace {

// The values are positions in the letters string of letter_command and the entry numbers given to
// menu_label, so the order here must match both.
enum : int {
  M_LOAD, M_SAVE, M_EDIT, M_PLAY, M_RECORD, M_FILTER, M_TIMEKEY, M_TITLE, M_MEMO,
  M_PART, M_RHY, M_USER_EXC, M_CM64, M_SC55, M_OPTION, M_UNIT, M_INIT, M_EXIT,
};


// The command of a letter (upper case), or -1: the letters in the order of
// the menu; C is CM64 CON, with SHIFT SC55 CON; CTRL + P is PLAY too.
int letter_command(int c, int shift) {
  // The '-' holds the place of M_SC55, which has no letter of its own: C is at 12, M_CM64, and O
  // stays at 14, M_OPTION.
  static const char letters[] = "LSEPRFKTMGAUC-ODIX";
  if (c == 0x10) return M_PLAY;
  if (c == 'C' && (shift & SFT_SHIFT)) return M_SC55;
  // The lower bound also keeps out 0, for which strchr would find the terminator and give 18, one
  // past M_EXIT.
  const char *p = c > ' ' && c != '-' ? std::strchr(letters, c) : nullptr;
  return p ? static_cast<int>(p - letters) : -1;
}

bool ask(const char *question) {
  msg(question);
  return yn_sel() == 1;
}

// Runs command i; true when the program is to end.
bool run(int i, int shift) {
  menu_label(i, 11, 0);
  bool leave = false;
  switch (i) {
    case M_LOAD: load_sub(shift); break;
    case M_SAVE: save_sub(shift); break;
    case M_EDIT: trk_set(0); break;
    case M_PLAY: dplay(shift & 3, 0, 0); break;
    case M_RECORD:
      if (shift & SFT_SHIFT) inpmon();
      else trk_set(1);
      break;
    case M_USER_EXC: user_exc_as(0); break;
    case M_FILTER: rec_filter(0); break;
    case M_PART: part_as(); break;
    case M_RHY: rhy_as(); break;
    case M_CM64: cm64_con(); break;
    case M_SC55: gsd_con(); break;
    case M_TIMEKEY: beat_set(); break;
    case M_TITLE: title_ed(shift); break;
    case M_MEMO: memo_ed(shift); break;
    case M_OPTION: option(0, FROM_MENU); break;
    case M_UNIT: unit_sel(); break;
    case M_INIT:
      if (ask("Initialize all data")) song_init();
      break;
    // With SHIFT the question is skipped and the program ends at once.
    case M_EXIT: leave = (shift & SFT_SHIFT) || ask("Exit"); break;
    default: break;
  }
  cons_md(0);
  _iocs_b_locate(0, 2);
  _iocs_b_clr_ed();
  return leave;
}

}  // namespace

void com_sel() {
  for (int i = 0; i < MENU_ITEMS; ++i) menu_label(i, 15, 8);
  cons_md(0);
  int cur = 0;
  for (;;) {
    menu_label(cur, 0, 15);
    // A song file dropped on the window is loaded from here, as LOAD loads.
    drop_accept(true);
    int code = inkey3();
    // Turned off before the key is acted on, so this loop takes drops only while it waits.
    drop_accept(false);
    menu_label(cur, 15, 8);
    if (code == KEY_DROP) {
      cur = M_LOAD;
      menu_label(M_LOAD, 11, 0);
      load_dropped();
      menu_label(M_LOAD, 15, 8);
      cons_md(0);
      _iocs_b_locate(0, 2);
      _iocs_b_clr_ed();
      continue;
    }
    // The low byte is the key and the next one the shift state: 0x0163 gives shift 1 and c = 'c',
    // made 'C' below. KEY_DROP is compared with the whole code, so that test comes before the
    // split.
    int shift = (code >> 8) & 0xFF, c = code & 0xFF;
    if (c >= 'a' && c <= 'z') c -= 32;

    // XF1: the current track alone from its start, XF2: the whole song;
    // with SHIFT from a measure asked for.
    if (c == KEY_XF1) {
      poplay(0, shift & SFT_SHIFT ? PLAY_TRACK_ASKED : PLAY_TRACK_FROM_POS);
      continue;
    }
    if (c == KEY_XF2) {
      poplay(0, shift & SFT_SHIFT ? PLAY_SONG_ASKED : PLAY_SONG_FROM_POS);
      continue;
    }
    int command = letter_command(c, shift);
    // OPT.1 turns a letter into an option number, A giving 0 and Z 25; command is reset so that
    // the letter's menu entry does not run as well.
    if (c >= 'A' && c <= 'Z' && (shift & SFT_OPT1)) {
      option(c - 'A', FROM_MENU);
      command = -1;
    } else if (c == 'Z') {
      timtra();
    } else if (c == CH_RETURN || c == ' ') {
      command = cur;
    }
    if (command >= 0) {
      cur = command;
      if (run(command, shift)) return;
    }

    if (c == CH_UP || c == '<') cur = cur == 0 ? MENU_ITEMS - 1 : cur - 1;
    else if (c == CH_DOWN || c == '>') cur = cur == MENU_ITEMS - 1 ? 0 : cur + 1;
    else if (c == CH_ESC && rcd && rcd->play_state && rcd_entry.stop_entry) rcd_entry.stop_entry();
  }
}

void end_proc() {
  msg_clr();
  tpl(0);
  _iocs_g_clr_on();
  _iocs_crtmod(17);
  _dos_c_fnkmod(0);
  _dos_c_curon();
  _iocs_ledmod(4, 0);
  if (!(cmdflag & CMD_NO_EXIT_COPY)) bufset();
  _dos_fnckeyst(0, fnckey0);
  // fonbuf was filled by fonread before fonload defined the glyphs of the file.
  fonset(fonbuf);
  close_midi_port();
  Exit(0);
}

}  // namespace quil
