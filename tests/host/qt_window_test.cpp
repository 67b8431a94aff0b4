// The quil2 program itself: without a display it says so; under an X server
// (Xvfb) its window shows the composite bitmap the core drew, dot for dot,
// and closing the window ends the program as EXIT with SHIFT does.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/key_buffer.h"
#include "host/app_controller.h"
#include "qt_fixture.h"
#include "support/core_env.h"
#include "support/rcp_builder.h"
#include "support/script_run.h"

namespace quil::test {
namespace {

// A process this test started; ended by its id when the object goes.
struct process {
  pid_t pid = -1;
  ~process() { stop(); }
  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  // The exit status, or -1 when it has not ended within ms.
  int wait_exit(int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
      int st = 0;
      if (waitpid(pid, &st, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
};

// An X server of its own on a free display number; "" when none starts.
std::string start_xvfb(process &x, const std::string &screen) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  x.pid = fork();
  if (x.pid == 0) {
    close(fds[0]);
    int nul = open("/dev/null", O_RDWR);
    dup2(nul, 1);
    dup2(nul, 2);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           static_cast<char *>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (poll(&p, 1, 10000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  return number.empty() ? "" : ":" + number;
}

// Starts bin/quil2 with args on the display, in dir, with a private home.
void start_quil2(process &q, const std::string &display, const std::string &dir, const std::string &home,
                 const std::vector<std::string> &args) {
  q.pid = fork();
  if (q.pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int log = open((home + "/quil2.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(log, 1);
    dup2(log, 2);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QUIL2");
    std::string exe = std::string(QUIL_BIN_DIR) + "/quil2";
    std::vector<char *> argv{exe.data()};
    std::vector<std::string> copy = args;
    for (std::string &a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
}

// Runs a program on the display (a window manager, xdotool) with its
// standard output in *out when given; the process is returned running.
void start_on(process &p, const std::string &display, const std::string &home, const std::vector<std::string> &argv,
              int out_fd = -1) {
  p.pid = fork();
  if (p.pid == 0) {
    int nul = open("/dev/null", O_RDWR);
    dup2(out_fd >= 0 ? out_fd : nul, 1);
    dup2(nul, 2);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    std::vector<char *> args;
    std::vector<std::string> copy = argv;
    for (std::string &a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
}

// Waits (at most 20 s) until f() holds.
template <class F>
bool wait_for(F f) {
  for (int i = 0; i < 400; ++i) {
    if (f()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool installed(const char *program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// xdotool's output and exit status.
int xdotool(const std::string &display, const std::string &home, const std::vector<std::string> &args,
            std::string *out = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  process p;
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  start_on(p, display, home, argv, fds[1]);
  close(fds[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  if (out) *out = text;
  return p.wait_exit(10000);
}

// The visible windows whose title is exactly the name.
std::vector<std::string> windows_named(const std::string &display, const std::string &home, const std::string &name) {
  std::string out;
  xdotool(display, home, {"search", "--onlyvisible", "--name", "^" + name + "$"}, &out);
  std::vector<std::string> ids;
  for (std::size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
    ids.push_back(out.substr(at, end - at));
  return ids;
}

// Waits for the question that closing the window asks (the window of the
// same title that is not main) and presses the key in it.
bool answer_question(const std::string &display, const std::string &home, const std::string &main,
                     const std::string &key) {
  std::string box;
  bool shown = wait_for([&] {
    for (const std::string &id : windows_named(display, home, "Quil2"))
      if (id != main) box = id;
    return !box.empty();
  });
  return shown && xdotool(display, home, {"windowfocus", "--sync", box, "key", key}) == 0;
}

// The screen of an X server, as 0xRRGGBB words.
struct x_screen {
  xcb_connection_t *c = nullptr;
  xcb_screen_t *root = nullptr;
  explicit x_screen(const std::string &display) {
    c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c)) return;
    root = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  }
  ~x_screen() {
    if (c) xcb_disconnect(c);
  }
  bool ok() const { return root != nullptr; }
  int w() const { return root->width_in_pixels; }
  int h() const { return root->height_in_pixels; }

  std::vector<unsigned> grab() {
    std::vector<unsigned> out;
    xcb_get_image_cookie_t ck = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root->root, 0, 0,
                                              static_cast<uint16_t>(w()), static_cast<uint16_t>(h()), ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> r(xcb_get_image_reply(c, ck, nullptr), std::free);
    if (!r || xcb_get_image_data_length(r.get()) < w() * h() * 4) return out;
    const unsigned char *d = xcb_get_image_data(r.get());
    out.resize(static_cast<std::size_t>(w()) * static_cast<std::size_t>(h()));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = d[i * 4] | d[i * 4 + 1] << 8 | d[i * 4 + 2] << 16;
    return out;
  }

  // Asks every mapped top-level window to close, as a window manager does.
  void close_windows() {
    auto atom = [&](const char *name) {
      xcb_intern_atom_cookie_t ck = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
      std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(xcb_intern_atom_reply(c, ck, nullptr),
                                                                        std::free);
      return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    };
    xcb_atom_t protocols = atom("WM_PROTOCOLS"), del = atom("WM_DELETE_WINDOW");
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, root->root), nullptr), std::free);
    if (!tree) return;
    xcb_window_t *kids = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
          xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[i]), nullptr), std::free);
      if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE) continue;
      xcb_client_message_event_t ev{};
      ev.response_type = XCB_CLIENT_MESSAGE;
      ev.format = 32;
      ev.window = kids[i];
      ev.type = protocols;
      ev.data.data32[0] = del;
      ev.data.data32[1] = XCB_CURRENT_TIME;
      xcb_send_event(c, 0, kids[i], XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&ev));
    }
    xcb_flush(c);
  }
};

// Where the bitmap shows on the screen at the scale, or false.
bool find_bitmap(const std::vector<unsigned> &screen, int sw, int sh, const QImage &want, int s, int *fx, int *fy) {
  const int w = want.width() * s, h = want.height() * s;
  auto at = [&](int x, int y) { return screen[static_cast<std::size_t>(y) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(x)]; };
  auto dot = [&](int x, int y) { return want.pixel(x / s, y / s) & 0xFFFFFFu; };
  for (int y = 0; y + h <= sh; ++y)
    for (int x = 0; x + w <= sw; ++x) {
      bool same = true;
      // A quick look at a coarse grid first, then every dot.
      for (int gy = 0; gy < h && same; gy += 37)
        for (int gx = 0; gx < w && same; gx += 41) same = at(x + gx, y + gy) == dot(gx, gy);
      for (int yy = 0; yy < h && same; ++yy)
        for (int xx = 0; xx < w && same; ++xx) same = at(x + xx, y + yy) == dot(xx, yy);
      if (same) {
        *fx = x;
        *fy = y;
        return true;
      }
    }
  return false;
}

TEST(QtWindow, ScaleIsTheLargestWholeFactorThatFits) {
  const struct {
    int w, h, scale;
  } cases[] = {{640, 480, 1}, {1280, 1024, 1}, {1536, 1119, 1}, {1536, 1120, 2},
               {1600, 1200, 2}, {3840, 2160, 4}, {7680, 4320, 4}};
  for (const auto &c : cases) EXPECT_EQ(view_scale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

// Closing the window asks first; only Quit ends the program, and only once
// the core waits.
TEST(QtWindow, ClosingAsksBeforeTheSongIsLost) {
  qt_app();
  const struct {
    const char *what;
    int key;  // pressed in the question; 0: the Quit button clicked
    bool ends;
  } cases[] = {
      {"ESC keeps the program", Qt::Key_Escape, false},
      {"RETURN keeps it too", Qt::Key_Return, false},
      {"Q quits", Qt::Key_Q, true},
      {"the Quit button quits", 0, true},
  };
  for (const auto &c : cases) {
    AppController window(1);
    int ended = 0, forced = 0;
    window.set_end([&] { ++ended; }, [&] { ++forced; });
    window.show();
    // The core waits for a key: two empty polls.
    XQuil_key_reset();
    XQuil_get_key(KEY_NO_WAIT);
    XQuil_get_key(KEY_NO_WAIT);
    QString text;
    QStringList buttons;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto *box = dynamic_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box) return;
      answer.stop();
      text = box->text();
      for (QAbstractButton *b : box->buttons()) buttons << b->text().remove('&');
      if (c.key) {
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.key == Qt::Key_Q ? "q" : "");
        QApplication::sendEvent(box, &press);
      } else {
        for (QAbstractButton *b : box->buttons())
          if (b->text().remove('&') == "Quit") b->click();
      }
    });
    answer.start();
    window.close();
    for (int i = 0; i < 100 && (answer.isActive() || QApplication::activeModalWidget()); ++i)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(text, "Quit Quil2? Changes not saved are lost.") << c.what;
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Cancel", "Quit"})) << c.what;
    EXPECT_EQ(ended, c.ends ? 1 : 0) << c.what;
    EXPECT_EQ(forced, 0) << c.what;
    EXPECT_TRUE(window.isVisible()) << c.what << ": the window goes only with the program";
  }
}

TEST(QtWindow, WithoutADisplayItSaysSo) {
  run_result r = run_program("quil2", {}, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("quil2: no display"), std::string::npos) << r.out;
}

TEST(QtWindow, UnderXShowsTheCompositeBitmapAndClosesLikeExit) {
  for (const char *p : {"Xvfb", "xdotool"})
    if (!installed(p)) GTEST_SKIP() << p << " is not installed";
  // 1280x1024 shows the view at its own size, 1600x1200 at twice.
  const struct {
    const char *screen;
    int scale;
  } cases[] = {{"1280x1024x24", 1}, {"1600x1200x24", 2}};
  for (const auto &c : cases) {
    process x;
    std::string display = start_xvfb(x, c.screen);
    if (display.empty()) GTEST_SKIP() << "Xvfb cannot start";
    x_screen xs(display);
    if (!xs.ok()) GTEST_SKIP() << "cannot connect to Xvfb";

    temp_dir dir, home;
    rcp_builder song;
    song.title("WINDOW TEST SONG");
    song.write(dir.file("song.rcp"));
    // The composite bitmap of the same core on the same song.
    run_result want_run = run_script("idle\npng " + dir.file("want.png") + "\n", {"song.rcp"}, {}, dir.path);
    ASSERT_EQ(want_run.status, 0) << want_run.out;
    QImage want(QString::fromStdString(dir.file("want.png")));
    ASSERT_EQ(want.size(), QSize(768, 512));
    want = want.convertToFormat(QImage::Format_RGB32);

    process q;
    start_quil2(q, display, dir.path, home.path, {"song.rcp"});
    int fx = -1, fy = -1;
    bool found = false;
    for (int tries = 0; tries < 150 && !found; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      std::vector<unsigned> shot = xs.grab();
      found = !shot.empty() && find_bitmap(shot, xs.w(), xs.h(), want, c.scale, &fx, &fy);
    }
    ASSERT_TRUE(found) << c.screen << ": the window never showed the bitmap; log: "
                       << file_bytes(home.file("quil2.log"));

    // The title names the song. Closing asks first; the question is
    // answered here with Quit.
    std::vector<std::string> main;
    ASSERT_TRUE(wait_for([&] { return (main = windows_named(display, home.path, "song.rcp - Quil2")).size() == 1; }))
        << "no window titled with the song's name";
    xs.close_windows();
    ASSERT_TRUE(answer_question(display, home.path, main[0], "q"))
        << c.screen << ": no question; log: " << file_bytes(home.file("quil2.log"));
    EXPECT_EQ(q.wait_exit(10000), 0) << c.screen << ": " << file_bytes(home.file("quil2.log"));
  }
}

// The real window under a window manager, driven by xdotool as a person
// types: a function key released after SHIFT (it must not stay held), the
// title typed into the line-input field with SHIFT, TAB, function keys,
// INS, PAGE UP, the arrows, ALT, CTRL and CAPS LOCK pressed in it (none may
// end the program), the song saved through the save dialog, and closing:
// ALT+F4 is the desktop's close key, and the question it brings keeps the
// program on ESC and ends it on Q.
TEST(QtWindow, RealKeysUnderAWindowManager) {
  for (const char *p : {"Xvfb", "openbox", "xdotool"})
    if (!installed(p)) GTEST_SKIP() << p << " is not installed";
  process x;
  std::string display = start_xvfb(x, "1280x1024x24");
  if (display.empty()) GTEST_SKIP() << "Xvfb cannot start";
  x_screen xs(display);
  if (!xs.ok()) GTEST_SKIP() << "cannot connect to Xvfb";
  temp_dir dir, home;
  process wm;
  start_on(wm, display, home.path, {"openbox"});

  rcp_builder song;
  song.title("OLD TITLE");
  song.write(dir.file("song.rcp"));
  run_result want_run = run_script("idle\npng " + dir.file("want.png") + "\n", {"song.rcp"}, {}, dir.path);
  ASSERT_EQ(want_run.status, 0) << want_run.out;
  QImage want(QString::fromStdString(dir.file("want.png")));
  want = want.convertToFormat(QImage::Format_RGB32);

  process q;
  start_quil2(q, display, dir.path, home.path, {"song.rcp"});
  int fx = -1, fy = -1;
  ASSERT_TRUE(wait_for([&] {
    std::vector<unsigned> shot = xs.grab();
    return !shot.empty() && find_bitmap(shot, xs.w(), xs.h(), want, 1, &fx, &fy);
  })) << "the main menu never showed; log: " << file_bytes(home.file("quil2.log"));
  std::vector<std::string> main;
  ASSERT_TRUE(wait_for([&] { return (main = windows_named(display, home.path, "song.rcp - Quil2")).size() == 1; }));
  auto keys = [&](const std::vector<std::string> &k) {
    std::vector<std::string> args = {"windowfocus", "--sync", main[0]};
    args.insert(args.end(), k.begin(), k.end());
    return xdotool(display, home.path, args);
  };
  // The grey of the line-input field over the title's cells.
  auto field_open = [&] {
    std::vector<unsigned> shot = xs.grab();
    std::size_t at = static_cast<std::size_t>(fy + 512 - 446 - 12) * static_cast<std::size_t>(xs.w()) +
                     static_cast<std::size_t>(fx + 222 + 400);
    return at < shot.size() && shot[at] == 0xCCCCCCu;
  };

  // CTRL+1 is F1; SHIFT goes down before the "1" comes up as "!".
  ASSERT_EQ(keys({"keydown", "ctrl", "keydown", "1", "keydown", "shift", "keyup", "1", "keyup", "shift", "keyup",
                  "ctrl"}),
            0);
  ASSERT_EQ(keys({"key", "t"}), 0);
  ASSERT_TRUE(wait_for(field_open)) << "TITLE opened no field (a key stayed held?)";
  ASSERT_EQ(keys({"keydown", "shift", "key", "q", "keyup", "shift", "type", "uil"}), 0);
  ASSERT_EQ(keys({"key", "Tab", "ISO_Left_Tab", "F1", "F5", "Insert", "Prior", "Next", "Up", "Down", "alt", "ctrl",
                  "Caps_Lock", "Caps_Lock", "ctrl+alt+1"}),
            0);
  ASSERT_EQ(q.wait_exit(100), -1) << "a key in the field ended the program; log: "
                                  << file_bytes(home.file("quil2.log"));
  ASSERT_EQ(keys({"key", "Return"}), 0);
  ASSERT_TRUE(wait_for([&] { return !field_open(); }));

  // SAVE: the dialog offers the song's name; a path typed over it is taken.
  std::string out = dir.file("typed.rcp");
  // The menu discards keys typed before it waits for one, as a busy machine
  // may still be redrawing after the field: S is pressed again until the
  // dialog shows.
  std::vector<std::string> dialog;
  ASSERT_TRUE(wait_for([&, tries = 0]() mutable {
    if ((dialog = windows_named(display, home.path, "Save COMPOSE File")).size() == 1) return true;
    if (tries++ % 40 == 0) keys({"key", "s"});
    return false;
  }));
  ASSERT_EQ(xdotool(display, home.path, {"windowfocus", "--sync", dialog[0], "key", "ctrl+a", "type", out}), 0);
  ASSERT_EQ(xdotool(display, home.path, {"windowfocus", "--sync", dialog[0], "key", "Return"}), 0);
  ASSERT_TRUE(wait_for([&] { return file_bytes(out).size() > 0x60; })) << "nothing saved";
  EXPECT_EQ(file_bytes(out).substr(0x20, 5), "Quil ");
  // The title follows the song's new name.
  EXPECT_TRUE(wait_for([&] { return windows_named(display, home.path, "typed.rcp - Quil2") == main; }));

  // ALT+F4 closes the window through the window manager: the question.
  ASSERT_EQ(keys({"key", "alt+F4"}), 0);
  ASSERT_TRUE(answer_question(display, home.path, main[0], "Escape")) << "no question";
  ASSERT_TRUE(wait_for([&] { return windows_named(display, home.path, "Quil2").empty(); }));
  EXPECT_EQ(q.wait_exit(200), -1) << "ESC in the question ended the program";
  ASSERT_EQ(keys({"key", "alt+F4"}), 0);
  ASSERT_TRUE(answer_question(display, home.path, main[0], "q")) << "no question";
  EXPECT_EQ(q.wait_exit(10000), 0) << file_bytes(home.file("quil2.log"));
}

}  // namespace
}  // namespace quil::test
