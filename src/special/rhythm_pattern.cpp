#include "special/rhythm_pattern.h"

#include <cstring>

#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "transform/track_shift.h"

namespace quil {

rhy_rec rpar[RHY_STEPS];
u8 rpat[RHY_STEPS][RHY_AREA];
int radr[RHY_STEPS + 1];
int rhy_steps = 0;
bool rhy_cannot = false;
int rhy_same = 0;
const char *rhy_why = "";

int dfstep = 12;
int barstep = 192;
int dfvel = 9;
u8 vlcl[128];
const char *const rym[RHY_LEVELS] = {"- ", "1 ", "2 ", "3 ", "4 ", "5 ", "6 ", "7 ", "8 ", "9 "};
const char *const rym_s[RHY_LEVELS] = {"OFF", " 1 ", " 2 ", " 3 ", " 4 ", " 5 ", " 6 ", " 7 ", " 8 ", " 9 "};

namespace {

constexpr int CLIP_REC = RHY_AREA;  // the clipboard's record follows its area
constexpr int REPEATS = 15;         // repeat ends TOTAL keeps

const char TOO_MANY[] = "This track has too many steps. Cannot edit.";

bool is_repeat(u8 code) { return code == EV_REPEAT_END || code == EV_REPEAT_START; }

void cannot(const char *why) {
  msg(why);
  rhy_why = why;
  rhy_cannot = true;
}

void clear_steps() {
  std::memset(rpar, 0, sizeof rpar);
  std::memset(rpat, 0, sizeof rpat);
  std::memset(radr, 0, sizeof radr);
  rhy_steps = 0;
}

// An empty measure: whole steps of dfstep and, when barstep is not a
// multiple of it, one step of what is left, so that it spans barstep.
void fill_empty(int p) {
  int step = dfstep > 0 ? dfstep : 12;
  int n = barstep / step + (barstep % step ? 1 : 0);
  if (n > RHY_STEPS) {
    cannot(TOO_MANY);
    return;
  }
  for (int i = 0; i < n; ++i) {
    int st = i < barstep / step ? step : barstep % step;
    rpar[i].kind = STEP_DRUM;
    rpar[i].st = static_cast<u8>(st);
    radr[i] = p;
  }
  radr[n] = p;
  rhy_steps = n;
}

// The instrument whose cell takes a sounding note of key `key`, or -1 (no
// instrument has the key, or the first one that does is filled already:
// the note is then kept as a further note).
int cell_of(int s, int key) {
  for (int i = 0; i < RHY_INST; ++i) {
    if (rhy_key(i) != key) continue;
    return rpat[s][i] ? -1 : i;
  }
  return -1;
}

// Bytes of the event at q with the continuation events after it.
int chain_bytes(const u8 *ev, int q, int len) {
  int e = q + EVENT;
  while (e < len && ev[e] == EV_CONTINUE) e += EVENT;
  return e - q;
}

// The walk of rhy_fill: the step being filled and where it started.
struct walker {
  int j = 0;
  bool full = false;  // a step past the 64th was needed

