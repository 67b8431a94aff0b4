#include "special/input_monitor.h"

#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "console/key_buffer.h"
#include "console/key_tables.h"
#include "core/event_text.h"
#include "core/message.h"
#include "core/note_text.h"
#include "core/process.h"
#include "core/settings.h"
#include "core/work_area.h"
#include "midi/midi_bytes.h"
#include "midi/midi_input.h"
#include "midi/module_control.h"
#include "midi/module_send.h"
#include "song/song_screen.h"
#include "special/tone_list.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

constexpr int COLUMNS = 96;
constexpr int LAST_ROW = 30;
constexpr int STATUS_ROW = 31;

int outch = 0;         // output channel byte, 0 = thru
int prog = 0;          // program last chosen
bool prog_shown = false;

// The monitor's lines fill rows 4-30, inside the frame below the title,
// and scroll up from the last one.
constexpr int FIRST_ROW = 4;
int s_row = FIRST_ROW, s_col = 0;
int s_status = 0;  // status of the message being shown, 0 when none
int s_count = 0;   // its data bytes so far
int s_lsb = 0;     // first byte of a bend pair

void home() {
  s_row = FIRST_ROW;
  s_col = 0;
  _iocs_b_locate(0, 0);
}

// A new line, unless the current one is still empty.
void line_break() {
  if (s_col == 0) return;
  s_col = 0;
  if (s_row < LAST_ROW) {
    ++s_row;
    return;
  }
  _iocs_txrascpy(((FIRST_ROW + 1) * 4 << 8) | (FIRST_ROW * 4), (LAST_ROW - FIRST_ROW) * 4, 3);
  _iocs_txrascpy((128 << 8) | (LAST_ROW * 4), 4, 3);  // row 30 blank
}

// Text that does not fit the rest of the line goes on the next one.
void put(const char *text) {
  int n = static_cast<int>(std::strlen(text));
  if (s_col + n > COLUMNS) line_break();
  _iocs_b_locate(s_col, s_row);
  _iocs_b_print(text);
  s_col += n;
}

void status_row() {
  char text[COLUMNS + 1];
  std::snprintf(text, sizeof text, "MIDI IN:%s", mdinport());
  _iocs_b_putmes(3, 2, STATUS_ROW, static_cast<int>(std::strlen(text)), text);
  _iocs_b_putmes(3, 25, STATUS_ROW, 13, "OUT MIDI CH.:");
  std::snprintf(text, sizeof text, "%-4s", outch ? chstr(outch) : "THRU");
  _iocs_b_putmes(3, 38, STATUS_ROW, 4, text);
  if (prog_shown) {
    std::snprintf(text, sizeof text, "PROGRAM:%s", prog_name(outch, 0, prog, 1));
    _iocs_b_putmes(3, 44, STATUS_ROW, static_cast<int>(std::strlen(text)), text);
  }
  _iocs_b_putmes(3, 76, STATUS_ROW, 14, "[ESC] to exit.");
}

// Sends one byte on the output channel's port, its channel changed to the
// output channel when it is a channel status.
void send_on(int b) {
  if (outch < 1 || !rcd) {
    midi_put_byte(b);
    return;
  }
  if (b >= 0x80 && b <= 0xEF) b = (b & 0xF0) | ((outch - 1) % 16);
  int keep = port_select(outch);
  midi_put_byte(b);
  port_restore(keep);
}

void show_status(int b) {
  static const char *const kinds[8] = {"note off :", "note on  :", "after key:", "control  :",
                                       "prog ch. : no.=", "after ch.:", "pitch    :", ""};
  s_count = 0;
  if (b <= 0xEF) {
    line_break();
    put("ch=");
    put(fstr((b & 15) + 1, 2));
    put(" : ");
    put(kinds[(b >> 4) & 7]);
    s_status = b;
  } else if (b == 0xF0) {
    line_break();
    put(" exclusive : ");
    s_status = b;
  } else {
    put(fstr(b, 4));
    s_status = 0;
  }
}

