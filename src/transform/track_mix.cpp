#include "transform/track_mix.h"

#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "transform/event_out.h"

namespace quil {

namespace {

constexpr int MAX_ST = 240;  // longest step time a merge writes

struct mix_list {
  const u8 *ev;
  int len;
  bool second;  // list b: measure ends are dropped
  int pos = 0;
  int wait = 0;  // ticks before the next event is due
  bool ended = false;
  mix_list(const u8 *e, int n, bool b) : ev(e), len(n < 0 ? 0 : n & ~(EVENT - 1)), second(b) {}
};

struct mix_state {
  event_out out;
  int last = -1;  // output position of the event that takes the next step time
  mix_state() : out(dat, (TRACK_SIZE < work_size ? TRACK_SIZE : work_size) - EVENT) {}

  // Lets w ticks pass: the last event's step time grows, or rests carry them.
  void pass(int w) {
    if (w <= 0) return;
    if (last >= 0 && out.buf[last] <= EV_LAST_TIMED && out.buf[last + 1] + w <= MAX_ST) {
      out.buf[last + 1] = static_cast<u8>(out.buf[last + 1] + w);
      return;
    }
    for (; w > 0; w -= MAX_ST) {
      last = out.len;
      out.put(0, static_cast<u8>(w > MAX_ST ? MAX_ST : w), 0, 0);
    }
  }

  // An event with its continuation events, its step time cleared.
  void put_line(mix_list &l, const u8 *e) {
    out.put(e[0], 0, e[2], e[3]);
    while (l.pos + EVENT <= l.len && l.ev[l.pos] == EV_CONTINUE) {
      out.put(l.ev + l.pos);
      l.pos += EVENT;
    }
  }

  void read(mix_list &l) {
    if (l.pos + EVENT > l.len) {
      l.ended = true;
      return;
    }
    const u8 *e = l.ev + l.pos;
    l.pos += EVENT;
    u8 c = e[0];
    if (c == EV_TR_EXCLU) {
      last = out.len;
      put_line(l, e);
      l.wait = e[1];
    } else if (c == EV_EXT_CMD) {
      // Its data stay with it; it takes no time of its own when played, so
      // its step time goes to what follows.
      put_line(l, e);
      last = -1;
      l.wait = e[1];
    } else if (c == EV_COMMENT) {
      put_line(l, e);
      last = -1;
    } else if (c == EV_END) {
      l.ended = true;
    } else if (c == 0xFF || (c == EV_MEASURE_END && l.second)) {
      // dropped
    } else if (c <= EV_LAST_TIMED) {
      if (c >= 0x80 || (e[2] != 0 && e[3] != 0)) {
        last = out.len;
        out.put(c, 0, e[2], e[3]);
      }
      l.wait = e[1];
    } else if (c == EV_MEASURE_END && out.len > 0) {
      u8 *w = out.buf + out.len - EVENT;
      if (w[0] <= EV_LAST_TIMED && w[1] == 0 && out.put(w)) {
        // An event waiting for its time belongs after the measure end.
        bool was_last = last == out.len - 2 * EVENT;
        w[0] = EV_MEASURE_END;
        w[1] = e[1];
        w[2] = e[2];
        w[3] = e[3];
        if (was_last) last = out.len - EVENT;
      } else {
        out.put(e);
        last = -1;
      }
    } else {
      out.put(e);
      last = -1;
    }
  }

  // The rest of a list once the other has ended: copied as it is, up to its
  // end event.
  void copy_rest(mix_list &l) {
    for (; l.pos + EVENT <= l.len && !out.full; l.pos += EVENT) {
      const u8 *e = l.ev + l.pos;
      if (e[0] == EV_END) break;
      if (e[0] != 0xFF) out.put(e);
    }
  }
};

}  // namespace

int trk_mix_sub(const u8 *a, int alen, const u8 *b, int blen) {
  mix_list la(a, alen, false), lb(b, blen, true);
  mix_state m;
  while (!m.out.full) {
    int &wa = la.wait, &wb = lb.wait;
    if (wa == wb && wa != 0) {
      m.pass(wa);
      wa = wb = 0;
    } else if (wb < wa && wb != 0) {
      m.pass(wb);
      wa -= wb;
      wb = 0;
    } else if (wa < wb && wa != 0) {
      m.pass(wa);
      wb -= wa;
      wa = 0;
    }
    if (la.ended && lb.ended) break;
    if (lb.ended || la.ended) {
      mix_list &rest = lb.ended ? la : lb;
      m.pass(rest.wait);
      rest.wait = 0;
      m.copy_rest(rest);
      break;
    }
    if (wa == 0) m.read(la);
    if (wb != 0) continue;
    m.read(lb);
  }
  return m.out.full ? -1 : m.out.len;
}

}  // namespace quil
