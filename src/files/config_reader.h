// Working state and helpers shared by the parts of the configuration reader
// (defload.cpp: lines; config_keys.cpp: key lines; config_lists.cpp: data
// lines and the current list; config_exclusive.cpp: exclusive data).
#pragma once
#include "core/types.h"

namespace quil {

constexpr int LINE_MAX = 1023;

// What the data lines fill.
enum def_list { LIST_NONE, LIST_DIRECT, LIST_TONES, LIST_BANK, LIST_RHYTHM };

struct def_reader {
  bool config = false;  // a configuration file: command and device keys act
  def_list list = LIST_NONE;
  int pos = 0;          // record (direct names) or gs_bank index (bank regions)
  int rec = 512;        // tone-list record counter
  int tone = 0;         // tone number counter of the current tone list
  int rhy_entry = 0;    // rhythm table entry and field within it
  int rhy_field = 0;
  int mute = 0;         // choices given in this file (0: none)
  int init = 0;
  // The key marks of the line being read: positions of '#' that begin a
  // character (every key begins with one), so that a key is looked for only
  // there.
  const int *marks = nullptr;
  int nmarks = 0;
};

// The finishing steps of every definition file: the work area's module kind
// from mdlflag, and the mute and initialisation choices (0: not given, else
// the mode + 1).
void def_finish(int mute, int init);
// Records the name a reader actually opened (defload_opened).
void defload_set_opened(const char *name);
// The mute and initialisation choices of the last text file read.
void defload_choices(int *mute, int *init);

// Handles one key line; returns 1 when the line holds "#END".
int key_line(def_reader &r, const char *line);
// Gives the fields of a data line to the current list.
void data_line(def_reader &r, const char *line);

// Starts the tone list of tone slot `slot` (part number slot + 1) at tone
// number `first`.
void tone_list_start(def_reader &r, int slot, int first);

// Reads exclusive data pairs. For a user exclusive ("GT", "VE", "CH", "CS",
// "SS" are placeholders) into at most `cap` bytes; returns the count.
int user_exc_read(const char *text, u8 *out, int cap);
// The initialisation exclusive, with "CS" and "SS" as checksum start and
// checksum; writes the 0xFF terminator.
void init_exc_read(const char *text);

// Comma lists: the next field of a list, copied into out (cap bytes with the
// terminator). The text is read as if a "," were appended, so "a,b," gives
// three fields. `p` becomes null after the last field; false when none is left.
bool next_field(const char *&p, char *out, int cap);
// Copies at most n bytes of src, never half of a two-byte character.
void text_cut(char *dst, const char *src, int n);
// The number read from a copy of text (str_val).
int num(const char *text);
// The text from index `at` of line, or "" when the line is shorter.
const char *value_at(const char *line, int at);

}  // namespace quil
