// The file choice of the special screens' load and save keys: the file
// selector started in a path setting, and the setting following the chosen
// directory afterwards.
#pragma once
#include "core/settings.h"

namespace quil {

struct file_choice {
  char name[PATH_SIZE];      // the chosen name, no directory
  char dir[PATH_SIZE];       // its directory, ending in "/"
  char path[2 * PATH_SIZE];  // both together
};

// Asks for a file of kind (with FSEL_SAVE for a save) in the directory
// setting dir, offering name. false when nothing was chosen or the name is
// longer than name_field allows.
bool choose_file(file_choice *c, const char *name, const char *dir, unsigned kind, int name_field = PATH_SIZE);
// The setting takes the chosen directory, unless "#FSEL_MOV=OFF".
void follow_dir(char *setting, const file_choice &c);

}  // namespace quil
