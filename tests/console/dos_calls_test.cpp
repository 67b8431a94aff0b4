// The DOS call layer: drive prefixes, directory search on a real directory,
// the current directory, time and date words, function keys and helpers.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "console/iocs.h"
#include "support/core_env.h"

namespace quil {
namespace {

using test::temp_dir;

struct listed {
  int atr;
  unsigned size;
};

std::vector<std::pair<std::string, listed>> list(const std::string &dir) {
  std::vector<std::pair<std::string, listed>> out;
  // One record serves the whole search, and each call overwrites it, so the name is copied into a
  // string before the next call. Any nonzero result ends the loop, whether it means the end or an
  // error.
  filbuf r{};
  for (int rc = _dos_files(&r, ("A:" + dir + "/*.*").c_str()); rc == 0; rc = _dos_nfiles(&r))
    out.push_back({r.name, {r.atr, r.filelen}});
  return out;
}

std::vector<std::string> directory_order(const std::string &dir) {
  std::vector<std::string> names;
  DIR *d = opendir(dir.c_str());
  while (dirent *e = readdir(d)) names.push_back(e->d_name);
  closedir(d);
  return names;
}

time_t local(int year, int mon, int day, int h, int m, int s) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = mon - 1;
  t.tm_mday = day;
  t.tm_hour = h;
  t.tm_min = m;
  t.tm_sec = s;
  // With -1, mktime works out itself whether daylight saving applies on that date, so the
  // wall-clock time given here is the one read back from the file.
  t.tm_isdst = -1;
  return mktime(&t);
}

TEST(DosCalls, NameConversion) {
  // One leading letter with its colon is removed, and just once: "B:C:/y" becomes "C:/y". A digit
  // before the colon or a colon later in the path is left alone, and "z:" becomes an empty string.
  struct row {
    const char *in, *out;
  } rows[] = {{"A:/usr/x.rcp", "/usr/x.rcp"}, {"x.rcp", "x.rcp"}, {"B:C:/y", "C:/y"},
              {"/a:b/c", "/a:b/c"},           {"1:/x", "1:/x"},   {"z:", ""}};
  for (const row &r : rows) EXPECT_STREQ(name_conv(r.in), r.out) << r.in;
}

TEST(DosCalls, DirectorySearchReportsEveryUsableEntry) {
  temp_dir d;
  d.write("SONG.RCP", std::string(1234, 'x'));
  mkdir(d.file("sub").c_str(), 0755);
  d.write(std::string(30, 'L'), "long");       // longer than the record's 22 bytes
  d.write(std::string(22, 'k'), "fits");
  symlink(d.file("missing").c_str(), d.file("dangling").c_str());
  mkfifo(d.file("pipe").c_str(), 0644);

  // Folders have attribute 0x10 and regular files 0x21. The 30-character name, the dangling link
  // and the pipe are absent here because the search must pass over them, while a name of exactly
  // 22 characters still fits.
  std::map<std::string, listed> want = {{".", {0x10, 0}},         {"..", {0x10, 0}},
                                        {"sub", {0x10, 0}},       {"SONG.RCP", {0x21, 1234}},
                                        {std::string(22, 'k'), {0x21, 4}}};
  auto got = list(d.path);
  std::vector<std::string> order;
  for (const std::string &n : directory_order(d.path))
    if (want.count(n)) order.push_back(n);
  // This must stop the test on a mismatch, since the loop below indexes order by positions in got.
  // It also catches an entry that should not have been listed.
  ASSERT_EQ(got.size(), order.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].first, order[i]) << "directory order";
    EXPECT_EQ(got[i].second.atr, want[got[i].first].atr) << got[i].first;
    // The size is compared for regular files alone; for folders the attribute is enough.
    if (want[got[i].first].atr == 0x21) {
      EXPECT_EQ(got[i].second.size, want[got[i].first].size);
    }
  }

  filbuf r{};
  EXPECT_EQ(_dos_nfiles(&r), -3) << "after the last entry";
  EXPECT_EQ(_dos_nfiles(&r), -3) << "and every further call";
  EXPECT_EQ(_dos_files(&r, ("A:" + d.path + "/nosuch/*.*").c_str()), -3);
  EXPECT_EQ(_dos_nfiles(&r), -3);
}

