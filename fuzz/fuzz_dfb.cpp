// Fuzz target of the binary definition file reader, read as from the main
// menu (a refused file returns instead of ending the program). Bit 0 of the
// first byte chooses the file: the rest of the input as it is, or a fixed
// block with a valid identification whose counts (P, E, S) are the next six
// input bytes, whose other bytes repeat the input, followed by the input as
// the part and tone-name records. The second form reaches the records without
// a seed as long as the fixed block.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "console/host_api.h"
#include "core/config_tables.h"
#include "core/settings.h"
#include "core/work_area.h"
#include "files/config.h"
#include "files/def_binary.h"

namespace {

char s_name[64];
quil::rcd_header s_area;  // only the module fields of the work area are touched

void quiet(const char *, std::size_t) {}

// Removes the run's file when the fuzzer ends.
struct cleanup {
  ~cleanup() {
    if (s_name[0]) std::remove(s_name);
  }
} at_end;

void setup() {
  quil::host.terminal_out = quiet;
  quil::rcd = &s_area;  // a plain header instead of rcd_check and its signal handlers
  std::snprintf(quil::s_quil_default_path, quil::PATH_SIZE, "/nonexistent");
  std::snprintf(s_name, sizeof s_name, "/tmp/fuzz_dfb_%d.dfb", static_cast<int>(getpid()));
}

std::vector<std::uint8_t> build(const std::uint8_t *data, std::size_t size) {
  if (data[0] & 1) return {data + 1, data + size};
  std::vector<std::uint8_t> f(quil::dfb::FIXED, 0);
  const std::uint8_t *rest = data + 1;
  std::size_t n = size - 1;
  std::size_t counts = n < 6 ? n : 6;
  const std::uint8_t *body = rest + counts;
  std::size_t body_len = n - counts;
  if (body_len > 0)
    for (int i = quil::dfb::ID_LEN; i < quil::dfb::PARTS_COUNT; ++i) f[i] = body[i % body_len];
  std::memcpy(f.data(), quil::dfb_id, quil::dfb::ID_LEN);
  std::memcpy(f.data() + quil::dfb::PARTS_COUNT, rest, counts);
  f.insert(f.end(), body, body + body_len);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static bool ready = (setup(), true);
  (void)ready;
  if (size == 0) return 0;
  std::vector<std::uint8_t> file = build(data, size);
  std::FILE *f = std::fopen(s_name, "wb");
  if (!f) return 0;
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);

  using namespace quil;
  definit();
  char name[PATH_SIZE];
  std::snprintf(name, sizeof name, "%s", s_name);
  def_bload(name, 1);
  // Every lookup stays inside the tables, whatever the file held.
  for (int n = 0; n < PARTS * 128; n += 37) (void)tim_names(n);
  for (int i = 0; i < PARTS; ++i) {
    if (!std::memchr(tim_head[i], 0, sizeof tim_head[i]) || !std::memchr(tim_sym[i], 0, sizeof tim_sym[i]))
      __builtin_trap();
  }
  if (!std::memchr(module, 0, sizeof module)) __builtin_trap();
  for (int n = 1; n <= 16; ++n)
    if (!std::memchr(card_name[n], 0, sizeof card_name[n])) __builtin_trap();
  mdlflag |= 1;
  asin_init();
  asin_change();
  rhinit();
  user_exc_init();
  return 0;
}
