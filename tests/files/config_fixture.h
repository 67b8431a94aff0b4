// Helpers of the configuration reader tests: a core set up in-process with
// the settings at their defaults, and files written to a temporary folder.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/config_tables.h"
#include "core/module_data.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "files/config.h"
#include "support/core_env.h"

namespace quil::test {

// Puts every setting the reader touches back to its state before start-up
// reads any file.
inline void config_reset(const std::string &data_folder) {
  core_setup();
  std::snprintf(s_quil_default_path, PATH_SIZE, "%s", data_folder.c_str());
  def_path[0] = def_file[0] = fon_path[0] = hlp_path[0] = prt_path[0] = trk_path[0] = 0;
  cnfflag = cmdflag = 0;
  mdlflag = 0;
  card_no = 0;
  tm_lag = 0;
  comment[0] = module[0] = 0;
  std::memset(tim_asin2, 0, sizeof tim_asin2);
  std::memset(defrhyna, 0, sizeof defrhyna);
  std::memset(defrhyno, 0, sizeof defrhyno);
  std::memset(tim_sym, 0, sizeof tim_sym);
  std::memset(chcom_s, 0, sizeof chcom_s);
  std::memset(chcom_c, 0, sizeof chcom_c);
  std::memset(cm6, 0, sizeof cm6);
  static const u8 stgt[30] = {192, 144, 96, 72, 48, 36, 24, 18, 12, 6,  188, 140, 92, 68, 45,
                              34,  22,  16, 10, 5,  1,  15, 29, 43, 57, 71,  85,  99, 113, 127};
  std::memcpy(stgt_def, stgt, sizeof stgt);
  rcd->module_type = 0;
  rcd->mute_mode = 0;
  rcd->init_mode = 0;
  cnfinit();
  definit();
}

class ConfigTest : public ::testing::Test {
 protected:
  temp_dir dir;
  void SetUp() override { config_reset(dir.path + "/data"); }
  // Writes text as a file and reads it (mode 2: a configuration file).
  int load(const std::string &text, int mode = 2, const std::string &name = "test.cnf") {
    dir.write(name, text);
    return defload(dir.file(name).c_str(), mode);
  }
};

}  // namespace quil::test
