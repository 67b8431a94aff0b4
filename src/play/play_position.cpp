#include "play/play_position.h"

#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "midi/module_control.h"
#include "play/play_prep.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_keys.h"

namespace quil {

namespace {

constexpr u8 EXCLUSIVE = 0x98, CONTINUED = 0xF7, SAME_MEASURE = 0xFC;

const u8 *events() { return trk[track]; }
int code_at(int p) { return events()[p]; }
int end_of_track() { return tr_len[track] - EVENT; }

// The position of the measure the user asks for, or -1 (ESC, below 1, or a
// measure the track does not have).
int asked_position() {
  msg("START MEAS=");
  int m = vinput(0, 0x904);
  msg_clr();
  if (es || m < 1) return -1;
  return meas_add(m);
}

// The measure around pos: from after the previous event above 0xFB to the
// next event from 0xFC on, a same-measure event there included.
void play_measure(int pos) {
  int first = pos - EVENT;
  while (first >= 0 && code_at(first) <= 0xFB) first -= EVENT;
  first += EVENT;
  int end = pos;
  while (end < end_of_track() && code_at(end) < SAME_MEASURE) end += EVENT;
  if (code_at(end) == SAME_MEASURE) end += EVENT;
  if (end > first) cdplay(track, first, end - first, 0);
}

// The chord ending at pos: pos and the notes of step time 0 directly before.
void play_chord(int pos) {
  int first = pos;
  while (first >= EVENT && code_at(first - EVENT) < 0x80 && events()[first - EVENT + 1] == 0) first -= EVENT;
  cdplay(track, first, pos + EVENT - first, 1);
}

void play_exclusive(int pos) {
  if (code_at(pos) != EXCLUSIVE) return;
  int end = pos + EVENT;
  while (end < end_of_track() && code_at(end) == CONTINUED) end += EVENT;
  cdplay(track, pos, end - pos, 1);
}

}  // namespace

void poplay(int pos, int mode) {
  if (mode == PLAY_STOP) {
    // Stopping needs no track.
    all_note_off(2);
    snsclr();
    return;
  }
  if (track < 0 || track >= TRACKS || !trk[track]) return;
  trk_cluc();
  if (pos < 0) pos = 0;
  if (pos > end_of_track()) pos = end_of_track();
  if (mode == PLAY_SONG_ASKED || mode == PLAY_TRACK_ASKED) {
    pos = asked_position();
    if (pos < 0) {
      snsclr();
      return;
    }
  }
  switch (mode) {
    case PLAY_SONG_FROM_POS:
    case PLAY_SONG_ASKED: cntplay(0, pos); break;
    case PLAY_MEASURE: play_measure(pos); break;
    case PLAY_TRACK_FROM_POS:
    case PLAY_TRACK_ASKED: {
      int first = meas_add(meas_no(pos));
      if (first < 0) first = 0;
      cdplay(track, first, tr_len[track] - first, 0);
      break;
    }
    case PLAY_EVENT: cdplay(track, pos, EVENT, 1); break;
    case PLAY_CHORD: play_chord(pos); break;
    case PLAY_EXCLUSIVE: play_exclusive(pos); break;
    default: break;
  }
  snsclr();
}

}  // namespace quil
