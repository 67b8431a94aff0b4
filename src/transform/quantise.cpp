#include "transform/quantise.h"

#include <cstring>

#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "transform/undo_buffer.h"
#include "transform/prompt.h"
#include "ui/toolkit_input.h"

namespace quil {

namespace {

struct quan_walk {
  u8 *out;       // the copy being written (dat)
  int from;      // first position of the range
  int phase = 0; // ticks since the last grid line
  int debt = 0;  // ticks taken from earlier events that later ones give back (negative: added)

  // Raises or lowers the step time of x by one while the balance allows it.
  // Returns false when x cannot move in the wanted direction.
  static bool take(u8 *x) {
    if (x[1] == 0) return false;
    --x[1];
    return true;
  }
  static bool give(u8 *x) {
    if (x[1] == 255) return false;
    ++x[1];
    return true;
  }

  // Moves the note about to be written by delta ticks through the step
  // times of the events before it (p is its position).
  void move(int p, int delta) {
    for (int q = p - EVENT; q >= from && delta != 0; q -= EVENT) {
      u8 *x = out + q;
      if (is_boundary(x[0])) return;
      if (x[0] > EV_LAST_TIMED) continue;
      while (delta < 0 && take(x)) ++debt, --phase, ++delta;
      while (delta > 0 && give(x)) --debt, ++phase, --delta;
      if (x[0] >= 0x80) return;
    }
  }

  // Gives the debt back through the step times of the events before p, or
  // from p itself when it is the range's last event: its step time is the
  // time to the first event after the range.
  void settle(int p, bool self) {
    for (int q = self ? p : p - EVENT; q >= from && debt != 0; q -= EVENT) {
      u8 *x = out + q;
      if (is_boundary(x[0])) break;
      if (x[0] > EV_LAST_TIMED) continue;
      while (debt < 0 && take(x)) ++debt, --phase;
      while (debt > 0 && give(x)) --debt, ++phase;
    }
    // What cannot be given back within the measure is not carried on.
    debt = 0;
  }
};

}  // namespace

void quan_apply(int t, int from, int to, int res, int rate) {
  int len = trk_bytes(t);
  if (len > work_size) return;
  if (from < 0) from = 0;
  from &= ~(EVENT - 1);
  if (to > len) to = len;
  if (res < 2 || rate <= 0 || from >= to) return;
  const u8 *ev = trk[t];
  quan_walk w{dat, from};
  std::memcpy(dat, ev, static_cast<std::size_t>(from));
  for (int p = from; p < to; p += EVENT) {
    u8 *e = dat + p;
    std::memcpy(e, ev + p, EVENT);
    if (e[0] < 0x80) {
      while (w.phase >= res) w.phase -= res;
      if (w.phase != 0) {
        int d = w.phase < res / 2 || res == 2 ? -(w.phase * rate / 100) : (res - w.phase) * rate / 100;
        w.move(p, d);
      }
      w.phase += e[1];
      if (ev[p + 1] != 0) {
        while (w.debt > 0 && e[1] < 255) ++e[1], ++w.phase, --w.debt;
        while (w.debt < 0 && e[1] > 0) --e[1], --w.phase, ++w.debt;
      }
    } else if (e[0] <= EV_LAST_TIMED) {
      w.phase += e[1];
    }
    if (w.debt != 0 && (is_boundary(e[0]) || p + EVENT == to)) w.settle(p, e[0] <= EV_LAST_TIMED);
  }
  std::memcpy(trk[t] + from, dat + from, static_cast<std::size_t>(to - from));
}

void trk_quan(int t, int from, int to) {
  int res, rate;
  do {
    res = prompt_value("QUANTIZE  RESOLUTION=", -1, 6, 0x803);
    if (es) {
      msg_clr();
      return;
    }
  } while (res < 2 || res > 48);
  do {
    rate = prompt_value("RATE(%)=", 25, 100, 0x803);
    if (es) {
      msg_clr();
      return;
    }
  } while (rate < 50 || rate > 100);
  undo_save(t);
  quan_apply(t, from, to, res, rate);
  msg_clr();
}

}  // namespace quil
