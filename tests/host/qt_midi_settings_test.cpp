// The "MIDI Settings..." menu entry: the device list kept in the
// preferences, the choice of the devices of ports A and B, OK and Cancel.
// Runs against the real built-in synthesizers and a private preferences
// folder, answering the modal dialog from a timer as a user would.
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "host/app_controller.h"
#include "host/midi_destinations.h"
#include "host/midi_settings_dialog.h"
#include "host/synth_output.h"
#include "midi/midi_output.h"
#include "qt_fixture.h"
#include "support/core_env.h"

namespace quil::test {
namespace {

const char *const small_font = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// The preferences of this process live in a folder of its own.
const temp_dir &prefs_dir() {
  static temp_dir dir;
  return dir;
}

QAction *settings_action(QMainWindow &w) {
  for (QAction *menu : w.menuBar()->actions())
    for (QAction *a : menu->menu()->actions())
      if (a->text() == "MIDI Settings...") return a;
  return nullptr;
}

QComboBox *port_box(QDialog *d, int port) {
  return d->findChild<QComboBox *>(port == 0 ? "port_a" : "port_b");
}

QStringList items(QComboBox *box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

void choose(QDialog *d, int port, const char *name) {
  QComboBox *box = port_box(d, port);
  int row = box->findText(QString::fromUtf8(name));
  ASSERT_GE(row, 0) << name;
  box->setCurrentIndex(row);
}

void press(QDialog *d, QDialogButtonBox::StandardButton which) {
  d->findChild<QDialogButtonBox *>()->button(which)->click();
}

// Opens the dialog through the window's menu and, once it shows, hands it
// to answer, which ends it. Returns false when no dialog showed.
bool run_dialog(AppController &w, const std::function<void(QDialog *)> &answer) {
  bool seen = false;
  QElapsedTimer clock;
  clock.start();
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget *m = QApplication::activeModalWidget();
    auto *d = dynamic_cast<MyDialogController *>(m);
    if (d && !seen) {
      seen = true;
      answer(d);
      // A failed expectation must not leave the dialog open.
      if (d->isVisible()) d->reject();
      return;
    }
    if (m && clock.elapsed() > 10000) m->close();
  });
  timer.start();
  QAction *a = settings_action(w);
  if (!a) return false;
  a->trigger();  // returns when the dialog has ended
  return seen;
}

QVariant pref(const char *key) { return QSettings().value(QString::fromLatin1(key)); }

class QtMidiSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_app();
    QCoreApplication::setOrganizationName("Quil2");
    QCoreApplication::setApplicationName("quil2");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(prefs_dir().path));
    QSettings().clear();
    setenv("QUIL_AUDIO_DRIVER", "none", 1);
    if (access(small_font, R_OK) == 0) synth_soundfont_choose(small_font);
    CoreMIDIInitIfNeeded();
    CoreMIDISelectDeviceForPort(0, 0);
    CoreMIDISelectDeviceForPort(1, 1);
    synth0 = CoreMIDIDeviceIdAtIndex(0);
    synth1 = CoreMIDIDeviceIdAtIndex(1);
  }
  void TearDown() override { QSettings().clear(); }

  midi_uid synth0 = 0, synth1 = 0;
};

TEST_F(QtMidiSettings, TheDialogOffersTheDevicesAndStoresTheirList) {
  AppController window;
  ASSERT_NE(settings_action(window), nullptr);
  EXPECT_TRUE(settings_action(window)->isEnabled());

  QStringList want;
  for (int i = 0; i < CoreMIDIDeviceCount(); ++i) want << QString::fromUtf8(CoreMIDIDeviceNameAtIndex(i));
  ASSERT_GE(want.size(), 2);
  ASSERT_EQ(want[0], "Internal Synth");
  ASSERT_EQ(want[1], "Internal Synth 2");

  bool shown = run_dialog(window, [&](QDialog *d) {
    auto *list = d->findChild<QListWidget *>("devices");
    ASSERT_NE(list, nullptr);
    QStringList listed;
    for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
    EXPECT_EQ(listed, want);
    ASSERT_NE(port_box(d, 0), nullptr);
    ASSERT_NE(port_box(d, 1), nullptr);
    EXPECT_EQ(items(port_box(d, 0)), want);
    EXPECT_EQ(items(port_box(d, 1)), want);
    // Nothing stored yet: each port shows the device it plays on.
    EXPECT_EQ(port_box(d, 0)->currentText(), "Internal Synth");
    EXPECT_EQ(port_box(d, 1)->currentText(), "Internal Synth 2");
    press(d, QDialogButtonBox::Cancel);
  });
  ASSERT_TRUE(shown);

  EXPECT_EQ(pref("devicelist").toStringList(), want);
  // Cancel stores no port name that was not there before.
  EXPECT_FALSE(QSettings().contains("midiout1"));
  EXPECT_FALSE(QSettings().contains("midiout2"));
  // The list is on disk in the preferences file, not in a user's own.
  QSettings().sync();
  std::ifstream file(prefs_dir().file("Quil2/quil2.conf"));
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("devicelist=Internal Synth, Internal Synth 2"), std::string::npos) << text.str();
}

