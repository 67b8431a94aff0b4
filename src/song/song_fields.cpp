/*
 * Draws the song information block: title, file names, tempo, time base, play bias, key, beat and
 * MIDI input. rcp_dat paints frames and labels, then has rcp_dat2 fill in the values; editors call
 * rcp_dat2 with a single type to refresh or highlight one entry. Values are read from the song and
 * settings globals at each call, so a change shows only once its type is drawn again.
 */
#include <cstdio>
#include <cstring>

#include "console/iocs.h"
#include "console/sjis_text.h"
#include "core/config_tables.h"
#include "core/event_text.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "files/paths.h"
#include "midi/midi_device.h"
#include "song/song_screen.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_screen.h"

namespace quil {

namespace {

// Drawn from column 13, so offsets in this string fix screen columns: MODE at offset 3 lands on
// column 16, where track_rows.cpp puts the mode cell.
const char heading[] =
    "TR MODE CH. ST+ K#+ RHY    TRACK MEMO                         STEP     TOTAL ST";

// Padding to width lets a short value cover what a longer one left behind, except with kind 2,
// which paints no background.
void text_field(int col, int y, const char *text, int width, int kind) {
  int fg = kind == 1 ? 0 : 15;
  int bg = kind == 1 ? 15 : kind == 2 ? -1 : 0;
  sdis2(col, y, spadd(text, width), width, fg, bg);
}

// A file name (host text) converted for the screen.
void name_field(int col, int y, const char *name, int width, int kind) {
  char shown[PATH_SIZE];
  utf8_for_screen(name, shown, sizeof shown);
  text_field(col, y, shown, width, kind);
}

void number_field(int col, int y, int value, int width, int kind) {
  text_field(col, y, fstr(value, width), width, kind);
}

void label(int col, int y, const char *text) { sdis(col, y, text, 0, 15, -1); }

}  // namespace

// Returns either a literal or one static buffer that the next call overwrites.
const char *mdinport() {
  static char name[64];
  // A sequencer port chosen in the MIDI settings is read in place of the
  // device file: its name is shown.
  if (const char *input = midi_input_name()) {
    utf8_for_screen(input, name, sizeof name);
    return name;
  }
  if (!midi_port_name[0]) return "NoConnect";
  // The last component that is not empty: "/dev/snd/" shows "snd".
  char path[sizeof midi_port_name];
  std::snprintf(path, sizeof path, "%s", midi_port_name);
  // Stopping at n > 1 keeps a path of just "/" from becoming empty.
  for (std::size_t n = std::strlen(path); n > 1 && path[n - 1] == '/'; --n) path[n - 1] = 0;
  std::snprintf(name, sizeof name, "%s", path_last(path));
  return name;
}

void rcp_dat2(int type, int kind) {
  bool all = type == -1;
  if (all || type == 0) text_field(28, 48, mtitle, 64, kind);
  if (all || type == 1) name_field(28, 64, rcp_file, 22, kind);
  if (all || type == 2) {
    name_field(53, 64, cm6_file, 12, kind);
    name_field(72, 64, gsd_file, 16, kind);
  }
  if (all || type == 3) number_field(25, 96, mtempo, 3, kind);
  // pbias is held as a byte, so 244 is shown as 244 - 256 = -12.
  if (all || type == 4) number_field(25, 112, pbias >= 128 ? pbias - 256 : pbias, 3, kind);
  if (all || type == 5) text_field(20, 128, scale_str(bkey), 13, kind);
  if (all || type == 6) {
    number_field(22, 144, beat1, 2, kind);
    number_field(26, 144, beat2, 2, kind);
  }
  if (all || type == 7) number_field(45, 96, tbase, 3, kind);
  if (all || type == 8) text_field(44, 144, mdinport(), 9, kind);
}

void rcp_dat() {
  box(102, 43, 744, 83, 14, 0xFFFF);
  label(14, 48, "MUSIC TITLE  :");
  label(14, 64, "FILE NAME    :");
  label(51, 64, "/");
  label(70, 64, "/");
  box(102, 90, 424, 164, 14, 0xFFFF);
  box(432, 90, 744, 164, 14, 0xFFFF);
  label(14, 96, "TEMPO    :");
  label(34, 96, "TIMEBASE :");
  label(14, 112, "PLAY BIAS:");
  label(14, 128, "KEY  :");
  label(14, 144, "BEAT  :    /");
  label(34, 144, "MIDI IN :");
  rcp_dat2(-1, 0);
  box(102, 171, 744, 485, 14, 0xFFFF);
  sdis2(13, 172, heading, 80, 15, 14);
}

}  // namespace quil
