// One measure of a rhythm track as a drum pattern: up to 64 steps, each a
// point in time with its own step time, holding a velocity and gate for each
// of the 32 rhythm instruments (plus notes whose keys no instrument has), or
// the control and structure events found between the notes, kept as they
// are. The pattern is filled from a measure of the current track and written
// back over it.
#pragma once
#include "core/types.h"

namespace quil {

constexpr int RHY_STEPS = 64;    // steps of a pattern
constexpr int RHY_AREA = 128;    // bytes of a step's area
constexpr int RHY_INST = 32;     // rhythm instruments
constexpr int RHY_SHOWN = 32;    // steps on the screen
constexpr int RHY_EXTRA = 64;    // where a drum step's further notes start
constexpr int RHY_LEVELS = 10;   // velocity levels, 0 (not played) to 9

enum : u8 { STEP_EMPTY = 0, STEP_DRUM = 1, STEP_SPECIAL = 2 };

// A step's record. A drum step's area holds the velocities of instruments
// 1-32 in bytes 0-31, their gates in 32-63 and `used` bytes of further notes
// from byte 64; a special step's area holds `used` bytes of events as they
// were in the track.
struct rhy_rec {
  u8 kind;
  u8 spare;
  u8 st;     // step time
  u8 used;   // bytes of further notes (drum) or events (special)
  u8 count;  // events the step came from
};

extern rhy_rec rpar[RHY_STEPS];
extern u8 rpat[RHY_STEPS][RHY_AREA];
// Track position at which each step starts; entry n of a pattern of n steps
// is the position after its last event.
extern int radr[RHY_STEPS + 1];
extern int rhy_steps;    // steps the measure filled (radr holds rhy_steps + 1 entries)
extern bool rhy_cannot;  // the measure does not fit the pattern: never written back
extern int rhy_same;     // the measure is a same-measure event to this measure number (1-based), else 0
extern const char *rhy_why;  // why the measure cannot be edited (its message)

extern int dfstep;   // step time of the steps of an empty measure
extern int barstep;  // ticks of a measure
extern int dfvel;    // current default level 0-9
extern u8 vlcl[128];                     // level of each velocity
extern const char *const rym[RHY_LEVELS];    // cell texts of the levels
extern const char *const rym_s[RHY_LEVELS];  // level selector texts

// Ticks of a measure in the song's beat.
int rhy_barstep();
// Builds vlcl from the configured level velocities rhy_vel.
void rhy_levels();

// Key number of instrument i (0-31), or -1 when it has none a note can
// carry (128 or more); its default gate (at least 1).
int rhy_key(int i);
int rhy_gate(int i);

// Fills the pattern from measure m (1-based) of the current track.
// "This track has too many steps. Cannot edit." when it does not fit; a
// same-measure measure is left empty with rhy_same set.
void rhy_fill(int m);
// Writes the pattern over measure m: 0 done, 1 nothing to do (the measure
// cannot be edited or is a same-measure event), -1 no room ("Track buffer
// exhausted."; the track is unchanged).
int rhy_write(int m);

// The measure's total step time, repeats counted as often as they play.
long long rhy_total();

// True when step s holds nothing.
bool rhy_empty(int s);
// The last step of 0 .. RHY_SHOWN - 1 that holds something, or 0.
int rhy_last_shown();
// Step s becomes a drum step (an empty one gets step time 0).
void rhy_drum(int s);
// Sets instrument i of drum step s to velocity vel with the instrument's
// default gate.
void rhy_set(int s, int i, int vel);

// Step insertion and removal. rhy_open inserts an empty step at s and
// rhy_put the one-step clipboard there; both refuse (false) when step 63,
// which they push out, holds more than a rest. rhy_cut removes step s into
// the clipboard.
bool rhy_open(int s);
bool rhy_put(int s);
void rhy_cut(int s);
// The one-step clipboard holds a step.
bool rhy_clip_full();

// The span of the measure that starts at p: up to and with a closing
// measure end, never a same-measure event after it or the end event.
int rhy_span(int p);
// The measure number of the last measure: the one holding the end event.
int rhy_last();

}  // namespace quil
