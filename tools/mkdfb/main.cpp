// mkdfb IN.def OUT.dfb: reads a text definition file as the editor reads it
// and writes the same definitions as a binary definition file.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/cli.h"
#include "core/config_tables.h"
#include "core/settings.h"
#include "files/config.h"
#include "files/def_binary.h"

namespace {

const char usage[] = "usage: mkdfb IN.def OUT.dfb\n";
const char help[] =
    "Compiles a text definition file into the binary form (.dfb) the editor\n"
    "reads with the same result. Values the binary form cannot hold are refused.\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Exit status: 0 when the file was written, 1 when it failed, 2 for a usage\n"
    "error.\n";

int fail(const char *name, const char *why) { return quil::cli::error("%s: %s", name, why); }

}  // namespace

int main(int argc, char **argv) {
  quil::cli::begin("mkdfb", usage, help);
  if (argc == 2 && quil::cli::info_option(argv[1])) return 0;
  if (argc != 3) return quil::cli::usage_error("give one input and one output");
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
