// What the tone list and the all-banks list share: the channel, part and
// banks shown, the names of the entries, the window and the keys both take.
#pragma once
#include "special/pick_keys.h"

namespace quil {

struct tone_state {
  int ch = 0;          // channel 1-32
  bool rhythm = false; // a rhythm key is chosen
  int base = 0;        // the channel's part
  int part = 0;        // the part listed, after the group tables
  unsigned banks = 0;  // the two bank bytes as the caller gave them (changed by browsing)
  int entry = 0;       // the highlighted entry
  int column = 0;      // window offset from text column 40
  int home_ch = 0;     // the channel and banks the list started with (CLR)
  unsigned home_banks = 0;
  bool tested = false; // a sound test played
};

// Gives t the channel's part for the banks; false when the part's tones
// cannot be listed.
bool tone_setup(tone_state &t, int ch, bool rhythm, unsigned banks);
bool tone_bank_part(int p);     // parts 7-14
bool tone_capital_part(int p);  // parts 7, 9, 11, 13
// The shown bank (0-127) and setting it.
int tone_bank(const tone_state &t);
void tone_set_bank(tone_state &t, int v);
// Entries of the list, and the number entry n is shown with.
int tone_count(const tone_state &t);
int tone_number(const tone_state &t, int n);
// ":" (or "#" for a lower bank's name) and the name of entry n.
const char *tone_name(const tone_state &t, int n);
// The name of part p, empty for none.
const char *part_title(int p);

// The window: its first text column for texts width characters wide, the
// frame, and clearing it.
int tone_left(const tone_state &t, int width);
void tone_frame(const tone_state &t, int width);
void tone_clear(const tone_state &t, int width);

// Sound test of program with the test key and velocity, with the bank
// bytes of banks.
void tone_test(tone_state &t, unsigned banks, int program);
// K, V and Z, which both lists take; true when key was one of them.
bool tone_common_key(tone_state &t, const pick_key &key, int width);
// UP, DOWN, ROLL UP, ROLL DOWN and HOME over count entries, 16 a page;
// true when key was one of them.
bool tone_move(int *entry, int count, pick_kind kind);

// The all-banks list on t's part, starting on t's bank and entry: the
// chosen value, -2 when cancelled, -3 to go back to the tone list (t then
// holds the highlighted bank and entry), -4 when no bank names a tone.
int tone_all_banks(tone_state &t);
// The tone list on t.
int tone_run(tone_state &t);
// The end of either list: the module's temporary settings after a sound
// test, the window cleared.
void tone_leave(tone_state &t);

constexpr int TONE_PAGE = 16;
constexpr int TONE_FIRST_ROW = 13;
constexpr int TONE_WIDTH = 18;      // text width of the tone list
constexpr int ALL_BANKS_WIDTH = 22; // text width of the all-banks list

}  // namespace quil
