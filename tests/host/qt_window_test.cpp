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

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

TEST(QtWindow, WithoutADisplayItSaysSo) {
  run_result r = run_program("quil2", {}, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("quil2: no display"), std::string::npos) << r.out;
}

TEST(QtWindow, UnderXShowsTheCompositeBitmapAndClosesLikeExit) {
  if (access("/usr/bin/Xvfb", X_OK) != 0 && std::system("command -v Xvfb >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Xvfb is not installed";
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

    xs.close_windows();
    EXPECT_EQ(q.wait_exit(10000), 0) << c.screen << ": " << file_bytes(home.file("quil2.log"));
  }
}

}  // namespace
}  // namespace quil::test
