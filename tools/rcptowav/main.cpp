// rcptowav IN OUT.wav: renders an RCP or R36 song through the player's song
// time into the built-in synthesizers, offline and faster than real time.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/file_read.h"

#include "host/synth_wav.h"
#include "midi/player.h"

namespace {

constexpr long MAX_INPUT = 64L << 20;
constexpr quil::u64 TAIL_NS = 1000000000ULL;  // room for the last notes to fade

struct render {
  quil::synth_wav *w;
  int port;
  quil::u64 at;
  int failed;
};

void send(const quil::u8 *bytes, int len, void *v) {
  auto *r = static_cast<render *>(v);
  if (quil::synth_wav_send(r->w, r->port & 1, bytes, len, r->at) != 0) r->failed = 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: rcptowav IN OUT.wav\n");
    return 2;
  }
  int size = 0;
  quil::u8 *image = quil::file_read_all(argv[1], MAX_INPUT, &size);
  if (!image) {
    std::fprintf(stderr, "rcptowav: cannot read %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  int r = quil::rcpplayer_init(image, size);
  std::free(image);
  if (r != 0) {
    std::fprintf(stderr, "rcptowav: %s: %s\n", argv[1],
                 r == 1 ? "unsupported time base or tempo" : "not an RCP or R36 song");
    return 1;
  }
  render rd{quil::synth_wav_open(argv[2], 44100), 0, 0, 0};
  if (!rd.w) {
    std::fprintf(stderr, "rcptowav: cannot create %s\n", argv[2]);
    return 1;
  }
  long long step = 0;
  const quil::u8 *b = nullptr;
  int len = 0, port = 0;
  quil::u64 last = 0;
  while (!rd.failed && quil::rcpplayer_next_midi_event(&step, &b, &len, &port)) {
    if (len <= 0 || b[0] == 0xFF) continue;
    rd.port = port;
    rd.at = static_cast<quil::u64>(quil::rcpplayer_step_to_microseconds(step) * 1000.0);
    last = rd.at;
    quil::player_wire_form(b, len, send, &rd);
  }
  if (quil::synth_wav_close(rd.w, last + TAIL_NS) != 0 || rd.failed) {
    std::fprintf(stderr, "rcptowav: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
