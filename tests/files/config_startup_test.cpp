// Start-up search for the configuration files and the definition file: the
// real program with a prepared data folder, home and current directory, and
// the write-back of the definition file's place in-process.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "config_fixture.h"

namespace quil::test {
namespace {

namespace fs = std::filesystem;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// A private world: the installed data folder copied to data/quil, an empty
// home and an empty current directory.
struct world {
  temp_dir t;
  std::string data = t.file("data/quil");
  std::string home = t.file("home");
  std::string cwd = t.file("cwd");
  world() {
    fs::create_directories(t.file("data"));
    fs::copy(std::string(QUIL_BIN_DIR) + "/../share/quil/conf", data, fs::copy_options::recursive);
    fs::create_directories(home);
    fs::create_directories(cwd);
  }
  void write(const std::string &rel, const std::string &text) const { t.write(rel, text); }
  run_result run(std::vector<std::string> args = {}, const std::string &home_dir = "") const {
    args.insert(args.begin(), "--script=/dev/null");
    return run_program("quil2-script", args,
                       {"HOME=" + (home_dir.empty() ? home : home_dir), "XDG_DATA_HOME=" + t.file("data")},
                       cwd);
  }
};

TEST(ConfigStartup, FreshInstallStartsWithoutAMessage) {
  auto r = run_program("quil2-script", {"--script=/dev/null"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "MIDI Music Composer Quil")) << r.out;
  EXPECT_FALSE(has(r.out, "not found")) << r.out;
  EXPECT_FALSE(has(r.out, "Loading")) << r.out;
  EXPECT_FALSE(has(r.out, "Non-definable")) << r.out;
}

TEST(ConfigStartup, ConfigurationIsNeverTakenFromTheCurrentDirectory) {
  world w;
  fs::remove(w.data + "/quil2.cnf");
  w.write("cwd/quil2.cnf", "#MODULE=from cwd\n");
  auto r = w.run();
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.out, w.data + "/quil2.cnf: File not found.")) << r.out;
}

TEST(ConfigStartup, FilesAreReadInOrderAndTheFirstPathWins) {
  world w;
  w.write("data/quil/quil2.cnf", "#DEF_FILE=first.def\n");
  w.write("data/quil/quil2.cf2", "#DEF_FILE=second.def\n");
  auto r = w.run();
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.out, "first.def: File not found.")) << r.out;
  EXPECT_FALSE(has(r.out, "second.def")) << r.out;
}

TEST(ConfigStartup, HomeFileIsReadUnlessHomeIsTooLong) {
  world w;
  w.write("home/.quil2rc", "#DEF_FILE=fromhome.def\n");
  auto r = w.run();
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.out, "fromhome.def: File not found.")) << r.out;

  std::string long_home = w.home;
  while (long_home.size() <= 1014) long_home += "/" + std::string(200, 'h');
  fs::create_directories(long_home);
  w.write(long_home.substr(w.t.path.size() + 1) + "/.quil2rc", "#DEF_FILE=fromhome.def\n");
  auto skipped = w.run({}, long_home);
  EXPECT_EQ(skipped.status, 0) << skipped.out;
  EXPECT_FALSE(has(skipped.out, "not found")) << skipped.out;
}

TEST(ConfigStartup, DefPathGivenInALaterFileIsUsed) {
  world w;
  w.write("data/quil/quil2.cnf", "#DEF_FILE=mine.def\n");
  w.write("data/quil/quil2.cf2", "#DEF_PATH=" + w.t.file("defs") + "\n");
  w.write("defs/mine.def", "#MODULE=mine\n");
  auto r = w.run();
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "not found")) << r.out;
}

