// rcptomid: converts RCP and R36 songs into Standard MIDI Files (format 1).
#include <cstdio>
#include <cstdlib>

#include "common/batch.h"
#include "common/cli.h"
#include "midi/smf_export.h"

namespace {

const char usage[] =
    "usage: rcptomid IN OUT\n"
    "       rcptomid -d DIR IN...\n";
const char help[] =
    "Converts an RCP (18-track) or R36 (36-track) song into a Standard MIDI File\n"
    "(format 1). IN or OUT may be - for standard input or output. With -d each\n"
    "input is written into DIR under its own name with the extension .mid; a file\n"
    "that fails is reported and the others go on.\n"
    "  -d DIR     write the outputs into DIR\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Exit status: 0 when every file was converted, 1 when any failed, 2 for a\n"
    "usage error.\n";

// Called through batch_main. On success it returns 0 with the block, its size and the extension
// set; on failure it returns -1 and sets *why, leaving *out_size and *ext untouched.
int convert(const quil::u8 *in, int size, quil::u8 **out, int *out_size, const char **ext,
            const char **why) {
  // The reason goes into the program's own message, not to standard error.
  std::FILE *quiet = std::fopen("/dev/null", "w");
  // quiet is null if the open fails, which is why the fclose below is guarded.
  quil::rcpconv_log = quiet;
  int n = quil::rcpconv(in, size, out);
  // Reset before the close, so that the global does not keep pointing at a closed stream.
  quil::rcpconv_log = nullptr;
  if (quiet) std::fclose(quiet);
  // n is a length or, when negative, the error code that rcpconv_reason turns into words.
  if (n < 0) {
    *why = quil::rcpconv_reason(n);
    return -1;
  }
  *out_size = n;
  *ext = ".mid";
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  quil::cli::begin("rcptomid", usage, help);
  return quil::cli::batch_main(argc, argv, {0x7FFFFFFF, convert});
}
