// The CM-64 controller screen: the title bar, the page loop with its
// function keys (pages, timbre editor, CM6 files, play, initialise, exit)
// and the system page.
#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/message.h"
#include "core/module_data.h"
#include "core/process.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "external/module_editor.h"
#include "files/file_select.h"
#include "files/paths.h"
#include "files/side_files.h"
#include "midi/module_control.h"
#include "midi/module_send.h"
#include "play/play_position.h"
#include "special/la_pcm_pages.h"
#include "special/file_choice.h"
#include "special/module_screens.h"
#include "special/sound_test.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_labels.h"
#include "ui/toolkit_screen.h"
#include "ui/yes_no.h"

namespace quil {

namespace cm64 {

namespace {

constexpr int LABELS_CM64 = 3;
constexpr int CM6_KIND = 2;  // CM-64 control data files
constexpr int CARD_PATCHES = 64;  // PCM patches 65-128 play the card

void title_bar() {
  clear_area(0, 2, 96, 4);
  sdis(1, y_of(3), " CM-64 CONTROLER", 17, 15, 14);
  sdis(19, y_of(3), " CONTROL FILE:", 14, 15, 8);
  tdis(34, 3, cm6_file[0] ? cm6_file : "(none)", 48, 3);
  box(83 * 8 - 4, y_of(5) + 4, 95 * 8 + 4, y_of(8) + 10, 14, 0xFFFF);
  stest_para_disp(TEST_COLUMN);
}

// The system page's two areas: one row per value.
struct sys_value {
  const char *label;
  int offset;  // in the image
  int count;   // values on the row (parts)
  bool channel;
};
const sys_value la_values[] = {
    {"MASTER TUNE", CM6_LA_SYSTEM, 1, false},      {"REVERB MODE", CM6_LA_SYSTEM + 1, 1, false},
    {"REVERB TIME", CM6_LA_SYSTEM + 2, 1, false},  {"REVERB LEVEL", CM6_LA_SYSTEM + 3, 1, false},
    {"PARTIAL RES.", CM6_LA_SYSTEM + 4, 9, false}, {"MIDI CH.", CM6_LA_SYSTEM + 13, 9, true},
    {"MASTER VOL.", CM6_LA_SYSTEM + 22, 1, false},
};
const sys_value pcm_values[] = {
    {"MASTER TUNE", CM6_PCM_SYSTEM, 1, false},      {"REVERB MODE", CM6_PCM_SYSTEM + 1, 1, false},
    {"REVERB TIME", CM6_PCM_SYSTEM + 2, 1, false},  {"REVERB LEVEL", CM6_PCM_SYSTEM + 3, 1, false},
    {"PARTIAL RES.", CM6_PCM_SYSTEM + 4, 6, false}, {"MIDI CH.", CM6_PCM_SYSTEM + 10, 6, true},
    {"MASTER VOL.", CM6_PCM_SYSTEM + 16, 1, false},
};

void show_values(int col, const char *title, const sys_value *v, int n) {
  sdis(col, y_of(GRID_ROW - 1), title, 40, 15, 14);
  for (int i = 0; i < n; ++i) {
    int row = GRID_ROW + 1 + 2 * i;
    tdis(col + 1, row, v[i].label, 13, 3);
    for (int k = 0; k < v[i].count; ++k) {
      int b = cm6[v[i].offset + k];
      const char *t = v[i].channel ? (b < 16 ? fstr(b + 1, 3) : b < 128 ? "OFF" : "  ?") : value_text(b, 127, 0, 3);
      tdis(col + 14 + 4 * k, row, t, 3, 3);
    }
  }
}

void redraw() {
  fill(0, y_of(2), 767, 1023, 0);
  _iocs_b_clr_al();
  title_bar();
  fnc_dis(LABELS_CM64);
}

// F5: the user timbres not yet sent go to the module, then the external
// timbre editor gets the image.
void timbre_editor() {
  all_note_off(0);
  temporary_set();
  int left = 0;
  for (int t = 0; t < USER_TIMBRES; ++t) left += !tim_sent[t];
  for (int t = 0; t < USER_TIMBRES; ++t) {
    if (tim_sent[t]) continue;
    char text[40];
    std::snprintf(text, sizeof text, "Sending voice data (%2d)", left--);
    msg(text);
    send_timbre(t);
  }
  msg_clr();
  tim_buf_trns();
  module_editor_run r = module_editor("te.x -i", "control.cm6", "QUIL_CM6_FILE", cm6, CM6_SIZE);
  if (r.taken) {
    // The names stay the editor's own, whatever the work area holds.
    tim_name_read();
    tim_buf_trns();
  }
  redraw();
  if (r.status == EXE_CANNOT_RUN) msg("Cannot execute: TE.x");
}

void load_cm6() {
  file_choice c;
  if (!choose_file(&c, name_last(cm6_file), rcp_path, CM6_KIND, sizeof cm6_file)) return;
  // A file that cannot be read leaves the image and its name as they were.
  if (timload(c.path) != 0) return;
  std::strcpy(cm6_file, c.name);
  follow_dir(rcp_path, c);
  timtra();
  trns_check();
  title_bar();
}

// A saved control file becomes the song's, as a loaded one does, so that
// saving the song keeps it with the song.
void save_cm6() {
  file_choice c;
  if (!choose_file(&c, name_last(cm6_file), rcp_path, FSEL_SAVE | CM6_KIND, sizeof cm6_file)) return;
  if (timsave(c.path) != 0) return;
  std::strcpy(cm6_file, c.name);
  follow_dir(rcp_path, c);
  title_bar();
}

void init_cm6() {
  msg("Initialize all control data");
  if (yn_sel() != 1) return;
  cminit();
  all_note_off(1);
  trns_check();
}

}  // namespace

int sys_mode() {
  page_start(" SYSTEM");
  show_values(1, " LA SYSTEM (read only)", la_values, 7);
  show_values(53, " PCM SYSTEM (read only)", pcm_values, 7);
  for (;;) {
    int code = inkey3();
    if (page_end(code)) return code;
    common_key(code & 0xFF);
  }
}

}  // namespace cm64

void cm64_con() {
  using namespace cm64;
  tkey = 60;
  tvel = 127;
  int keep_scr = edit_scr;
  edit_scr = 0;
  cons_md(0);
  msg_clr();
  trns_check();
  redraw();
  home2(PAGE);
  // Without a CM6 file the card patches are sent, so that patches 65-128
  // play the card's tones.
  if (!cm6_file[0]) {
    int at = PCM_PATCH_SIZE * CARD_PATCHES;
    cm6_write(PCM_PATCH_ADDRESS + at, CM6_PCM_PATCHES + at, PCM_PATCH_SIZE * CARD_PATCHES);
  }
  int page = 0, pending = 0;
  for (;;) {
    int code = pending;
    pending = 0;
    if (!code) {
      switch (page) {
        case 1: code = tone_patch(0); break;
        case 2: code = tone_patch(1); break;
        case 3: code = rhy_patch(); break;
        default: code = sys_mode(); break;
      }
    }
    int c = code & 0xFF;
    bool shift = (code >> 8) & SFT_SHIFT;
    if (c == CH_ESC || c == KEY_F10) break;
    switch (c - KEY_F1) {
      case 0: page = 0; break;
      case 1: page = 1; break;
      case 2: page = 2; break;
      case 3: page = 3; break;
      case 4:
        if (shift) pending = user_tone_list();
        else timbre_editor();
        break;
      case 5: load_cm6(); break;
      case 6: save_cm6(); break;
      case 7: poplay(0, PLAY_SONG_FROM_POS); break;
      case 8: init_cm6(); break;
      default: break;
    }
  }
  temporary_set();
  fnc_dis(-1);
  _iocs_b_clr_al();
  home2(0);
  edit_scr = keep_scr;
}

}  // namespace quil