TEST(ConfigStartup, DefinitionFileSearch) {
  world w;
  // The default name is not taken from the current directory.
  fs::remove(w.data + "/quil2.def");
  w.write("cwd/quil2.def", "#MODULE=cwd\n");
  auto r = w.run();
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.out, "quil2.def: File not found.")) << r.out;

  // A name given with -F is used as given, relative to the current
  // directory, with .dfb tried before .def.
  w.write("cwd/set.def", "#MODULE=set\n");
  auto given = w.run({"-F", "set"});
  EXPECT_EQ(given.status, 0) << given.out;
  auto missing = w.run({"-Fnone"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(has(missing.out, "none.def: File not found.")) << missing.out;

  // The definition folder is searched for a bare name ...
  auto in_deffile = w.run({"-Fgm.def"});
  EXPECT_EQ(in_deffile.status, 0) << in_deffile.out;
  // ... but a name with a directory is looked for only there (and in the
  // data folder under its last component).
  auto with_dir = w.run({"-F/nonexistent/gm.def"});
  EXPECT_EQ(with_dir.status, 1);
  EXPECT_TRUE(has(with_dir.out, "/nonexistent/gm.def: File not found.")) << with_dir.out;
}

// In-process: read_config_files and read_definition_file, on success paths
// only (a failure ends the process).
class ConfigStartupInProcess : public ::testing::Test {
 protected:
  temp_dir t;
  std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  fs::path old_cwd = fs::current_path();
  void SetUp() override {
    config_reset(t.file("data"));
    t.write("data/quil2.cnf", "* empty\n");
    t.write("home/.keep", "");
    setenv("HOME", t.file("home").c_str(), 1);
  }
  void TearDown() override {
    setenv("HOME", old_home.c_str(), 1);
    fs::current_path(old_cwd);
  }
};

TEST_F(ConfigStartupInProcess, DefinitionFilePlaceIsWrittenBack) {
  t.write("data/deffile/quil2.def", "#MODULE=deffile\n");
  read_config_files("/usr/bin/quil2");
  EXPECT_EQ(std::string(def_path), t.file("data") + "/deffile");
  read_definition_file("/usr/bin/quil2");
  EXPECT_STREQ(module, "deffile");
  EXPECT_EQ(std::string(def_path), t.file("data") + "/deffile/");
  EXPECT_STREQ(def_file, "quil2.def");

  // The data folder comes before the definition folder.
  config_reset(t.file("data"));
  t.write("data/quil2.def", "#MODULE=data\n");
  read_config_files("quil2");
  read_definition_file("quil2");
  EXPECT_STREQ(module, "data");
  EXPECT_EQ(std::string(def_path), t.file("data") + "/");
}

TEST_F(ConfigStartupInProcess, RelativeNameIsCompletedWithTheCurrentDirectory) {
  t.write("cwd/set.def", "#MODULE=set\n");
  fs::current_path(t.file("cwd"));
  std::strcpy(def_file, "set");  // as -F leaves it
  read_config_files("quil2");
  read_definition_file("quil2");
  EXPECT_STREQ(module, "set");
  EXPECT_EQ(std::string(def_path), "A:" + fs::current_path().string() + "/");
  EXPECT_STREQ(def_file, "set.def");
}

TEST_F(ConfigStartupInProcess, ConfigurationKeysFromAllThreeFiles) {
  t.write("data/quil2.cnf", "#TIME_LAG=200\n#FSEL_MOV=OFF\n#PLAYER=1 one\n");
  t.write("data/quil2.cf2", "#TIME_LAG=300\n#PLAYER=2 two\n");
  t.write("home/.quil2rc", "#TIME_LAG=400\n#PROG_MIN=1\n#DEF_PATH=/mine\n");
  read_config_files("quil2");
  EXPECT_EQ(tm_lag, 400);
  EXPECT_EQ(cnfflag, CNF_FSEL_MOV_OFF);
  EXPECT_EQ(cmdflag, u32{CMD_PROG_MIN_1});
  EXPECT_EQ(player_flag, 2);
  EXPECT_STREQ(player_name, "two");
  EXPECT_STREQ(def_path, "/mine");
}

}  // namespace
}  // namespace quil::test
