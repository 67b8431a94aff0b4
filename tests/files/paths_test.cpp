// Directory form, splitting and separators of the core's path helpers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "core/settings.h"
#include "files/paths.h"
#include "support/core_env.h"

namespace quil::test {
namespace {

std::string set(const std::string &in) {
  char buf[PATH_SIZE];
  std::snprintf(buf, sizeof buf, "%s", in.c_str());
  path_set(buf);
  return buf;
}

// Runs the body with the current directory at dir, then goes back.
template <class F>
void in_dir(const std::string &dir, F body) {
  char old[PATH_SIZE];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  body();
  ASSERT_EQ(chdir(old), 0);
}

TEST(Paths, DirectoryForm) {
  struct {
    const char *in, *out;
  } cases[] = {
      {"A:/", "A:/"},
      {"A:/x", "A:/x/"},
      {"A:/x/", "A:/x/"},
      {"songs", "A:songs/"},
      {"/abs/dir", "A:/abs/dir/"},
      {"B:/other", "B:/other/"},
      // A UTF-8 name is not taken for a drive letter.
      {"\xC4\x81/x", "A:\xC4\x81/x/"},
  };
  for (const auto &c : cases) EXPECT_EQ(set(c.in), c.out) << c.in;
}

TEST(Paths, EmptyDirectoryIsTheCurrentOne) {
  temp_dir tmp;
  in_dir(tmp.path, [&] {
    std::string want = "A:" + tmp.path + "/";
    EXPECT_EQ(set(""), want);
    EXPECT_EQ(set("A:"), want);
  });
  // The root adds nothing but the final "/".
  in_dir("/", [] { EXPECT_EQ(set(""), "A:/"); });
}

TEST(Paths, Split) {
  struct {
    const char *in, *dir, *name;
  } cases[] = {
      {"A:/Users/a/x.rcp", "A:/Users/a/", "x.rcp"},
      {"x.rcp", "", "x.rcp"},
      {"A:x.rcp", "A:", "x.rcp"},
      {"A:/dir/", "A:/dir/", ""},
      {"a/b:c/d", "a/b:c/", "d"},
      // U+0101 ends in 0x81, a Shift_JIS lead byte: the "/" after it still counts.
      {"A:/\xC4\x81/x.rcp", "A:/\xC4\x81/", "x.rcp"},
  };
  for (const auto &c : cases) {
    char dir[PATH_SIZE] = "junk", path[PATH_SIZE];
    std::snprintf(path, sizeof path, "%s", c.in);
    path_cut(dir, path);
    EXPECT_STREQ(dir, c.dir) << c.in;
    EXPECT_STREQ(path, c.name) << c.in;
  }
}

TEST(Paths, Separators) {
  struct {
    const char *in, *out;
  } cases[] = {
      {"C:\\data\\\\songs\\", "C:/data/songs/"},
      {"a///b//", "a/b/"},
      {"plain", "plain"},
      {"", ""},
      // Bytes of UTF-8 characters are never taken for half of a pair.
      {"\xC4\x81//x\\\\y", "\xC4\x81/x/y"},
  };
  for (const auto &c : cases) {
    char buf[PATH_SIZE];
    std::snprintf(buf, sizeof buf, "%s", c.in);
    str_change(buf);
    EXPECT_STREQ(buf, c.out) << c.in;
  }
}

}  // namespace
TEST(Strmfe, ReplacesOrAddsTheExtension) {
  struct {
    const char *src, *ext, *want;
  } cases[] = {
      {"song.rcp", "R36", "song.R36"},
      {"a..b", "x", "a..b.x"},
      {"./name", "x", "./name.x"},
      {".name", "x", ".x"},
      {"dir.x/name", "RCP", "dir.x/name.RCP"},
      {"dir/song.old.rcp", "MID", "dir/song.old.MID"},
      {"song.", "RCP", "song.RCP"},
      {"", "RCP", ".RCP"},
  };
  for (const auto &c : cases) {
    char dst[PATH_SIZE];
    strmfe(dst, c.src, c.ext);
    EXPECT_STREQ(dst, c.want) << c.src;
  }
  char same[PATH_SIZE] = "in/place.mdf";
  strmfe(same, same, "RCP");
  EXPECT_STREQ(same, "in/place.RCP");
}

TEST(FileKinds, LookOnlyAtTheLastComponentsExtension) {
  EXPECT_TRUE(is_mid_name("song.MID"));
  EXPECT_TRUE(is_mid_name("a/b/song.mid"));
  EXPECT_FALSE(is_mid_name("song.Mid"));
  EXPECT_FALSE(is_mid_name("song.midi"));
  EXPECT_FALSE(is_mid_name("x.MID/song.rcp"));
  EXPECT_TRUE(is_rcp_name("my.midi/song.RCP"));
  EXPECT_TRUE(is_r36_name("big.r36"));
  EXPECT_FALSE(is_r36_name("r36"));
  EXPECT_TRUE(is_mdf_name("pack.MDF"));
  EXPECT_FALSE(is_mdf_name("pack.MDF.rcp"));
}

}  // namespace quil::test
