// rcptowav: renders an RCP or R36 song through the player's song time into
// the built-in synthesizers, offline and faster than real time.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/cli.h"
#include "host/synth_wav.h"
#include "midi/player.h"

namespace {

// 64 << 20 is 67108864 bytes; read_input refuses a longer input with EFBIG.
constexpr long MAX_INPUT = 64L << 20;
// One second in nanoseconds, added to the time of the last event when the file is closed.
constexpr quil::u64 TAIL_NS = 1000000000ULL;  // room for the last notes to fade

const char usage[] = "usage: rcptowav IN OUT.wav\n";
const char help[] =
    "Renders an RCP or R36 song through the built-in synthesizer (General MIDI\n"
    "with the GS banks) into a 16-bit stereo WAV file at 44100 Hz, faster than\n"
    "real time. IN or OUT may be - for standard input or output.\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Exit status: 0 when the file was written, 1 when it failed, 2 for a usage\n"
    "error.\n";

// What send needs besides the bytes. main sets port and at before each event; failed is set by
// send and not cleared again, which ends the event loop.
struct render {
  quil::synth_wav *w;
  int port;
  quil::u64 at;
  int failed;
};

// Callback of player_wire_form; v is the render. Only the lowest bit of the port is used, so the
// synthesizer gets 0 or 1. Everything sent for one event carries the same time.
void send(const quil::u8 *bytes, int len, void *v) {
  auto *r = static_cast<render *>(v);
  if (quil::synth_wav_send(r->w, r->port & 1, bytes, len, r->at) != 0) r->failed = 1;
}

// A WAV file is finished by rewriting its header: for standard output it is
// rendered into a private folder first and copied out whole.
struct stdout_file {
  // path stays empty until make has created the folder; the destructor takes that as nothing to
  // remove.
  std::string dir, path;
  bool make() {
    const char *t = std::getenv("TMPDIR");
    dir = std::string(t && *t ? t : "/tmp") + "/rcptowav-XXXXXX";
    // mkdtemp replaces the XXXXXX in dir's own buffer, so path must be built after it.
    if (!mkdtemp(dir.data())) return false;
    path = dir + "/out.wav";
    return true;
  }
  bool copy_out() {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    bool ok = true;
    // Ends at a short write or when fread returns 0, which can mean the end or a read error;
    // ferror below tells them apart.
    for (std::size_t n; ok && (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
      ok = std::fwrite(buf, 1, n, stdout) == n;
    ok = !std::ferror(f) && std::fflush(stdout) == 0 && ok;
    std::fclose(f);
    return ok;
  }
  // The file goes first, because rmdir removes only an empty folder.
  ~stdout_file() {
    if (path.empty()) return;
    unlink(path.c_str());
    rmdir(dir.c_str());
  }
};

}  // namespace

int main(int argc, char **argv) {
  namespace cli = quil::cli;
  cli::begin("rcptowav", usage, help);
  const char *names[2];
  int n = 0;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const char *a = argv[i];
    // A lone "-" fails the a[1] test and so counts as a name, standard input or output.
    if (options && a[0] == '-' && a[1]) {
      if (std::strcmp(a, "--") == 0) {
        options = false;
        continue;
      }
      if (cli::info_option(a)) return cli::EXIT_OK;
      return cli::usage_error("unknown option %s", a);
    }
    if (n == 2) return cli::usage_error("give one input and one output");
    names[n++] = a;
  }
  if (n != 2) return cli::usage_error("give one input and one output");
  const char *in = names[0], *out = names[1];

  int size = 0;
  quil::u8 *image = cli::read_input(in, MAX_INPUT, &size);
  if (!image) return cli::error("cannot read %s: %s", in, std::strerror(errno));
  int r = quil::rcpplayer_init(image, size);
  std::free(image);
  if (r != 0)
    return cli::error("cannot convert %s: %s", in,
                      r == 1 ? "unsupported time base or tempo" : "not an RCP or R36 song");
  // Lives until main returns, so each return below removes the temporary file, and target may
  // point into its path.
  stdout_file piped;
  const char *target = out;
  if (cli::is_stdio(out)) {
    if (!piped.make()) return cli::error("cannot write standard output: %s", std::strerror(errno));
    target = piped.path.c_str();
  }
  render rd{quil::synth_wav_open(target, 44100), 0, 0, 0};
  if (!rd.w) return cli::error("cannot create %s: %s", out, std::strerror(errno));
  long long step = 0;
  const quil::u8 *b = nullptr;
  int len = 0, port = 0;
  quil::u64 last = 0;
  while (!rd.failed && quil::rcpplayer_next_midi_event(&step, &b, &len, &port)) {
    // 0xFF opens a meta event in a MIDI file. Skipping comes before last is set, so a trailing one
    // does not lengthen the output.
    if (len <= 0 || b[0] == 0xFF) continue;
    rd.port = port;
    // Microseconds to nanoseconds: 2500.5 becomes 2500500.
    rd.at = static_cast<quil::u64>(quil::rcpplayer_step_to_microseconds(step) * 1000.0);
    last = rd.at;
    quil::player_wire_form(b, len, send, &rd);
  }
  // The close stands first in the condition so that it also runs after a failed send. A last event
  // at 3 s gives an end time of 4 s. EIO stands in when errno is 0.
  if (quil::synth_wav_close(rd.w, last + TAIL_NS) != 0 || rd.failed)
    return cli::error("cannot write %s: %s", cli::is_stdio(out) ? "standard output" : out,
                      std::strerror(errno ? errno : EIO));
  // Only after the close, which completes the header.
  if (cli::is_stdio(out) && !piped.copy_out()) return cli::error("cannot write standard output");
  return cli::EXIT_OK;
}
