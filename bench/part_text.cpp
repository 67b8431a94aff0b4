// Listing a whole track as text (the track editor's text save), for a track
// of the default size (64 KB) and the largest (256 KB); counted in events
// listed per second. Every line's measure and step numbers are found from
// the track's start, so the cost grows with the track's length squared.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/layer_hooks.h"
#include "console/host_api.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "editor/part_text.h"

using namespace quil;

namespace {

void quiet(const char *, std::size_t) {}

std::string dir;

struct cleanup {
  ~cleanup() {
    if (dir.empty()) return;
    std::remove((dir + "/part.TXT").c_str());
    rmdir(dir.c_str());
  }
} at_end;

// Track 0 filled to the size limit of a track size in KB: measures of four
// notes, a controller and a measure end.
void setup(int kb) {
  static bool once = false;
  if (!once) {
    host.terminal_out = quiet;
    install_layer_hooks();
    rcd_check();
    char tmpl[] = "/tmp/bench-text-XXXXXX";
    dir = mkdtemp(tmpl);
    once = true;
  }
  std::free(trk[0]);
  TRACK_SIZE = kb * 1024 - 48;
  buff_size = 36 * TRACK_SIZE < 9437184 ? 36 * TRACK_SIZE : 9437184;
  buff_max = buff_size;
  trk[0] = static_cast<u8 *>(std::calloc(1, static_cast<std::size_t>(buff_size)));
  dinit();
  track = 0;
  size_change(0, TRACK_SIZE);
  int n = TRACK_SIZE / 4 - 1;
  for (int i = 0; i < n; ++i) {
    u8 *e = trk[0] + 4 * i;
    int k = i % 6;
    const u8 note[4] = {static_cast<u8>(60 + k), 12, 10, 100}, ctrl[4] = {0xEB, 0, 7, 100}, end[4] = {0xFD, 1, 0, 0};
    std::memcpy(e, k < 4 ? note : k == 4 ? ctrl : end, 4);
  }
  std::memset(trk[0] + 4 * n, 0xFE, 4);
  tr_len[0] = 4 * (n + 1);
}

void BM_part_text_save(benchmark::State &state) {
  setup(static_cast<int>(state.range(0)));
  std::string path = dir + "/part.TXT";
  for (auto _ : state) benchmark::DoNotOptimize(part_text_save(path.c_str(), 0, tr_len[0]));
  state.SetItemsProcessed(state.iterations() * (tr_len[0] / 4 - 1));
}
BENCHMARK(BM_part_text_save)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
