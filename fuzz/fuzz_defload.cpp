// Fuzz target of the configuration and definition file reader. The first
// byte chooses the kind of file (configuration or definition); the rest is
// the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/config_tables.h"
#include "core/settings.h"
#include "core/work_area.h"
#include "files/config.h"

namespace {

char s_name[64];
quil::rcd_header s_area;  // only the module fields of the work area are touched

// Removes the run's file when the fuzzer ends.
void remove_file() { std::remove(s_name); }

void setup() {
  // A plain header instead of rcd_check, which would take over the signals
  // libFuzzer relies on.
  quil::rcd = &s_area;
  quil::work_size = 4096;  // small blocks, so that lines span block ends
  quil::dat = static_cast<quil::u8 *>(std::calloc(1, static_cast<std::size_t>(quil::work_size)));
  std::snprintf(quil::s_quil_default_path, quil::PATH_SIZE, "/nonexistent");
  // The file goes into memory where the system has it: each input is
  // written and read back through it.
  const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::snprintf(s_name, sizeof s_name, "%s/fuzz_defload_%d.def", dir, static_cast<int>(getpid()));
  std::atexit(remove_file);
  quil::cnfinit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static bool ready = (setup(), true);
  (void)ready;
  if (size == 0) return 0;
  std::FILE *f = std::fopen(s_name, "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);

  using namespace quil;
  definit();
  def_path[0] = def_file[0] = fon_path[0] = hlp_path[0] = prt_path[0] = trk_path[0] = 0;
  defload(s_name, (data[0] & 1) ? 2 : 0);
  // Every lookup stays inside the tables, whatever the file held.
  for (int n = 0; n < PARTS * 128; n += 37) (void)tim_names(n);
  mdlflag |= 1;
  asin_init();
  asin_change();
  rhinit();
  user_exc_init();
  stgt_init();
  return 0;
}
