#include "midi/midi_device.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>

#include "core/config_tables.h"

namespace quil {

int midi_dev = -1;
int ismididevopened = 0;

namespace {

std::atomic<const midi_input_ops *> host_input{nullptr};

// A tty passes every byte through unchanged: no line editing, echo, signal
// characters or CR/LF translation, 8 data bits, modem lines ignored.
void raw_mode(int fd) {
  termios t;
  if (tcgetattr(fd, &t) != 0) return;
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &t);
}

}  // namespace

int open_midi_port(const char *path) {
  if (ismididevopened != 0) return 1;
  ismididevopened = -1;
  if (!path || !path[0]) return 1;
  // Anything but a character device (a regular file, a FIFO, a directory)
  // is refused before it is opened, and again on what was actually opened.
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISCHR(st.st_mode)) return 1;
  int fd = open(path, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return 1;
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
    close(fd);
    return 1;
  }
  if (isatty(fd)) raw_mode(fd);
  midi_dev = fd;
  ismididevopened = 1;
  return 0;
}

void midi_input_install(const midi_input_ops *ops) { host_input = ops; }

const char *midi_input_name() {
  static char name[MIDI_INPUT_NAME_MAX];
  const midi_input_ops *in = host_input;
  if (!in || in->name(name, sizeof name) != 0) return nullptr;
  return name;
}

int get_midi_data() {
  char chosen[MIDI_INPUT_NAME_MAX];
  const midi_input_ops *in = host_input;
  if (in && in->name(chosen, sizeof chosen) == 0) return in->read();
  if (ismididevopened == 0) open_midi_port(midi_port_name);
  if (ismididevopened != 1) return -1;
  pollfd p = {midi_dev, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return -1;
  unsigned char byte;
  ssize_t n;
  do {
    n = read(midi_dev, &byte, 1);
  } while (n < 0 && errno == EINTR);
  return n == 1 ? byte : -1;
}

void put_midi_data(int byte) {
  if (ismididevopened != 1) return;
  unsigned char b = static_cast<unsigned char>(byte);
  // A device whose buffer is full is given up to a second to take the byte.
  for (int waited = 0;;) {
    ssize_t n = write(midi_dev, &b, 1);
    if (n == 1) return;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return;
    if (waited >= 1000) return;
    pollfd p = {midi_dev, POLLOUT, 0};
    poll(&p, 1, 10);
    waited += 10;
  }
}

void close_midi_port() {
  if (midi_dev >= 0) close(midi_dev);
  midi_dev = -1;
  ismididevopened = 0;
}

}  // namespace quil
