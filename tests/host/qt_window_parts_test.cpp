// The window's own parts: the title naming the song, song files dropped
// onto it, and "Help > About Quil2".
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

#include <cstring>
#include <string>

#include "console/dropped_file.h"
#include "console/key_buffer.h"
#include "core/settings.h"
#include "host/app_controller.h"
#include "host/midi_destinations.h"
#include "host/synth_output.h"
#include "qt_fixture.h"

namespace quil::test {
namespace {

// Compares the visible texts exactly, first of the top-level menus and then of the entries inside
// the matching one, so both strings must be given as the window shows them. Without a match the
// result is nullptr.
QAction *action(QMainWindow &w, const QString &menu_title, const QString &text) {
  for (QAction *menu : w.menuBar()->actions())
    if (menu->text() == menu_title)
      for (QAction *a : menu->menu()->actions())
        if (a->text() == text) return a;
  return nullptr;
}

QMimeData *urls(const QStringList &paths) {
  auto *m = new QMimeData;
  QList<QUrl> list;
  for (const QString &p : paths) list << (p.startsWith("http") ? QUrl(p) : QUrl::fromLocalFile(p));
  m->setUrls(list);
  return m;
}

TEST(QtWindowParts, TheTitleNamesTheSongFile) {
  struct {
    const char *file;
    const char *title;
  } cases[] = {{"", "Quil2"}, {"SONG.RCP", "SONG.RCP - Quil2"}, {"曲.r36", "曲.r36 - Quil2"}};
  for (auto &c : cases) EXPECT_EQ(AppController::title_for(c.file).toStdString(), c.title);
  // The window shows it once the core waits for a key.
  qt_app();
  AppController w;
  std::strcpy(rcp_file, "WAIT.RCP");
  // Marks the core busy, so the first update must leave the title alone although rcp_file already
  // holds a name.
  XQuil_core_active();
  w.update_title();
  EXPECT_EQ(w.windowTitle().toStdString(), "Quil2") << "changed while the core was busy";
  // Polls that find no key are what make the core count as waiting; KEY_NO_WAIT keeps them from
  // blocking the test.
  for (int i = 0; i < 3; ++i) XQuil_get_key(KEY_NO_WAIT);  // the core polls and finds nothing
  w.update_title();
  EXPECT_EQ(w.windowTitle().toStdString(), "WAIT.RCP - Quil2");
  // rcp_file is global and outlives this window, so the name is cleared for the tests that follow.
  rcp_file[0] = 0;
}

TEST(QtWindowParts, ASongFileDroppedWhileTheMenuWaitsIsHandedToTheCore) {
  qt_app();
  AppController w;
  struct {
    const char *what;
    QStringList paths;
    bool menu_waits;
    const char *taken;  // what the core gets, nullptr nothing
  } cases[] = {
      {"a song", {"/songs/A.RCP"}, true, "/songs/A.RCP"},
      {"an R36 song", {"/songs/b.r36"}, true, "/songs/b.r36"},
      {"a MIDI file", {"/songs/c.mid"}, true, "/songs/c.mid"},
      {"not a song", {"/songs/notes.txt"}, true, nullptr},
      {"two files", {"/songs/a.rcp", "/songs/b.rcp"}, true, nullptr},
      {"not a local file", {"http://example.invalid/a.rcp"}, true, nullptr},
      {"the menu does not wait", {"/songs/a.rcp"}, false, nullptr},
  };
  for (auto &c : cases) {
    drop_accept(c.menu_waits);
    QMimeData *data = urls(c.paths);
    // The events only point to the data, which therefore has to live until both have been handled.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    EXPECT_EQ(enter.isAccepted(), c.taken != nullptr) << c.what;
    // Sent even when the enter event was refused, so the drop handler has to turn down bad data by
    // itself.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    char got[4096] = "";
    // The && leaves drop_take uncalled when nothing waits.
    bool taken = drop_waiting() && drop_take(got, sizeof got);
    EXPECT_EQ(taken, c.taken != nullptr) << c.what;
    if (c.taken) {
      EXPECT_STREQ(got, c.taken) << c.what;
    }
    drop_accept(false);
    delete data;
  }
  // One drop at a time: a second waits for the first to be taken.
  drop_accept(true);
  // 0 means the path was stored and -1 that it was refused. The stored path alone closes
  // acceptance, and taking it opens it again without another drop_accept(true).
  EXPECT_EQ(XQuil_drop_file("/songs/one.rcp"), 0);
  EXPECT_FALSE(XQuil_drop_accepted());
  EXPECT_EQ(XQuil_drop_file("/songs/two.rcp"), -1);
  char got[64];
  ASSERT_TRUE(drop_take(got, sizeof got));
  EXPECT_STREQ(got, "/songs/one.rcp");
  EXPECT_TRUE(XQuil_drop_accepted());
  drop_accept(false);
}

TEST(QtWindowParts, AboutGivesTheVersionTheDataLicencesAndTheSoundFonts) {
  qt_app();
  setenv("QUIL_AUDIO_DRIVER", "none", 1);
  const char *small = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  bool have_small = access(small, R_OK) == 0;
  // The font is optional on a machine: its licence line is checked below only if the file could be
  // read and chosen here.
  if (have_small) synth_soundfont_choose(small);
  CoreMIDIInitIfNeeded();
  QString text = AppController::about_text();
  for (const char *part : {"Quil2 " QUIL_VERSION, "GNU Unifont", "GNU GPL version 2 or later", "SoundFonts"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
  if (have_small) {
    EXPECT_TRUE(text.contains("/usr/share/sounds/sf2/TimGM6mb.sf2: TimGM6mb General MIDI SoundFont (Tim Brechbill), GNU GPL version 2"))
        << text.toStdString();
  }
  // The menu entry opens it.
  AppController w;
  QAction *about = action(w, "Help", "About Quil2");
  ASSERT_NE(about, nullptr);
  QString shown;
  // trigger() returns only after the modal box closes, so the timer is armed beforehand; its
  // callback runs in the box's own event loop, copies the text and accepts the box.
  QTimer::singleShot(50, [&] {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
      shown = box->windowTitle() + "\n" + box->text();
      box->accept();
    }
  });
  about->trigger();
  EXPECT_TRUE(shown.startsWith("About Quil2\nQuil2 " QUIL_VERSION)) << shown.toStdString();
  CoreMIDIShutdown();
}

}  // namespace
}  // namespace quil::test
