#include "files/file_select.h"

#include <cstring>

#include "console/host_requests.h"
#include "core/message.h"

namespace quil {

namespace {

struct file_kind {
  const char *title;
  const char *types;
};

// The song kinds differ only in the extension a save dialog offers first.
const file_kind kinds[] = {
    {"COMPOSE", "R36:RCP:MID"},
    {"COMPOSE", "RCP:R36:MID"},
    {"CM-CONTROL", "CM6"},
    {"GS-CONTROL", "GSD"},
    {"DEFINE", "DEF:DFB"},
    {"TRACK", "TRK"},
    {"PART", "PRT"},
    {"TEXT", "TXT"},
    {"EXCLUSIVE(TEXT)", "EXC"},
    {"User Exclusive(ALL)", "REX"},
    {"User Exclusive(ONE)", "RES"},
    {"RHYTHM ASSIGN", "RAS"},
};
constexpr int KIND_COUNT = static_cast<int>(sizeof kinds / sizeof kinds[0]);

}  // namespace

const char *fsel_title(int kind) { return kind >= 0 && kind < KIND_COUNT ? kinds[kind].title : nullptr; }

const char *fsel_types(int kind) { return kind >= 0 && kind < KIND_COUNT ? kinds[kind].types : nullptr; }

void fsel(char *name, char *dir, unsigned kind, int name_field) {
  int number = static_cast<int>(kind & 0xFF);
  es = 0;
  if (number > FSEL_LAST_KIND) {
    MacErrorBox("Conversion by external package is not yet implemented.", 2);
    return;
  }
  char old_dir[SELECT_FILE_BUFFER];
  std::memcpy(old_dir, dir, sizeof old_dir);
  MacSelectFile(name, dir, (kind & FSEL_SAVE) ? 1 : 0, fsel_title(number), fsel_types(number));
  // A name cut to a shorter field would name another file: refused, and
  // the caller sees no choice.
  if (name[0] && std::strlen(name) >= static_cast<std::size_t>(name_field)) {
    msg("File name too long.");
    name[0] = 0;
    std::memcpy(dir, old_dir, sizeof old_dir);
  }
  es = 0;
}

}  // namespace quil
