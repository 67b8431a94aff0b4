/*
 * Runs the file selector on copies of a name and directory, joins the result into a path, and lets
 * a setting follow the directory.
 */
#include "special/file_choice.h"

#include <cstdio>
#include <cstring>

#include "core/config_tables.h"
#include "files/file_select.h"

namespace quil {

bool choose_file(file_choice *c, const char *name, const char *dir, unsigned kind, int name_field) {
  std::snprintf(c->name, sizeof c->name, "%s", name);
  std::snprintf(c->dir, sizeof c->dir, "%s", dir);
  fsel(c->name, c->dir, kind, name_field);
  if (!c->name[0]) return false;
  int n = std::snprintf(c->path, sizeof c->path, "%s%s", c->dir, c->name);
  // snprintf returns the length it wanted, so a path cut to fit counts as no choice.
  return n > 0 && n < static_cast<int>(sizeof c->path);
}

void follow_dir(char *setting, const file_choice &c) {
  if (!(cnfflag & CNF_FSEL_MOV_OFF)) std::snprintf(setting, PATH_SIZE, "%s", c.dir);
}

}  // namespace quil
