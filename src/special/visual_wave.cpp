// The curve commands of the visual editor: lines, random values, quarter
// waves, the table curve, sine arcs and waves, triangles and squares, and
// the mirror images of the list.
#include <cmath>

#include "special/visual_data.h"
#include "transform/ramp.h"

namespace quil {

namespace {

// A curve rising fast and levelling off, 0 ... 127 over 192 entries; the
// last entries hold 127, so that the curve ends on the last value.
const u8 curv_tbl[192] = {
    0, 4, 7, 10, 13, 17, 20, 24, 27, 30, 33, 36, 39, 42, 44, 46, 49, 51, 53, 55, 57, 59, 61, 63,
    65, 67, 69, 71, 72, 74, 75, 77, 78, 80, 81, 82, 84, 85, 86, 87, 89, 90, 91, 92, 93, 94, 95, 96,
    97, 98, 99, 100, 100, 101, 102, 103, 103, 104, 105, 105, 106, 107, 107, 108, 108, 109, 109, 110, 110, 111, 111, 112,
    112, 113, 113, 113, 114, 114, 115, 115, 116, 116, 116, 117, 117, 117, 118, 118, 118, 119, 119, 119, 119, 120, 120, 120,
    120, 121, 121, 121, 121, 121, 122, 122, 122, 122, 122, 122, 123, 123, 123, 123, 123, 123, 123, 123, 124, 124, 124, 124,
    124, 124, 124, 124, 124, 125, 125, 125, 125, 125, 125, 125, 125, 125, 125, 125, 125, 125, 126, 126, 126, 126, 126, 126,
    126, 126, 126, 126, 126, 126, 126, 126, 126, 126, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127};

enum : int {
  REVERSE_UD = 0, REVERSE_LR = 1, LINE = 2, BLANK = 3, WAVE_A = 4, WAVE_B = 5,
  SINE_ARC = 6, SINE = 7, TRIANGLE = 8, SQUARE = 9,
};

constexpr double PI = 3.14159265358979323846;

// Sines of modes 6 and 7: half away from zero, then truncated; for kinds
// other than pitch a negative result is turned positive.
int rounded(double x, bool pitch) {
  float f = static_cast<float>(x);
  if (f > 0) f += 0.5f;
  else if (f < 0) {
    f -= 0.5f;
    if (!pitch) f = -f;
  }
  return static_cast<int>(f);
}

// A pseudo-random number 0 ... 32767.
int random15() {
  static unsigned s = 12345;
  s = s * 1103515245u + 12345u;
  // The state starts from a fixed seed, so each run of the program draws the same sequence. The
  // low bits of such a generator repeat quickly, so bits 16 to 30 are used.
  return static_cast<int>((s >> 16) & 0x7FFF);
}

struct span {
  int first, count;          // the entries the command works on
  int d, e, diff, lo, hi;
};

// Needs a count of at least 1. vis_wave takes this snapshot before it writes, so the curves do not
// feed on values already replaced.
span measure(const vis_list &l, int first, int count) {
  span s{first, count, l.values[first], l.values[first + count - 1], 0, l.values[first], l.values[first]};
  s.diff = s.e - s.d;
  for (int j = 0; j < count; ++j) {
    int v = l.values[first + j];
    if (v < s.lo) s.lo = v;
    if (v > s.hi) s.hi = v;
  }
  return s;
}

int value_at(int mode, int r, int j, int c, const span &s, bool pitch) {
  long long last = s.count - 1, n = s.count, width = s.hi - s.lo;
  switch (mode) {
    case LINE:
      // Multiplying before dividing makes the last entry land exactly on e. From 10 to 20 over 5
      // entries, j = 1 gives 10 + 10 / 4 = 12.
      if (r == 0 || s.d == s.e) return static_cast<int>(s.d + j * static_cast<long long>(s.diff) / last);
      // The extra 1 lets hi come up too: for 10 to 20 the largest draw gives 11 * 32767 / 32768 =
      // 10, hence 20.
      return static_cast<int>(s.lo + (width + 1) * random15() / 32768);
    case WAVE_A: {
      double a = j * (PI / 2) / static_cast<double>(last);
      // One more than diff, because the product is cut to an int: from 0 to 10 over 5 entries, j =
      // 2 gives 11 * 0.707, cut to 7. At one end the curve overshoots by 1, so vis_wave skips both
      // ends.
      int b = s.diff < 0 ? s.diff - 1 : s.diff + 1;
      if (r == 0) return s.d + static_cast<int>(b * std::sin(a));
      return s.e - static_cast<int>(b * std::cos(a));
    }
    case WAVE_B: {
      // Stretches the table over the span. From 0 to 127 over 5 entries, j = 2 reads entry 95 and
      // gives 120; the other form reads entry 96 and gives 127 - 120 = 7.
      int i = static_cast<int>(j * 191LL / last);
      if (r == 0) return s.d + curv_tbl[i] * s.diff / 127;
      return s.e - curv_tbl[191 - i] * s.diff / 127;
    }
    case SINE_ARC: {
      double v = width * std::sin(j * PI / static_cast<double>(last));
      return rounded(r == 0 ? s.lo + v : s.hi - v, pitch);
    }
    case SINE: {
      double mid = (s.lo + s.hi) / 2, amp = (width + 1) / 2;
      return rounded(mid + amp * std::sin(j * PI * c / static_cast<double>(last)), pitch);
    }
    case TRIANGLE: {
      // Climbs from the middle by c times the width in all; the loop below folds it back at hi and
      // lo. For 0 to 100, 4 entries and c = 2, the raw 100, 150, 200, 250 become 100, 50, 0, 50.
      long long b = (s.lo + s.hi) / 2 + (j + 1) * c * width / n;
      while (b > s.hi || b < s.lo) b = b > s.hi ? 2LL * s.hi - b : 2LL * s.lo - b;
      return static_cast<int>(b);
    }
    case SQUARE: return (j / (n / c)) % 2 == 0 ? s.hi : s.lo;
    default: return s.d;
  }
}

}  // namespace

// A negative sub means the whole list, with vis_even run first; the result is then true even if
// the command itself writes nothing.
bool vis_wave(vis_list &l, int cursor, int sub, int command, const vis_kind &k, vis_count_fn ask) {
  int mode = command & 15, shifted = (command >> 4) & 1;
  if (mode > SQUARE || l.n < 1) return false;
  int first = 0, count = l.n;
  bool even = sub < 0;
  if (!even) {
    first = cursor < sub ? cursor : sub;
    count = (cursor < sub ? sub : cursor) - first + 1;
  }
  // A single entry would make the divisor in value_at zero.
  if (count < 2) return false;
  span s = measure(l, first, count);
  int r = shifted;
  if (mode == BLANK || mode == WAVE_A || mode == WAVE_B) {
    if (s.d == s.e) {
      r = 0;
      mode = LINE;
    } else {
      // A falling span swaps the two forms, so the unshifted curve bulges above the straight line
      // in both directions.
      r = s.diff < 0 ? 1 - shifted : shifted;
    }
  }
  int c = 2;
  if ((mode == SINE || mode == TRIANGLE || mode == SQUARE) && r == 1) {
    // Asked before vis_even runs, so a refusal leaves the list as it was.
    c = ask ? ask(count) : -1;
    if (c < 0) return false;
  }
  if (even) vis_even(l, vis_total(l));
  bool pitch = k.kind == VIS_PITCH;
  int *v = l.values + first;
  if (mode == REVERSE_LR) {
    if (!r) return even;
    int *st = l.steps + first;
    for (int j = 0; j < count / 2; ++j) {
      int a = count - 1 - j;
      int t = v[j];
      v[j] = v[a];
      v[a] = t;
      t = st[j];
      st[j] = st[a];
      st[a] = t;
    }
    return true;
  }
  if (mode == REVERSE_UD) {
    if (!r) return even;
    for (int j = 0; j < count; ++j) v[j] = vis_clamp(k, pitch ? -v[j] : 127 - v[j]);
    return true;
  }
  if (mode == BLANK) return even;
  if (mode == TRIANGLE && s.hi == s.lo) return even;
  for (int j = 0; j < count; ++j) {
    if (mode == WAVE_A && (j == 0 || j == count - 1)) continue;
    v[j] = vis_clamp(k, value_at(mode, r, j, c, s, pitch));
  }
  return true;
}

}  // namespace quil
