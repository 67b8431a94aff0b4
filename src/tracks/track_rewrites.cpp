// The track list's commands that rewrite one track, or with SHIFT every
// track: optimise, compress, extract and the measure-end rewrite.
#include "tracks/track_rewrites.h"

#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "song/track_rows.h"
#include "tracks/track_commands.h"
#include "tracks/track_cursor.h"
#include "tracks/track_list.h"
#include "tracks/track_ops.h"
#include "transform/track_compress.h"
#include "transform/track_optimise.h"
#include "ui/yes_no.h"

namespace quil {

namespace {

void optimise(int t) { trk_opt_sub(t, 0, tr_len[t]); }
void same_compress(int t) { same_meas_conv(t); }
void repeat_compress(int t) { repeat_comp(t); }
void extract(int t) { ts_ext(t); }

struct rewrite {
  int key;
  const char *title;
  const char *question;
  void (*run)(int t);
  bool current;  // the track is made current while it is processed
};

const rewrite rewrites[] = {
    {'O', "Optimize Track Data", "Optimize track data", optimise, false},
    {'A', "SameMeas Compress Track Data", "Compress track data", same_compress, true},
    {'R', "Repeat Compress Track Data", "Compress track data", repeat_compress, true},
    {'E', "SameMeas/Repeat Extract Track Data", "Extrack track data", extract, false},
};

// The title and "Track=" with the track's number, or "All".
void heading(const char *title, bool all) {
  cmd_text(55, 6, title);
  cmd_text(79, 7, "Track=");
  if (all) cmd_text(85, 7, "All");
  else cmd_track_no(85, 7, track);
}

void run_rewrite(const rewrite &w, bool all) {
  heading(w.title, all);
  msg(w.question);
  if (yn_sel() != 1) return;
  if (w.current) size_ref();
  int keep = track;
  for (int t = all ? 0 : track; t <= (all ? TRACKS - 1 : track); ++t) {
    if (all && tr_len[t] <= EVENT) continue;
    if (all) exetrk_dsp(t);
    if (w.current) track = t;
    w.run(t);
    trk_lin(t, -1, 0);
  }
  track = keep;
}

}  // namespace

bool rewrite_key(int c, int shift) {
  bool all = shift & TL_SHIFT;
  if (c == 'B') {
    heading("Meas End Rewrite", all);
    ts_measend(track, all);
    return true;
  }
  for (const rewrite &w : rewrites) {
    if (w.key != c) continue;
    run_rewrite(w, all);
    return true;
  }
  return false;
}

}  // namespace quil
