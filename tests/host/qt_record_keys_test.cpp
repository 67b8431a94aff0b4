// The recording panel takes real Qt key events on the screen view: the
// settings keys in both cases (the channel and the range typed into their
// fields, the filter opened and left), a take started by MIDI with the
// ratio keys during it, ended with Escape, a key after it, and Escape to
// leave; and a play that cannot start.
#include <QKeyEvent>

#include <vector>

#include "console/key_buffer.h"
#include "console/screen.h"
#include "core/settings.h"
#include "core/message.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "host/screen_text.h"
#include "host/x68k_view.h"
#include "qt_fixture.h"
#include "qt_midi_feed.h"
#include "record/record.h"
#include "record/record_state.h"
#include "support/core_env.h"
#include "ui/message_line.h"

namespace quil::test {
namespace {

using key = qt_key;

const Qt::KeyboardModifiers NONE = Qt::NoModifier, SHIFT = Qt::ShiftModifier;

// One step: keys, or bytes for the MIDI input.
struct step {
  std::vector<key> keys;
  std::vector<int> bytes;
};

step tap(std::initializer_list<std::pair<int, const char *>> ks, Qt::KeyboardModifiers m = NONE) {
  step s;
  if (m == SHIFT) s.keys.push_back({true, Qt::Key_Shift, SHIFT, ""});
  for (auto [k, text] : ks) {
    s.keys.push_back({true, k, m, text});
    s.keys.push_back({false, k, m, text});
  }
  if (m == SHIFT) s.keys.push_back({false, Qt::Key_Shift, NONE, ""});
  return s;
}

// Runs the panel, each step taken when the core waits with no input left;
// seen gets the screen before each step.
bool drive(X68kView *view, const std::vector<step> &steps, int *result, std::vector<std::string> *seen) {
  XQuil_core_active();
  return run_core_call([&] { *result = real_record(); },
                       [&] {
                         if (seen->size() == steps.size() || !midi_feed::empty() || !XQuil_core_idle()) return;
                         const step &s = steps[seen->size()];
                         seen->push_back(screen_text());
                         for (const key &k : s.keys) {
                           send_key(view, k);
                         }
                         midi_feed::add(s.bytes);
                         XQuil_core_active();
                       });
}

// An empty song at time base 48, tempo 120, 4/4, track 1 marked Rec.
void song_to_record() {
  qt_app();
  core_setup();
  midi_feed::install();
  XQuil_key_reset();
  tbase = 48;
  mtempo = 120;
  beat1 = beat2 = 4;
  trmod[0] = 3;  // Rec
}

TEST(QtRecordKeys, SettingsAndATake) {
  song_to_record();
  auto *view = new X68kView(1);
  view->show();
  std::vector<step> steps = {
      tap({{Qt::Key_C, "c"}, {Qt::Key_7, "7"}, {Qt::Key_Return, "\r"}}),
      tap({{Qt::Key_O, "o"}}),
      tap({{Qt::Key_Y, "Y"}}, SHIFT),
      tap({{Qt::Key_Y, "y"}}),
      tap({{Qt::Key_F, "F"}}, SHIFT),  // the recording filter, left at once
      tap({{Qt::Key_Escape, "\x1b"}}),
      tap({{Qt::Key_S, "S"}}, SHIFT),
      tap({{Qt::Key_3, "3"}, {Qt::Key_Return, "\r"}, {Qt::Key_3, "3"}, {Qt::Key_Return, "\r"}}),
      {{}, {0x96, 0x40, 0x50}},  // channel 7: the recording channel
      // ROLL UP three times, UNDO, ROLL DOWN: the ratio ends one below its
      // default.
      tap({{Qt::Key_PageDown, ""}, {Qt::Key_PageDown, ""}, {Qt::Key_PageDown, ""}}),
      tap({{Qt::Key_End, ""}}),
      tap({{Qt::Key_PageUp, ""}}),
      {{}, {0x86, 0x40, 0x00}},
      tap({{Qt::Key_Escape, "\x1b"}}),
      tap({{Qt::Key_A, "a"}}),
      tap({{Qt::Key_Escape, "\x1b"}}),
  };
  int result = -1;
  std::vector<std::string> seen;
  ASSERT_TRUE(drive(view, steps, &result, &seen)) << seen.size() << "\n" << screen_text();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(rec_getch, 6);
  EXPECT_EQ(rec_putmd, 0);
  EXPECT_EQ(rec_sync, 0);
  EXPECT_EQ(rec_start, 3);
  EXPECT_EQ(rec_end, 3);
  EXPECT_EQ(rcd->rec_ratio, rcd->rec_ratio_default - 1);
  // Measures 1 and 2 padded, the note in measure 3, its gate the time the
  // keys between its note-on and note-off took.
  std::vector<int> got(trk[0], trk[0] + tr_len[0]);
  ASSERT_EQ(got.size(), 28u);
  EXPECT_GE(got[18], 1);
  EXPECT_LE(got[18], 96);
  got[18] = 1;
  EXPECT_EQ(got, (std::vector<int>{0, 192, 0, 0, 0xFD, 0, 0, 0, 0, 192, 0, 0, 0xFD, 0, 0, 0, 64, 192, 1, 80, 0xFD, 0, 0,
                                   0, 0xFE, 0, 0, 0}));
  rcd->rec_ratio = rcd->rec_ratio_default;
  rec_getch = 0;
  rec_putmd = 1;
  rec_start = 1;
  rec_end = REC_MEAS_MAX;
  delete view;
}

TEST(QtRecordKeys, APlayThatCannotStartKeepsItsMessage) {
  song_to_record();
  int size = rcd->data_size;
  rcd->data_size = SONG_HEADER;  // no image fits
  message_line_install();        // messages drawn on row 1, as in the program
  int keep_window = iswindowopened;
  iswindowopened = 1;
  auto *view = new X68kView(1);
  view->show();
  int result = -1;
  std::vector<std::string> seen;
  bool ended = drive(view, {tap({{Qt::Key_Return, "\r"}}), tap({{Qt::Key_Escape, "\x1b"}})}, &result, &seen);
  rcd->data_size = size;
  message_sink_install(nullptr);
  iswindowopened = keep_window;
  ASSERT_TRUE(ended) << screen_text();
  EXPECT_EQ(result, 0);
  ASSERT_EQ(seen.size(), 2u);
  // After RETURN: the message, and the panel waiting again.
  EXPECT_NE(seen[1].find("Too small RCD buffer."), std::string::npos) << seen[1];
  EXPECT_NE(seen[1].find("Waiting for Recording ..."), std::string::npos) << seen[1];
  delete view;
}

}  // namespace
}  // namespace quil::test
