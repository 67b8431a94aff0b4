#include "host/qt_app.h"

#include <unistd.h>

#include <QApplication>
#include <QScreen>
#include <QSettings>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/startup.h"
#include "core/process.h"
#include "host/alsa_input.h"
#include "host/app_controller.h"
#include "host/core_thread.h"
#include "host/midi_destinations.h"
#include "host/midi_settings_dialog.h"
#include "host/qt_requests.h"
#include "host/x68k_view.h"
#include "midi/midi_output.h"

namespace quil {

namespace {

bool set(const char *name) {
  const char *v = std::getenv(name);
  return v && *v;
}

// Until the window exists a fatal Qt message (no display to connect to, no
// platform plugin) ends the program with a plain explanation and status 1.
void start_messages(QtMsgType type, const QMessageLogContext &, const QString &text) {
  std::fprintf(stderr, "quil2: %s\n", text.toLocal8Bit().constData());
  if (type == QtFatalMsg) {
    std::fputs("quil2: cannot open the editor window.\n", stderr);
    _exit(1);
  }
}

void store_pref(const char *key, const char *value) {
  QSettings prefs;
  prefs.setValue(QString::fromUtf8(key), QString::fromUtf8(value));
}

}  // namespace

bool display_named() {
  const char *platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0 && std::strncmp(platform, "wayland", 7) != 0)
    return true;
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

int qt_app_main(int argc, char **argv) {
  if (!display_named()) {
    std::fputs(
        "quil2: no display: the editor needs a graphical session (DISPLAY or WAYLAND_DISPLAY is not set).\n",
        stderr);
    return 1;
  }
  // Qt would take words such as -display or -style out of the command line;
  // every word is the core's.
  static int qt_argc = 1;
  static char qt_name[] = "quil2";
  static char *qt_argv[] = {qt_name, nullptr};
  qInstallMessageHandler(start_messages);
  QApplication app(qt_argc, qt_argv);
  qInstallMessageHandler(nullptr);
  // Qt takes the user's locale; the core reads and writes numbers as C does
  // (a decimal comma would change what "1.5" means to it).
  std::setlocale(LC_NUMERIC, "C");
  QCoreApplication::setOrganizationName(QStringLiteral("Quil2"));
  QCoreApplication::setApplicationName(QStringLiteral("quil2"));
  QApplication::setQuitOnLastWindowClosed(false);

  qt_install_requests();
  midi_pref_hook(store_pref);

  QRect screen = app.primaryScreen() ? app.primaryScreen()->availableGeometry() : QRect(0, 0, 768, 512);
  AppController window(view_scale(screen.width(), screen.height()));
  X68kView::initializeX68k();
  window.show();
  window.view()->update();

  // Start-up text goes to the terminal until the core opens its screen.
  host_data_setup();
  CoreMIDIInitIfNeeded();
  // MIDI input: the sequencer port chosen last time, else the device file.
  alsa_input_start();
  alsa_input_install();
  midi_input_apply();
  if (XQuil_start_main(quil2_main, argc, argv) != 0) {
    std::fputs("quil2: cannot start the core thread\n", stderr);
    return 1;
  }
  int status = app.exec();
  // The core ends the program; should the event loop end first, the core
  // ends with it.
  Exit(status);
}

}  // namespace quil
