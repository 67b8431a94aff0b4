// The data information window: the controllers, program, channel, tempo
// and bank in force at the cursor line, and a total step time.
#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "core/event_text.h"
#include "core/note_text.h"
#include "core/settings.h"
#include "core/step_total.h"
#include "special/graphics_view.h"
#include "special/graphics_view_parts.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

constexpr int COL = 41;
constexpr int COLOR = 15;

// Controllers of the rows, first and second page, and the second
// controllers shown beside rows 12-14 of the first page.
constexpr int ctno1[15] = {7, 11, 1, 10, 64, 91, 93, 94, 5, 65, 66, 67, 99, 101, 6};
constexpr int ctno3[15] = {7, 11, 1, 10, 64, 91, 93, 94, 71, 72, 73, 74, 99, 101, 6};
constexpr int ctno2[3] = {98, 100, 38};

// What a parameter number (controller 98 while 99 is 1) stores a data entry
// value into: a controller slot, or one of the extra values from 128 up.
enum { DECAY = 128, VIB_RATE, VIB_DEPTH, VIB_DELAY, SLOTS };
constexpr struct {
  int param, slot;
} nrpn[8] = {{33, 71}, {102, 72}, {99, 73}, {32, 74}, {100, DECAY}, {8, VIB_RATE}, {9, VIB_DEPTH}, {10, VIB_DELAY}};

struct state {
  int ctl[SLOTS] = {};
  int ch = 0, prog = 0, pitch = 0, rate = 64;

  state() {
    ctl[7] = 100;
    ctl[11] = 127;
    ctl[10] = 64;
    ctl[91] = 40;
    for (int c = 71; c <= 74; ++c) ctl[c] = 64;
    for (int c = DECAY; c < SLOTS; ++c) ctl[c] = 64;
  }

  void take(const u8 *e) {
    switch (e[0]) {
      case EV_BANKPROG:
        prog = e[2];
        ctl[0] = e[3];
        break;
      case EV_MIDI_CH: ch = e[2]; break;
      case EV_TEMPO: rate = e[2]; break;
      case EV_PROGRAM: prog = e[2]; break;
      case EV_PITCH: pitch = e[2] + 128 * e[3] - 8192; break;
      case EV_CONTROL: control(e[2], e[3]); break;
      default: break;
    }
  }

  void control(int c, int v) {
    if (c > 127) return;
    ctl[c] = v;
    if (c != 6 || ctl[99] != 1) return;
    for (const auto &n : nrpn)
      if (n.param == ctl[98]) ctl[n.slot] = v;
  }
};

void put(int y, const char *text) { g_print(COL * 8, y, text, COLOR); }

// "NAME     : nnn" (8-character name) or, with a second value,
// "NAME :nnn: nnn" (the name cut to five characters).
void row(int y, int c, int v, int second) {
  char text[40];
  if (second < 0) std::snprintf(text, sizeof text, "%s : %s", ctrl_type(c), fstr(v, 3));
  else std::snprintf(text, sizeof text, "%.5s:%s", ctrl_type(c), fstr(v, 3));
  if (second >= 0) {
    std::size_t n = std::strlen(text);
    std::snprintf(text + n, sizeof text - n, ": %s", fstr(second, 3));
  }
  put(y, text);
}

}  // namespace

void dat_info(int pos, int shift) {
  int total;
  if (cplen == -1) {
    int a = cpadd < pos ? cpadd : pos, b = cpadd < pos ? pos : cpadd;
    total = step_cluc2(track, a, b - a);
  } else {
    total = step_cluc2(track, 0, pos);
  }
  bool second = shift & 1;
  char text[48];

  fill(316, 564, 453, 1001, 0);
  std::snprintf(text, sizeof text, "P.INFO.%c /TR.:%s", second ? '2' : '1', fstr(track + 1, 2));
  sdis(40, 571, text, 16, 15, 14);
  box(319, 604, 448, 997, 14, 0xFFFF);
  box(320, 605, 447, 996, 14, 0xFFFF);
  int end = trk_bytes(track) - EVENT;
  std::snprintf(text, sizeof text, " MEAS:%s", fstr(meas_no(pos), 4));
  std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "/%s ", fstr(meas_no(end), 4));
  sdis(40, 588, text, 16, 15, -1);

  state s;
  s.ch = mch[track];
  view_walk_to(pos, [&s](const u8 *e) { s.take(e); });

  static const char *const extra[3] = {"DECAY    :", "VIB RATE :", "VIB DEPTH:"};
  const int *list = second ? ctno3 : ctno1;
  for (int r = 0; r < 15; ++r) {
    int y = 608 + 16 * r, c = list[r];
    if (r < 12) {
      row(y, c, s.ctl[c], -1);
    } else if (!second) {
      row(y, c, s.ctl[c], s.ctl[ctno2[r - 12]]);
    } else {
      std::snprintf(text, sizeof text, "%s%s", extra[r - 12], fstr(s.ctl[DECAY + r - 12], 3));
      put(y, text);
    }
  }
  if (second) std::snprintf(text, sizeof text, "VIB DELAY:%s", fstr(s.ctl[VIB_DELAY], 3));
  else std::snprintf(text, sizeof text, "PITCH   :%s", fstr(s.pitch, 5));
  put(848, text);
  std::snprintf(text, sizeof text, "TEMPO:%s(", fstr(s.rate, 3));
  std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "%s)", fstr((s.rate * mtempo + 33) / 64, 4));
  put(864, text);
  std::snprintf(text, sizeof text, "MIDI CH.:%s", chstr(s.ch));
  put(880, text);
  std::snprintf(text, sizeof text, "BANK MSB:%s", fstr(s.ctl[0], 3));
  put(896, text);
  std::snprintf(text, sizeof text, "BANK LSB:%s", fstr(s.ctl[32], 3));
  put(912, text);
  if (s.ch != 0) {
    std::snprintf(text, sizeof text, "PROGRAM :%s", fstr(s.prog + (cmdflag & 0x20 ? 1 : 0), 3));
    put(928, text);
    // The tone name, its one-blank prefix dropped, in the window's width.
    const char *name = prog_name(s.ch, (s.ctl[32] & 0x7F) * 256 + (s.ctl[0] & 0x7F), s.prog, 0);
    std::snprintf(text, sizeof text, "%.14s", name[0] == ' ' ? name + 1 : name);
    put(944, text);
  }
  put(962, "= TOTAL ST. =");
  put(978, fstr(total, 10));
}

}  // namespace quil
