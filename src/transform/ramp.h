// Ramps between two events of a track: controller and pitch-bend values
// stepped from one event to the next, glides of notes, the splitting of a
// step time into parts and bend values given as note names.
#pragma once
#include "core/types.h"

namespace quil {

// Splits total into count integer parts (count >= 1): part i (1-based) is
// floor(i * total / count) - floor((i - 1) * total / count), so the parts
// add up to total and differ by at most one.
void bunkatsu(int total, int count, int *parts);

// Bend values: 0-16383, 8192 the centre. A semitone at a range of 12
// semitones is 1365 / 2 of them.
int bend_value(const u8 *e);  // of a PITCH event
int semitone_bend(int semitones);  // floor(semitones * 1365 / 2)

// A ramp from the event at pos to the one after it.
struct ramp {
  const char *name = "";  // the controller's name, "Rol.Para" or "PITCH BEND"
  u8 code = 0;            // of the events written
  u8 b2 = 0;              // their b2 (CONTROL, Rol.Para)
  int start = 0;          // value of the first event
  int end = 0;            // value of the event after, which is left as it is
  int steps = 0;          // step time the events share
  bool note_first = false;  // a PITCH ramp from a note: the note stays in front
};

// The ramp between e and the next event f: both CONTROL of one controller
// up to 119, both Rol.Para, or each a note or a PITCH. False when e and f
// make none, or for a PITCH ramp whose end lies more than 8192 from its start.
bool ramp_plan(const u8 *e, const u8 *f, ramp *r);

// Writes the ramp of count events (2 <= count <= r.steps) at pos of the
// current track, each with its part of the step time and the value
// start + j * d / count (rounded toward zero, d = end - start limited to
// 8191); the last takes the place of the event at pos, or, for a ramp from
// a note, the note stays in front with step time 0. 0, or -1 when there is
// no room ("Track buffer exhausted.", nothing changed).
int ramp_write(int pos, const ramp &r, int count);

// The notes of a glide from note `from` up or down to just before note
// `to`, every semitone (mode 2) or white keys only (mode 1); their number.
// notes has room for 128.
int glide_notes(int from, int to, int mode, u8 *notes);

// Writes the glide: the note at pos becomes count notes, with its gate time
// and velocity and its step time split among them. 0, or -1 when there is
// no room (nothing changed).
int glide_write(int pos, const u8 *notes, int count);

// The bend value (-8192 ... 8192) of a PITCH line at pos of the current
// track typed as text: empty 0, a number as it is, a note name as the
// distance from the nearest sounding note at or before pos. -1 with es set
// when no note stands before pos or the name cannot be read.
int bendc2(int pos, char *text);

}  // namespace quil
