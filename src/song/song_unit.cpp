// UNIT SEL: reloading the definition file, and the configuration settings it
// must not lose.
#include <cstdio>
#include <cstring>

#include "console/dos_file.h"
#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/message.h"
#include "core/module_data.h"
#include "core/record_filter.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "files/config.h"
#include "files/def_binary.h"
#include "files/file_select.h"
#include "files/paths.h"
#include "midi/module_control.h"
#include "song/song_screen.h"

namespace quil {

namespace {

// What the configuration files set that a definition file reset would drop.
struct kept_settings {
  int player_flag;
  char player_name[sizeof quil::player_name];
  char midi_port_name[sizeof quil::midi_port_name];
  u8 rec_met[sizeof quil::rec_met];
  u8 rhy_stest[sizeof quil::rhy_stest];
  int lsp_wait;
};
kept_settings s_kept;
bool s_have_kept = false;

// True when the text definition file path opens.
bool text_opens(const char *path) {
  std::FILE *f = fopen2(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

}  // namespace

void cnf_keep() {
  s_kept.player_flag = player_flag;
  std::memcpy(s_kept.player_name, player_name, sizeof player_name);
  std::memcpy(s_kept.midi_port_name, midi_port_name, sizeof midi_port_name);
  std::memcpy(s_kept.rec_met, rec_met, sizeof rec_met);
  std::memcpy(s_kept.rhy_stest, rhy_stest, sizeof rhy_stest);
  s_kept.lsp_wait = lsp_wait;
  s_have_kept = true;
}

void cnf_restore() {
  if (!s_have_kept) return;
  player_flag = s_kept.player_flag;
  std::memcpy(player_name, s_kept.player_name, sizeof player_name);
  std::memcpy(midi_port_name, s_kept.midi_port_name, sizeof midi_port_name);
  std::memcpy(rec_met, s_kept.rec_met, sizeof rec_met);
  std::memcpy(rhy_stest, s_kept.rhy_stest, sizeof rhy_stest);
  lsp_wait = s_kept.lsp_wait;
}

void unit_sel() {
  char name[PATH_SIZE], dir[PATH_SIZE];
  std::snprintf(name, sizeof name, "%s", def_file);
  std::snprintf(dir, sizeof dir, "%s", def_path);
  fsel(name, dir, 4);
  if (!name[0]) return;
  char full[PATH_SIZE * 2];
  if (!path_join(full, sizeof full, dir, name)) return;

  // The definitions are reset only for a file that can be read: a missing
  // file, or a binary one that is refused, leaves them as they are and the
  // program running. A binary file is read whole and checked first.
  bool binary = is_dfb_name(full);
  int check = binary ? def_bcheck(full, 1) : text_opens(full) ? 0 : -1;
  if (check == -1) {
    msg(name);
    _iocs_b_print(": File not found.\n");
    return;
  }
  if (check != 0) return;

  card_no = 0;
  definit();
  filt_init();  // the filter's key range, transposition and velocity too
  cmdflag = cmdflagold;
  mdlflag = 0;
  cnf_restore();
  if (binary) {
    def_bapply();
  } else if (defload(full, 1) != 0) {
    msg(name);
    _iocs_b_print(": File not found.\n");
    return;
  }
  card_name_get();
  if (!(cnfflag & CNF_FSEL_MOV_OFF)) std::strcpy(def_path, dir);
  std::strcpy(def_file, name);
  if (!cm6_file[0]) cminit();
  if (!gsd_file[0]) gsinit();
  asin_init();
  if (!rcp_file[0]) user_exc_init();
  msg_clr();
  module_name();
}

}  // namespace quil
