// quil2: the editor window. The command line goes to the core: quil2 song.rcp
// starts on that song.
#include <cstring>

#include "common/cli.h"
#include "host/qt_app.h"

namespace {

const char usage[] = "usage: quil2 [options] [song]\n";
const char help[] =
    "The RCP/R36 sequence editor in a window. A song name without an extension\n"
    "is completed with .MDF, .R36 or .RCP.\n"
    "  -M<KB>     largest track, 32-256 (default 64)\n"
    "  -U<KB>     track area, 64-9216\n"
    "  -W<KB>     recording buffer\n"
    "  -F<file>   definition (module configuration) file\n"
    "  -B<n>      PCM card of the CM-64, 0-16\n"
    "  -D<dir>    song folder\n"
    "  -R         play from a point through the driver's function\n"
    "  -P         the panel display as the default play command\n"
    "  -L         take the song from the driver work area at start\n"
    "  -S         do not copy the song into the driver work area at the end\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "The environment variables RCP_DIR, PRT_DIR, RC_PATH and QUIL2 (further option\n"
    "words) are read at start-up. Without a display the editor says so and exits\n"
    "with status 1.\n";

}  // namespace

int main(int argc, char **argv) {
  // Must come before the loop, since info_option and the message functions use the name and texts
  // given here.
  quil::cli::begin("quil2", usage, help);
  // Looks at each argument wherever it stands, before the window code is entered: "quil2 song.rcp
  // --help" prints the help and exits with 0, and the song is not opened.
  for (int i = 1; i < argc; ++i)
    if (quil::cli::info_option(argv[i])) return 0;
  // The arguments go on unaltered, so the options in the help text are not checked here. The
  // result is the exit status.
  return quil::qt_app_main(argc, argv);
}
