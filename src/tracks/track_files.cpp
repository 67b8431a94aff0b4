#include "tracks/track_files.h"

#include <cstdio>
#include <cstring>

#include "core/config_tables.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "editor/track_editor.h"
#include "files/file_select.h"
#include "files/side_files.h"
#include "song/track_rows.h"

namespace quil {

namespace {

constexpr int TRACK_FILE_KIND = 5;

// Asks for a track file starting from trk_file in trk_path; its full path
// goes to full. The chosen name and directory are in name and dir; false
// when none was chosen.
bool choose(char *name, char *dir, char *full, int cap, unsigned kind) {
  std::snprintf(name, PATH_SIZE, "%s", trk_file);
  std::snprintf(dir, PATH_SIZE, "%s", trk_path);
  fsel(name, dir, kind);
  if (!name[0]) return false;
  int n = std::snprintf(full, static_cast<std::size_t>(cap), "%s%s", dir, name);
  return n >= 0 && n < cap;
}

// The chosen file becomes the track list's file, in its directory unless
// the selectors keep theirs.
void remember(const char *name, const char *dir) {
  if (!(cnfflag & CNF_FSEL_MOV_OFF)) std::strcpy(trk_path, dir);
  std::strcpy(trk_file, name);
}

}  // namespace

void track_file_load() {
  char name[PATH_SIZE], dir[PATH_SIZE], full[PATH_SIZE * 2];
  msg("Loading track data ...");
  if (!choose(name, dir, full, sizeof full, TRACK_FILE_KIND)) {
    msg_clr();
    return;
  }
  if (trk_load(full) != 0) return;  // its message stays
  remember(name, dir);
  msg_clr();
  // References the file brought that name no earlier measure become
  // measure ends, reported on the message line.
  same_check(0, tr_len[track]);
  trk_lin(track, -1, 0);
}

void track_file_save() {
  char name[PATH_SIZE], dir[PATH_SIZE], full[PATH_SIZE * 2];
  msg("Saving track data ...");
  if (!choose(name, dir, full, sizeof full, FSEL_SAVE | TRACK_FILE_KIND)) {
    msg_clr();
    return;
  }
  if (trk_save(full) != 0) return;
  remember(name, dir);
  msg_clr();
}

}  // namespace quil
