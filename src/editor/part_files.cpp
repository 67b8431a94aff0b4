// L, S and O in the track editor: a part file loaded in front of the
// cursor line, the marked range saved as a part file or listed as text.
#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "editor/editor_utilities.h"
#include "editor/part_text.h"
#include "editor/track_editor.h"
#include "files/file_select.h"
#include "files/paths.h"
#include "files/side_files.h"
#include "transform/track_shift.h"
#include "ui/toolkit_labels.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

enum : unsigned { KIND_PART = 6, KIND_TEXT = 7 };

bool keep_dir() { return !(cnfflag & CNF_FSEL_MOV_OFF); }

struct chosen {
  char name[PATH_SIZE];
  char dir[PATH_SIZE];
  char full[PATH_SIZE * 2];
};

// Asks for a file of the kind starting in dir with name; false when none
// was chosen.
bool choose(chosen *c, const char *dir, const char *name, unsigned kind) {
  std::snprintf(c->name, sizeof c->name, "%s", name);
  std::snprintf(c->dir, sizeof c->dir, "%s", dir);
  fsel(c->name, c->dir, kind);
  return c->name[0] && path_join(c->full, sizeof c->full, c->dir, c->name);
}

void remember(const chosen &c) {
  if (keep_dir()) std::snprintf(prt_path, sizeof prt_path, "%s", c.dir);
  std::snprintf(prt_file, sizeof prt_file, "%s", c.name);
}

bool marked(int pos) { return cplen < 0 && cpadd != pos; }

// The marked range (mark to cursor, the later end left out) becomes the
// copy range.
void take_range(int pos) {
  int a = cpadd < pos ? cpadd : pos;
  cplen = cpadd < pos ? pos - cpadd : cpadd - pos;
  cpadd = a;
}

bool load(int pos, unsigned extra) {
  chosen c;
  if (!choose(&c, prt_path, prt_file, KIND_PART | extra)) return false;
  msg("Loading part data.");
  int n = part_load(c.full);
  if (n < 0) return false;
  // The part is taken from its own buffer: the measure shift uses dat.
  if (n > 0 && ed_insert(pos, part_buf, n) != 0) {
    msg("Part data too large.");
    return false;
  }
  remember(c);
  // References that lead nowhere here become measure ends; the notice stays.
  return n == 0 || same_check(pos, n) == 0;
}

bool save(int pos, unsigned extra) {
  if (!marked(pos)) return false;
  chosen c;
  if (!choose(&c, prt_path, prt_file, KIND_PART | FSEL_SAVE | extra)) return false;
  dclr();
  take_range(pos);
  int n = same_ext_sub(track, cpadd, cpadd + cplen, 0);
  // A work buffer filled to its end may have lost events.
  if (n >= work_size) {
    msg("Part data too large.");
    return false;
  }
  msg("Saving part data.");
  if (part_save(c.full, n) != 0) return false;
  remember(c);
  return true;
}

bool text_save(int pos, unsigned extra) {
  if (!marked(pos)) return false;
  chosen c;
  if (!choose(&c, rcp_path, "", KIND_TEXT | FSEL_SAVE | extra)) return false;
  const char *last = std::strrchr(c.full, '/');
  if (!std::strchr(last ? last + 1 : c.full, '.')) {
    std::size_t l = std::strlen(c.full);
    if (l + 5 > sizeof c.full) {
      msg("File name too long.");
      return false;
    }
    std::memcpy(c.full + l, ".TXT", 5);
  }
  take_range(pos);
  msg("Saving in text format.");
  return part_text_save(c.full, cpadd, cplen) == 0;
}

}  // namespace

void partf(int mode, int pos) {
  int half = edit_scr;
  unsigned extra = half == 1 ? FSEL_ANY : 0;
  edit_scr = 0;
  cons_md(0);
  bool done = false;
  if (mode == 0) done = load(pos, extra);
  else if (mode == 1) done = save(pos, extra);
  else if (mode == 2) done = text_save(pos, extra);
  if (done) msg_clr();
  edit_scr = half;
  trk_cluc();
  fnc_dis(0);
  cons_md(1);
}

}  // namespace quil
