// Start-up reading of the configuration files and the definition file.
//
// Configuration files come only from the per-user data folder and the home
// folder, never from the current directory, so that a folder a song came
// with cannot configure the editor.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/options.h"
#include "app/startup.h"
#include "console/iocs.h"
#include "core/config_tables.h"
#include "core/process.h"
#include "core/settings.h"
#include "files/config.h"
#include "files/paths.h"

namespace quil {

namespace {

bool s_def_file_given = false;  // def_file came from the command line (-F)

[[noreturn]] void not_found(const char *name) {
  _iocs_b_print(name);
  _iocs_b_print(": File not found.\n");
  Exit(1);
}

// The program's own name with another extension, without its directory.
void program_file(char *dst, const char *argv0, const char *ext) {
  char full[PATH_SIZE];
  std::snprintf(full, sizeof full, "%s", argv0);
  strmfe(full, full, ext);
  std::snprintf(dst, PATH_SIZE, "%s", path_last(full));
}

int read_optional(const char *name) {
  char path[PATH_SIZE];
  if (!data_folder_name(path, name)) return -1;
  return defload(path, 2);
}

bool has_dir(const char *name) { return std::strchr(name, '/') || std::strchr(name, ':'); }

// Tries one candidate definition file name in the places of the search;
// 0 on success with the opened name in `opened`, else the last result.
int try_definition(const char *name, const char *argv0, char *opened) {
  char path[PATH_SIZE];
  int result = -1;
  bool as_given = s_def_file_given || has_dir(name);
  // 1. The name itself when the user gave it, else its data folder form.
  if (as_given) result = defload(name, 0);
  else if (data_folder_name(path, name)) result = defload(path, 0);
  if (result == 0) {
    std::snprintf(opened, PATH_SIZE, "%s", defload_opened());
    return 0;
  }
  // A name with a directory is used as given and nowhere else.
  if (has_dir(name)) return result;
  // 2. The definition file folder.
  std::size_t len = std::strlen(def_path);
  const char *sep = len > 0 && def_path[len - 1] != '/' ? "/" : "";
  if (std::snprintf(path, sizeof path, "%s%s%s", def_path, sep, name) < PATH_SIZE) {
    result = defload(path, 0);
    if (result == 0) {
      std::snprintf(opened, PATH_SIZE, "%s", defload_opened());
      return 0;
    }
  }
  // 3. The program's folder, when the program was started with one.
  const char *slash = std::strrchr(argv0, '/');
  if (slash) {
    std::size_t n = static_cast<std::size_t>(slash - argv0) + 1;
    if (n + std::strlen(name) < sizeof path) {
      std::memcpy(path, argv0, n);
      std::strcpy(path + n, name);
      result = defload(path, 0);
      if (result == 0) std::snprintf(opened, PATH_SIZE, "%s", defload_opened());
    }
  }
  return result;
}

}  // namespace

void read_config_files(const char *argv0) {
  s_def_file_given = def_file[0] != 0;

  char name[PATH_SIZE], path[PATH_SIZE];
  program_file(name, argv0, "cnf");
  if (!data_folder_name(path, name) || defload(path, 2) != 0) not_found(path);

  program_file(name, argv0, "cf2");
  read_optional(name);

  const char *home = std::getenv("HOME");
  if (home && std::strlen(home) <= 1014 && path_join(path, sizeof path, home, "/.quil2rc")) defload(path, 2);

  if (!def_path[0]) path_join(def_path, PATH_SIZE, s_quil_default_path, "/deffile");
}

void read_definition_file(const char *argv0) {
  if (!def_file[0]) program_file(def_file, argv0, "def");
  str_change(def_file);

  char candidates[2][PATH_SIZE];
  int count = 0;
  if (!std::strchr(path_last(def_file), '.')) {
    strmfe(candidates[count++], def_file, "dfb");
    strmfe(candidates[count++], def_file, "def");
  } else {
    std::snprintf(candidates[count++], PATH_SIZE, "%s", def_file);
  }

  char opened[PATH_SIZE];
  int result = -1;
  for (int c = 0; c < count; ++c) {
    result = try_definition(candidates[c], argv0, opened);
    if (result != 0) continue;
    // def_file names the file that was read; a relative name is completed
    // with the current directory. def_path keeps its directory.
    if (opened[0] != '/' && !(opened[0] && opened[1] == ':')) {
      char dir[PATH_SIZE] = "";
      path_set(dir);
      if (!path_join(def_file, PATH_SIZE, dir, opened)) std::snprintf(def_file, PATH_SIZE, "%s", opened);
    } else {
      std::snprintf(def_file, PATH_SIZE, "%s", opened);
    }
    path_cut(def_path, def_file);
    return;
  }
  if (result == -1) not_found(candidates[count - 1]);
  Exit(1);
}

}  // namespace quil