TEST_F(QtMidiSettings, OkBindsTheChosenDevicesAndStoresTheirNames) {
  AppController window;
  ASSERT_TRUE(run_dialog(window, [&](QDialog *d) {
    choose(d, 0, "Internal Synth 2");
    choose(d, 1, "Internal Synth");
    press(d, QDialogButtonBox::Ok);
  }));
  EXPECT_EQ(CoreMIDIPortDevice(0), synth1);
  EXPECT_EQ(CoreMIDIPortDevice(1), synth0);
  EXPECT_EQ(pref("midiout1").toString(), "Internal Synth 2");
  EXPECT_EQ(pref("midiout2").toString(), "Internal Synth");

  // The next time the stored choices are shown, whatever the ports play on
  // now, and OK applies them again.
  CoreMIDISelectDeviceForPort(0, 0);
  CoreMIDISelectDeviceForPort(1, 1);
  ASSERT_TRUE(run_dialog(window, [&](QDialog *d) {
    EXPECT_EQ(port_box(d, 0)->currentText(), "Internal Synth 2");
    EXPECT_EQ(port_box(d, 1)->currentText(), "Internal Synth");
    press(d, QDialogButtonBox::Ok);
  }));
  EXPECT_EQ(CoreMIDIPortDevice(0), synth1);
  EXPECT_EQ(CoreMIDIPortDevice(1), synth0);
}

TEST_F(QtMidiSettings, OkWithoutAChoiceStoresTheDevicesShown) {
  AppController window;
  ASSERT_TRUE(run_dialog(window, [&](QDialog *d) { press(d, QDialogButtonBox::Ok); }));
  EXPECT_EQ(pref("midiout1").toString(), "Internal Synth");
  EXPECT_EQ(pref("midiout2").toString(), "Internal Synth 2");
  EXPECT_EQ(CoreMIDIPortDevice(0), synth0);
  EXPECT_EQ(CoreMIDIPortDevice(1), synth1);
}

TEST_F(QtMidiSettings, StoredNamesMatchIgnoringCaseAndAnUnlistedOneIsKept) {
  QSettings().setValue("midiout1", "internal SYNTH 2");
  QSettings().setValue("midiout2", "Gone Device");  // unplugged for now
  CoreMIDISelectDeviceForPort(1, 0);
  CoreMIDISelectDeviceForPort(0, 1);
  AppController window;
  ASSERT_TRUE(run_dialog(window, [&](QDialog *d) {
    EXPECT_EQ(port_box(d, 0)->currentText(), "Internal Synth 2");
    // Port B shows the device it plays on.
    EXPECT_EQ(port_box(d, 1)->currentText(), "Internal Synth");
    press(d, QDialogButtonBox::Ok);
  }));
  EXPECT_EQ(CoreMIDIPortDevice(0), synth1);
  EXPECT_EQ(CoreMIDIPortDevice(1), synth0);  // no device of that name: unchanged
  EXPECT_EQ(pref("midiout1").toString(), "internal SYNTH 2");
  EXPECT_EQ(pref("midiout2").toString(), "Gone Device");
}

TEST_F(QtMidiSettings, CancelPutsTheNamesBackAndKeepsThePorts) {
  struct way {
    const char *name;
    std::function<void(QDialog *)> end;
  };
  const way ways[] = {
      {"Cancel button", [](QDialog *d) { press(d, QDialogButtonBox::Cancel); }},
      {"Escape key",
       [](QDialog *d) {
         QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(d, &esc);
       }},
      {"window closed", [](QDialog *d) { d->close(); }},
  };
  for (const way &w : ways) {
    SCOPED_TRACE(w.name);
    QSettings().clear();
    QSettings().setValue("midiout1", "Internal Synth");
    // The ports differ from the stored name: Cancel applies nothing.
    CoreMIDISelectDeviceForPort(1, 0);
    CoreMIDISelectDeviceForPort(0, 1);
    AppController window;
    ASSERT_TRUE(run_dialog(window, [&](QDialog *d) {
      choose(d, 0, "Internal Synth 2");
      choose(d, 1, "Internal Synth 2");
      // The choices are in the preferences while the dialog is open ...
      EXPECT_EQ(pref("midiout1").toString(), "Internal Synth 2");
      EXPECT_EQ(pref("midiout2").toString(), "Internal Synth 2");
      w.end(d);
    }));
    // ... and gone after Cancel, a name never stored included.
    EXPECT_EQ(pref("midiout1").toString(), "Internal Synth");
    EXPECT_FALSE(QSettings().contains("midiout2"));
    EXPECT_EQ(CoreMIDIPortDevice(0), synth1);
    EXPECT_EQ(CoreMIDIPortDevice(1), synth0);
  }
}

