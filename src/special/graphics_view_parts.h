// What the score, the controller graph, their play marks and the data
// information window share: the horizontal scale, the position tables of
// the last drawing and the walks over the current track that follow
// same-measure references.
#pragma once
#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/types.h"

namespace quil {

constexpr int VIEW_X0 = 392;  // x of the first column of both pictures

// Ticks to dots: one dot per 1/48 of a quarter note.
inline int view_dots(int ticks) { return tbase > 0 ? static_cast<int>(static_cast<long>(ticks) * 48 / tbase) : ticks; }

// The first column is compressed: a width above 40 is drawn narrower.
inline int first_col(int w) { return w > 40 ? w - w / 2 + 6 : w; }

// A step time of the event e in dots; events above the timed codes take
// none.
inline int view_st(const u8 *e) { return e[0] <= EV_LAST_TIMED ? view_dots(e[1]) : 0; }

constexpr int VIEW_KEY_WIDTH = 44;

// The width of an event from the key-signature code up in both pictures:
// 2 dots, a key signature 44 (none when it is the first event shown, whose
// key stands before the staves; 2 on a rhythm track, which has no key).
inline int view_mark_width(const u8 *e, bool first) {
  if (e[0] == EV_CONTINUE) return 0;
  if (e[0] == EV_MUSIC_KEY && !(trrhy[track] & 0x80)) return first ? 0 : VIEW_KEY_WIDTH;
  return 2;
}

// Steps of a drawing with their event positions and x, in order; the last
// entry is where the drawing ended.
struct view_table {
  static constexpr int SIZE = 512;
  int n = 0;
  int pos[SIZE];
  int x[SIZE];
  void reset() { n = 0; }
  void add(int p, int at) {
    if (n >= SIZE) return;
    pos[n] = p;
    x[n] = at;
    ++n;
  }
  // The entry whose step holds position p (its next entry lies beyond p),
  // or -1 when p lies outside the table.
  int find(int p) const {
    for (int k = 0; k + 1 < n; ++k)
      if (pos[k] <= p && p < pos[k + 1]) return k;
    return -1;
  }
};
extern view_table score_table;
extern view_table graph_table;

// The duration in dots of the step that the event at i (with a step time)
// closes: its own and those of the control events after it (for a rest
// step, of further rests too), up to the next sounding note or structural
// event; comments and continuation events are passed over. *next is the
// first event not taken. Both pictures give a step this width (first_col
// in the first column), so that they line up.
int view_step(int i, bool rest, int *next);

// The measure start table of the current track for same_target, and the
// number of its valid entries.
int view_measures(const int **table);

// The events of the measure that the same-measure event at p finally names
// (its first event and the position of its closing boundary event), or
// false when the reference leads nowhere.
bool view_referenced(int p, const int *table, int measures, int *first, int *stop);

// Visits the events before position from, nearest first, with every
// same-measure event replaced by the events of the measure it names; stops
// when fn returns true.
template <class F>
void view_walk_back(int from, F &&fn) {
  const int *table;
  int measures = view_measures(&table);
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  if (from > len) from = len;
  for (int p = from - EVENT; p >= 0; p -= EVENT) {
    if (ev[p] != EV_SAME_MEASURE) {
      if (fn(ev + p)) return;
      continue;
    }
    int first, stop;
    if (!view_referenced(p, table, measures, &first, &stop)) continue;
    for (int q = stop - EVENT; q >= first; q -= EVENT)
      if (fn(ev + q)) return;
  }
}

// Visits the events from the track start up to position to (included) in
// play order, same-measure events replaced as above; the walk stops at the
// end event.
template <class F>
void view_walk_to(int to, F &&fn) {
  const int *table;
  int measures = view_measures(&table);
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  for (int p = 0; p <= to && p < len && ev[p] != EV_END; p += EVENT) {
    if (ev[p] != EV_SAME_MEASURE) {
      fn(ev + p);
      continue;
    }
    int first, stop;
    if (!view_referenced(p, table, measures, &first, &stop)) continue;
    for (int q = first; q < stop; q += EVENT) fn(ev + q);
  }
}

}  // namespace quil
