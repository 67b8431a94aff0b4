// The MEMO editor: the song's twelve memo lines on the second graphics page.
#include <cstring>

#include "console/host_requests.h"
#include "console/iocs.h"
#include "core/message.h"
#include "core/song_store.h"
#include "song/song_screen.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"
#include "ui/yes_no.h"

namespace quil {

namespace {

constexpr int LINES = 12;
constexpr int WIDTH = 28;

void show_line(int i, bool current) {
  sdis(34, 512 + 16 * (11 + i), spadd(memo[i], WIDTH), WIDTH, current ? 0 : 15, current ? 15 : 0);
}

bool ask_clear() {
  msg("Initialize memo");
  if (yn_sel() != 1) return false;
  for (auto &m : memo) m[0] = 0;
  return true;
}

}  // namespace

// Runs until ESC, editing memo in place. The fill starts at 544 to spare the banner that logo(512)
// drew above it.
void memo_ed(int shift) {
  if (shift & 1) ask_clear();
  msg_clr();
  fill(0, 544, 767, 1023, 0);
  box(263, 664, 504, 887, 14, 0xFFFF);
  box(265, 681, 502, 885, 14, 0xFFFF);
  sdis(33, 664, spadd(" MEMO", 30), 30, 15, 8);
  home2(512);
  for (int i = 0; i < LINES; ++i) show_line(i, false);

  // The one-line buffer of DEL and UNDO; empty until a line is deleted.
  char kept[sizeof memo[0]] = "";
  // A separate flag, because a deleted line may itself be empty and can still be put back.
  bool have_kept = false;
  int cur = 0;
  for (;;) {
    show_line(cur, true);
    int c = inkey3() & 0xFF;
    show_line(cur, false);
    switch (c) {
      case 0x05: cur = cur == 0 ? LINES - 1 : cur - 1; break;
      case 0x18: cur = cur == LINES - 1 ? 0 : cur + 1; break;
      case 13: {
        _iocs_b_locate(34, 11 + cur);
        char buf[WIDTH + 1];
        std::memcpy(buf, memo[cur], sizeof buf);
        line_input(buf, sizeof buf);
        // Input ended with ESC leaves the line as it was; the loop's next show_line draws the
        // result.
        if (!es) std::memcpy(memo[cur], buf, sizeof buf);
        break;
      }
      case 0x07:
        std::memcpy(kept, memo[cur], sizeof kept);
        have_kept = true;
        for (int i = cur; i < LINES - 1; ++i) std::memcpy(memo[i], memo[i + 1], sizeof memo[i]);
        memo[LINES - 1][0] = 0;
        for (int i = cur; i < LINES; ++i) show_line(i, false);
        break;
      case 0x15:
        // Nothing to put back until a line was deleted.
        if (!have_kept) break;
        // Runs from the bottom up for the same reason. The last line drops out, and kept stays
        // filled, so it can be inserted again.
        for (int i = LINES - 1; i > cur; --i) std::memcpy(memo[i], memo[i - 1], sizeof memo[i]);
        std::memcpy(memo[cur], kept, sizeof kept);
        for (int i = cur; i < LINES; ++i) show_line(i, false);
        break;
      case 0x0C:
        if (ask_clear())
          for (int i = 0; i < LINES; ++i) show_line(i, false);
        break;
      case 27:
        _iocs_b_clr_al();
        home2(0);
        return;
      default: break;
    }
  }
}

}  // namespace quil