// Sequencer inputs of the test's own, and what the dialog chose among them.
struct fake_sources {
  static std::vector<std::string> names;
  static std::string chosen;
  static int count() { return static_cast<int>(names.size()); }
  static int name(int i, char *buf, int size) {
    if (i < 0 || i >= count()) return -1;
    std::snprintf(buf, static_cast<std::size_t>(size), "%s", names[static_cast<std::size_t>(i)].c_str());
    return 0;
  }
  static int choose(const char *n) {
    std::string want = n ? n : "";
    for (const std::string &have : names)
      if (QString::fromStdString(have).compare(QString::fromStdString(want), Qt::CaseInsensitive) == 0) {
        chosen = have;
        return 0;
      }
    chosen = "";
    return want.empty() ? 0 : -1;
  }
};
std::vector<std::string> fake_sources::names;
std::string fake_sources::chosen;
const midi_input_sources fakes = {fake_sources::count, fake_sources::name, fake_sources::choose};

QComboBox *input_box(QDialog *d) { return d->findChild<QComboBox *>("input"); }

TEST_F(QtMidiSettings, TheInputIsTheDeviceFileOrAChosenSequencerPort) {
  set_midi_input_sources(&fakes);
  fake_sources::names = {"USB Keys-Port 1", "Midi Through-Port 0"};
  fake_sources::chosen = "";
  AppController window;
  struct step {
    const char *what;
    const char *stored_before;  // "midiin1", nullptr when absent
    int row;                    // row to choose, -1 none
    bool ok;
    const char *shown;          // the row shown when the dialog opens
    const char *stored_after;
    const char *chosen_after;   // the input read from after the dialog
  } steps[] = {
      {"a port chosen", nullptr, 1, true, "No device file (#MIDI_PORT=)", "USB Keys-Port 1", "USB Keys-Port 1"},
      {"shown again, case ignored", "usb keys-PORT 1", -1, true, "USB Keys-Port 1", "usb keys-PORT 1", "USB Keys-Port 1"},
      {"cancel keeps the old one", "USB Keys-Port 1", 2, false, "USB Keys-Port 1", "USB Keys-Port 1", "USB Keys-Port 1"},
      {"back to the device file", "USB Keys-Port 1", 0, true, "USB Keys-Port 1", nullptr, ""},
      {"an unplugged port is kept", "Gone Keys", -1, true, "No device file (#MIDI_PORT=)", "Gone Keys", ""},
  };
  for (const step &st : steps) {
    SCOPED_TRACE(st.what);
    if (st.stored_before) {
      QSettings().setValue("midiin1", st.stored_before);
    } else {
      QSettings().remove("midiin1");
    }
    ASSERT_TRUE(run_dialog(window, [&](QDialog *d) {
      QComboBox *box = input_box(d);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(items(box), (QStringList{"No device file (#MIDI_PORT=)", "USB Keys-Port 1", "Midi Through-Port 0"}));
      EXPECT_EQ(box->currentText().toStdString(), st.shown);
      if (st.row >= 0) box->setCurrentIndex(st.row);
      press(d, st.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    }));
    if (st.stored_after) {
      EXPECT_EQ(pref("midiin1").toString().toStdString(), st.stored_after);
    } else {
      EXPECT_FALSE(QSettings().contains("midiin1"));
    }
    if (st.ok) {
      EXPECT_EQ(fake_sources::chosen, st.chosen_after);
    }
  }
  set_midi_input_sources(nullptr);
}

TEST_F(QtMidiSettings, OnlyTheMidiSettingsDialogRuns) {
  EXPECT_FALSE(MyDialogController::runDialogWithNibName("Other"));
  EXPECT_FALSE(MyDialogController::runDialogWithNibName(nullptr));
}

}  // namespace
}  // namespace quil::test
