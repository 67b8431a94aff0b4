// Finishing a converted track: end event, tied notes joined, redundant events
// dropped, repeated measures folded into same-measure references.
#include <cstring>

#include "midi/smf_import_state.h"

namespace quil::smfin {

namespace {

// Events a join looks ahead at most, so that long runs of events without time
// keep the work linear.
constexpr int JOIN_LOOKAHEAD = 1024;
constexpr int FOLD_OFFSET_MAX = 65491;  // a reference holds offset + 44 in 16 bits
constexpr int FOLD_BUCKETS = 2 * SAME_BARS;  // a power of two

bool silent(const u8 *e) { return e[0] < 0x80 && (e[2] == 0 || e[3] == 0); }
bool sounding(const u8 *e) { return e[0] < 0x80 && e[2] != 0 && e[3] != 0; }

// A later note of the same key on the track's own channel, starting while
// the first still sounds, is absorbed into the first. One pass: each key
// keeps the note that may still absorb later ones (its index, its start and
// the breaks before it); a program or bank change, a repeat, a reference or
// a measure end or track end stops every such note, and a note stops once
// time has passed its gate or 255 steps, or after JOIN_LOOKAHEAD events.
void join_ties(import_state *s) {
  int n = s->len / 4;
  int ch = s->head_ch;  // channel in effect
  int holder[128];      // per key: the note that may absorb, -1 none
  i64 since[128];       // its start
  int era[128];         // the breaks seen before it
  for (int &h : holder) h = -1;
  int breaks = 0;
  i64 t = 0;  // start of the event at j
  for (int j = 0; j < n; ++j) {
    u8 *b = s->note + 4 * j;
    int code = b[0];
    if (code == 0xE2 || code == 0xEC || code == 0xF8 || code == 0xF9 || code >= 0xFC) {
      ++breaks;
    } else {
      if (code == 0xE6) ch = b[2] - 1;
      if (sounding(b) && ch == s->head_ch) {
        int i = holder[code];
        bool absorbed = false;
        if (i >= 0 && era[code] == breaks && j - i <= JOIN_LOOKAHEAD) {
          u8 *a = s->note + 4 * i;
          i64 sum = t - since[code];
          if (sum < 256 && sum < a[2] && b[2] + sum <= 255) {
            a[2] = static_cast<u8>(b[2] + sum);
            b[2] = 0;
            absorbed = true;
          } else {
            holder[code] = -1;
          }
        }
        if (!absorbed && b[1] < b[2]) {
          holder[code] = j;
          since[code] = t;
          era[code] = breaks;
        }
      }
    }
    if (code <= 0xEF) t += b[1];
  }
}

// Moves the steps of a dropped event onto the event before it (w the output
// position), or keeps them as a rest.
int keep_time(import_state *s, int w, int st) {
  if (st == 0) return w;
  if (w > 0 && take_steps(s->note + w - 4, st)) return w;
  u8 *e = s->note + w;
  e[0] = 0;
  e[1] = static_cast<u8>(st);
  e[2] = e[3] = 0;
  return w + 4;
}

void compact(import_state *s) {
  int w = 0, base_hi = -1, base_mid = -1;
  for (int r = 0; r < s->len; r += 4) {
    u8 *e = s->note + r;
    if (e[0] >= 0xFC) base_hi = base_mid = -1;
    if (e[0] == 0xDD) {
      bool same = e[2] == base_hi && e[3] == base_mid;
      bool next_base = r + 4 < s->len && s->note[r + 4] == 0xDD;
      if (same || next_base) {
        w = keep_time(s, w, e[1]);
        continue;
      }
      base_hi = e[2];
      base_mid = e[3];
    } else if (silent(e) && w > 0 && take_steps(s->note + w - 4, e[1])) {
      continue;
    }
    if (w != r) std::memcpy(s->note + w, e, 4);
    w += 4;
  }
  s->len = w;
}

// A hash of a measure's events (n a multiple of 4), an event at a time.
u32 measure_hash(const u8 *p, int n) {
  u64 h = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < n; i += 4) {
    u32 e;
    std::memcpy(&e, p + i, 4);
    h = (h ^ e) * 0xFF51AFD7ED558CCDull;
  }
  return static_cast<u32>(h ^ (h >> 32));
}

// Each measure equal to an earlier copied measure becomes a reference to it.
void fold(import_state *s) {
  int bars = 1;
  for (int r = 0; r < s->len; r += 4) {
    u8 *e = s->note + r;
    if (e[0] == 0xFD) ++bars;
    if (silent(e)) e[0] = e[2] = e[3] = 0;
  }
  if (bars < 2 || bars > SAME_BARS) return;
  int *at = s->fold_at, *size = s->fold_size;  // copied measures in the output
  u32 *hash = s->fold_hash;
  // The copied measures by hash: chains in measure order, so that the first
  // equal measure is the one found.
  int first[FOLD_BUCKETS], last[FOLD_BUCKETS], next[SAME_BARS];
  for (int &f : first) f = -1;
  int w = 0, r = 0, index = 0;
  while (r < s->len) {
    int end = r;
    while (end < s->len && s->note[end] != 0xFD && s->note[end] != 0xFE) end += 4;
    if (end < s->len) end += 4;
    int n = end - r;
    u32 h = measure_hash(s->note + r, n);
    int bucket = static_cast<int>(h & (FOLD_BUCKETS - 1));
    int found = -1;
    if (s->note[end - 4] == 0xFD) {
      for (int k = first[bucket]; k >= 0 && found < 0; k = next[k])
        if (size[k] == n && hash[k] == h && at[k] <= FOLD_OFFSET_MAX && !std::memcmp(s->note + at[k], s->note + r, n))
          found = k;
    }
    if (found < 0) {
      next[index] = -1;
      if (first[bucket] < 0) first[bucket] = index;
      else next[last[bucket]] = index;
      last[bucket] = index;
    }
    if (found >= 0) {
      int off = at[found] + 44;
      u8 *e = s->note + w;
      e[0] = 0xFC;
      e[1] = static_cast<u8>(found);
      e[2] = static_cast<u8>((off & 0xFC) + ((found >> 8) & 3));
      e[3] = static_cast<u8>(off >> 8);
      w += 4;
    } else {
      at[index] = w;
      size[index] = n;
      hash[index] = h;
      if (w != r) std::memmove(s->note + w, s->note + r, n);
      w += n;
    }
    ++index;
    r = end;
  }
  s->len = w;
}

// Steps from the start of the track to the end of its last sounding note.
i64 last_gate_end(const import_state *s) {
  i64 t = 0, most = 0;
  for (int r = 0; r < s->len; r += 4) {
    const u8 *e = s->note + r;
    if (sounding(e) && t + e[2] > most) most = t + e[2];
    if (e[0] <= 0xEF) t += e[1];
  }
  return most;
}

// Tracks after the first lose their trailing measure ends and rests, but
// only as far as the longest gate has ended: the end event never cuts a
// note. A rest that is kept keeps the measure end that follows it.
void drop_trailing(import_state *s) {
  i64 need = last_gate_end(s), t = 0;
  for (int r = 0; r < s->len; r += 4)
    if (s->note[r] <= 0xEF) t += s->note[r + 1];
  int n = s->len;
  while (n > 0) {
    const u8 *e = s->note + n - 4;
    if (e[0] == 0xFD) {
      n -= 4;
    } else if (silent(e) && t - e[1] >= need) {
      t -= e[1];
      n -= 4;
    } else {
      if (silent(e) && n < s->len && s->note[n] == 0xFD) n += 4;
      break;
    }
  }
  s->len = n;
}

}  // namespace

void track_end(import_state *s) {
  if (s->trackidx > 0) drop_trailing(s);
  // Room for the end event is always kept.
  u8 *e = s->note + s->len;
  e[0] = 0xFE;
  e[1] = e[2] = e[3] = 0;
  s->len += 4;
  join_ties(s);
  compact(s);
  if (s->sameflag) fold(s);
  if (s->len > 65488) warn("Track overflow.\n");
}

}  // namespace quil::smfin
