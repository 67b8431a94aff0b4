// The recording panel: its lines on the lower screen, the settings keys and
// the wait for a start by key or by MIDI.
#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "console/key_buffer.h"
#include "console/key_tables.h"
#include "core/message.h"
#include "core/process.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "midi/midi_input.h"
#include "play/countstart.h"
#include "record/record.h"
#include "record/record_state.h"
#include "special/rec_filter.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"
#include "ui/toolkit_screen.h"

namespace quil {

bool rec_met_off = false;
int rec_sync = 0;
int rec_start = 1;
int rec_end = REC_MEAS_MAX;

namespace {

constexpr int PAGE = 512;  // the lower screen's graphics page
constexpr int COL = 2;     // first column of the panel's lines
const char *const WAITING = "Waiting for Recording ...";

// What a key does while the panel waits.
enum wait_result { W_NONE, W_KEY_START, W_LEAVE };

void put(int col, int row, const char *text) {
  _iocs_b_putmes(3, col, row, static_cast<int>(std::strlen(text)), text);
}

void frame() {
  cons_md(0);
  _iocs_b_clr_al();
  fill(0, PAGE + 32, 767, PAGE + 489, 0);
  sdis(0, PAGE + 36, " REALTIME RECORDING", 20, 15, 8);
  box(0, PAGE + 52, 767, PAGE + 16 * (ROW_RESULT + 1) + 4, 14, 0xFFFF);
  home2(PAGE);
  rec_ch_disp();
  put(82, ROW_STATUS, "[ESC] to exit");
  rec_meas_disp();
  rec_tempo_disp(mtempo);
  char text[32];
  std::snprintf(text, sizeof text, "   BEAT:%s /", fstr(beat1, 2));
  std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "%s", fstr(beat2, 2));
  put(35, ROW_RANGE, text);
  rec_buffer_disp(0);
}

int recording_tracks() {
  int n = 0;
  for (int t = 0; t < TRACKS; ++t)
    if (trmod[t] & 2) ++n;
  return n;
}

// The panel with the notice of a missing recording track.
void panel() {
  frame();
  if (recording_tracks() == 0) msg("Recording track is not specified.");
}

// "RECORDING MIDI CH.=" until 1-16 or ESC.
void rec_ch_change() {
  for (;;) {
    msg("RECORDING MIDI CH.=");
    int v = vinput(rec_getch + 1, 0x802);
    if (es) break;
    if (v >= 1 && v <= 16) {
      rec_getch = v - 1;
      break;
    }
  }
  msg_clr();
  rec_ch_disp();
}

// The start measure (1-999), then the end measure (start-999); ESC keeps
// the range as it was.
void rec_meas_change() {
  int start = -1, end = -1;
  for (;;) {
    msg("RECORDING START MEAS NO.=");
    int v = vinput(rec_start, 0x803);
    if (es) break;
    if (v >= 1 && v <= REC_MEAS_MAX) {
      start = v;
      break;
    }
  }
  while (start > 0) {
    _iocs_b_locate(30, 1);
    _iocs_b_print("END MEAS NO.=");
    int v = vinput(rec_end > start ? rec_end : start, 0x803);
    if (es) break;
    if (v >= start && v <= REC_MEAS_MAX) {
      end = v;
      break;
    }
  }
  if (start > 0 && end > 0) {
    rec_start = start;
    rec_end = end;
  }
  msg_clr();
  rec_meas_disp();
}

bool is_esc(int code) { return ((code >> 8) & 0x7F) == XK_ESC || (code & 0xFF) == CH_ESC; }

// One key of the wait.
wait_result wait_key(int code) {
  if (is_esc(code)) return W_LEAVE;
  int c = code & 0xFF;
  if (c >= 'a' && c <= 'z') c -= 32;
  switch (c) {
    case CH_RETURN: case ' ': return W_KEY_START;
    case 'C': rec_ch_change(); break;
    case 'O':
      rec_putmd = !rec_putmd;
      rec_ch_disp();
      break;
    case 'M':
      // The metronome plays in an empty track: without one there is none.
      if (met_track() >= 0) rec_met_off = !rec_met_off;
      rec_ch_disp();
      break;
    case 'Y':
      rec_sync = !rec_sync;
      rec_ch_disp();
      break;
    case 'F':
      // The filter screen draws over the panel and clears only its own
      // area; the panel is drawn again, and what was played meanwhile starts
      // nothing.
      rec_filter(1);
      panel();
      rec_state(WAITING);
      midi_clr();
      break;
    case 'S': rec_meas_change(); break;
    default: break;
  }
  return W_NONE;
}

// Waits for a start. Returns -1 to leave, 0 for a start by key, or the
// status byte of a start by MIDI (0x80-0xF6, or 0xFA).
int wait_start() {
  rec_state(WAITING);
  midi_clr();
  for (;;) {
    int b = rcd_entry.get_entry ? rcd_entry.get_entry() : -1;
    if ((b >= 0x80 && b <= 0xF6) || b == 0xFA) return b;
    if (b >= 0) continue;  // anything else waiting is passed over
    int code = rec_key();
    if (!code) {
      rec_nap();
      continue;
    }
    wait_result r = wait_key(code);
    if (r == W_LEAVE) return -1;
    if (r == W_KEY_START) return 0;
  }
}

}  // namespace

