// mkdfb IN.def OUT.dfb: reads a text definition file as the editor reads it
// and writes the same definitions as a binary definition file.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/config_tables.h"
#include "core/settings.h"
#include "files/config.h"
#include "files/def_binary.h"

namespace {

int fail(const char *name, const char *why) {
  std::fprintf(stderr, "mkdfb: %s: %s\n", name, why);
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkdfb IN.def OUT.dfb\n");
    return 2;
  }
  const char *in = argv[1], *out = argv[2];
  if (quil::is_dfb_name(in)) return fail(in, "already a binary definition file");
  if (std::strlen(in) >= quil::PATH_SIZE || std::strlen(out) >= quil::PATH_SIZE) return fail(in, "name too long");
  // Only the file named is read: the text reader's fallback to the data
  // folder would otherwise look for it elsewhere.
  std::FILE *f = std::fopen(in, "rb");
  if (!f) return fail(in, std::strerror(errno));
  std::fclose(f);

  quil::work_size = 65536;
  quil::dat = static_cast<quil::u8 *>(std::calloc(1, static_cast<std::size_t>(quil::work_size)));
  if (!quil::dat) return fail(in, "out of memory");
  quil::definit();
  quil::dfb_choices c;
  if (quil::def_text_read(in, c) != 0) return fail(in, "cannot be read");
  if (quil::def_bsave(out, c) != 0) return fail(out, quil::def_bsave_problem());
  return 0;
}
