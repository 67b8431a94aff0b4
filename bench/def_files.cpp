// Loading a large definition file (75 parts of 128 named tones, 9600 tone
// names) in its text form and in its binary form.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/host_api.h"
#include "core/config_tables.h"
#include "core/settings.h"
#include "files/config.h"
#include "files/def_binary.h"

using namespace quil;

namespace {

void quiet(const char *, std::size_t) {}

std::string dir;

// Runs at program exit. dir is defined before at_end and so destroyed after it, which keeps the
// paths valid here. The files go first because rmdir only removes an empty directory; an empty dir
// means setup() never made one.
struct cleanup {
  ~cleanup() {
    if (dir.empty()) return;
    std::remove((dir + "/big.def").c_str());
    std::remove((dir + "/big.dfb").c_str());
    rmdir(dir.c_str());
  }
} at_end;

void setup() {
  static bool once = false;
  // Both benchmarks come through here, and the library may call each more than once; a second pass
  // would leak the work area and lose the name of the first directory.
  if (once) return;
  once = true;
  host.terminal_out = quiet;
  work_size = 65536;
  dat = static_cast<u8 *>(std::calloc(1, static_cast<std::size_t>(work_size)));
  // mkdtemp replaces the X's in place, so this has to be a writable array.
  char tmpl[] = "/tmp/bench-def-XXXXXX";
  dir = mkdtemp(tmpl);
  std::snprintf(s_quil_default_path, PATH_SIZE, "%s", dir.c_str());
  std::FILE *f = std::fopen((dir + "/big.def").c_str(), "wb");
  for (int p = 5; p < 80; ++p) {
    std::fprintf(f, "#PART=%d,Part %d,P%d,0\n", p, p, p);
    for (int t = 0; t < 128; ++t) std::fprintf(f, "Tone %d-%d%s", p, t, t % 8 == 7 ? "\n" : ",");
  }
  std::fclose(f);
  definit();
  dfb_choices c;
  // The binary file is saved from what was just read from the text file, with the same c, so both
  // benchmarks load the same definitions.
  def_text_read((dir + "/big.def").c_str(), c);
  def_bsave((dir + "/big.dfb").c_str(), c);
}

void load(benchmark::State &state, const char *name) {
  setup();
  std::string path = dir + "/" + name;
  for (auto _ : state) {
    // This is inside the timed loop, so both results include its cost.
    definit();
    benchmark::DoNotOptimize(defload(path.c_str(), 2));
  }
}

void BM_DefText(benchmark::State &state) { load(state, "big.def"); }
void BM_DefBinary(benchmark::State &state) { load(state, "big.dfb"); }

}  // namespace

BENCHMARK(BM_DefText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DefBinary)->Unit(benchmark::kMicrosecond);
