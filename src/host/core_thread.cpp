/*
 * Prepares the data folder and font for the core and runs the core on its own thread. The folder
 * is the user's own, filled from the installed configuration when it does not exist yet; its path
 * goes into the global setting the core reads. The data setup belongs before the thread start,
 * since both sides use that setting without a lock.
 */
#include "host/core_thread.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/layer_hooks.h"
#include "console/font.h"
#include "core/settings.h"

namespace fs = std::filesystem;

namespace quil {

namespace {

struct start_args {
  core_entry entry;
  int argc;
  char **argv;
};

// Static because the new thread may read it after XQuil_start_main has returned.
start_args s_start;
pthread_t s_core_thread;
std::atomic<bool> s_core_returned{false};

void *core_body(void *arg) {
  auto *a = static_cast<start_args *>(arg);
  a->entry(a->argc, a->argv);
  // Set only when entry returns normally; it is atomic because another thread may poll it.
  s_core_returned = true;
  return nullptr;
}

}  // namespace

std::string installed_conf_dir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Two levels up from the program: /usr/bin/quil gives /usr/share/quil/conf.
    fs::path beside = exe.parent_path().parent_path() / "share" / "quil" / "conf";
    if (fs::is_directory(beside, ec)) return beside.string();
  }
#ifdef QUIL_BUILD_DATA_DIR
  fs::path built = fs::path(QUIL_BUILD_DATA_DIR) / "conf";
  if (fs::is_directory(built, ec)) return built.string();
#endif
  return "";
}

std::string prepare_data_folder() {
  fs::path base;
  const char *xdg = std::getenv("XDG_DATA_HOME");
  const char *home = std::getenv("HOME");
  if (xdg && *xdg) base = xdg;
  else if (home && *home) base = fs::path(home) / ".local" / "share";
  else return "";
  fs::path folder = base / "quil";
  std::error_code ec;
  // A folder that exists is used as it is, so the user's edited files are not overwritten.
  if (!fs::exists(folder, ec)) {
    std::string conf = installed_conf_dir();
    if (conf.empty()) return "";
    fs::create_directories(folder.parent_path(), ec);
    fs::copy(conf, folder, fs::copy_options::recursive, ec);
    if (ec) {
      std::fprintf(stderr, "quil: cannot create the data folder %s: %s\n", folder.c_str(),
                   ec.message().c_str());
      return "";
    }
  }
  return folder.string();
}

std::string host_data_setup() {
  std::string folder = prepare_data_folder();
  s_quil_default_path[0] = 0;
  // The core puts file names of up to 23 bytes after the folder.
  if (folder.size() + 24 > PATH_SIZE) {
    std::fprintf(stderr, "quil: the data folder path is too long to use: %s\n", folder.c_str());
    folder.clear();
  }
  // With no usable folder this stores an empty path, and the installed font is tried below.
  std::snprintf(s_quil_default_path, PATH_SIZE, "%s", folder.c_str());
  std::string font = folder + "/fontdata.bin";
  if (folder.empty() || access(font.c_str(), R_OK) != 0) font = installed_conf_dir() + "/fontdata.bin";
  XQuil_load_font(font.c_str());
  return folder;
}

int XQuil_start_main(core_entry entry, int argc, char **argv) {
  // Done before the thread is created, so the core sees the hooks in place from its first step.
  install_layer_hooks();

  s_start = {entry, argc, argv};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 4194304);
  int rc = pthread_create(&s_core_thread, &attr, core_body, &s_start);
  pthread_attr_destroy(&attr);
  return rc == 0 ? 0 : -1;
}

// Call once, and only after a start that returned 0; it blocks until the core thread ends.
void XQuil_join_main() { pthread_join(s_core_thread, nullptr); }

bool XQuil_main_returned() { return s_core_returned; }

}  // namespace quil
