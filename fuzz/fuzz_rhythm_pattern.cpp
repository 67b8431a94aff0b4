// Arbitrary rhythm tracks and assignments through the rhythm pattern: every
// measure (and a new one after the last) is filled, written back unchanged
// and after step edits. The step table stays inside the measure; an
// unchanged pattern written back keeps every sounding note at its time with
// its key, gate and velocity, and every event of the other measures; the
// track always ends with its end event. The first 64 bytes are the
// instruments' keys and gates, the next 4 choose the step edits, the rest
// are the events.
#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

#include "console/host_api.h"
#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "support/fuzz_core.h"
#include "special/rhythm_pattern.h"

using namespace quil;

namespace {

#define check(ok) checked(ok, __LINE__)
void checked(bool ok, int line) {
  if (ok) return;
  std::fprintf(stderr, "invariant of line %d does not hold\n", line);
  std::abort();
}

using events = std::vector<u8>;

void setup() {
  fuzz::work_area();
  fuzz::song_store(8, true);
  dinit();
  for (int k = 0; k < 10; ++k) rhy_vel[k] = static_cast<u8>(14 * k);
  rhy_levels();
}

void lay(const events &v) {
  track = 0;
  check(size_change(0, static_cast<int>(v.size())) == 0);
  std::memcpy(trk[0], v.data(), v.size());
  tr_len[0] = static_cast<int>(v.size());
}

events track_now() { return events(trk[0], trk[0] + tr_len[0]); }

void well_formed() {
  int n = tr_len[0];
  check(n >= 4 && n % 4 == 0 && n <= TRACK_SIZE);
  for (int p = 0; p + 4 < n; p += 4) check(trk[0][p] != EV_END);
  check(trk[0][n - 4] == EV_END);
}

using sound = std::tuple<long long, int, int, int>;  // time, key, gate, velocity

// The sounding notes of the measure at p (its first `len` bytes), at their
// times from its start.
std::vector<sound> sounds(const events &v, int p, int len) {
  std::vector<sound> out;
  long long t = 0;
  for (int q = p; q < p + len; q += 4) {
    const u8 *e = v.data() + q;
    if (e[0] < 0x80 && e[2] && e[3]) out.emplace_back(t, e[0], e[2], e[3]);
    if (e[0] <= EV_LAST_TIMED) t += e[1];
  }
  std::sort(out.begin(), out.end());
  return out;
}

void steps_inside(int p, int len) {
  check(rhy_steps >= 0 && rhy_steps <= RHY_STEPS);
  for (int s = 0; s < rhy_steps; ++s) {
    check(radr[s] <= radr[s + 1]);
    check(radr[s] >= p && radr[s + 1] <= p + len);
    check(rpar[s].used <= (rpar[s].kind == STEP_DRUM ? RHY_AREA - RHY_EXTRA : RHY_AREA));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = (setup(), true);
  (void)ready;
  if (size < 68) return 0;
  std::memcpy(rhyno, data, 64);
  const u8 *edits = data + 64;
  events v(data + 68, data + 68 + (size - 68) / 4 * 4);
  if (v.size() > 4096) v.resize(4096);
  // One end event, at the end.
  for (std::size_t p = 0; p < v.size(); p += 4)
    if (v[p] == EV_END) v[p] = EV_MEASURE_END;
  v.insert(v.end(), {EV_END, 0, 0, 0});
  // As the editor keeps tracks: renumbered (measure ends carry their
  // numbers, programs their channel).
  lay(v);
  trk_cluc();
  v = track_now();
  tbase = 48;
  beat1 = 1 + edits[0] % 8;
  beat2 = 4;
  barstep = rhy_barstep();
  dfstep = 6 + edits[1] % 20;

  lay(v);
  int last = rhy_last();
  for (int m = 1; m <= last + 1 && m <= 64; ++m) {
    lay(v);
    int p = meas_add(m);
    if (p < 0) p = tr_len[0] - 4;
    int span = rhy_span(p);
    rhy_fill(m);
    if (!rhy_cannot && !rhy_same && !is_boundary(v[static_cast<std::size_t>(p)])) {
      steps_inside(p, span);
      check(rhy_write(m) == 0);
      well_formed();
      // The other measures as they were; this one's notes where they were.
      events w = track_now();
      check(std::equal(v.begin(), v.begin() + p, w.begin()));
      int grown = tr_len[0] - static_cast<int>(v.size());
      check(grown >= -span && grown <= 4);
      check(std::equal(v.begin() + p + span, v.end(), w.begin() + p + span + grown));
      check(sounds(v, p, span) == sounds(w, p, span + grown));
    }
    // Step edits, then written back: the track stays whole.
    lay(v);
    rhy_fill(m);
    rlcbuf[0] = 0xFF;
    rhy_cut(edits[2] % RHY_STEPS);
    rhy_open(edits[3] % RHY_STEPS);
    rhy_put(edits[2] % RHY_SHOWN);
    rhy_set(edits[3] % RHY_SHOWN, edits[2] % RHY_INST, edits[3] & 0x7F);
    int r = rhy_write(m);
    check(r == 0 || r == 1 || r == -1);
    if (r == 1 || r == -1) check(track_now() == v);
    well_formed();
  }
  return 0;
}
