#include "transform/track_optimise.h"

#include <cstring>
#include <vector>

#include "core/event_model.h"
#include "core/song_store.h"

namespace quil {

namespace {

constexpr int MAX_ST = 240;   // longest step time a fold makes
constexpr int NO_CHANNEL = -1;  // channel not known (a measure or repeat may be entered from elsewhere)

bool is_note(const u8 *e) { return e[0] < 0x80; }
bool is_rest(const u8 *e) { return is_note(e) && (e[2] == 0 || e[3] == 0); }
// A note that is played: velocities above 127 are not.
bool sounds(const u8 *e) { return is_note(e) && e[2] != 0 && e[3] != 0 && e[3] <= 127; }
// An event whose step time counts when played (0x99 is given no time).
bool takes_time(u8 code) { return code <= EV_LAST_TIMED && code != EV_EXT_CMD; }
// A channel byte that a MIDI CH. event can switch to (others are ignored).
bool valid_channel(int ch) { return ch >= 0 && ch <= 32; }

// Where the channel becomes unknown: the start of a measure, which a
// same-measure reference may play after any channel, and repeat marks,
// whose body is played again after its own channel changes.
bool forgets_channel(u8 code) {
  return is_boundary(code) || code == EV_REPEAT_START || code == EV_REPEAT_END;
}

// Whether a same-measure event of track t plays its first measure again:
// the channel at the track start is then not known either.
bool first_measure_replayed(int t) {
  static std::vector<int> table;
  int n = trk_bytes(t);
  if (static_cast<int>(table.size()) < n / EVENT + 2) table.resize(static_cast<std::size_t>(n / EVENT + 2));
  int size = static_cast<int>(table.size());
  int k = add_set(t, table.data(), size);
  int measures = k < size ? k : size;
  for (int p = 0; p < n; p += EVENT)
    if (trk[t][p] == EV_SAME_MEASURE && same_target(t, p, table.data(), measures) == 0) return true;
  return false;
}

// The note e (at p of ev, len bytes) takes over the later notes of its pitch
// that start while it still sounds, up to `to`.
void tie_join(u8 *e, u8 *ev, int p, int to, int ch) {
  int ch2 = ch;
  int s = e[1];
  for (int q = p + EVENT; q < to; q += EVENT) {
    u8 *x = ev + q;
    u8 c = x[0];
    if (is_boundary(c) || c == EV_REPEAT_END || c == EV_REPEAT_START || c == EV_BANKPROG || c == EV_PROGRAM)
      return;
    if (c == EV_MIDI_CH && valid_channel(x[2])) ch2 = x[2];
    if (c == e[0] && ch2 == ch && sounds(x)) {
      if (x[2] + s >= 256) return;
      e[2] = static_cast<u8>(x[2] + s);
      x[2] = x[3] = 0;
    }
    if (takes_time(c)) s += x[1];
    if (s > 255 || s >= e[2]) return;
  }
}

// Adds st to the step time of the event at l when the sum stays a step time.
bool fold_into(u8 *l, int st) {
  if (!takes_time(l[0]) || l[1] + st > MAX_ST) return false;
  l[1] = static_cast<u8>(l[1] + st);
  return true;
}

}  // namespace

int tai_compres(int t, int from, int to) {
  u8 *ev = trk[t];
  int len = trk_bytes(t);
  if (from < 0) from = 0;
  from &= ~(EVENT - 1);
  if (to > len) to = len;
  if (to < from) to = from;
  int ch = first_measure_replayed(t) ? NO_CHANNEL : mch[t];
  int o = 0;
  int last = -1;   // output position of the last event written
  int first = -1;  // output position of the event at `from`
  int end = to;
  for (int p = 0; p < len; p += EVENT) {
    u8 e[4];
    std::memcpy(e, ev + p, EVENT);
    bool inside = p >= from && p < to;
    if (p == from) first = o;
    bool drop = false;
    if (inside && sounds(e) && e[1] < e[2]) tie_join(e, ev, p, to, ch);
    if (forgets_channel(e[0])) {
      ch = NO_CHANNEL;
    } else if (e[0] == EV_MIDI_CH && valid_channel(e[2])) {
      if (inside && e[2] == ch) {
        e[0] = e[2] = e[3] = 0;
      } else if (inside && last >= first && first >= 0 && ev[last] == EV_MIDI_CH && valid_channel(ev[last + 2])) {
        ev[last + 2] = e[2];
        ch = e[2];
        e[0] = e[2] = e[3] = 0;
      } else {
        ch = e[2];
      }
    }
    if (inside && p > from && is_rest(e) && last >= 0 && fold_into(ev + last, e[1])) drop = true;
    if (!drop) {
      std::memcpy(ev + o, e, EVENT);
      last = o;
      o += EVENT;
    }
    if (p + EVENT == to) end = o;
  }
  tr_len[t] = o;
  return end;
}

void trk_opt_sub(int t, int from, int len) {
  if (from < 0) from = 0;
  from &= ~(EVENT - 1);
  int end = tai_compres(t, from, from + len);
  u8 *ev = trk[t];
  int n = trk_bytes(t);
  int o = 0;
  int last = -1;
  for (int p = 0; p < n; p += EVENT) {
    u8 e[4];
    std::memcpy(e, ev + p, EVENT);
    bool drop = false;
    if (p > from && p < end) {
      const u8 *l = last >= 0 ? ev + last : nullptr;
      if (is_note(e) && e[1] == 0 && is_rest(e)) {
        // Not when it is all of a measure that a same-measure event closes:
        // the measure would go, and references to later measures with it.
        bool alone = (last < 0 || is_boundary(ev[last])) && p + EVENT < n && ev[p + EVENT] == EV_SAME_MEASURE;
        drop = !alone;
      } else if (l && last > from && (e[0] == EV_CONTROL || e[0] == EV_PITCH) && l[0] == e[0] && l[2] == e[2] &&
                 l[3] == e[3] && l[1] + e[1] <= MAX_ST) {
        drop = fold_into(ev + last, e[1]);
      } else if (l && is_rest(e)) {
        // A Roland parameter keeps its own time unless it continues a run
        // of parameters of its own address.
        bool rol_ok = l[0] != 0xDE || (last >= EVENT && ev[last - EVENT] == 0xDE && ev[last - EVENT + 2] + 1 != l[2]);
        if (last > from && rol_ok) drop = fold_into(ev + last, e[1]);
        if (!drop && l[0] == EV_CONTINUE) {
          int h = last;
          while (h > 0 && ev[h] == EV_CONTINUE) h -= EVENT;
          if (h > from && ev[h] == EV_TR_EXCLU) drop = fold_into(ev + h, e[1]);
        }
      }
    }
    if (!drop) {
      std::memcpy(ev + o, e, EVENT);
      last = o;
      o += EVENT;
    }
  }
  tr_len[t] = o;
}

}  // namespace quil
