// The window's menu: "Silence all sound" sends all sound off on every
// channel of both ports; "MIDI Settings..." is there for the device choice.
#include <QAction>
#include <QKeyEvent>
#include <QStyle>
#include <QMenuBar>

#include <mutex>
#include <vector>

#include "host/app_controller.h"
#include "host/x68k_view.h"
#include "midi/midi_output.h"
#include "qt_fixture.h"

namespace quil::test {
namespace {

struct sent {
  midi_uid dest;
  std::vector<u8> bytes;
};
std::vector<sent> s_sent;
int s_flushes = 0;

// Two destinations that keep what reaches them.
int count() { return 2; }
int name(int index, char *buf, int size) { return index < 2 ? std::snprintf(buf, static_cast<std::size_t>(size), "Keep %d", index) : -1; }
midi_uid uid(int index) { return index < 2 ? static_cast<midi_uid>(index + 1) : 0; }
int hardware(midi_uid) { return 0; }
int send(midi_uid dest, const u8 *bytes, int len, u64) {
  s_sent.push_back({dest, std::vector<u8>(bytes, bytes + len)});
  return 0;
}
int sysex(midi_uid dest, const u8 *bytes, int len, u64 stamp) { return send(dest, bytes, len, stamp); }
void flush() { ++s_flushes; }
int soundfont(const char *) { return 0; }
const midi_host_ops keep_ops = {count, name, uid, hardware, send, sysex, flush, soundfont};

QAction *action(QMainWindow &w, const QString &text) {
  for (QAction *menu : w.menuBar()->actions())
    for (QAction *a : menu->menu()->actions())
      if (a->text() == text) return a;
  return nullptr;
}

TEST(QtMenu, SilenceAllSound) {
  qt_app();
  midi_host_install(&keep_ops);
  CoreMIDISelectDeviceForPort(0, 0);
  CoreMIDISelectDeviceForPort(1, 1);
  AppController window;
  QAction *silence = action(window, "Silence all sound");
  ASSERT_NE(silence, nullptr);
  s_sent.clear();
  s_flushes = 0;
  silence->trigger();
  midi_host_install(nullptr);

  std::vector<sent> want;
  for (midi_uid dest : {1u, 2u})
    for (int ch = 0; ch < 16; ++ch) want.push_back({dest, {static_cast<u8>(0xB0 + ch), 120, 0}});
  ASSERT_EQ(s_sent.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(s_sent[i].dest, want[i].dest) << i;
    EXPECT_EQ(s_sent[i].bytes, want[i].bytes) << i;
  }
  // Whatever was still scheduled is dropped first.
  EXPECT_GE(s_flushes, 1);
}

TEST(QtMenu, MidiSettingsEntryIsThere) {
  qt_app();
  AppController window;
  EXPECT_NE(action(window, "MIDI Settings..."), nullptr);
  EXPECT_EQ(window.view(), X68kView::main_view());
}

TEST(QtMenu, MenuTakesNoKeyFromTheView) {
  qt_app();
  AppController window;
  // Alt alone does not move the focus to the menu bar ...
  EXPECT_EQ(window.menuBar()->style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, window.menuBar()), 0);
  // ... and a key that could be a shortcut or mnemonic stays with the view.
  QKeyEvent e(QEvent::ShortcutOverride, Qt::Key_M, Qt::AltModifier, "m");
  e.ignore();
  QApplication::sendEvent(window.view(), &e);
  EXPECT_TRUE(e.isAccepted());
}

}  // namespace
}  // namespace quil::test
