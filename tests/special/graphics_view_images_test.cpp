// The track editor's graphics view through the real quil2-script: the score
// and the controller graph of small songs, each cropped from a screenshot
// to the view's area and compared dot for dot with its reference image in
// tests/special/views/.
//
// The reference images are written anew only on purpose, after looking at
// what changed:
//
//   QUIL_WRITE_VIEWS=1 ctest --test-dir build-test -R GraphicsViewImages
//
// writes every crop into tests/special/views/ (compressed PNG) instead of
// comparing.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/rcp_builder.h"
#include "support/script_run.h"

namespace quil::test {
namespace {

using events = std::vector<std::vector<int>>;

const std::string VIEWS = std::string(QUIL_SOURCE_DIR) + "/tests/special/views/";

struct area {
  int x0, y0, x1, y1;  // screen dots, inclusive
};
constexpr area SCORE{320, 77, 767, 340};
constexpr area GRAPH{320, 216, 767, 489};
constexpr area BOTH{320, 77, 767, 489};

struct view_case {
  const char *name;
  int tbase;
  int key;         // song key
  int modes;       // CTRL+G presses after the editor opened
  area crop;
  events ev;       // track 1, channel 1
  int rhythm = 0;  // track flag
};

// A note of n at step st, gate gt (ticks).
std::vector<int> nt(int n, int st, int gt, int vel = 100) { return {n, st, gt, vel}; }
std::vector<int> rest(int st) { return {60, st, 0, 0}; }
std::vector<int> ctl(int c, int v, int st = 0) { return {0xEB, st, c, v}; }
std::vector<int> bend(int v, int st = 0) { return {0xEE, st, v & 0x7F, v >> 7}; }
std::vector<int> key_sig(int k) { return {0xF5, k, 0, 0}; }
const std::vector<int> BAR = {0xFD, 0, 0, 0};

// One step of ticks t at time base tb, as a fraction of a quarter note.
int q(int tb, int num, int den = 1) { return tb * num / den; }

std::vector<view_case> cases() {
  std::vector<view_case> v;
  {
    // A C major scale in quarters over two measures, at time base 48.
    int t = 48;
    events e;
    const int scale[8] = {60, 62, 64, 65, 67, 69, 71, 72};
    for (int i = 0; i < 8; ++i) {
      e.push_back(nt(scale[i], q(t, 1), q(t, 4, 5)));
      if (i == 3) e.push_back(BAR);
    }
    v.push_back({"scale_48", t, 0, 1, SCORE, e});
  }
  {
    // Note values and rests at time base 120: half, dotted quarter, eighth,
    // quarter rest, two sixteenths, a tied quarter, dotted eighth, two
    // thirty-seconds, eighth rest.
    int t = 120;
    events e = {nt(67, q(t, 2), q(t, 19, 10)), nt(69, q(t, 3, 2), q(t, 13, 10)), nt(71, q(t, 1, 2), q(t, 2, 5)),
                rest(q(t, 1)),                 nt(72, q(t, 1, 4), q(t, 1, 5)),      nt(74, q(t, 1, 4), q(t, 1, 5)),
                BAR,
                nt(76, q(t, 1), q(t, 3, 2)),   nt(76, q(t, 3, 4), q(t, 3, 5)),      nt(74, q(t, 1, 8), q(t, 1, 10)),
                nt(72, q(t, 1, 8), q(t, 1, 10)), rest(q(t, 1, 2))};
    v.push_back({"values_120", t, 0, 1, SCORE, e});
  }
  {
    // Accidentals in several keys at time base 480: B flat major from the
    // song (E flat and E natural, F sharp), a change to D major inside the
    // measure (C sharp from the key, C natural), after the bar the song's
    // key again; then A major with G sharp and G natural.
    int t = 480;
    events e = {nt(63, q(t, 1, 2), q(t, 2, 5)), nt(64, q(t, 1, 2), q(t, 2, 5)), nt(66, q(t, 1, 2), q(t, 2, 5)),
                key_sig(0x02),                nt(73, q(t, 1, 2), q(t, 2, 5)), nt(72, q(t, 1, 2), q(t, 2, 5)),
                BAR,
                nt(70, q(t, 1, 2), q(t, 2, 5)), key_sig(0x03),                nt(68, q(t, 1, 2), q(t, 2, 5)),
                nt(67, q(t, 1, 2), q(t, 2, 5))};
    v.push_back({"keys_480", t, 0x0A, 1, SCORE, e});
  }
  {
    // Chords over both staves, low and high notes with their ledger lines,
    // a whole rest, at time base 48.
    int t = 48;
    events e = {nt(48, 0, 40),  nt(60, 0, 40), nt(64, 0, 40), nt(67, q(t, 1), 40),
                nt(43, 0, 40),  nt(55, 0, 40), nt(71, 0, 40), nt(74, q(t, 1), 40),
                nt(36, q(t, 1, 2), 20),       nt(40, q(t, 1, 2), 20),
                nt(81, q(t, 1, 2), 20),       nt(84, q(t, 1, 2), 20),
                BAR,           rest(q(t, 4))};
    v.push_back({"chords_48", t, 0, 1, SCORE, e});
  }
  {
    // The controller graph of volume, pan, expression and pitch bend with
    // notes of several velocities, legato and staccato.
    int t = 48;
    events e = {ctl(7, 90), ctl(10, 20), ctl(11, 110), bend(8192),
                nt(60, 24, 12, 60), ctl(7, 110, 12), ctl(10, 100, 12), nt(62, 24, 30, 90), nt(64, 24, 24, 120),
                bend(12288, 12), bend(4096, 12), ctl(11, 70), nt(65, 48, 20, 40),
                BAR, ctl(10, 64), nt(67, 12, 12, 127), nt(69, 12, 6, 80), bend(8192, 24), nt(71, 48, 60, 100)};
    v.push_back({"graph_48", t, 0, 2, GRAPH, e});
    v.push_back({"both_48", t, 0, 3, BOTH, e});
  }
  return v;
}

// The crop of a screenshot as 0xRRGGBB dots.
QImage crop(const std::string &png, area a) {
  QImage img(QString::fromStdString(png));
  if (img.isNull()) return img;
  return img.convertToFormat(QImage::Format_RGB32).copy(a.x0, a.y0, a.x1 - a.x0 + 1, a.y1 - a.y0 + 1);
}

// Dots that differ between two images of one size (all of them when the
// sizes differ).
int differing(const QImage &a, const QImage &b) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
  return n;
}

TEST(GraphicsViewImages, ScoreAndGraphMatchTheirReferences) {
  bool write = std::getenv("QUIL_WRITE_VIEWS") != nullptr;
  for (const view_case &c : cases()) {
    temp_dir d;
    rcp_builder b;
    b.timebase(c.tbase).key(c.key);
    b.track(0).channel(0).rhythm(c.rhythm).events.clear();
    for (const auto &e : c.ev) b.track(0).ev(e[0], e[1], e[2], e[3]);
    b.track(0).end();
    std::string song = d.file("view.rcp"), shot = d.file("view.png");
    b.write(song);
    temp_dir home;
    home.write(".quil2rc", "#TIME_LAG=100\n");
    std::string script = "idle\nkey E\nidle\nkey RET\nidle\n";
    for (int i = 0; i < c.modes; ++i) script += "key CTRL+g\nidle\n";
    script += "png " + shot + "\n";
    run_result r = run_script(script, {song}, {"HOME=" + home.path});
    ASSERT_EQ(r.status, 0) << c.name << "\n" << r.out;
    QImage got = crop(shot, c.crop);
    ASSERT_FALSE(got.isNull()) << c.name;
    std::string ref = VIEWS + c.name + ".png";
    if (write) {
      EXPECT_TRUE(got.save(QString::fromStdString(ref), "PNG", 9)) << ref;
      continue;
    }
    QImage want(QString::fromStdString(ref));
    ASSERT_FALSE(want.isNull()) << "no reference image " << ref;
    EXPECT_EQ(differing(got, want.convertToFormat(QImage::Format_RGB32)), 0) << c.name;
  }
}

}  // namespace
}  // namespace quil::test
