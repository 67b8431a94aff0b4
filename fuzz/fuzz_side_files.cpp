// Arbitrary bytes read as every kind of side file, each both as given and
// behind its identification text: track, part, rhythm assignment, user
// exclusive set and single message, CM6 and GSD files. A track that loads is
// listed as text, saved and loaded again; a part that loads is inserted into
// the track as the editor inserts it. No input may crash, hang, read out
// of bounds or leave the track area broken.
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/host_api.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "support/fuzz_core.h"
#include "editor/part_text.h"
#include "editor/track_editor.h"
#include "files/side_files.h"

using namespace quil;

namespace {

std::string dir;

const char *const names[] = {"in", "out", "out.txt"};

struct cleanup {
  ~cleanup() {
    if (dir.empty()) return;
    for (const char *n : names) std::remove((dir + "/" + n).c_str());
    rmdir(dir.c_str());
  }
} at_end;

void setup() {
  fuzz::work_area();
  fuzz::song_store(4, true);
  // In memory where the system has it: every save syncs its file.
  char shm[] = "/dev/shm/fuzz-side-XXXXXX", tmp[] = "/tmp/fuzz-side-XXXXXX";
  const char *d = mkdtemp(shm);
  dir = d ? d : mkdtemp(tmp);
}

void check() {
  long sum = 0;
  for (int t = 0; t < TRACKS; ++t) {
    if (tr_len[t] < 4 || tr_len[t] % 4 || tr_len[t] > tr_alc[t] || tr_alc[t] > TRACK_SIZE) __builtin_trap();
    if (t > 0 && trk[t] != trk[t - 1] + tr_alc[t - 1]) __builtin_trap();
    if (trk[t][tr_len[t] - 4] != 0xFE) __builtin_trap();
    sum += tr_alc[t];
  }
  if (sum + buff_free != buff_size) __builtin_trap();
}

std::string path(const char *name) { return dir + "/" + name; }

void put(const std::string &prefix, const std::uint8_t *data, std::size_t size) {
  if (std::FILE *f = std::fopen(path("in").c_str(), "wb")) {
    std::fwrite(prefix.data(), 1, prefix.size(), f);
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

std::string ident(const char *text, std::size_t field) {
  std::string s(text);
  s.resize(field - 1, ' ');
  return s + "\x1A";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static bool ready = false;
  if (!ready) {
    setup();
    ready = true;
  }
  dinit();
  const std::string in = path("in");
  for (int withid = 0; withid < 2; ++withid) {
    put(withid ? ident("QuilV2.0TRACK\r\n", 16) : "", data, size);
    track = size ? data[0] % TRACKS : 0;
    if (trk_load(in.c_str()) == 0) {
      check();
      part_text_save(path("out.txt").c_str(), 0, tr_len[track]);
      if (trk_save(path("out").c_str()) == 0 && trk_load(path("out").c_str()) != 0) __builtin_trap();
    }
    check();

    put(withid ? "RCPPR" : "", data, size);
    int n = part_load(in.c_str());
    if (n > PART_MAX || (n > 0 && n % 4)) __builtin_trap();
    if (n >= 0 && part_save(path("out").c_str(), n) == 0 && part_load(path("out").c_str()) != n) __builtin_trap();
    if (n > 0) {
      // Inserted as the track editor does, its references checked.
      int pos = size > 1 ? (data[1] % (tr_len[track] / 4)) * 4 : 0;
      if (ed_insert(pos, part_buf, n) == 0) same_check(pos, n);
      check();
    }

    put(withid ? ident("QuilV2.0R_ASS\r\n", 16) : "", data, size);
    ras_load(in.c_str());
    put(withid ? ident("RED-IZ98 USER EXCLUSIVE\r\n", 26) : "", data, size);
    rex_load(in.c_str(), -1);
    put(withid ? ident("QuilV2.0U_EXC\r\n", 16) : "", data, size);
    rex_load(in.c_str(), size ? data[0] % 8 : 0);
  }
  put("", data, size);
  timload(in.c_str());
  gsdload(in.c_str());
  return 0;
}
