// midtorcp: converts Standard MIDI Files (format 0 or 1) into RCP or R36
// songs, 18 or 36 tracks as the file needs.
#include <cstdlib>

#include "common/batch.h"
#include "common/cli.h"
#include "midi/smf_import.h"

namespace {

const char usage[] =
    "usage: midtorcp IN.mid OUT\n"
    "       midtorcp -d DIR IN.mid...\n";
const char help[] =
    "Converts a Standard MIDI File (format 0 or 1) into an RCP song of 18 tracks,\n"
    "or an R36 song of 36 tracks when the file has more than 18. IN or OUT may be\n"
    "- for standard input or output. With -d each input is written into DIR under\n"
    "its own name with the extension .rcp or .r36; a file that fails is reported\n"
    "and the others go on.\n"
    "  -d DIR     write the outputs into DIR\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Exit status: 0 when every file was converted, 1 when any failed, 2 for a\n"
    "usage error.\n";

// Byte of the song header that holds the track count (36 for an R36 song).
constexpr int TRACK_COUNT_AT = 0x1E6;

int convert(const quil::u8 *in, int size, quil::u8 **out, int *out_size, const char **ext,
            const char **why) {
  auto *image = static_cast<quil::u8 *>(std::malloc(quil::RCP_IMAGE_SIZE));
  if (!image) {
    *why = "out of memory";
    return -1;
  }
  // The reasons go to the program's own message, not to standard error.
  std::FILE *quiet = std::fopen("/dev/null", "w");
  quil::itor_log = quiet;
  int n = quil::itor(in, size, image);
  quil::itor_log = nullptr;
  if (quiet) std::fclose(quiet);
  if (n <= 0) {
    std::free(image);
    *why = quil::itor_error();
    return -1;
  }
  *out = image;
  *out_size = n;
  *ext = image[TRACK_COUNT_AT] == 36 ? ".r36" : ".rcp";
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  quil::cli::begin("midtorcp", usage, help);
  return quil::cli::batch_main(argc, argv, {0x7FFFFFFE, convert});
}
