// External programs of the configuration file (#SUBPROG=), run from the
// track editor and the track list by letter or from the OPTION COMMAND menu,
// with the song or the current track handed over and taken back.
#pragma once

namespace quil {

// Mode letter bits (progmode).
enum : int {
  PROG_BEFORE = 0x0001,     // B: the song (with T the track) into the work area first
  PROG_LOAD_SEND = 0x0002,  // L: take it back, then send the module data
  PROG_LOAD = 0x0004,       // N: take it back
  PROG_SILENCE = 0x0008,    // O: silence all notes first
  PROG_STOP = 0x0010,       // E: the work area's stop entry afterwards
  PROG_SELECT = 0x0020,     // S: ask for a file first
  PROG_FILE = 0x0040,       // F: the song's file path appended
  PROG_PAUSE = 0x0080,      // P: always wait for RET afterwards
  PROG_REDRAW = 0x0100,     // G: always redraw the base screen
  PROG_MENU_ONLY = 0x0200,  // M: only from the main menu
  PROG_KEEP = 0x0400,       // U: the screen is not cleared
  PROG_NO_GRAPH = 0x0800,   // R: the editor's graphics view off first
  PROG_TRACK = 0x2000,      // T: B, L and N on the current track only
};

// Where a program is started from (the `where` argument).
enum : int { FROM_MENU = 0, FROM_TRACK_LIST = 1, FROM_EDITOR = 2 };

// The bit set of mode letters, case ignored; other characters count nothing.
int progmode(const char *letters);

// The #PROGRAM= letters: the host message box "No optional functions are
// available yet.".
void option(int letter, int where);
// Runs #SUBPROG= entry letter (0 = A). pos is the editor's cursor position in
// the current track, split its split-screen half. 1 when the screen was
// redrawn, else 0.
int option2(int letter, int where, int pos, int split);
// The OPTION COMMAND menu (preset -1), or entry preset run directly.
int option22(int preset, int where, int pos, int split);

// Expands the command template, hands the song over, runs the command and
// takes the song back as flags say. 1 when the screen was redrawn, else 0.
int paraexe(const char *command, int pos, int split, int where, int flags);

// Writes the command line of template into out (cap bytes with the NUL):
// the % sequences replaced by their values. -1 when it does not fit.
int paraexe_expand(const char *tmpl, int pos, int split, int where, char *out, int cap);

// What the last option2 or option22 did: whether a program ran (the screen
// was given to it), and whether the song or a track was taken back from it,
// in which case the caller starts over with the mark and the undo copy
// dropped.
struct prog_outcome {
  bool ran = false;
  bool taken_back = false;
};
extern prog_outcome prog_last;

}  // namespace quil
