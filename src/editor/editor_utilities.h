// The track editor's heavier commands: ramps and glides, replication of
// measures and ranges, the expansion of same-measure references, the
// companion of a repeat mark and the part files.
#pragma once

namespace quil {

// The keys of these commands ("\", "|", R, T, CTRL + "^", CTRL + "]", L, S,
// O); 1 when the key was one of them.
int ed_util_key(int c, int k);

// "\" (mode 0) and "|" or SHIFT (mode 1): a ramp of controller or bend
// events, or a glide of notes, from the cursor line to the next event;
// true when the track changed.
bool bendc(int pos, int mode);

// Values of a replication; the prompts fill them in.
struct rep_values {
  int track = 1;  // source (R) or destination (T), 1-36
  int top = 1;    // first measure
  int end = 1;    // last measure (R)
  int times = 1;  // copies, 1-255
  int bias = 0;   // transposition, -24 ... 24
};

// R: measures TOP-END of a track copied TIMES times in front of pos; with
// mode bit 0 each track's own measures into itself at pos's measure. T: the
// marked range up to pos copied TIMES times to measure TOP of a track, or
// with mode bit 0 of every track whose channel is on. 0 done, 1 cancelled,
// nothing marked or no room (copies already made stay).
int replicate(int pos, int mode);
int replicate2(int pos, int mode);
// The same without the prompts. T first takes the marked range into the
// copy buffer (1 when nothing is marked or it cannot be expanded), then
// fills the destinations from it.
int replicate_run(int pos, int mode, const rep_values &v);
int replicate2_copy(int pos);
int replicate2_fill(int mode, const rep_values &v);

// The repeat mark that pairs with the repeat start or end at pos: its
// position, -1 when there is none ("Pattern not found.") or pos holds no
// repeat mark, or the position reached when ESC stopped the search.
int find_rep(int pos);

// Part files: mode 0 loads a part in front of pos, 1 saves the marked
// range up to pos, 2 lists it as text.
void partf(int mode, int pos);

}  // namespace quil
