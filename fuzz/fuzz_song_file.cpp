// Arbitrary bytes loaded as a song file: read from a real file in mode 0,
// saved and read back, then read from memory in mode 1 over that song. No
// input may crash, hang, read out of bounds or leave the track area broken.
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
#include "files/song_file.h"
#include "files/song_image.h"

using namespace quil;

namespace {

std::string dir;

// Removes the run's files when the fuzzer ends.
struct cleanup {
  ~cleanup() {
    if (dir.empty()) return;
    std::remove((dir + "/in.R36").c_str());
    std::remove((dir + "/out.R36").c_str());
    rmdir(dir.c_str());
  }
} at_end;

void setup() {
  fuzz::work_area();
  fuzz::song_store(4, true);
  // In memory where the system has it: every save syncs its file, which on
  // a disk costs more than the whole load.
  char shm[] = "/dev/shm/fuzz-song-XXXXXX";
  char tmp[] = "/tmp/fuzz-song-XXXXXX";
  const char *d = mkdtemp(shm);
  if (!d) d = mkdtemp(tmp);
  dir = d ? d : "/tmp";
}

// The track area's layout must hold after every load.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static bool ready = false;
  if (!ready) {
    setup();
    ready = true;
  }
  dinit();
  std::string in = dir + "/in.R36", out = dir + "/out.R36";
  if (std::FILE *f = std::fopen(in.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  if (dload(in.c_str(), 0) == 0) {
    check();
    if (dsave(out.c_str()) == 0) {
      if (dload(out.c_str(), 0) != 0) __builtin_trap();  // a saved song always loads
      check();
    }
  }
  load_song_image(data, static_cast<long>(size), 1);
  check();
  return 0;
}
