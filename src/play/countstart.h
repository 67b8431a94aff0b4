// The play that real-time recording records along with: the song from the
// start measure, a count-in at measure 1, and a metronome track built from
// rec_met in the first empty track, which exists only in this play's image.
#pragma once
#include "core/types.h"

namespace quil {

// Measures counted in before a take started by key at measure 1.
constexpr int COUNT_IN_MEASURES = 2;

// The track the metronome plays in: the first one without events, -1 when
// every track holds some.
int met_track();

struct count_play {
  int start;       // first measure of the take (1-999)
  int measures;    // measures the take may last
  int meas_len;    // steps of a measure (at least 1)
  int beats;       // beats of a measure (the song's numerator)
  bool count_in;   // two measures of count-in first (a start by key at measure 1)
  bool met_off;    // the metronome starts silenced (rec_metronome)
  int met;         // out: the metronome's track, -1 none
};

// Lays out the song from p->start with the metronome and starts it. Returns
// the song step at which the take begins (after the count-in or the set-up
// measure), or -1 when nothing plays.
long long countstart(count_play *p);

}  // namespace quil
