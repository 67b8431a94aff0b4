// Loading and saving a full 36-track song with every track at the track size
// limit, for the default track size (64 KB) and the largest (256 KB);
// counted in bytes of song file per second.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/host_api.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "files/song_file.h"

using namespace quil;

namespace {

void quiet(const char *, std::size_t) {}

std::string dir;

// Removes the benchmark's files when the program ends.
struct cleanup {
  ~cleanup() {
    if (dir.empty()) return;
    std::remove((dir + "/save.R36").c_str());
    std::remove((dir + "/load.R36").c_str());
    rmdir(dir.c_str());
  }
} at_end;

// Sets up the song store for a track size in KB (as start-up would with -M).
void setup(int kb) {
  static bool once = false;
  if (!once) {
    host.terminal_out = quiet;
    rcd_check();
    char tmpl[] = "/tmp/bench-song-XXXXXX";
    dir = mkdtemp(tmpl);
    once = true;
  }
  std::free(trk[0]);
  TRACK_SIZE = kb * 1024 - 48;
  buff_size = 36 * TRACK_SIZE < 9437184 ? 36 * TRACK_SIZE : 9437184;
  buff_max = buff_size;
  trk[0] = static_cast<u8 *>(std::calloc(1, static_cast<std::size_t>(buff_size)));
  dinit();
}

// Fills every track to its limit with measures of notes, controllers and a
// comment, then a measure end and the end event.
void fill_song() {
  std::strcpy(mtitle, "Full song");
  for (int t = 0; t < TRACKS; ++t) {
    int room = TRACK_SIZE < buff_free + tr_alc[t] ? TRACK_SIZE : buff_free + tr_alc[t];
    room &= ~3;
    if (size_change(t, room) != 0) return;
    u8 *p = trk[t];
    int n = 0;
    for (int i = 0; n + 8 <= room; ++i, n += 4) {
      u8 *e = p + n;
      switch (i % 16) {
        case 15: e[0] = 0xFD, e[1] = 1, e[2] = e[3] = 0; break;
        case 7: e[0] = 0xEB, e[1] = 0, e[2] = 11, e[3] = static_cast<u8>(i % 128); break;
        default: e[0] = static_cast<u8>(36 + (t + i) % 60), e[1] = 12, e[2] = 10, e[3] = 100; break;
      }
    }
    std::memset(p + n, 0xFE, 4);
    tr_len[t] = n + 4;
    std::snprintf(trkmemo[t], sizeof trkmemo[t], "track %d", t + 1);
  }
}

void BM_save(benchmark::State &state) {
  setup(static_cast<int>(state.range(0)));
  fill_song();
  std::string path = dir + "/save.R36";
  long bytes = 0;
  for (auto _ : state) {
    if (dsave(path.c_str()) != 0) state.SkipWithError("save failed");
    bytes += 1414;
    for (int t = 0; t < TRACKS; ++t) bytes += 44 + tr_len[t];
  }
  state.SetBytesProcessed(bytes);
}

void BM_load(benchmark::State &state) {
  setup(static_cast<int>(state.range(0)));
  fill_song();
  std::string path = dir + "/load.R36";
  if (dsave(path.c_str()) != 0) state.SkipWithError("save failed");
  long bytes = 0;
  for (auto _ : state) {
    if (dload(path.c_str(), 0) != 0) state.SkipWithError("load failed");
    bytes += 1414;
    for (int t = 0; t < TRACKS; ++t) bytes += 44 + tr_len[t];
  }
  state.SetBytesProcessed(bytes);
}

BENCHMARK(BM_load)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_save)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
