// The song-level commands of the main menu: LOAD, SAVE, TITLE and INIT.
#include <cstdio>
#include <cstring>

#include "console/dropped_file.h"
#include "console/host_requests.h"
#include "console/sjis_text.h"
#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/message.h"
#include "core/module_data.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "files/file_select.h"
#include "files/paths.h"
#include "files/side_files.h"
#include "files/song_file.h"
#include "midi/module_control.h"
#include "song/song_screen.h"
#include "ui/yes_no.h"

namespace quil {

namespace {

bool keep_dir() { return !(cnfflag & CNF_FSEL_MOV_OFF); }

}  // namespace

void load_control_file(char *name, int (*loader)(const char *), const char *dir) {
  if (!name[0]) return;
  // Only the last component of the name counts, whatever separators or
  // drive prefix the song gave it.
  const char *last = name_last(name);
  char full[PATH_SIZE * 2];
  bool usable = *last && std::strcmp(last, ".") != 0 && std::strcmp(last, "..") != 0;
  // The reader's own words give way to the name; the song's notices and
  // the other control file's stay in front of it.
  char before[100];
  std::snprintf(before, sizeof before, "%s", msg_text());
  if (!usable || !path_join(full, sizeof full, dir, last) || loader(full) != 0) {
    char text[PATH_SIZE + 20];
    std::snprintf(text, sizeof text, "%s: File not found.", name);
    if (std::strcmp(msg_text(), before) != 0) {
      if (before[0]) msg(before);
      else msg_clr();
    }
    msg_append(text);
    name[0] = 0;
  }
}

namespace {

// Loads the song name in dir (ending in "/") as LOAD does once it has them.
void load_chosen(const char *name, const char *dir, int shift) {
  char full[PATH_SIZE * 2];
  if (!path_join(full, sizeof full, dir, name)) return;
  msg("Loading ...");
  if (dload(full, shift & 1) != 0) return;
  // A song read only in part (cut at the track size, a damaged track) says
  // so and the notice stays; after a clean read the line is cleared before
  // the control files are read, whose notices stay too.
  if (std::strcmp(msg_text(), "Loading ...") == 0) msg_clr();
  cminit();
  gsinit();
  load_control_file(cm6_file, timload, dir);
  load_control_file(gsd_file, gsdload, dir);
  if (keep_dir()) std::strcpy(rcp_path, dir);
  std::strcpy(rcp_file, name);
  form2();
  timtra();
}

// Nothing of the song in memory would be lost by loading another: no event
// in any track and no title.
bool song_is_empty() {
  if (used_events() > 0) return false;
  for (const char *p = mtitle; *p; ++p)
    if (*p != ' ') return false;
  return true;
}

}  // namespace

void load_sub(int shift) {
  char name[PATH_SIZE], dir[PATH_SIZE];
  std::snprintf(name, sizeof name, "%s", rcp_file);
  std::snprintf(dir, sizeof dir, "%s", rcp_path);
  fsel(name, dir, 1);
  if (!name[0]) return;
  load_chosen(name, dir, shift);
}

void load_dropped() {
  char path[PATH_SIZE];
  if (!drop_take(path, sizeof path)) return;
  const char *slash = std::strrchr(path, '/');
  const char *name = slash ? slash + 1 : path;
  if (!name[0]) return;
  char dir[PATH_SIZE];
  std::size_t dir_len = slash ? static_cast<std::size_t>(slash - path + 1) : 0;
  std::memcpy(dir, path, dir_len);
  dir[dir_len] = 0;
  if (!song_is_empty()) {
    char shown[PATH_SIZE];
    utf8_for_screen(name, shown, sizeof shown);
    char question[120];
    std::snprintf(question, sizeof question, "Replace the song in memory with %.60s", shown);
    msg(question);
    int answer = yn_sel();
    msg_clr();
    if (answer != 1) return;
  }
  load_chosen(name, dir, 0);
}

// The selector kind of a save: 0 offers R36 first, 1 RCP first.
int save_kind(char *name, int shift) {
  if (name[0] && (shift & 1)) {
    if (is_r36_name(name)) {
      strmfe(name, name, "RCP");
      return 0;
    }
    strmfe(name, name, "R36");
    return 1;
  }
  int kind = shift & 1;
  if (cnfflag & CNF_SAVE_DEF_RCP) kind ^= 1;
  return kind;
}

void save_sub(int shift) {
  char name[PATH_SIZE], dir[PATH_SIZE];
  std::snprintf(name, sizeof name, "%s", rcp_file);
  std::snprintf(dir, sizeof dir, "%s", rcp_path);
  int kind = save_kind(name, shift);
  fsel(name, dir, FSEL_SAVE | static_cast<unsigned>(kind));
  char full[PATH_SIZE * 2];
  if (name[0] && path_join(full, sizeof full, dir, name)) {
    msg("Saving ...");
    if (dsave(full) == 0) {
      if (keep_dir()) std::strcpy(rcp_path, dir);
      std::strcpy(rcp_file, name);
      msg_clr();
    }
  }
  rcp_dat2(1, 0);
}

void title_ed(int shift) {
  if (shift & 1) {
    msg("Input new title");
    if (yn_sel() == 1) mtitle[0] = 0;
  }
  _iocs_b_locate(28, 3);
  // The title field holds 64 bytes: the buffer has room for them and the end.
  char buf[sizeof mtitle];
  std::memcpy(buf, mtitle, sizeof buf);
  line_input(buf, sizeof buf);
  if (!es) std::memcpy(mtitle, buf, sizeof buf);
  rcp_dat2(0, 0);
}

void song_init() {
  dinit();
  rcp_file[0] = 0;
  timtra();
  form2();
}

}  // namespace quil
