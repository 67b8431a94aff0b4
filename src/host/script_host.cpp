#include "host/script_host.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/font.h"
#include "console/host_api.h"
#include "console/dropped_file.h"
#include "console/host_requests.h"
#include "console/key_buffer.h"
#include "console/screen.h"
#include "console/sjis_text.h"
#include "core/process.h"
#include "host/png_write.h"
#include "host/screen_text.h"
#include "host/script_keys.h"
#include "host/script_midi.h"
#include "host/script_play.h"
#include "midi/player.h"

namespace quil {

namespace {

constexpr int WAIT_LIMIT_MS = 10000;

std::mutex s_out;  // everything written to standard output
std::mutex s_answers;
std::deque<std::optional<std::string>> s_file_answers;  // nullopt: cancel
std::deque<std::optional<std::string>> s_line_answers;  // nullopt: escape
std::atomic<bool> s_input_ended{false};
std::atomic<bool> s_stop_tick{false};
bool s_midi_in = false;  // the MIDI input pty is open
bool s_midi_fed = false; // midiin gave bytes since the last idle
constexpr int MIDI_READ_MS = 1000;

void out_locked(const std::string &text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void out(const std::string &text) {
  std::lock_guard<std::mutex> hold(s_out);
  out_locked(text);
}

void terminal_out(const char *text, std::size_t len) { out(std::string(text, len)); }

void print_screen() { out(screen_text() + "----\n"); }

void before_exit(int) {
  if (iswindowopened) print_screen();
  std::fflush(nullptr);
}

// Request handlers (tick thread).

// The handlers keep the answers locked until the request is done, so that
// "idle" never sees a request whose answer is taken but not yet given.
void select_file(file_request *r) {
  std::optional<std::string> answer;
  std::lock_guard<std::mutex> hold(s_answers);
  if (s_file_answers.empty() && !s_input_ended) return;  // wait for the script
  if (!s_file_answers.empty()) {
    answer = s_file_answers.front();
    s_file_answers.pop_front();
  }
  if (!answer || answer->empty()) {
    r->name[0] = 0;
  } else {
    std::string path = *answer;
    if (path[0] != '/') {
      char cwd[SELECT_FILE_BUFFER];
      if (getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
    }
    std::size_t slash = path.rfind('/');
    std::string name = path.substr(slash + 1), dir = path.substr(0, slash + 1);
    if (name.size() >= SELECT_FILE_BUFFER || dir.size() >= SELECT_FILE_BUFFER) {
      r->name[0] = 0;
    } else {
      std::strcpy(r->name, name.c_str());
      std::strcpy(r->dir, dir.c_str());
    }
  }
  XQuil_request_done();
}

void error_box(alert_request *r) {
  out(std::string("ALERT: ") + r->message + "\n");
  XQuil_request_done();
}

void line_input(line_request *r) {
  std::optional<std::string> answer;
  std::lock_guard<std::mutex> hold(s_answers);
  if (s_line_answers.empty() && !s_input_ended) return;
  if (!s_line_answers.empty()) {
    answer = s_line_answers.front();
    s_line_answers.pop_front();
  }
  r->first = 0;
  if (!answer) {
    r->escaped = 1;
    XQuil_request_done();
    return;
  }
  int n = utf8_to_sjis(answer->c_str(), r->buf, static_cast<std::size_t>(r->len));
  if (n < 0) {
    // As in the window: the alert, and the field stays open for another answer.
    out(n == SJIS_NOT_REPRESENTABLE ? "ALERT: The string includes non-Shift-JIS characters.\n"
                                    : "ALERT: The string is too long.\n");
    if (s_input_ended) {
      r->escaped = 1;
      XQuil_request_done();
    }
    return;
  }
  r->escaped = 0;
  XQuil_request_done();
}

// The redraw tick: requests first, then the recomposite.
void tick_loop() {
  while (!s_stop_tick) {
    XQuil_serve_request();
    XQuil_redraw(nullptr, nullptr, nullptr, nullptr);
    script_midi_in_drain();
    sleep_ms(50);
  }
}

// True when the script has nothing queued for a pending request.
bool request_waits() {
  std::lock_guard<std::mutex> hold(s_answers);
  int kind = XQuil_request_pending();
  if (kind == REQUEST_NONE) return false;
  if (kind == REQUEST_FILE) return s_file_answers.empty();
  if (kind == REQUEST_LINE) return s_line_answers.empty();
  return false;
}

bool settled() { return (XQuil_core_idle() && XQuil_request_pending() == REQUEST_NONE) || request_waits(); }

// Waits until the core waits for a key (or for an answer); false after 10 s.
bool wait_idle() {
  // MIDI bytes played in count first: the core is settled once it has read
  // them (or has not for a second: it is not reading MIDI input) and then
  // waits again.
  if (s_midi_fed) {
    s_midi_fed = false;
    for (int waited = 0; script_midi_in_pending() > 0 && waited < MIDI_READ_MS; waited += 5) sleep_ms(5);
    XQuil_core_active();
  }
  for (int waited = 0; waited < WAIT_LIMIT_MS; waited += 10) {
    if (XQuil_main_returned()) return true;
    if (settled()) return true;
    sleep_ms(10);
  }
  return false;
}

bool wait_room(int codes) {
  for (int waited = 0; XQuil_key_count() > KEY_BUFFER_SIZE - codes; waited += 10) {
    if (waited >= WAIT_LIMIT_MS) return false;
    sleep_ms(10);
  }
  return true;
}

// A failed command ends the run with status 1, after the screen.
[[noreturn]] void fail(const std::string &why) {
  {
    std::lock_guard<std::mutex> hold(s_out);
    std::fputs(("quil2-script: " + why + "\n").c_str(), stderr);
    std::fflush(stderr);
  }
  if (iswindowopened) print_screen();
  std::_Exit(1);
}

void host_event(host_key_kind kind, unsigned mods, int chars, int plain) {
  host_key_event e;
  e.kind = kind;
  e.mods = mods;
  e.chars = chars;
  e.plain = plain;
  XQuil_key_event(e);
}

// A printable character typed with the modifiers held.
void type_char(int c, unsigned mods) {
  int plain = c >= 'A' && c <= 'Z' ? c + 32 : c;
  int chars = c;
  if ((mods & HOST_SHIFT) && c >= 'a' && c <= 'z') chars = c - 32;
  if ((mods & HOST_CONTROL) && ((c >= '@' && c <= '_') || (c >= 'a' && c <= 'z'))) chars = c & 0x1F;
  host_event(HOST_KEY_DOWN, mods, chars, plain);
  host_event(HOST_KEY_UP, mods, chars, plain);
}

// The modifier prefixes of a key token ("SHIFT+CTRL+x"): their host flags
// in order, and the key that follows them.
std::vector<unsigned> modifier_prefixes(std::string &k) {
  std::vector<unsigned> held;
  for (std::size_t plus; (plus = k.find('+')) != std::string::npos && plus > 0 && plus + 1 < k.size();) {
    unsigned flag = script_modifier(k.substr(0, plus).c_str());
    if (!flag) break;
    held.push_back(flag);
    k = k.substr(plus + 1);
  }
  return held;
}

void key_command(const std::string &token) {
  std::string k = token;
  std::vector<unsigned> held = modifier_prefixes(k);
  int code = 0;
  unsigned modifier = script_modifier(k.c_str());
  bool printable = k.size() == 1 && k[0] > 0x20 && k[0] < 0x7F;
  if (modifier) {
    // A modifier alone is pressed and released.
  } else if (!printable) {
    if (k.size() > 2 && k[0] == '0' && (k[1] == 'x' || k[1] == 'X')) {
      char *end = nullptr;
      long v = std::strtol(k.c_str() + 2, &end, 16);
      if (*end || v <= 0 || v > 0xFFFF) fail("bad key code: " + token);
      code = static_cast<int>(v);
    } else {
      code = script_key_code(k.c_str());
      if (!code) fail("unknown key: " + token);
    }
  }
  if (!wait_room(static_cast<int>(2 * held.size() + 2))) fail("the key buffer stays full");
  unsigned mods = 0;
  for (unsigned f : held) {
    mods |= f;
    host_event(HOST_FLAGS_CHANGED, mods, 0, 0);
  }
  int before = XQuil_key_count();
  if (modifier) {
    host_event(HOST_FLAGS_CHANGED, mods | modifier, 0, 0);
    host_event(HOST_FLAGS_CHANGED, mods, 0, 0);
  } else if (printable) {
    type_char(static_cast<unsigned char>(k[0]), mods);
  } else {
    XQuil_queue_key(code);
  }
  // The core reads the shift state when it takes a key: the modifiers stay
  // held until it has taken this one (or for at most 2 s), as a hand would.
  for (int waited = 0; !held.empty() && XQuil_key_count() > before && waited < 2000; waited += 5) sleep_ms(5);
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    mods &= ~*it;
    host_event(HOST_FLAGS_CHANGED, mods, 0, 0);
  }
}

// A file dropped on the window: handed over once the editor takes drops.
void drop_command(const std::string &path) {
  if (path.empty()) fail("drop: no file named");
  for (int waited = 0; !XQuil_drop_accepted(); waited += 10) {
    if (waited >= WAIT_LIMIT_MS) fail("drop: the editor takes no dropped file now");
    sleep_ms(10);
  }
  if (XQuil_drop_file(path.c_str()) != 0) fail("drop: the file was not taken");
}

// Bytes in hex, one or two digits each, separated by spaces.
void midiin_command(const std::string &rest) {
  std::vector<unsigned char> bytes;
  std::size_t i = 0;
  while (i < rest.size()) {
    std::size_t j = rest.find(' ', i);
    if (j == std::string::npos) j = rest.size();
    if (j > i) {
      std::string word = rest.substr(i, j - i);
      char *end = nullptr;
      long v = std::strtol(word.c_str(), &end, 16);
      if (word.size() > 2 || !std::isxdigit(static_cast<unsigned char>(word[0])) || *end)
        fail("midiin: not a byte in hex: " + word);
      bytes.push_back(static_cast<unsigned char>(v));
    }
    i = j + 1;
  }
  if (bytes.empty()) fail("midiin: no bytes");
  if (!s_midi_in) fail("midiin: no pty could be opened for the MIDI input");
  if (script_midi_in(bytes.data(), bytes.size(), WAIT_LIMIT_MS) != 0)
    fail("midiin: the MIDI input is not read");
  s_midi_fed = true;
}

void type_command(const std::string &text) {
  for (unsigned char c : text) {
    if (c < 1 || c > 127) continue;  // the keyboard has only ASCII characters
    if (!wait_room(1)) fail("the key buffer stays full");
    host_event(HOST_KEY_DOWN, 0, c, c >= 'A' && c <= 'Z' ? c + 32 : c);
    host_event(HOST_KEY_UP, 0, c, c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
}

void png_command(const std::string &path) {
  std::vector<rgba> copy(SCREEN_W * SCREEN_H);
  XQuil_redraw_all();
  {
    std::lock_guard<std::mutex> hold(sLock);
    std::memcpy(copy.data(), sCompositeBitmap, sizeof sCompositeBitmap);
  }
  if (write_png(path.c_str(), reinterpret_cast<const unsigned char *>(copy.data()), SCREEN_W, SCREEN_H) != 0)
    fail("cannot write " + path);
}

void run_command(const std::string &line) {
  std::size_t sp = line.find(' ');
  std::string cmd = line.substr(0, sp);
  std::string rest = sp == std::string::npos ? "" : line.substr(sp + 1);
  if (cmd == "key") {
    std::size_t i = 0;
    while (i < rest.size()) {
      std::size_t j = rest.find(' ', i);
      if (j == std::string::npos) j = rest.size();
      if (j > i) key_command(rest.substr(i, j - i));
      i = j + 1;
    }
  } else if (cmd == "type") {
    type_command(rest);
  } else if (cmd == "idle") {
    if (!wait_idle()) fail("idle: the core did not wait for a key within 10 s");
  } else if (cmd == "screen") {
    print_screen();
  } else if (cmd == "reversed") {
    out(screen_reversed());
  } else if (cmd == "png") {
    png_command(rest);
  } else if (cmd == "file") {
    std::lock_guard<std::mutex> hold(s_answers);
    s_file_answers.push_back(rest.empty() ? std::nullopt : std::optional<std::string>(rest));
  } else if (cmd == "line") {
    std::lock_guard<std::mutex> hold(s_answers);
    s_line_answers.push_back(rest);
  } else if (cmd == "escape") {
    std::lock_guard<std::mutex> hold(s_answers);
    s_line_answers.push_back(std::nullopt);
  } else if (cmd == "midi") {
    out(script_midi_take());
  } else if (cmd == "midiin") {
    midiin_command(rest);
  } else if (cmd == "drop") {
    drop_command(rest);
  } else if (cmd == "play") {
    script_play();
  } else if (cmd == "sleep") {
    sleep_ms(std::atol(rest.c_str()));
  } else {
    fail("unknown command: " + line);
  }
}

// Reads one line; returns false at the end of the input. While waiting it
// notices a core that returned.
bool read_line(std::FILE *in, std::string &line, bool *core_returned) {
  line.clear();
  int fd = fileno(in);
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, 50);
    if (XQuil_main_returned()) {
      *core_returned = true;
      return false;
    }
    if (r <= 0 && !(r < 0 && errno != EINTR)) continue;
    char buf[1];
    ssize_t n = read(fd, buf, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return !line.empty();
    if (buf[0] == '\n') return true;
    line += buf[0];
  }
}

}  // namespace

int script_host_run(core_entry entry, int argc, char **argv, std::FILE *in) {
  host.terminal_out = terminal_out;
  host.before_exit = before_exit;
  host.select_file = select_file;
  host.error_box = error_box;
  host.line_input = line_input;

  XQuil_initialize();
  host_data_setup();
  script_midi_install();
  // Without a pty the script runs on; only midiin fails.
  s_midi_in = script_midi_in_open() == 0;

  std::thread tick(tick_loop);
  tick.detach();
  if (XQuil_start_main(entry, argc, argv) != 0) {
    std::fputs("quil2-script: cannot start the core thread\n", stderr);
    return 1;
  }

  std::string line;
  bool returned = false;
  while (read_line(in, line, &returned)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    run_command(line);
  }
  s_input_ended = true;
  // The script has ended: what is still asked is cancelled; the program
  // ends when the core ends or waits for a key that cannot come.
  for (int waited = 0; !returned; waited += 10) {
    if (XQuil_main_returned()) break;
    if (XQuil_core_idle() && XQuil_request_pending() == REQUEST_NONE) break;
    if (waited >= WAIT_LIMIT_MS) fail("the core did not finish after the script ended");
    sleep_ms(10);
  }
  if (iswindowopened) print_screen();
  s_stop_tick = true;
  // A song still playing would go on recording into the MIDI log while the
  // program's statics are taken down.
  stop_coremidi_rcpplayer();
  return 0;
}

}  // namespace quil
