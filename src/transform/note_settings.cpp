#include "transform/note_settings.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "console/key_calls.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "transform/prompt.h"
#include "transform/undo_buffer.h"
#include "ui/toolkit_input.h"

namespace quil {

namespace {

constexpr int MAX_ST = 240;

// One chord: the positions of its notes, and the event that ended it (a
// note of the chord, a control event, or -1 at the range's end).
struct chord {
  std::vector<int> notes;
  int closing = -1;
};

// Walks [from, to) of ev and calls f for every chord of two notes or more.
// A chord ends at a control event, at a note with a step time of at least
// min_st (that note included), at a measure or repeat mark (which the time
// of a chord never crosses) and at the range's end; other events without
// time (comments, Music Key, continuations) are passed over.
template <class F>
void chords(const u8 *ev, int from, int to, int min_st, F f) {
  static chord c;
  c.notes.clear();
  c.closing = -1;
  auto close = [&](int at) {
    c.closing = at;
    if (c.notes.size() >= 2) f(c);
    c.notes.clear();
  };
  for (int p = from; p < to; p += EVENT) {
    const u8 *e = ev + p;
    if (e[0] < 0x80) {
      c.notes.push_back(p);
      if (e[1] >= min_st) close(p);
    } else if (e[0] <= EV_LAST_TIMED) {
      if (!c.notes.empty()) close(p);
    } else if (is_boundary(e[0]) || e[0] == EV_REPEAT_START || e[0] == EV_REPEAT_END) {
      if (!c.notes.empty()) close(-1);
    }
  }
  if (!c.notes.empty()) close(c.notes.back());
}

void clamp_range(int *from, int *to) {
  int len = trk_bytes(track);
  if (*from < 0) *from = 0;
  *from &= ~(EVENT - 1);
  if (*to > len) *to = len;
}

unsigned s_random = 1;
// 0-32767, uniformly.
int draw() {
  s_random = s_random * 1103515245u + 12345u;
  return static_cast<int>((s_random >> 16) & 0x7FFF);
}
// a plus a random share of r + 1 (never r + 1 itself).
int spread_value(int a, int r) { return a + static_cast<int>(static_cast<long long>(draw()) * (r + 1) / 32768); }

u8 velocity(int v) { return static_cast<u8>(v < 1 ? 1 : v > 127 ? 127 : v); }

bool sounding(const u8 *e) { return e[0] < 0x80 && e[2] != 0 && e[3] != 0; }

}  // namespace

void note_order(int from, int to, int descending) {
  clamp_range(&from, &to);
  u8 *ev = trk[track];
  chords(ev, from, to, 1, [&](const chord &c) {
    static std::vector<std::array<u8, 4>> v;
    v.clear();
    int last = c.notes.back();
    u8 st = ev[last + 1];
    for (int p : c.notes) {
      std::array<u8, 4> e;
      std::memcpy(e.data(), ev + p, EVENT);
      if (p == last) e[1] = 0;
      v.push_back(e);
    }
    // Equal notes are equal in every byte, so the order among them is moot.
    if (descending) std::sort(v.begin(), v.end(), std::greater<>());
    else std::sort(v.begin(), v.end());
    for (std::size_t i = 0; i < v.size(); ++i) std::memcpy(ev + c.notes[i], v[i].data(), EVENT);
    ev[last + 1] = st;
  });
}

void note_spread(int from, int to, int shift, int gates) {
  clamp_range(&from, &to);
  u8 *ev = trk[track];
  chords(ev, from, to, 3, [&](const chord &c) {
    if (c.closing < 0) return;
    u8 *x = ev + c.closing;
    int n = static_cast<int>(c.notes.size());
    int g = 0;
    for (int k = 0; k < n; ++k) {
      int part = k < n - 1 ? shift * (k + 1) / (n - 1) - shift * k / (n - 1) : 0;
      u8 *e = ev + c.notes[static_cast<std::size_t>(k)];
      if (e[1] + part <= MAX_ST && part < x[1] && (!gates || g < e[2])) {
        e[1] = static_cast<u8>(e[1] + part);
        x[1] = static_cast<u8>(x[1] - part);
        if (gates) e[2] = static_cast<u8>(e[2] - g);
        g += part;
      } else {
        g = part;
      }
    }
  });
}

void velo_seed(unsigned seed) { s_random = seed; }

bool velo_apply(int start, int len, int mode, int a, int b) {
  int from = start, to = start + len;
  clamp_range(&from, &to);
  u8 *ev = trk[track];
  static std::vector<int> notes;
  notes.clear();
  for (int p = from; p < to; p += EVENT)
    if (sounding(ev + p)) notes.push_back(p);
  int n = static_cast<int>(notes.size());
  if (n < 3) return false;
  int r = b - a;
  if (r == 0 && mode >= 1 && mode <= 3) {
    for (int p : notes) ev[p + 3] = velocity(a);
    return true;
  }
  if (mode == 1) {
    for (int k = 0; k < n; ++k) ev[notes[static_cast<std::size_t>(k)] + 3] = velocity(a + k * r / (n - 1));
  } else if (mode == 2) {
    // A chord: notes with no time between them.
    for (int i = 0; i < n;) {
      int j = i;
      for (; j + 1 < n; ++j) {
        int gap = 0;
        for (int p = notes[static_cast<std::size_t>(j)]; p < notes[static_cast<std::size_t>(j + 1)]; p += EVENT)
          if (ev[p] <= EV_LAST_TIMED) gap += ev[p + 1];
        if (gap != 0) break;
      }
      int m = j - i;
      for (int k = 0; k <= m; ++k)
        ev[notes[static_cast<std::size_t>(i + k)] + 3] = velocity(m == 0 ? b : a + k * r / m);
      i = j + 1;
    }
  } else if (mode == 3) {
    for (int p : notes) ev[p + 3] = velocity(spread_value(a, r));
  } else if (mode == 4) {
    for (int p : notes) ev[p + 3] = velocity(ev[p + 3] + spread_value(a, r));
  } else if (mode == 5) {
    for (int p : notes) {
      u8 *e = ev + p;
      for (int tries = 0; tries < 100; ++tries) {
        int d = spread_value(a, r);
        int st = e[1] + d, gt = e[2] + d;
        if (st >= 0 && st <= 255 && gt >= 1 && gt <= 255) {
          e[1] = static_cast<u8>(st);
          e[2] = static_cast<u8>(gt);
          break;
        }
      }
    }
  }
  return true;
}

int velo_ctrl(int start, int len, int mode) {
  if (len < 2 * EVENT) return 0;
  bool low_high = mode >= 3;
  int a, b;
  msg("Velocity Setting");
  do {
    // Four places, so that -127 can be typed.
    a = prompt_value(low_high ? "LOW=" : "START=", 18, 0, 4);
    if (es) {
      msg_clr();
      return 0;
    }
  } while (a < -127 || a > 127 || (mode <= 3 && a < 0));
  do {
    b = prompt_value(low_high ? "HIGH=" : "END=", 28, 0, 3);
    if (es) {
      msg_clr();
      return 0;
    }
  } while (b < 0 || b > 127 || (low_high && b < a));
  undo_save(track);
  velo_apply(start, len, mode, a, b);
  cplen = 0;
  msg_clr();
  return 0;
}

void note_ctrl(int a) {
  int s, e;
  if (cplen < 0) {
    s = cpadd < a ? cpadd : a;
    e = cpadd < a ? a : cpadd;
  } else {
    s = a;
    e = trk_bytes(track) - EVENT;
  }
  static const char modes[] = "LCROTUDGS";
  msg("Setting Mode(L/C/R/O/T /U/D/G/S) =");
  const char *m = nullptr;
  while (!m) {
    key_wait();
    int code = _iocs_b_keyinp();
    if (code >= 0x7000 || (code & 0xFF) == 0) continue;  // modifier keys, keys without a character
    int c = code & 0xFF;
    if (c == 27) {
      msg_clr();
      return;
    }
    if (c >= 'a' && c <= 'z') c -= 32;
    m = std::strchr(modes, c);
  }
  int mode = static_cast<int>(m - modes);
  if (mode < 5) {
    velo_ctrl(s, e - s, mode + 1);
    return;
  }
  int shift = 0;
  if (*m == 'G' || *m == 'S') {
    do {
      shift = prompt_value("SHIFT ST =", -1, 0, 3);
      if (es) {
        msg_clr();
        return;
      }
    } while (shift < 1 || shift > 256);
  }
  undo_save(track);
  if (*m == 'U' || *m == 'D') note_order(s, e, *m == 'D');
  else note_spread(s, e, shift, *m == 'G');
  cplen = 0;
  msg_clr();
}

}  // namespace quil
