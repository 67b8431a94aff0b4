// The controller curves of the visual editor: the kinds of data it edits,
// the entry lists (a value held for a step time, entry by entry), what is
// done to a list, and how lists are read from and stored into the current
// track.
#pragma once
#include "core/types.h"

namespace quil {

constexpr int VIS_MAX = 768;   // entries of a curve
constexpr int VIS_PREV = 768;  // the entry holding the level the curve starts from
constexpr int VIS_JOIN = 240;  // longest step of an entry that reading or joining makes
constexpr int VIS_ST_MAX = 240;  // longest step time written into one event

// The data edited: kind 0 is pitch bend, 1-127 that controller, any other
// value the events of that code. b2 is the byte kept for the kind: the
// Roland address or the key of key aftertouch (which the events must
// match), the first value of an exclusive (which new events carry).
struct vis_kind {
  int kind = 0;
  int b2 = 0;
};

enum : int { VIS_PITCH = 0 };

// The measure length in ticks of the song's beat (at least 1), and the
// longest curve: eight measures.
int vis_measure();
int vis_limit();

bool vis_match(const vis_kind &k, const u8 *e);
int vis_value(const vis_kind &k, const u8 *e);
// The value into an event of the kind, the rest of it as it was.
void vis_put(const vis_kind &k, u8 *e, int v);
// A new event of the kind with value v and step time st.
void vis_event(const vis_kind &k, int v, int st, u8 *e);
// The range of values: pitch -8192...8191, tempo 1-255, others 0-127.
int vis_low(const vis_kind &k);
int vis_high(const vis_kind &k);
int vis_clamp(const vis_kind &k, int v);
// The kind's name, its trailing blanks cut (static buffer).
const char *vis_label(const vis_kind &k);
int vis_default(const vis_kind &k);
// The value step of the cursor keys, small or with SHIFT or CTRL.
int vis_step(const vis_kind &k, bool large);
// Pitch with SHIFT: 682 up or down, kept on whole semitones of 8192 / 12.
int vis_bend_up(int v);
int vis_bend_down(int v);

// Entries 0 ... n - 1 of the curve; values[VIS_PREV] is the level before it.
struct vis_list {
  int n = 0;
  int values[VIS_MAX + 1] = {};
  int steps[VIS_MAX + 1] = {};
};

int vis_total(const vis_list &l);
// The steps made even over total: step i = floor((i + 1) T / n) - floor(i T / n).
void vis_even(vis_list &l, int total);
// Every entry cut into pieces of s ticks (s >= 1), the remainder last; at
// most VIS_MAX entries are kept.
void vis_cut(vis_list &l, int s);
// Neighbours with equal values joined while the step stays within VIS_JOIN.
void vis_lnk(vis_list &l);
// The steps scaled to a new total with cumulative rounding.
void vis_rescale(vis_list &l, int total);
// An entry with the value at `at` and step st in front of `at`; false when
// the list is full.
bool vis_insert(vis_list &l, int at, int st);
void vis_remove(vis_list &l, int at);
// Removes ticks from entry `at` on: whole entries while they are covered,
// then the next one shortened. False (nothing changed) when that would
// leave no entry or no tick.
bool vis_remove_ticks(vis_list &l, int at, int ticks);

// What reading a range found.
struct vis_read {
  int first = -1;  // position of the first event of the kind
  int range_st = 0;  // step times of the whole range (codes up to 0xEF)
  u8 carry[VIS_MAX + 1] = {};  // entry opened by a long step, not by an event
};
enum vis_read_result { VIS_READ_OK, VIS_READ_NONE, VIS_READ_FEW, VIS_READ_MANY };
// Reads the range [pos, pos + count) of the current track into l.
vis_read_result vis_a_in(int pos, int count, vis_list &l, const vis_kind &k, vis_read &r);
// The value of the kind in effect before pos (same-measure references
// followed), or the kind's default.
int vis_start_value(int pos, const vis_kind &k);

// Curve commands: mode (F1 0 ... F10 9) + 16 with SHIFT, on the marked
// entries from cursor to sub, or on all of them (sub < 0; their steps are
// made even first). ask gives the wave count a command asks for, or -1 to
// cancel. True when the list changed.
using vis_count_fn = int (*)(int entries);
bool vis_wave(vis_list &l, int cursor, int sub, int command, const vis_kind &k, vis_count_fn ask);

// The data a new track exclusive carries: the continuation events of an
// exclusive of the track.
struct vis_data {
  static constexpr int MAX = 4096;
  u8 ev[MAX];
  int len = 0;   // bytes
  bool found = false;
};
// The track exclusive whose data new ones copy: at pos, else the first in
// the range, else the nearest before pos; false when there is none or its
// data is longer than the copy holds.
bool vis_template(int pos, int count, vis_data &d);

// The events of the entries, into out (cap bytes): with at_end laid out in
// measures from the step position of pos (the end of the track), measure
// ends put in; steps longer than an event holds carried by rests. With
// zero_last the last entry's step is not written. The bytes, or -1 when
// they do not fit.
int vis_bufset(int pos, const vis_list &l, const vis_kind &k, const vis_data *d, bool at_end, bool zero_last,
               u8 *out, int cap);
// Values written back into the events read: the event that opened each
// entry gets its value, nothing else changes.
void vis_a_out(int pos, int count, const vis_list &l, const vis_kind &k, const vis_read &r);
// True when the entries can go back into the events they were read from:
// the same steps, and every entry opened by a long step still holding the
// value of the entry before it.
bool vis_in_place(const vis_list &l, const vis_list &read, const vis_read &r);

enum : int { VIS_MIX_DONE = 0, VIS_MIX_ROOM = 1, VIS_MIX_REFUSED = 2 };
// Merges the entries over the track from start: the events of the kind
// within the curve's span (t0, the total read, or the entries' own, the
// longer) become rests, the new events are merged in time order with the
// measures they touch, the measure ends of the track kept. Measures that
// hold repeats or same-measure events are refused; with undo the undo
// copy is saved before the track changes. On failure the track is as it
// was, with the reason on the message line.
int vis_ext_mix(int start, const vis_list &l, const vis_kind &k, int t0, const vis_data *d, bool undo);
// A copy of the current track, and the track put back from it.
void vis_keep();
void vis_restore();
// The entries inserted in front of pos as new events (laid out in measures
// at the end of the track), the undo copy saved first. The bytes
// inserted, or -1 (no room; the track as it was).
int vis_store_new(int pos, const vis_list &l, const vis_kind &k, const vis_data *d);

}  // namespace quil
