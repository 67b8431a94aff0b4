// Track events: codes, lines, measures, same-measure references and the
// position and step arithmetic over a track buffer.
//
// A track is a run of 4-byte events {code, b1, b2, b3} ended by one end
// event; positions are byte offsets from trk[t], multiples of 4. Codes below
// 0x80 are notes, 0x80-0xEF timed control events (b1 is the step time),
// 0xF0-0xFF structural events that take no time. A line is an event with the
// continuation events that follow it. A boundary event (code above 0xFB)
// closes its measure; a same-measure event also closes the run before it.
//
// Every function is a pure scan over a track buffer: no allocation, no state
// kept between calls. Unless a function takes a track index it works on the
// current track (track, trk[track], tr_len[track]). Positions outside the
// track are clamped to it, so no scan reads past tr_len.
#pragma once
#include "core/types.h"

namespace quil {

enum : u8 {
  EV_USER_EXC = 0x90,  // 0x90-0x97: user exclusives 0-7
  EV_TR_EXCLU = 0x98,
  EV_EXT_CMD = 0x99,
  EV_ROLAND_BASE = 0xDD,  // b2, b3: the high and middle address bytes
  EV_ROLAND_PARA = 0xDE,  // b2: the low address byte, b3: the value
  EV_ROLAND_DEV = 0xDF,   // b2, b3: the device and model identifiers
  EV_BANKPROG = 0xE2,
  EV_KEYSCAN = 0xE5,
  EV_MIDI_CH = 0xE6,
  EV_TEMPO = 0xE7,
  EV_AFTER_C = 0xEA,
  EV_CONTROL = 0xEB,
  EV_PROGRAM = 0xEC,
  EV_AFTER_K = 0xED,
  EV_PITCH = 0xEE,
  EV_LAST_TIMED = 0xEF,  // codes up to here carry a step time in b1
  EV_MUSIC_KEY = 0xF5,
  EV_COMMENT = 0xF6,
  EV_CONTINUE = 0xF7,
  EV_REPEAT_END = 0xF8,
  EV_REPEAT_START = 0xF9,
  EV_SAME_MEASURE = 0xFC,
  EV_MEASURE_END = 0xFD,
  EV_END = 0xFE,
};

// Codes above this one end the measure that holds them.
constexpr u8 EV_LAST_INNER = 0xFB;
inline bool is_boundary(u8 code) { return code > EV_LAST_INNER; }

// Measure index referenced by the same-measure event e (0-based, 0-1023).
inline int same_index(const u8 *e) { return e[1] + 256 * (e[2] & 3); }

// Default size of a measure table. A table may be larger: add_set fills as
// many entries as it is given (a track of n bytes has at most n / 4 + 1
// measure starts, so n / 4 + 1 entries always hold them all).
constexpr int MEASURE_TABLE = 2048;

// Bytes in use by track t, in whole events (never below 0).
int trk_bytes(int t);

// Renumbers and repairs the current track: PROGRAM events take the channel in
// effect, measure ends their own measure number, the track is cut after its
// first end event and always ends with one.
void trk_cluc();

// Measures.
int meas_no(int pos);   // 1-based measure number of the measure holding pos
int meas_add(int m);    // first position of measure m; 0 for m < 2; -1 when missing
int meas_len(int pos);  // bytes from pos to its measure's boundary event, included
// Fills table[0..size) with the start position of every measure of track t
// (entry i: measure i + 1; entries past the last measure are 0); returns the
// number of boundary events found, which may exceed size.
int add_set(int t, int *table, int size = MEASURE_TABLE);
int buf_meas(const u8 *buf, int len);  // measures in an event buffer
int dat_add(int len, int m);           // meas_add over the work buffer dat

// Position of the first event of the measure finally referenced by the
// same-measure event at pos of track t, following references to references;
// table is add_set's table for t and measures its number of valid entries
// (add_set's result, at most the table's size). -1 when the
// reference is out of range or the chain loops (a chain is cut after as many
// steps as the track has measures).
int same_target(int t, int pos, const int *table, int measures);

// Steps within a measure (repeats expanded).
int step_cluc(int pos);         // ticks from the measure start up to pos
int sttm_no(int pos);           // the same as step_cluc
int sttm_ad(int pos, int st);   // first line at or after pos at step time st or later
int step_no(int pos);           // 1-based step position number of pos
int step_ad(int pos, int n);    // n-th step position start at or after pos
bool step_start(int pos);       // the event at pos starts a new step position

// Lines.
int real_ad(int pos, int n);  // n lines on (at most to tr_len)
int real_po(int pos, int n);  // n lines back (at least to 0)
int real_cy(int a, int b);    // lines from a up to b
// The head of the line that holds pos (pos clamped to the track's events,
// so past the end it is the end event): the nearest event at or before it
// that is not a continuation event.
int line_start(int pos);

// Makes the next (mode bit 0 set) or previous track that holds events
// current; with mode above 1 only tracks whose play flag is set qualify.
void trk_next(int mode);

// Values in effect at a position.
int channele_no(int pos);  // channel byte in effect just before pos
int prog_no(int pos);      // program of the nearest PROGRAM/BankProg at or before pos
int bank_no(int pos);      // bank before pos: MSB low byte, LSB high byte
int scale_no(int pos);     // key signature byte in effect at pos

// Writes the first len bytes of the copy buffer cpbuf into track t from dst
// on, in reversed time order (chords, comments and exclusives stay whole).
void dat_rev(int t, int dst, int len);

}  // namespace quil
