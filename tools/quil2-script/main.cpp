// quil2-script: the editor core with a scripted headless host, for tests and
// automation. Commands come from standard input (or --script=FILE), one a
// line; the arguments after quil2-script's own options go to the core.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "host/script_host.h"
#include "host/script_keys.h"

namespace {

// The last lines of this text introduce the key names but do not list them. Under --help the list
// from script_key_help follows directly, and then statuses, so text added at the end here would
// come between that heading and its list.
const char usage[] =
    "usage: quil2-script [--script=FILE] [--help] [--version] [--] [editor options] [song]\n"
    "commands, one a line:\n"
    "  key K...     X68000 keys, each a key name (below), a printable character or a\n"
    "               code such as 0x1E61, after any modifier prefixes (SHIFT+CTRL+x);\n"
    "               a modifier name alone is pressed and released\n"
    "  type TEXT    the characters of TEXT as typed\n"
    "  idle         wait until the core waits for a key (fails after 10 s); after\n"
    "               midiin, first until the core has read those bytes\n"
    "  screen       the screen as text, then ----\n"
    "  reversed     one line: \"reversed:\" and \" row:first-last\" for each stretch\n"
    "               of cells shown reversed (rows, columns from 0, inclusive)\n"
    "  png PATH     the screen as a PNG image\n"
    "  file [PATH]  answer the next file dialog (no PATH: cancel)\n"
    "  line TEXT    answer the next line input; escape: leave it with ESC\n"
    "  midi         the MIDI messages delivered since the last midi, in time order:\n"
    "               port (0 A, 1 B), microseconds since the start, bytes in hex; a\n"
    "               message is delivered when its time comes, and a stop or\n"
    "               \"Silence all sound\" drops every message whose time has not come\n"
    "  midiin B...  bytes in hex (midiin 90 3c 64) that arrive now on port A's MIDI\n"
    "               input device, where recording, step input and the monitors\n"
    "               read them\n"
    "  drop PATH    PATH dropped onto the window (the main menu loads it as LOAD\n"
    "               does); waits until the editor takes drops\n"
    "  sleep MS\n"
    "key names (case ignored) and their X68000 key numbers in hex; ENTER is the\n"
    "keypad's, RUP and RDOWN are the configuration file's names:\n";

// Separate from usage because the key list is printed between the two.
const char statuses[] =
    "exit status: the editor's own when it ends, 0 when it waits for a key after\n"
    "the script, 1 when a command fails, 2 for a usage error\n";

}  // namespace

int main(int argc, char **argv) {
  std::FILE *in = stdin;
  int i = 1;
  // Only the leading words that start with "--" are taken here. The first other word ends the
  // loop, and it and everything after it go to the core. With "--script=a.txt -R song --help" the
  // loop stops at -R, so --help reaches the core and prints nothing here.
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    // The "--" itself is stepped over and not passed on, so a word after it may start with "--"
    // and still reach the core.
    if (std::strcmp(argv[i], "--") == 0) {
      ++i;
      break;
    }
    // 9 is the length of "--script=", so argv[i] + 9 is the path itself.
    if (std::strncmp(argv[i], "--script=", 9) == 0) {
      in = std::fopen(argv[i] + 9, "r");
      if (!in) {
        std::fprintf(stderr, "quil2-script: cannot open %s\n", argv[i] + 9);
        return 2;
      }
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("quil2-script (Quil2) %s\n", QUIL_VERSION);
      return 0;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(usage, stdout);
      std::fputs(quil::script_key_help(2).c_str(), stdout);
      std::fputs(statuses, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "quil2-script: unknown option %s\n%s", argv[i], usage);
      return 2;
    }
  }
  // The core sees the editor's own name, in this program's folder, so that
  // it finds the same configuration files as quil2.
  std::string self = argv[0];
  // With argv[0] "/opt/q/quil2-script" the last slash is at 6, the folder kept is "/opt/q/" and
  // the name becomes "/opt/q/quil2". Without a slash it is plain "quil2".
  std::size_t slash = self.rfind('/');
  std::string name = (slash == std::string::npos ? "" : self.substr(0, slash + 1)) + "quil2";
  // Holds borrowed pointers: the first into name's own buffer, the others into argv. name must
  // therefore stay alive and unchanged until script_host_run returns.
  std::vector<char *> core_argv;
  core_argv.push_back(name.data());
  for (; i < argc; ++i) core_argv.push_back(argv[i]);
  // An argument vector ends with a null pointer that the count leaves out, hence size() - 1 below.
  // For one song the vector is name, song, null: size 3, count 2.
  core_argv.push_back(nullptr);
  return quil::script_host_run(quil::quil2_main, static_cast<int>(core_argv.size()) - 1, core_argv.data(), in);
}
