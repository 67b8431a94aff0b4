// cmake --install into a temporary prefix: what lands where, the desktop
// entry, the song type and the manual pages, and the installed programs run
// from there with a fresh HOME.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QMimeDatabase>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/core_env.h"
#include "support/program_io.h"
#include "support/rcp_builder.h"

namespace quil::test {
namespace {

// F_OK asks only whether the path resolves, so a folder passes as well as a file.
bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }
bool executable(const std::string &path) { return access(path.c_str(), X_OK) == 0; }

// A file that cannot be opened gives an empty string, not an error, so callers that depend on the
// text assert first that it is not empty.
std::string text_of(const std::string &path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The value of key in a desktop entry's main group.
std::string entry(const std::string &desktop, const std::string &key) {
  // The key is compared together with its "=", at the start of the line: "Exec" matches
  // "Exec=quil2 %f" but not "TryExec=...". Group headers are not looked at; the first match wins,
  // which is the main group's because that group comes first. A missing key and an empty value
  // both give "".
  std::istringstream in(desktop);
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
  return "";
}

// The shell's own lookup decides, so optional tools can be skipped where they are absent. The name
// goes into the command unquoted and must be a plain word.
bool on_path(const char *program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The installation runs once for the whole suite and all tests share its tree, so what one test
// writes below the prefix stays there for those after it.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new temp_dir;
    std::string cmd = std::string("'") + QUIL_CMAKE_COMMAND + "' --install '" + QUIL_BUILD_DIR + "' --prefix '" +
                      prefix_->path + "' >/dev/null";
    // The result is only kept here; SetUp checks it before each test, and its fatal assertion
    // keeps the test body from running on an incomplete tree.
    status_ = std::system(cmd.c_str());
  }
  static void TearDownTestSuite() {
    delete prefix_;
    prefix_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(status_, 0) << "cmake --install failed"; }
  static std::string at(const std::string &rel) { return prefix_->path + "/" + rel; }

  static temp_dir *prefix_;
  static int status_;
};

temp_dir *Installed::prefix_ = nullptr;
// Starts as a failure, so SetUp passes only after an install has really returned 0.
int Installed::status_ = -1;

TEST_F(Installed, EveryPieceLandsInItsPlace) {
  for (const char *prog : {"quil2", "quil2-script", "rcptomid", "midtorcp", "rcptowav", "mkdfb"})
    EXPECT_TRUE(executable(at(std::string("bin/") + prog))) << prog;
  for (const char *f : {"quil2.cnf", "quil2.def", "quil2.dfb", "quil2.hlp", "quil2.fon", "fontdata.bin"})
    EXPECT_TRUE(exists(at(std::string("share/quil/conf/") + f))) << f;
  for (const char *f : {"share/applications/quil2.desktop", "share/icons/hicolor/scalable/apps/quil2.svg",
                        "share/mime/packages/quil2.xml"})
    EXPECT_TRUE(exists(at(f))) << f;
}

TEST_F(Installed, TheDesktopEntryOpensSongsWithTheEditor) {
  std::string d = text_of(at("share/applications/quil2.desktop"));
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d.substr(0, 15), "[Desktop Entry]");
  EXPECT_EQ(entry(d, "Exec"), "quil2 %f");
  EXPECT_EQ(entry(d, "Type"), "Application");
  EXPECT_EQ(entry(d, "Icon"), "quil2");
  // The added leading semicolon gives the first item a delimiter on both sides: "Audio;Midi;"
  // becomes ";Audio;Midi;", where ";Audio;" is found, while "AudioVideo;" alone would not match
  // it.
  std::string cats = ";" + entry(d, "Categories");
  for (const char *c : {";Audio;", ";Midi;", ";Sequencer;"}) EXPECT_NE(cats.find(c), std::string::npos) << c;
  EXPECT_NE((";" + entry(d, "MimeType")).find(";audio/x-rcp;"), std::string::npos);
  // The icon theme's own file is an SVG picture.
  EXPECT_NE(text_of(at("share/icons/hicolor/scalable/apps/quil2.svg")).find("<svg"), std::string::npos);
  if (on_path("desktop-file-validate")) {
    io_result r = run_io("/bin/sh", {"-c", "desktop-file-validate '" + at("share/applications/quil2.desktop") + "'"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The validator must also be silent, so a mere warning with exit status 0 fails the test.
    EXPECT_EQ(r.out + r.err, "");
  }
}

TEST_F(Installed, SongsAreKnownByTheirSignatureAndByTheirExtension) {
  if (on_path("update-mime-database")) {
    ASSERT_EQ(std::system(("update-mime-database '" + at("share/mime") + "' >/dev/null 2>&1").c_str()), 0);
  }
  // The desktop's view of the types: the installed database first.
  temp_dir home;
  // An empty data home keeps the user's own type definitions out of the result. Both variables are
  // set before the database object is created.
  setenv("XDG_DATA_HOME", home.path.c_str(), 1);
  setenv("XDG_DATA_DIRS", (at("share") + ":/usr/share").c_str(), 1);
  temp_dir d;
  std::string song = rcp_builder().image();
  // The contents carry no song signature, so only the name can identify these two; the upper-case
  // one also needs matching that ignores case.
  d.write("song.rcp", "anything at all");
  d.write("SONG.R36", "anything at all");
  d.write("no-extension", song);
  d.write("wrong.txt", song);
  std::string noise;
  // As 7 is odd, 256 steps visit every byte value once, so the 512 bytes hold each value twice.
  // They begin 0, 7, 14, which is neither text nor a song.
  for (int i = 0; i < 512; ++i) noise += static_cast<char>(i * 7 & 0xFF);
  d.write("other.bin", noise);
  QMimeDatabase db;
  struct {
    const char *file;
    QMimeDatabase::MatchMode mode;
    const char *type;
  } cases[] = {
      {"song.rcp", QMimeDatabase::MatchExtension, "audio/x-rcp"},
      {"SONG.R36", QMimeDatabase::MatchExtension, "audio/x-rcp"},
      {"no-extension", QMimeDatabase::MatchContent, "audio/x-rcp"},
      {"wrong.txt", QMimeDatabase::MatchContent, "audio/x-rcp"},
      {"no-extension", QMimeDatabase::MatchDefault, "audio/x-rcp"},
      {"other.bin", QMimeDatabase::MatchContent, "application/octet-stream"},
  };
  for (auto &c : cases)
    EXPECT_EQ(db.mimeTypeForFile(QString::fromStdString(d.file(c.file)), c.mode).name().toStdString(), c.type)
        << c.file;
}

TEST_F(Installed, ManualPagesNameTheirProgramAndFormatCleanly) {
  for (const char *prog : {"quil2", "rcptomid", "midtorcp", "rcptowav"}) {
    std::string page = at(std::string("share/man/man1/") + prog + ".1");
    std::string t = text_of(page);
    ASSERT_FALSE(t.empty()) << prog;
    std::string upper;
    for (const char *p = prog; *p; ++p) upper += static_cast<char>(std::toupper(*p));
    // The length is ".TH " (4) plus the name plus one blank: 10 characters for ".TH QUIL2 ". The
    // closing blank rejects a longer name with the same beginning.
    EXPECT_EQ(t.compare(0, 5 + upper.size(), ".TH " + upper + " "), 0) << prog;
    EXPECT_EQ(t.find('@'), std::string::npos) << prog << ": a placeholder was left";
    for (const char *section : {".SH NAME\n", ".SH SYNOPSIS\n", ".SH DESCRIPTION\n", ".SH EXIT STATUS\n"})
      EXPECT_NE(t.find(section), std::string::npos) << prog << " " << section;
    if (on_path("groff")) {
      io_result r = run_io("/bin/sh", {"-c", "groff -man -Tutf8 -ww -z '" + page + "'"});
      EXPECT_EQ(r.status, 0) << prog;
      // With -ww groff reports its warnings on the error stream, and they need not change the exit
      // status, so this stream has to be empty too.
      EXPECT_EQ(r.err, "") << prog;
    }
  }
}

TEST_F(Installed, TheInstalledProgramsRunWithAFreshHome) {
  // A mark in the installed configuration folder shows that the data folder
  // was copied from there, not from the build tree.
  { std::ofstream(at("share/quil/conf/installed-mark")) << "mark\n"; }
  temp_dir home, work;
  work.write("song.rcp", rcp_builder().title("Installed").image());
  io_options o{};
  // Both programs below get this same home, so the data folder checked at the end may have been
  // created by either of them.
  o.home = home.path;
  io_result r = run_io(at("bin/rcptomid"), {work.file("song.rcp"), work.file("song.mid")}, o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(file_bytes(work.file("song.mid")).substr(0, 4), "MThd");

  o.input = "idle\nscreen\n";
  r = run_io(at("bin/quil2-script"), {"--", work.file("song.rcp")}, o);
  EXPECT_EQ(r.status, 0) << r.err;
  // The title given to the song above must show up in the output, which proves that the file was
  // loaded.
  EXPECT_NE(r.out.find("Installed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("EXIT"), std::string::npos) << r.out;
  std::string data = home.path + "/.local/share/quil";
  EXPECT_TRUE(exists(data + "/installed-mark")) << "the data folder was not copied from the prefix";
  EXPECT_TRUE(exists(data + "/quil2.cnf"));
}

}  // namespace
}  // namespace quil::test
