// Arbitrary tracks through every track transformation. Each result must be
// a track that ends with its end event inside TRACK_SIZE; the ones that
// keep measures keep them; and for a track of plain structure (repeats
// closed within their measure, references to earlier measures, no filler
// before the end) optimising, compressing and expanding keep every note
// as the converter plays it. The first 8 bytes choose the range and the
// values; the rest are the events.
#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

#include "console/host_api.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "support/fuzz_core.h"
#include "files/song_image.h"
#include "midi/smf_export.h"
#include "transform/note_settings.h"
#include "transform/quantise.h"
#include "transform/track_compress.h"
#include "transform/track_expand.h"
#include "transform/track_mix.h"
#include "transform/track_optimise.h"

using namespace quil;

namespace {

// A failed invariant names its line before the fuzzer records the input.
#define check(ok) checked(ok, __LINE__)
const char *s_stage = "";  // the transformation being checked
void checked(bool ok, int line) {
  if (ok) return;
  std::fprintf(stderr, "invariant of line %d does not hold (%s)\n", line, s_stage);
  std::abort();
}

using events = std::vector<u8>;

void setup() {
  fuzz::work_area();
  fuzz::song_store(8, true);
  dinit();
}

void lay(int t, const events &v) {
  track = t;
  check(size_change(t, static_cast<int>(v.size())) == 0);
  std::memcpy(trk[t], v.data(), v.size());
  tr_len[t] = static_cast<int>(v.size());
}

events track_of(int t) { return events(trk[t], trk[t] + tr_len[t]); }

void well_formed(const events &v) {
  check(v.size() >= 4 && v.size() % 4 == 0 && static_cast<int>(v.size()) <= TRACK_SIZE);
  for (std::size_t p = 0; p + 4 < v.size(); p += 4) check(v[p] != EV_END);
  check(v[v.size() - 4] == EV_END);
}

// The events as a save leaves them (dclr normalises every track; the
// others hold only their end event).
events normalised(const events &v) {
  lay(2, v);
  dclr();
  events r = track_of(2);
  lay(2, {EV_END, 0, 0, 0});
  return r;
}

int measures(const events &v) { return buf_meas(v.data(), static_cast<int>(v.size())); }

events expanded(const events &v) {
  lay(1, v);
  static std::vector<u8> out;
  out.assign(static_cast<std::size_t>(TRACK_SIZE), 0);
  int n = trk_ext_sub(1, out.data());
  lay(1, {EV_END, 0, 0, 0});
  return events(out.begin(), out.begin() + n);
}

// Repeats closed within their measure and nested at most 8 deep, references
// to earlier measures that are not references themselves, no 0xFF before
// the end event.
bool plain(const events &v) {
  int n = static_cast<int>(v.size());
  std::vector<int> starts;  // measure starts
  int depth = 0;
  bool fresh = true;  // at a measure start
  for (int p = 0; p < n; p += 4) {
    u8 c = v[static_cast<std::size_t>(p)];
    if (fresh) starts.push_back(p);
    fresh = false;
    if (c == 0xFF && p + 8 <= n && v[static_cast<std::size_t>(p) + 4] != EV_END) return false;
    if (c == EV_REPEAT_START && ++depth > 8) return false;
    if (c == EV_REPEAT_END && --depth < 0) return false;
    if (c == EV_SAME_MEASURE) {
      // A run before it is a measure of its own.
      if (p > 0 && !is_boundary(v[static_cast<std::size_t>(p) - 4])) starts.push_back(p);
      int m = same_index(v.data() + p);
      int own = static_cast<int>(starts.size()) - 1;
      if (m >= own || v[static_cast<std::size_t>(starts[static_cast<std::size_t>(m)])] == EV_SAME_MEASURE) return false;
    }
    if (is_boundary(c)) {
      if (depth != 0) return false;
      fresh = true;
    }
  }
  return true;
}

using note = std::tuple<long long, long long, int, int, int>;  // on, off, channel, key, velocity

// The notes the converter plays from the track, as the one track of a song.
std::vector<note> played(const events &v) {
  lay(0, v);
  mch[0] = 1;
  same_cluc(0, 0);
  static std::vector<u8> image;
  image.assign(static_cast<std::size_t>(song_image_size(1)), 0);
  song_image_build(image.data(), 1);
  lay(0, {EV_END, 0, 0, 0});
  u8 *smf = nullptr;
  int size = rcpconv(image.data(), static_cast<int>(image.size()), &smf);
  std::vector<note> out;
  if (size < 0) return out;
  // Chunks of the file: delta times, note-on and note-off messages.
  std::vector<long long> open(32 * 128, -1);
  for (int p = 14; p + 8 <= size;) {
    int len = smf[p + 4] << 24 | smf[p + 5] << 16 | smf[p + 6] << 8 | smf[p + 7];
    int q = p + 8, end = p + 8 + len;
    long long t = 0;
    int status = 0, port = 0;
    std::fill(open.begin(), open.end(), -1);
    while (q < end) {
      long long d = 0;
      do d = d << 7 | (smf[q] & 0x7F);
      while (smf[q++] & 0x80);
      t += d;
      int b = smf[q];
      if (b == 0xFF) {
        int type = smf[q + 1], l = 0;
        q += 2;
        do l = l << 7 | (smf[q] & 0x7F);
        while (smf[q++] & 0x80);
        if (type == 0x21 && l > 0) port = smf[q] & 1;
        q += l;
        continue;
      }
      if (b == 0xF0 || b == 0xF7) {
        int l = 0;
        ++q;
        do l = l << 7 | (smf[q] & 0x7F);
        while (smf[q++] & 0x80);
        q += l;
        continue;
      }
      if (b & 0x80) status = smf[q++];
      int kind = status & 0xF0, ch = port * 16 + (status & 15);
      int n = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
      int k = smf[q], vel = n > 1 ? smf[q + 1] : 0;
      q += n;
      if (kind != 0x90 && kind != 0x80) continue;
      long long &o = open[static_cast<std::size_t>(ch * 128 + k)];
      if (kind == 0x90 && vel > 0) {
        o = static_cast<long long>(out.size());
        out.emplace_back(t, -1, ch, k, vel);
      } else if (o >= 0) {
        std::get<1>(out[static_cast<std::size_t>(o)]) = t;
        o = -1;
      }
    }
    p = end;
  }
  std::free(smf);
  std::sort(out.begin(), out.end(), [](const note &a, const note &b) {
    return std::tie(std::get<0>(a), std::get<2>(a), std::get<3>(a), std::get<1>(a)) <
           std::tie(std::get<0>(b), std::get<2>(b), std::get<3>(b), std::get<1>(b));
  });
  return out;
}

// Sounding notes and control events with their times, for lists without
// repeats or references.
std::vector<std::tuple<long long, int, int, int>> timed(const u8 *v, int n) {
  std::vector<std::tuple<long long, int, int, int>> out;
  long long t = 0;
  for (int p = 0; p + 4 <= n; p += 4) {
    const u8 *e = v + p;
    if (e[0] == EV_END) break;
    if ((e[0] < 0x80 && e[2] && e[3]) || (e[0] >= 0x80 && e[0] <= 0xEF)) out.emplace_back(t, e[0], e[2], e[3]);
    if (e[0] <= 0xEF) t += e[1];
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static bool ready = false;
  if (!ready) {
    setup();
    ready = true;
  }
  if (size < 8) return 0;
  const u8 *par = data;
  data += 8;
  size -= 8;
  // The events up to the first end event, then the end event.
  events o;
  for (std::size_t p = 0; p + 4 <= size && o.size() + 8 <= 2048; p += 4) {
    if (data[p] == EV_END) break;
    o.insert(o.end(), data + p, data + p + 4);
  }
  o.insert(o.end(), {EV_END, 0, 0, 0});
  int n = static_cast<int>(o.size());
  int from = (par[0] * 4) % n, to = (par[1] * 4) % (n + 4);
  if (from > to) std::swap(from, to);
  const int meas = measures(o);
  const events ext = expanded(o);
  const bool compare = plain(o) && !ext.empty();
  const std::vector<note> notes = compare ? played(o) : std::vector<note>{};

  auto run = [&](const char *stage, auto f, bool keeps_measures, bool keeps_notes) {
    s_stage = stage;
    lay(0, o);
    mch[0] = 1;
    f();
    events r = track_of(0);
    well_formed(r);
    if (keeps_measures) check(measures(r) == meas);
    if (keeps_notes && compare) check(played(r) == notes);
    return r;
  };
  run("optimise", [] { trk_opt_sub(0, 0, tr_len[0]); }, true, true);
  run("optimise range", [&] { trk_opt_sub(0, from, to - from); }, true, true);
  run("first pass", [&] { tai_compres(0, from, to); }, true, true);
  events rc = run("repeat compression", [] { repeat_comp(0); }, true, true);
  events sc = run("same-measure compression", [] { same_meas_conv(0); }, true, true);
  s_stage = "expansion";
  if (!ext.empty()) well_formed(ext);
  if (compare) {
    // A repeat over several measures expands into more of them; one inside
    // its measure does not.
    check(measures(ext) == meas);
    check(played(ext) == notes);
    // Expanding a compressed track gives the expansion of the track, both
    // normalised as a save leaves them (same-measure compression also makes
    // rests alike, unless the track has one measure only).
    events want = normalised(ext);
    check(normalised(expanded(rc)) == want);
    for (std::size_t p = 0; p < want.size() && meas > 1; p += 4)
      if (want[p] < 0x80 && (want[p + 2] == 0 || want[p + 3] == 0)) want[p] = want[p + 2] = want[p + 3] = 0;
    check(normalised(expanded(sc)) == want);
  }
  run("quantise", [&] { quan_apply(0, from, to, 2 + par[2] % 47, 50 + par[3] % 51); }, true, false);
  run("chord order", [&] { note_order(from, to, par[4] & 1); }, true, false);
  run("chord spread", [&] { note_spread(from, to, 1 + par[5], par[4] & 2); }, true, false);
  velo_seed(par[6]);
  run("velocity", [&] { velo_apply(from, to - from, 1 + par[7] % 5, par[2] % 128 - (par[7] & 0x80 ? 127 : 0), par[3] % 128); },
      true, false);

  s_stage = "merge";
  // Merging the expansion with the raw events (both ended by an end event).
  if (!ext.empty()) {
    int m = trk_mix_sub(ext.data(), static_cast<int>(ext.size()), o.data(), n);
    check(m == -1 || (m % 4 == 0 && m + 4 <= TRACK_SIZE));
    if (m >= 0 && plain(o)) {
      bool flat = true;
      for (int p = 0; p < n; p += 4)
        if (o[static_cast<std::size_t>(p)] == EV_REPEAT_START || o[static_cast<std::size_t>(p)] == EV_REPEAT_END ||
            o[static_cast<std::size_t>(p)] == EV_SAME_MEASURE)
          flat = false;
      if (flat) {
        auto want = timed(ext.data(), static_cast<int>(ext.size())), more = timed(o.data(), n);
        want.insert(want.end(), more.begin(), more.end());
        std::sort(want.begin(), want.end());
        check(timed(dat, m) == want);
      }
    }
  }
  return 0;
}
