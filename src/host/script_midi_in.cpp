// The MIDI input of quil2-script: a pty whose other end is the core's MIDI
// device file. What a script writes on the master is what the core reads
// through the work area's get entry, byte for byte (the device end is put
// in raw mode when the core opens it).
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <stdlib.h>
#include <unistd.h>

#include "host/script_midi.h"
#include "midi/midi_device.h"

namespace quil {

namespace {

int s_master = -1;

}  // namespace

int script_midi_in_open() {
  int fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  char slave[256];
  if (grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname_r(fd, slave, sizeof slave) != 0 ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  // Opened here, before the core reads its configuration: a #MIDI_PORT=
  // device is then not tried, and no real instrument takes part in a script.
  close_midi_port();
  if (open_midi_port(slave) != 0) {
    close(fd);
    return -1;
  }
  s_master = fd;
  return 0;
}

int script_midi_in(const unsigned char *bytes, std::size_t n, int timeout_ms) {
  if (s_master < 0) return -1;
  std::size_t done = 0;
  for (int waited = 0; done < n;) {
    ssize_t w = write(s_master, bytes + done, n - done);
    if (w > 0) {
      done += static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    if (waited >= timeout_ms) return -1;
    pollfd p = {s_master, POLLOUT, 0};
    poll(&p, 1, 10);
    waited += 10;
  }
  return 0;
}

int script_midi_in_pending() {
  int n = 0;
  if (s_master < 0 || midi_dev < 0 || ioctl(midi_dev, FIONREAD, &n) != 0) return 0;
  return n;
}

void script_midi_in_drain() {
  if (s_master < 0) return;
  unsigned char buf[4096];
  while (read(s_master, buf, sizeof buf) > 0) {
  }
}

}  // namespace quil