  rhy_rec &rec() { return rpar[j]; }
  void close(int next) {
    radr[j + 1] = next;
    ++j;
  }
  // True when step j may take an event.
  bool room() {
    if (j < RHY_STEPS) return true;
    full = true;
    return false;
  }
};

}  // namespace

int rhy_barstep() {
  int den = beat2 > 0 ? beat2 : 4;
  long long b = static_cast<long long>(tbase) * beat1 * 4 / den;
  return b < 0 ? 0 : b > 1 << 24 ? 1 << 24 : static_cast<int>(b);
}

void rhy_levels() {
  vlcl[0] = 0;
  for (int v = 1; v < 128; ++v) {
    int k = 1;
    while (k < 9 && v > rhy_vel[k]) ++k;
    vlcl[v] = static_cast<u8>(k);
  }
}

int rhy_key(int i) { return rhyno[2 * i] < 128 ? rhyno[2 * i] : -1; }
int rhy_gate(int i) { return rhyno[2 * i + 1] ? rhyno[2 * i + 1] : 1; }

int rhy_span(int p) {
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  int q = p;
  while (q < len) {
    u8 c = ev[q];
    if (c == EV_END || (c == EV_SAME_MEASURE && q > p)) break;
    q += EVENT;
    if (is_boundary(c)) break;
  }
  return q - p;
}

int rhy_last() { return meas_no(trk_bytes(track) - EVENT); }

void rhy_fill(int m) {
  clear_steps();
  rhy_cannot = false;
  rhy_same = 0;
  int p = meas_add(m);
  const u8 *ev = trk[track];
  int len = trk_bytes(track);
  if (p < 0 || p >= len) p = len - EVENT;
  radr[0] = p;
  if (ev[p] == EV_SAME_MEASURE) {
    rhy_same = same_index(ev + p) + 1;
    radr[1] = p + EVENT;
    return;
  }
  // A measure with no events (its boundary alone, or the end event) is
  // given empty steps over its whole length.
  if (is_boundary(ev[p])) {
    fill_empty(p);
    return;
  }
  walker w;
  int q = p;
  for (; q < len && !is_boundary(ev[q]); q += EVENT) {
    const u8 *e = ev + q;
    int next = q + EVENT;
    u8 after = next < len ? ev[next] : static_cast<u8>(EV_END);
    if (e[0] < 0x80) {
      if (w.j < RHY_STEPS && w.rec().kind == STEP_SPECIAL) w.close(q);
      if (!w.room()) break;
      rhy_rec &r = w.rec();
      r.kind = STEP_DRUM;
      ++r.count;
      bool closed = false;
      if (e[2] && e[3]) {
        int i = e[3] < 128 ? cell_of(w.j, e[0]) : -1;
        if (i >= 0) {
          rpat[w.j][i] = e[3];
          rpat[w.j][32 + i] = e[2];
        } else {
          std::memcpy(rpat[w.j] + RHY_EXTRA + r.used, e, EVENT);
          r.used = static_cast<u8>(r.used + EVENT);
          if (r.used >= RHY_AREA - RHY_EXTRA) {
            r.st = e[1];
            w.close(next);
            closed = true;
          }
        }
      }
      if (!closed && e[1]) {
        r.st = e[1];
        w.close(next);
      }
      continue;
    }
    // A control or structure event: a special step of its own after a drum
    // step, and a repeat mark always stands alone.
    if (w.j < RHY_STEPS && (w.rec().kind == STEP_DRUM || (is_repeat(e[0]) && w.rec().kind == STEP_SPECIAL))) w.close(q);
    // An exclusive or comment with its continuation events starts a step
    // of its own when it does not fit the rest of this one.
    int whole = chain_bytes(ev, q, len);
    bool special = w.j < RHY_STEPS && w.rec().kind == STEP_SPECIAL;
    if (e[0] != EV_CONTINUE && special && w.rec().used + whole > RHY_AREA && whole <= RHY_AREA) w.close(q);
    if (!w.room()) break;
    rhy_rec &r = w.rec();
    if (r.used + EVENT > RHY_AREA) {
      // Only a chain of continuation events runs past a step's area: an
      // exclusive or comment stays whole in one step, so this measure
      // cannot be edited.
      cannot("Too many data in one step. Cannot edit.");
      return;
    }
    r.kind = STEP_SPECIAL;
    ++r.count;
    std::memcpy(rpat[w.j] + r.used, e, EVENT);
    r.used = static_cast<u8>(r.used + EVENT);
    if (e[0] <= EV_LAST_TIMED) {
      int st = r.st + e[1];
      r.st = static_cast<u8>(st > 255 ? 255 : st);
    }
    bool chain_goes_on = after == EV_CONTINUE;
    bool close = is_repeat(e[0]) ||
                 (!chain_goes_on && (e[0] == EV_CONTINUE || (e[0] <= EV_LAST_TIMED && e[1]) || after < 0x80 ||
                                     r.used >= RHY_AREA));
    if (close) w.close(next);
  }
  // At the boundary event a step holding something counts.
  if (!w.full && w.j < RHY_STEPS && w.rec().kind != STEP_EMPTY) w.close(q);
  if (w.full) {
    cannot(TOO_MANY);
    return;
  }
  rhy_steps = w.j;
}

int rhy_write(int m) {
  if (rhy_cannot || rhy_same) return 1;
  int p = meas_add(m);
  int len = trk_bytes(track);
  if (p < 0 || p >= len) p = len - EVENT;
  const u8 *ev = trk[track];
  if (ev[p] == EV_SAME_MEASURE) return 1;
  int n = 0;
  auto put = [&](const u8 *e) {
    std::memcpy(dat + n, e, EVENT);
    n += EVENT;
  };
  const u8 fd[4] = {EV_MEASURE_END, 0, 0, 0};
  // A new measure after a last run with no measure end closes that run
  // first, else its events would join it.
  if (ev[p] == EV_END && p > 0 && ev[p - EVENT] <= EV_LAST_INNER) put(fd);
  for (int s = 0; s < RHY_STEPS; ++s) {
    const rhy_rec &r = rpar[s];
    const u8 *a = rpat[s];
    if (r.kind == STEP_SPECIAL) {
      for (int b = 0; b < r.used; b += EVENT) put(a + b);
      continue;
    }
    if (r.kind != STEP_DRUM) continue;
    int first = n;
    for (int i = 0; i < RHY_INST; ++i) {
      if (!a[i] || rhy_key(i) < 0) continue;
      const u8 e[4] = {static_cast<u8>(rhy_key(i)), 0, a[32 + i], a[i]};
      put(e);
    }
    for (int b = 0; b < r.used; b += EVENT) put(a + RHY_EXTRA + b);
    if (n == first) {
      // A step with no note is a rest carrying its step time; one with
      // neither is nothing.
      if (!r.st) continue;
      const u8 rest[4] = {0, r.st, 0, 0};
      put(rest);
    }
    dat[n - EVENT + 1] = r.st;
  }
  put(fd);

  int old = rhy_span(p);
  if (n > old) {
    if (trk_shift(p, n - old) != 0) return -1;
  } else if (n < old) {
    trk_delete(p, old - n);
  }
  std::memcpy(trk[track] + p, dat, static_cast<std::size_t>(n));
  trk_cluc();
  return 0;
}

long long rhy_total() {
  constexpr long long CAP = 1LL << 40;
  long long total = 0, e = 1;
  long long kept[REPEATS];
  int depth = 0, ignored = 0;
  for (int s = RHY_STEPS - 1; s >= 0; --s) {
    const rhy_rec &r = rpar[s];
    u8 first = r.kind == STEP_SPECIAL && r.used ? rpat[s][0] : 0;
    if (first == EV_REPEAT_END) {
      if (depth == REPEATS) {
        ++ignored;
        continue;
      }
      int c = rpat[s][1];
      if (c == 0 || c == 255) c = 1;
      kept[depth++] = e;
      e = e * c > CAP ? CAP : e * c;
    } else if (first == EV_REPEAT_START) {
      if (ignored) --ignored;
      else if (depth) e = kept[--depth];
    } else {
      total += r.st * e;
      if (total > CAP) total = CAP;
    }
  }
  return total;
}

bool rhy_empty(int s) { return rpar[s].kind == STEP_EMPTY; }

int rhy_last_shown() {
  for (int s = RHY_SHOWN - 1; s > 0; --s)
    if (!rhy_empty(s)) return s;
  return 0;
}

void rhy_drum(int s) {
  if (rpar[s].kind == STEP_EMPTY) std::memset(rpat[s], 0, RHY_AREA);
  rpar[s].kind = STEP_DRUM;
}

void rhy_set(int s, int i, int vel) {
  rhy_drum(s);
  rpat[s][i] = static_cast<u8>(vel);
  rpat[s][32 + i] = static_cast<u8>(vel ? rhy_gate(i) : 0);
}

namespace {

// Step 63 is pushed out by an insertion: only a rest may go.
bool last_free() {
  const rhy_rec &r = rpar[RHY_STEPS - 1];
  if (r.kind == STEP_SPECIAL) return false;
  if (r.kind == STEP_DRUM) {
    if (r.used) return false;
    for (int i = 0; i < RHY_INST; ++i)
      if (rpat[RHY_STEPS - 1][i]) return false;
  }
  return true;
}

void shift_right(int s) {
  std::memmove(rpar + s + 1, rpar + s, sizeof(rhy_rec) * static_cast<std::size_t>(RHY_STEPS - 1 - s));
  std::memmove(rpat + s + 1, rpat + s, sizeof rpat[0] * static_cast<std::size_t>(RHY_STEPS - 1 - s));
}

}  // namespace

bool rhy_open(int s) {
  if (!last_free()) return false;
  shift_right(s);
  rpar[s] = {};
  std::memset(rpat[s], 0, RHY_AREA);
  return true;
}

bool rhy_put(int s) {
  if (!rhy_clip_full() || !last_free()) return false;
  shift_right(s);
  std::memcpy(rpat[s], rlcbuf, RHY_AREA);
  std::memcpy(&rpar[s], rlcbuf + CLIP_REC, sizeof(rhy_rec));
  return true;
}

void rhy_cut(int s) {
  std::memcpy(rlcbuf, rpat[s], RHY_AREA);
  std::memcpy(rlcbuf + CLIP_REC, &rpar[s], sizeof(rhy_rec));
  std::memmove(rpar + s, rpar + s + 1, sizeof(rhy_rec) * static_cast<std::size_t>(RHY_STEPS - 1 - s));
  std::memmove(rpat + s, rpat + s + 1, sizeof rpat[0] * static_cast<std::size_t>(RHY_STEPS - 1 - s));
  rpar[RHY_STEPS - 1] = {};
  std::memset(rpat[RHY_STEPS - 1], 0, RHY_AREA);
}

bool rhy_clip_full() { return rlcbuf[0] != 0xFF; }

}  // namespace quil
