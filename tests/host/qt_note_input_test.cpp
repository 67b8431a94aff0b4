// Note input with real Qt key events into the screen view, where the keys
// reach the core otherwise than from quil2-script: SHIFT comes as the Qt
// modifier key's own press and release, and ":" is typed with SHIFT held.
#include <QKeyEvent>

#include <vector>

#include "console/key_buffer.h"
#include "console/screen.h"
#include "core/config_tables.h"
#include "core/event_fixture.h"
#include "core/work_area.h"
#include "editor/note_input.h"
#include "editor/track_editor.h"
#include "host/x68k_view.h"
#include "qt_fixture.h"
#include "qt_midi_feed.h"

namespace quil::test {
namespace {

using key = qt_key;

class QtNoteInput : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_app();
    isxwin = 0;
    iswindowopened = 0;
    core_setup();
    midi_feed::install();
    XQuil_key_reset();
    inpmode = 0;
    ed_shift = 0;
    view = new X68kView(1);
    view->show();
  }
  void TearDown() override {
    delete view;
    inpmode = 0;
  }

  void send(const key &k) {
    send_key(view, k);
  }

  // Runs core() as the core thread would; each step (a key event, or bytes
  // for the MIDI input) is taken when the core waits with nothing left to
  // read.
  struct step {
    key k;
    std::vector<int> bytes;  // when not empty, given to the MIDI input instead
  };
  bool run(const std::function<void()> &core, const std::vector<step> &steps) {
    std::size_t next = 0;
    XQuil_core_active();
    return run_core_call(core, [&] {
      if (!XQuil_core_idle() || !midi_feed::empty() || next >= steps.size()) return;
      const step &s = steps[next++];
      if (s.bytes.empty()) send(s.k);
      else midi_feed::add(s.bytes);
      XQuil_core_active();
    });
  }
  static step press(int k, Qt::KeyboardModifiers m = Qt::NoModifier, const char *text = "") { return {{true, k, m, text}, {}}; }
  static step release(int k, Qt::KeyboardModifiers m = Qt::NoModifier, const char *text = "") {
    return {{false, k, m, text}, {}};
  }
  static step bytes(const std::vector<int> &b) { return {{}, b}; }

  X68kView *view = nullptr;
};

const Qt::KeyboardModifiers SHIFT = Qt::ShiftModifier;

TEST_F(QtNoteInput, ShiftHeldWithAFunctionKeyChoosesTheSecondTen) {
  lay(0, {note(60, 48, 40, 90)});
  int r = -1;
  ASSERT_TRUE(run([&] { r = ret_chord(0); },
                  {press(Qt::Key_Shift), press(Qt::Key_F3, SHIFT), release(Qt::Key_F3, SHIFT),
                   release(Qt::Key_Shift, SHIFT), press(Qt::Key_Up), press(Qt::Key_Return, Qt::NoModifier, "\r")}));
  EXPECT_EQ(r, 8);
  // aug, inverted once: E, G#, C.
  std::vector<ev> got;
  for (int p = 0; p < tr_len[0]; p += 4) got.push_back(event_at(0, p));
  EXPECT_EQ(got, (std::vector<ev>{note(64, 0, 40, 90), note(68, 0, 40, 90), note(72, 48, 40, 90), end_ev()}));
}

// The editor's wait until a MIDI note-on is taken (its status) or, after
// `keys` ordinary keys, a key: ":" steps the input mode as the editor does.
int editor_wait(std::vector<int> *codes, std::size_t keys) {
  for (;;) {
    int code = ed_key_midi();
    if (code < 0) return -code;
    codes->push_back(code);
    if ((code & 0xFF) == ':') inpmode = static_cast<u8>(inpmode + 1);
    if (codes->size() >= keys) return 0;
  }
}

TEST_F(QtNoteInput, ColonTypedWithShiftLeavesMidiNotesTaken) {
  // ":" twice (SHIFT and the ";" key of a US keyboard) makes input mode 2;
  // once SHIFT is up again a note-on from MIDI is for note input.
  std::vector<int> codes;
  int status = -1;
  ASSERT_TRUE(run([&] { status = editor_wait(&codes, 3); },
                  {press(Qt::Key_Shift), press(Qt::Key_Colon, SHIFT, ":"), release(Qt::Key_Colon, SHIFT, ":"),
                   press(Qt::Key_Colon, SHIFT, ":"), release(Qt::Key_Colon, SHIFT, ":"), release(Qt::Key_Shift, SHIFT),
                   bytes({0x91, 0x3C, 0x64})}));
  EXPECT_EQ(inpmode, 2);
  EXPECT_EQ(codes.size(), 2u);
  EXPECT_EQ(status, 0x91);
  EXPECT_EQ(ed_shift & 1, 0);
}

TEST_F(QtNoteInput, NoteOnWhileShiftIsHeldIsNotTaken) {
  inpmode = 2;
  std::vector<int> codes;
  int status = -1;
  ASSERT_TRUE(run([&] { status = editor_wait(&codes, 1); },
                  {press(Qt::Key_Shift), bytes({0x90, 0x3C, 0x64}), press(Qt::Key_A, SHIFT, "A")}));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(codes, std::vector<int>{0x1E41});
  EXPECT_TRUE(midi_feed::empty());  // read, and passed by
}

}  // namespace
}  // namespace quil::test
