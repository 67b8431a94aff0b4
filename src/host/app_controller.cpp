#include "host/app_controller.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>

#include "app/main_menu.h"
#include "console/dropped_file.h"
#include "console/host_requests.h"
#include "console/key_buffer.h"
#include "console/screen.h"
#include "core/process.h"
#include "core/settings.h"
#include "host/midi_settings_dialog.h"
#include "host/synth_engine.h"
#include "host/x68k_view.h"
#include "midi/midi_output.h"

namespace quil {

namespace {

// Room kept for the window's title bar and menu bar.
constexpr int FRAME_ROOM = 96;
// How long a core that neither waits nor ends may keep the window open
// after it was closed.
constexpr int END_WAIT_MS = 5000;

// Option (Alt) is a key of the emulated keyboard: pressed alone it must not
// send the keyboard focus to the menu bar, as some styles make it do.
class no_alt_menu_style : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                QStyleHintReturn *ret) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) return 0;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

}  // namespace

const char *const AppController::quit_question = "Quit Quil2? Changes not saved are lost.";

int view_scale(int screen_w, int screen_h) {
  int s = screen_w / SCREEN_W;
  int sh = (screen_h - FRAME_ROOM) / SCREEN_H;
  if (sh < s) s = sh;
  if (s > 4) s = 4;
  return s < 1 ? 1 : s;
}

AppController::AppController(int scale) {
  setWindowTitle(QStringLiteral("Quil2"));
  view_ = new X68kView(scale, this);
  setCentralWidget(view_);

  auto *style = new no_alt_menu_style;
  style->setParent(menuBar());
  menuBar()->setStyle(style);
  QMenu *midi = menuBar()->addMenu(QStringLiteral("MIDI"));
  QAction *settings = midi->addAction(QStringLiteral("MIDI Settings..."));
  QObject::connect(settings, &QAction::triggered, this, [this] { midiSettingsDialog(); });
  QAction *silence = midi->addAction(QStringLiteral("Silence all sound"));
  QObject::connect(silence, &QAction::triggered, this, [this] { allSoundOff(); });
  QMenu *help = menuBar()->addMenu(QStringLiteral("Help"));
  QAction *about_action = help->addAction(QStringLiteral("About Quil2"));
  about_action->setMenuRole(QAction::AboutRole);
  QObject::connect(about_action, &QAction::triggered, this, [this] { about(); });

  setAcceptDrops(true);
  title_timer_.setInterval(200);
  QObject::connect(&title_timer_, &QTimer::timeout, this, [this] { update_title(); });
  title_timer_.start();

  layout()->setSizeConstraint(QLayout::SetFixedSize);
  view_->setFocus();

  end_timer_.setInterval(50);
  QObject::connect(&end_timer_, &QTimer::timeout, this, [this] { try_end(); });
  orderly_end_ = [] { end_proc(); };
  busy_end_ = [] { Exit(0); };
}

void AppController::midiSettingsDialog() { midi_settings_dialog(this); }

void AppController::allSoundOff() { CoreMIDIAllSoundOff(); }

namespace {

// What is known of the SoundFonts Debian ships, by file name.
struct font_note {
  const char *file, *what, *licence;
};
const font_note font_notes[] = {
    {"FluidR3_GM.sf2", "Fluid R3 General MIDI SoundFont (Frank Wen)", "MIT licence"},
    {"FluidR3_GS.sf2", "Fluid R3 GS SoundFont, the GS variation banks (Frank Wen)", "MIT licence"},
    {"TimGM6mb.sf2", "TimGM6mb General MIDI SoundFont (Tim Brechbill)", "GNU GPL version 2"},
};

QString font_line(const char *path) {
  QString name = QFileInfo(QString::fromUtf8(path)).fileName();
  for (const font_note &n : font_notes)
    if (name == QLatin1String(n.file))
      return QStringLiteral("%1: %2, %3").arg(QString::fromUtf8(path), QLatin1String(n.what), QLatin1String(n.licence));
  return QStringLiteral("%1: chosen by #SOUNDFONT=; its licence is its own").arg(QString::fromUtf8(path));
}

}  // namespace

