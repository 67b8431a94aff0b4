// A song with its CM6 and GSD files beside it: loaded at start-up and by
// LOAD with their names shown, saved with the same header bytes, and never
// held up by a control file name that is no plain file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/module_data.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "files/side_files.h"
#include "files/song_file.h"
#include "song/song_screen.h"
#include "support/core_env.h"
#include "support/rcp_builder.h"
#include "support/script_run.h"

namespace quil::test {
namespace {

std::string cells(const std::vector<std::string> &s, int row, int col, int width) {
  return s.at(static_cast<std::size_t>(row)).substr(static_cast<std::size_t>(col), static_cast<std::size_t>(width));
}

std::string pattern(std::size_t n, unsigned x) {
  std::string s(n, '\0');
  for (char &c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 16);
  }
  return s;
}

// A song naming its control files, in the form a save writes it.
rcp_builder song_with(const std::string &cm6_name, const std::string &gsd_name) {
  rcp_builder b;
  b.title("Song with side files").tempo(132).cm6(cm6_name).gsd(gsd_name);
  for (int k = 0; k < 16; ++k) b.part(k, k % 3 + 1, k % 4);
  b.track(0).channel(0).memo("Piano").events.clear();
  b.track(0).ev(60, 48, 40, 100).ev(64, 48, 40, 90).ev(0xFD, 1).end();
  return b;
}

struct song_folder {
  temp_dir d;
  std::string song = d.file("sides.rcp");
  std::string cm6_bytes = pattern(CM6_SIZE, 11), gsd_bytes = pattern(GSD_SIZE, 12);
  song_folder(const std::string &cm6_name = "SIDES.CM6", const std::string &gsd_name = "SIDES.GSD") {
    song_with(cm6_name, gsd_name).write(song);
    d.write("SIDES.CM6", cm6_bytes);
    d.write("SIDES.GSD", gsd_bytes);
  }
};

TEST(SongSideFiles, ReadBesideTheSongAndSavedAsTheyCame) {
  core_setup();
  song_folder f;
  ASSERT_EQ(dload(f.song.c_str(), 0), 0);
  std::string dir = f.d.path + "/";
  load_control_file(cm6_file, timload, dir.c_str());
  load_control_file(gsd_file, gsdload, dir.c_str());
  EXPECT_EQ(take_output(), "");
  EXPECT_STREQ(cm6_file, "SIDES.CM6");
  EXPECT_STREQ(gsd_file, "SIDES.GSD");
  EXPECT_TRUE(std::string(reinterpret_cast<const char *>(cm6), CM6_SIZE) == f.cm6_bytes);
  EXPECT_TRUE(std::string(reinterpret_cast<const char *>(gsd), GSD_SIZE) == f.gsd_bytes);
  ASSERT_EQ(dsave(f.d.file("out.rcp").c_str()), 0);
  EXPECT_TRUE(file_bytes(f.d.file("out.rcp")) == file_bytes(f.song));
}

// Through the real program: start-up reads both files, LOAD reads them from
// another folder, and each save gives the song's bytes back.
TEST(SongSideFiles, StartUpAndLoadThroughTheProgram) {
  song_folder a, b;
  std::string out1 = a.d.file("saved.rcp"), out2 = b.d.file("saved.rcp");
  auto r = run_script("idle\nscreen\nkey S\nfile " + out1 + "\nidle\nkey I\nidle\nkey y\nidle\nscreen\nkey L\nfile " +
                          b.song + "\nidle\nscreen\nkey S\nfile " + out2 + "\nidle\n",
                      {a.song});
  ASSERT_EQ(r.status, 0) << r.out;
  auto screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 3u) << r.out;
  for (int i : {0, 2}) {
    EXPECT_EQ(cells(screens[i], 1, 0, 40), std::string(40, ' ')) << "no message, screen " << i;
    EXPECT_EQ(cells(screens[i], 3, 28, 20), "Song with side files") << i;
    EXPECT_EQ(cells(screens[i], 4, 53, 12), "SIDES.CM6   ") << i;
    EXPECT_EQ(cells(screens[i], 4, 72, 16), "SIDES.GSD       ") << i;
  }
  EXPECT_EQ(cells(screens[1], 4, 53, 12), std::string(12, ' ')) << "emptied by INIT";
  std::string want = file_bytes(a.song);
  EXPECT_TRUE(file_bytes(out1) == want);
  EXPECT_TRUE(file_bytes(out2) == want);
}

// A FIFO (or anything else that is no plain file) named as a control file
// counts as missing, at start-up and on LOAD, without waiting for a writer.
TEST(SongSideFiles, AFifoNamedByTheSongDoesNotBlock) {
  song_folder f("PIPE.CM6", "SIDES.GSD");
  ASSERT_EQ(mkfifo(f.d.file("PIPE.CM6").c_str(), 0600), 0);
  auto r = run_script("idle\nscreen\nkey L\nfile " + f.song + "\nidle\nscreen\n", {f.song});
  ASSERT_EQ(r.status, 0) << r.out;
  auto screens = screens_of(r.out);
  ASSERT_GE(screens.size(), 2u) << r.out;
  for (int i : {0, 1}) {
    EXPECT_EQ(cells(screens[i], 1, 0, 26), "PIPE.CM6: File not found. ") << i;
    EXPECT_EQ(cells(screens[i], 4, 53, 12), std::string(12, ' ')) << i;
    EXPECT_EQ(cells(screens[i], 4, 72, 16), "SIDES.GSD       ") << i;
  }
}

}  // namespace
}  // namespace quil::test
