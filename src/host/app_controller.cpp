#include "host/app_controller.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>

#include "app/main_menu.h"
#include "console/host_requests.h"
#include "console/key_buffer.h"
#include "console/screen.h"
#include "core/process.h"
#include "host/midi_settings_dialog.h"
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

  layout()->setSizeConstraint(QLayout::SetFixedSize);
  view_->setFocus();

  end_timer_.setInterval(50);
  QObject::connect(&end_timer_, &QTimer::timeout, this, [this] { try_end(); });
  orderly_end_ = [] { end_proc(); };
  busy_end_ = [] { Exit(0); };
}

void AppController::midiSettingsDialog() { midi_settings_dialog(this); }

void AppController::allSoundOff() { CoreMIDIAllSoundOff(); }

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