// An entry that cannot be examined (here a link into a folder the user may
// not search: EACCES) is passed over; the listing goes on. Root may search
// every folder, so as root the listing runs in a child as nobody.
TEST(DosCalls, DirectorySearchPassesEntriesItCannotExamine) {
  temp_dir d;
  // The child running as another user must be able to pass through this folder to reach "list";
  // otherwise the search would fail for the wrong reason.
  chmod(d.path.c_str(), 0755);
  mkdir(d.file("locked").c_str(), 0700);
  d.write("locked/f", "x");
  mkdir(d.file("list").c_str(), 0755);
  for (const char *name : {"a.rcp", "b.rcp", "c.rcp", "d.rcp", "e.rcp"}) {
    d.write(std::string("list/") + name, "song");
    chmod(d.file(std::string("list/") + name).c_str(), 0644);
  }
  for (const char *name : {"l1", "l2", "l3"}) symlink(d.file("locked/f").c_str(), d.file(std::string("list/") + name).c_str());
  // ".", "..", and the five files; never the links.
  auto count = [&] {
    // The links alone start with 'l', so each one listed adds 100. The expected total is 7 and a
    // single leaked link gives 107. In the exit status, which keeps 8 bits, three links give 307 -
    // 256 = 51, still not 7.
    int n = 0;
    for (const auto &e : list(d.file("list"))) n += e.first[0] == 'l' ? 100 : 1;
    return n;
  };
  if (getuid() != 0) {
    // An ordinary user owns this folder, so its permissions must be taken away completely to block
    // the links. They are put back afterwards so that the folder can be entered and emptied again.
    chmod(d.file("locked").c_str(), 0);
    EXPECT_EQ(count(), 7);
    chmod(d.file("locked").c_str(), 0700);
    return;
  }
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group has to go first, because after setuid the process may no longer change it. These
    // changes cannot be undone, hence the child process; 99 reports that they failed and cannot be
    // mistaken for 7.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
    // _exit ends the child without running the exit handlers or flushing the output buffers
    // inherited from the parent.
    _exit(count());
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(DosCalls, TimeAndDateWords) {
  temp_dir d;
  d.write("F", "x");
  // A date word holds the year since 1900 modulo 128 from bit 9, the month counted from 0 from bit
  // 5, and the day below. 0xF891 is thus 124, 4 and 17: 17 May 2024. The year 2028 gives 128 and
  // wraps to 0. A time word holds hours from bit 11, minutes from bit 5 and seconds halved: 31 is
  // stored as 15 and reads back as 30.
  struct row {
    int year, mon, day, h, m, s;
    unsigned date, time;
    const char *dt, *tm;
  } rows[] = {
      {2024, 5, 17, 13, 45, 31, 0xF891, 0x6DAF, "24-05-17", "13:45:30"},
      {2028, 1, 2, 0, 0, 0, (0 << 9) | (0 << 5) | 2, 0, "00-01-02", "00:00:00"},
      {1999, 12, 31, 23, 59, 59, (99u << 9) | (11 << 5) | 31, (23u << 11) | (59 << 5) | 29, "99-12-31",
       "23:59:58"},
  };
  for (const row &r : rows) {
    time_t t = local(r.year, r.mon, r.day, r.h, r.m, r.s);
    timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, d.file("F").c_str(), times, 0), 0);
    filbuf rec{};
    // Entries come in directory order, so the search steps on past "." and ".." until it meets F
    // or runs out.
    int rc = _dos_files(&rec, (d.path + "/").c_str());
    while (rc == 0 && std::strcmp(rec.name, "F") != 0) rc = _dos_nfiles(&rec);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(rec.date, r.date) << r.year;
    EXPECT_EQ(rec.time, r.time) << r.year;
    EXPECT_STREQ(dtasc(rec.date), r.dt);
    EXPECT_STREQ(tmasc(rec.time), r.tm);
  }
}

TEST(DosCalls, CurrentDirectoryRenameDelete) {
  temp_dir d;
  char before[4096];
  ASSERT_TRUE(getcwd(before, sizeof before));
  _dos_chdir(("A:" + d.path).c_str());
  char buf[256];
  ASSERT_EQ(_dos_curdir(0, buf), 0);
  char real[4096];
  ASSERT_TRUE(realpath(d.path.c_str(), real));
  // _dos_curdir leaves out the leading slash, so it is added before comparing. realpath resolves
  // links in the temporary path, as the system does when it reports the current directory.
  EXPECT_EQ(std::string("/") + buf, real);
  EXPECT_EQ(_dos_curdrv(), 0);

  d.write("a.rcp", "1");
  // Both names may carry a drive prefix. The old one is relative and depends on the change of
  // directory above.
  _dos_rename("A:a.rcp", ("A:" + d.file("b.rcp")).c_str());
  EXPECT_EQ(access(d.file("b.rcp").c_str(), F_OK), 0);
  _dos_delete("A:b.rcp");
  EXPECT_NE(access(d.file("b.rcp").c_str(), F_OK), 0);
  _dos_delete("A:b.rcp");  // failures are quiet

  // A current directory longer than 255 bytes is refused, the buffer untouched.
  std::string deep = d.path;
  // Each level adds 51 bytes, 306 in all, which passes the 255-byte limit however short the
  // temporary path is.
  for (int i = 0; i < 6; ++i) {
    deep += "/" + std::string(50, 'd');
    mkdir(deep.c_str(), 0755);
  }
  _dos_chdir(deep.c_str());
  std::strcpy(buf, "unchanged");
  EXPECT_EQ(_dos_curdir(0, buf), -1);
  EXPECT_STREQ(buf, "unchanged");
  // The process is shared with the other tests, so it must go back to where it started.
  ASSERT_EQ(chdir(before), 0);
}

