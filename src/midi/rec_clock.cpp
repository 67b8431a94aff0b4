/*
 * Maps host time to song steps, and steps to tempo, through a sorted list of tempo changes. The
 * list comes from running the file converter over the tracks and keeping only the tempo events;
 * the rest of its output is discarded. Initialisation must come before the queries and leaves
 * start_ns at 0, so the host time of the start has to be set after it. The queries only read the
 * clock.
 */
#include "midi/rec_clock.h"

#include <algorithm>
#include <cstdlib>

#include "midi/rcp_convert.h"
#include "midi/smf_export.h"

namespace quil {

namespace {

// Events the tempo walk may read: as many as a play may take.
constexpr long long WALK_EVENTS = 1LL << 22;

// When the allocation fails the map stays null, which the queries answer with step 0 and tempo
// 120.
bool single(rec_clock *c, u32 usec) {
  c->map = static_cast<rec_tempo *>(std::malloc(sizeof(rec_tempo)));
  if (!c->map) return false;
  c->map[0] = {0, 0.0, usec};
  c->count = 1;
  return true;
}

}  // namespace

int rec_clock_init(rec_clock *c, const u8 *image, int size, int tbase, int tempo) {
  c->tbase = tbase > 0 ? tbase : 48;
  c->count = 0;
  c->map = nullptr;
  c->start_ns = 0;
  auto *s = static_cast<rcp_conv_state *>(std::calloc(1, sizeof(rcp_conv_state)));
  bool ok = s && image && size > 0;
  if (ok) {
    s->image = image;
    s->size = size;
    s->smf_ports = 0;
    s->max_events = WALK_EVENTS;
    ok = rcptomid_init_track_buffer(s) == 0 && rcptomid_read_rcp_header(s) == 0;
  }
  // Every track converted as the file writer does: its tempo changes go to
  // the tempo list at their song steps.
  for (int t = 0; ok && t < RCP_TRACKS; ++t) rcp_convert_track(s, t);
  if (ok && s->ntempo > 0) {
    // Tracks are converted one after another, so the list need not be in time order. The sort must
    // be stable: among equal times the loop below keeps the change converted last.
    std::stable_sort(s->tempos, s->tempos + s->ntempo,
                     [](const rcp_tempo &a, const rcp_tempo &b) { return a.time < b.time; });
    c->tbase = s->tbase;
    c->map = static_cast<rec_tempo *>(std::malloc(static_cast<std::size_t>(s->ntempo) * sizeof(rec_tempo)));
    ok = c->map != nullptr;
    // Changes at one step: the last one holds.
    for (int i = 0; ok && i < s->ntempo; ++i) {
      const rcp_tempo &e = s->tempos[i];
      long long at = e.time < 0 ? 0 : e.time;
      if (c->count > 0 && c->map[c->count - 1].step == at) {
        c->map[c->count - 1].usec = e.usec;
        continue;
      }
      double us = 0;
      if (c->count > 0) {
        const rec_tempo &p = c->map[c->count - 1];
        // Adds the time spent at the previous tempo. With 48 steps per quarter note and 500000 us,
        // a change at step 96 lies at 96 * 500000 / 48 = 1000000 us.
        us = p.us + static_cast<double>(at - p.step) * p.usec / c->tbase;
      }
      c->map[c->count++] = {at, us, e.usec ? e.usec : 500000};
    }
  } else {
    ok = false;
  }
  if (s) {
    rcptomid_free(s);
    std::free(s);
  }
  // A song that yields no tempo events ends here too. The clock stays usable despite the -1: tempo
  // 120 gives one entry of 500000 us.
  if (!ok) {
    rec_clock_free(c);
    single(c, 60000000u / static_cast<u32>(tempo > 0 ? tempo : 120));
    return -1;
  }
  return 0;
}

void rec_clock_free(rec_clock *c) {
  std::free(c->map);
  c->map = nullptr;
  c->count = 0;
}

long long rec_clock_step(const rec_clock *c, u64 now) {
  if (!c->map || c->count == 0 || now <= c->start_ns) return 0;
  double us = static_cast<double>(now - c->start_ns) / 1000.0;
  // Searching from the second entry keeps the result, less one, inside the map. With a change to
  // 250000 us at step 96 (1000000 us) and time base 48, 1500000 us gives 96 + 500000 * 48 / 250000
  // = 192.
  const rec_tempo *e = std::upper_bound(c->map + 1, c->map + c->count, us,
                                        [](double v, const rec_tempo &m) { return v < m.us; }) - 1;
  return e->step + static_cast<long long>((us - e->us) * c->tbase / e->usec);
}

int rec_clock_tempo(const rec_clock *c, long long step) {
  if (!c->map || c->count == 0) return 120;
  // The comparison is strict, so a step exactly on a change already has the new tempo.
  const rec_tempo *e = std::upper_bound(c->map + 1, c->map + c->count, step,
                                        [](long long v, const rec_tempo &m) { return v < m.step; }) - 1;
  return static_cast<int>(60000000u / e->usec);
}

}  // namespace quil