QString AppController::about_text() {
  QString t = QStringLiteral("Quil2 %1\n"
                             "A keyboard-driven MIDI sequence editor for RCP and R36 songs.\n\n"
                             "Bundled data: the configuration, definition, help and glyph files are Quil2's "
                             "own work, made for it. The screen font is made at build "
                             "time from GNU Unifont (Debian's unifont package), GNU GPL version 2 or later "
                             "with the GNU font embedding exception.\n\n"
                             "SoundFonts of the built-in synthesizers:")
                  .arg(QStringLiteral(QUIL_VERSION));
  char path[1024];
  int n = 0;
  for (; synth_font_used(n, path, sizeof path) == 0; ++n) t += QStringLiteral("\n  ") + font_line(path);
  if (n == 0) t += QStringLiteral("\n  none found: the built-in synthesizers are silent");
  return t;
}

void AppController::about() {
  QMessageBox box(QMessageBox::Information, QStringLiteral("About Quil2"), about_text(), QMessageBox::Ok, this);
  box.exec();
}

QString AppController::title_for(const char *song_file) {
  if (!song_file || !song_file[0]) return QStringLiteral("Quil2");
  return QString::fromUtf8(song_file) + QStringLiteral(" - Quil2");
}

void AppController::update_title() {
  if (!XQuil_core_idle()) return;
  QString t = title_for(rcp_file);
  if (windowTitle() != t) setWindowTitle(t);
}

QString AppController::dropped_song(const QMimeData *data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1) return QString();
  QUrl url = data->urls().first();
  if (!url.isLocalFile()) return QString();
  QString path = url.toLocalFile();
  QString ext = QFileInfo(path).suffix().toLower();
  if (ext != QLatin1String("rcp") && ext != QLatin1String("r36") && ext != QLatin1String("mid")) return QString();
  return path;
}

void AppController::dragEnterEvent(QDragEnterEvent *e) {
  if (!dropped_song(e->mimeData()).isEmpty() && XQuil_drop_accepted()) e->acceptProposedAction();
}

void AppController::dragMoveEvent(QDragMoveEvent *e) {
  if (!dropped_song(e->mimeData()).isEmpty() && XQuil_drop_accepted()) e->acceptProposedAction();
}

void AppController::dropEvent(QDropEvent *e) {
  QString path = dropped_song(e->mimeData());
  if (path.isEmpty()) return;
  QByteArray bytes = path.toUtf8();
  if (XQuil_drop_file(bytes.constData()) == 0) e->acceptProposedAction();
}

void AppController::closeEvent(QCloseEvent *e) {
  // The window stays until the program ends (which ends the window too).
  e->ignore();
  if (end_timer_.isActive() || asking_ || !ask_quit()) return;
  end_clock_.start();
  end_timer_.start();
  try_end();
}

bool AppController::ask_quit() {
  asking_ = true;
  QMessageBox box(QMessageBox::Question, QStringLiteral("Quil2"), QString::fromUtf8(quit_question),
                  QMessageBox::NoButton, this);
  QPushButton *quit = box.addButton(QStringLiteral("&Quit"), QMessageBox::AcceptRole);
  QPushButton *cancel = box.addButton(QMessageBox::Cancel);
  // RETURN or ESC alone keeps the song; Q (or a click) quits.
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  asking_ = false;
  return box.clickedButton() == quit;
}

void AppController::try_end() {
  // The core is not in the middle of a change when it waits for a key or
  // for the line-input field: the orderly exit can run from here.
  if (XQuil_core_idle() || XQuil_request_pending() == REQUEST_LINE) {
    end_timer_.stop();
    orderly_end_();
    return;
  }
  // A core that stays busy is not waited for without end; its song is then
  // not copied into the work area.
  if (end_clock_.elapsed() > END_WAIT_MS) {
    end_timer_.stop();
    busy_end_();
  }
}

}  // namespace quil