void rec_ch_disp() {
  bool met = !rec_met_off && met_track() >= 0;
  char text[80];
  std::snprintf(text, sizeof text, "RECORDING CH.:%s   OUT MODE:%s   METORO:%s SYNC:%s", fstr(rec_getch + 1, 2),
                rec_putmd ? "THRU" : "OFF ", met ? "ON  " : "OFF ", rec_sync ? "EXT " : "INT ");
  put(COL, ROW_STATUS, text);
}

void rec_meas_disp() {
  char text[32];
  std::snprintf(text, sizeof text, "RECORD MEAS:%s-", fstr(rec_start, 4));
  std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "%s", fstr(rec_end, 4));
  put(COL, ROW_RANGE, text);
}

void rec_tempo_disp(int tempo) {
  char text[16];
  std::snprintf(text, sizeof text, "TEMPO:%s", fstr(tempo, 3));
  put(26, ROW_RANGE, text);
}

void rec_buffer_disp(int percent) {
  char text[32];
  std::snprintf(text, sizeof text, "    Used Buffer:%s%%", fstr(percent, 3));
  put(52, ROW_RANGE, text);
}

void rec_state(const char *text) {
  char blank[97];
  std::memset(blank, ' ', 94);
  blank[94] = 0;
  put(COL, ROW_STATE, blank);
  put(COL, ROW_STATE, text);
}

void rec_at(int col, int row, const char *text) { put(col, row, text); }

int rec_meas_len() {
  if (tbase <= 0 || beat1 <= 0 || beat2 <= 0) return 0;
  long long n = 4LL * tbase * beat1 / beat2;
  return n > 0 && n <= REC_STEPS_MAX ? static_cast<int>(n) : 0;
}

int real_record() {
  int len = rec_meas_len();
  if (len <= 0) {
    msg("Cannot record a song whose measure length is 0.");
    return 1;
  }
  int keep = scyp;
  int tracks = recording_tracks();
  bool redraw = true;
  for (;;) {
    if (redraw) panel();
    redraw = true;
    int how = wait_start();
    if (how < 0) break;
    rec_take_info k{};
    k.from_key = how == 0;
    k.first = how == 0 || how == 0xFA ? -1 : how;
    k.meas_len = len;
    if (!rec_take(&k)) {
      // ESC in the count-in stops the song and leaves as ESC while waiting.
      if (k.left) break;
      // The song could not be played: the message that says why stays.
      redraw = false;
      continue;
    }
    put(43, ROW_RESULT, "Now Converting ... ");
    if (k.covered > 0) rec_conv(tracks, k);
    put(62, ROW_RESULT, "Finished");
    put(72, ROW_RESULT, "Press any key.");
    inkey2();
  }
  msg_clr();
  _iocs_b_clr_al();
  home2(keep);
  return 0;
}

}  // namespace quil