TEST(DosCalls, FunctionKeyTables) {
  u8 set[712];
  // 712 bytes are ten keys of 32 bytes, ten shifted keys of 32 and twelve editing keys of 6. Steps
  // of 7 give neighbouring entries different contents, so a copy from the wrong offset shows.
  for (int i = 0; i < 712; ++i) set[i] = static_cast<u8>(i * 7);
  _dos_fnckeyst(0, set);
  EXPECT_EQ(std::memcmp(fnc_func, set, 320), 0);
  EXPECT_EQ(std::memcmp(fnc_sfunc, set + 320, 320), 0);
  EXPECT_EQ(std::memcmp(fnc_key, set + 640, 72), 0);

  u8 entry[32];
  std::memset(entry, 0xEE, sizeof entry);
  // Modes 1 to 10 select plain keys, 11 to 20 shifted keys and 21 to 32 editing keys. Mode 12 is
  // therefore shifted entry 1, bytes 32 to 63, and mode 24 is editing entry 3, bytes 18 to 23.
  _dos_fnckeyst(12, entry);  // SHIFT+F2 only
  for (int i = 0; i < 320; ++i) EXPECT_EQ(fnc_sfunc[i], i >= 32 && i < 64 ? 0xEE : set[320 + i]) << i;
  EXPECT_EQ(std::memcmp(fnc_func, set, 320), 0);
  _dos_fnckeyst(24, entry);  // DEL only: entry 3 of the editing keys
  for (int i = 0; i < 72; ++i) EXPECT_EQ(fnc_key[i], i >= 18 && i < 24 ? 0xEE : set[640 + i]) << i;
  _dos_fnckeyst(3, entry);
  EXPECT_EQ(fnc_func[64], 0xEE);
  EXPECT_EQ(fnc_func[96], set[96]);
  // Mode 32 is the last editing key (bytes 66-71); modes past it change
  // nothing in any table.
  u8 mark[32];
  std::memset(mark, 0x77, sizeof mark);
  _dos_fnckeyst(32, mark);
  for (int i = 60; i < 72; ++i) EXPECT_EQ(fnc_key[i], i >= 66 ? 0x77 : set[640 + i]) << i;
  // The snapshot is taken after the valid changes above, so the loop detects any write made by the
  // out-of-range modes.
  u8 before[712];
  std::memcpy(before, fnc_func, 320);
  std::memcpy(before + 320, fnc_sfunc, 320);
  std::memcpy(before + 640, fnc_key, 72);
  for (int mode : {33, 34, 255, -1}) {
    std::memset(mark, 0x11 + mode, sizeof mark);
    _dos_fnckeyst(mode, mark);
    EXPECT_EQ(std::memcmp(fnc_func, before, 320), 0) << mode;
    EXPECT_EQ(std::memcmp(fnc_sfunc, before + 320, 320), 0) << mode;
    EXPECT_EQ(std::memcmp(fnc_key, before + 640, 72), 0) << mode;
  }

  u8 back[712];
  // Reading the keys back reports 0 but writes nothing, so the filler must survive in the whole
  // buffer.
  std::memset(back, 0x5A, sizeof back);
  EXPECT_EQ(_dos_fnckeygt(0, back), 0);
  for (u8 b : back) ASSERT_EQ(b, 0x5A);
}

TEST(DosCalls, Helpers) {
  char buf[16];
  std::memcpy(buf, "0123456789abcdef", 16);
  char want[16];
  std::memcpy(want, buf, 16);
  // Source and destination overlap by six bytes. Going through tmp gives the right result,
  // "01230123456789ef"; a plain forward copy would overwrite bytes 4 to 9 before reading them.
  char tmp[10];
  std::memcpy(tmp, want, 10);
  std::memcpy(want + 4, tmp, 10);
  memcpy_l(buf + 4, buf, 10);
  EXPECT_EQ(std::memcmp(buf, want, 16), 0);

  char num[4];
  // The result is the full length of "-12345", 6, although just three characters and the
  // terminator fit in the buffer.
  EXPECT_EQ(b_striS(num, sizeof num, -12345), 6);
  EXPECT_STREQ(num, "-12");
  // A block that holds what is written into it.
  auto *p = static_cast<char *>(_dos_malloc(100));
  ASSERT_NE(reinterpret_cast<std::uintptr_t>(p), DOS_NO_MEMORY);
  std::memset(p, 'q', 100);
  EXPECT_EQ(p[0] + p[99], 2 * 'q');
  std::free(p);

  u32 a = _iocs_ontime();
  usleep(30000);
  u32 b = _iocs_ontime();
  // Adding ONTIME_WRAP before subtracting keeps the unsigned difference right when the counter
  // restarts between the readings: from ONTIME_WRAP - 1 to 2 gives 3.
  u32 elapsed = (b + ONTIME_WRAP - a) % ONTIME_WRAP;
  EXPECT_GE(elapsed, 2u);
  EXPECT_LT(a, ONTIME_WRAP);
  // There is no mouse: the position variables keep what they held.
  int x = 5, y = 6;
  EXPECT_EQ(mspos(&x, &y), 0);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
}

}  // namespace
}  // namespace quil