void show_data(int b) {
  char text[24];
  int i = s_count++;
  switch (s_status & 0xF0) {
    case 0x80: case 0x90:
      if (i % 2 == 0) {
        std::snprintf(text, sizeof text, "%s%s%s,", i ? ":" : "", keystr(b), fstr(b, 3));
      } else {
        std::snprintf(text, sizeof text, "%s", fstr(b, 3));
      }
      break;
    case 0xA0: case 0xB0:
      std::snprintf(text, sizeof text, i % 2 == 0 ? "%s%s," : "%s%s", i % 2 == 0 && i ? ":" : "", fstr(b, 3));
      break;
    case 0xC0: std::snprintf(text, sizeof text, "%s%s", i ? ":" : "", fstr(b + 1, 3)); break;
    case 0xD0: std::snprintf(text, sizeof text, "%s%s", i ? ":" : "", fstr(b, 3)); break;
    case 0xE0:
      if (i % 2 == 0) {
        s_lsb = b;
        return;
      }
      std::snprintf(text, sizeof text, "%s%s", i > 1 ? ":" : "", fstr(s_lsb + 128 * b - 8192, 5));
      break;
    case 0xF0: std::snprintf(text, sizeof text, "%02XH ", b); break;
    default: std::snprintf(text, sizeof text, "%s", fstr(b, 4)); break;
  }
  put(text);
}

void show(int b) {
  if (b >= 0x80) show_status(b);
  else show_data(b);
}

// The program typed as a number: -1 when left with ESC.
int program_field() {
  int d = (cmdflag & CMD_PROG_MIN_1) ? 1 : 0;
  msg("PROGRAM=");
  int v = vinput(prog + d, 0x903);
  msg_clr();
  if (es || v < d || v > 127 + d) return -1;
  return v - d;
}

}  // namespace

void midi_change(int mode) {
  if (mode == 1 && outch == 0) return;
  _iocs_b_clr_al();
  cons_md(0);
  if (mode == 0) {
    char text[8];
    std::snprintf(text, sizeof text, "%s", chstr(outch));
    msg("OUT MIDI CH.=");
    sinput(text, 0x803);
    outch = strch(outch, text);
    msg_clr();
  } else {
    // The channel's tone list; a channel without one asks for the number.
    int p = timsel(static_cast<unsigned>(outch), 0, 36, prog);
    if (p == -1) p = program_field();
    else if (p >= 0) p &= 0x7F;
    if (p >= 0) {
      prog = p;
      prog_shown = true;
    }
    send_on(0xC0);
    send_on(prog);
  }
  status_row();
  cons_md(0);
  home();
}

int midi_inout() {
  for (;;) {
    int b = midi_get();
    if (b >= 0) {
      send_on(b);
      return b;
    }
    int code = XQuil_get_key(KEY_NO_WAIT);
    int c = code & 0xFF;
    if (code && (((code >> 8) & 0x7F) == XK_ESC || c == CH_ESC)) return MIDI_ESC;
    if (c == 'c' || c == 'C') midi_change(0);
    else if (c == 'g' || c == 'G') midi_change(1);
    if (code) continue;
    sleep_ms(2);
  }
}

void inpmon() {
  all_note_off(1);
  outch = 0;
  prog = 0;
  prog_shown = false;
  fill(0, 544, 767, 1001, 0);
  box(0, 564, 767, 1001, 14, 0xFFFF);
  sdis(0, 548, " MIDI INPUT MONITOR", 20, 15, 8);
  home2(512);
  status_row();
  cons_md(0);
  home();
  s_status = s_count = 0;
  midi_clr();
  midi_put_reset();
  for (int b; (b = midi_inout()) != MIDI_ESC;) show(b);
  cons_md(0);
  _iocs_b_clr_al();
  home2(0);
}

}  // namespace quil
