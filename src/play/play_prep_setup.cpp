// Set-up sections: the controller, program and exclusive settings that the
// skipped part of a track would have sent, collected in front of the music
// and stretched so that every track's section ends on the same step.
#include <cstring>

#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "play/play_prep.h"

namespace quil {

namespace {

struct setup {
  const u8 *e;  // the track's events
  int len;      // its length
  int budget;
  long long fill;  // steps still to fill (F)
  int unit;        // b
  int next;        // step of the next timed event (c)
  int out;         // bytes written to dat
  int limit;       // room in dat
  int count;       // the result
  int last_ctl;    // dat position of the last written event when a CONTROL, else -1
  int rem[128];    // position of the last remembered controller value, -1 none
  int rem_pb;      // position of the last pitch bend, -1 none
  int rbase;       // last Roland base address b2 * 256 + b3, -1 none
  int measures[MEASURE_TABLE];  // measure starts of the track
  int nmeasures;
};

bool put(setup &s, u8 code, int step, u8 b2, u8 b3) {
  if (s.out + EVENT > s.limit) return false;
  u8 *d = dat + s.out;
  d[0] = code, d[1] = static_cast<u8>(step), d[2] = b2, d[3] = b3;
  s.last_ctl = code == EV_CONTROL ? s.out : -1;
  s.out += EVENT;
  return true;
}

// An event with the running step.
void timed(setup &s, u8 code, u8 b2, u8 b3) {
  int step = s.budget > 0 ? s.next : 0;
  if (!put(s, code, step, b2, b3)) return;
  s.count += 4;
  if (s.budget > 0) {
    s.fill -= s.next;
    s.next = s.unit - s.next;
  }
}

// An event that takes no time: counts nothing in the sizing run.
void untimed(setup &s, u8 code, u8 b2, u8 b3) {
  if (!put(s, code, 0, b2, b3)) return;
  if (s.budget >= 0) s.count += 4;
}

void rest(setup &s, int step) {
  if (put(s, 0x00, step, 0, 0)) s.count += 4;
}

// The remembered controllers (127 down to 1) and pitch bend, then forgotten.
void write_remembered(setup &s) {
  for (int c = 127; c >= 1; --c) {
    if (s.rem[c] < 0) continue;
    timed(s, EV_CONTROL, static_cast<u8>(c), s.e[s.rem[c] + 3]);
    s.rem[c] = -1;
  }
  if (s.rem_pb >= 0) timed(s, EV_PITCH, s.e[s.rem_pb + 2], s.e[s.rem_pb + 3]);
  s.rem_pb = -1;
}

// A GS system parameter message: 41, a device, 42, then 00 01 (address up
// to 38) or the checksum start 83 before it.
bool gs_system(const u8 *b, int n) {
  if (n < 6 || b[0] != 0x41 || b[2] != 0x42) return false;
  if (b[3] == 0x00 && b[4] == 0x01 && b[5] <= 38) return true;
  return n >= 7 && b[3] == 0x83 && b[4] == 0x00 && b[5] == 0x01 && b[6] <= 38;
}

bool written_at_once(int c) {
  return c == 0 || c == 6 || c == 32 || c == 38 || (c >= 98 && c <= 101);
}

bool user_exclusive(u8 code) { return code >= EV_USER_EXC && code <= EV_USER_EXC + 7; }

// The position after the continuation events from q on.
int after_continuations(const setup &s, int q) {
  while (q + EVENT <= s.len && s.e[q] == EV_CONTINUE) q += EVENT;
  return q;
}

// Controllers that select what others mean are written at once (a repeat of
// the last one only replaces its value); 121 forgets the remembered ones;
// the others are remembered.
void take_control(setup &s, const u8 *e, int q) {
  int c = e[2] & 0x7F;
  if (written_at_once(c)) {
    if (s.last_ctl >= 0 && dat[s.last_ctl + 2] == e[2]) dat[s.last_ctl + 3] = e[3];
    else timed(s, EV_CONTROL, e[2], e[3]);
  } else if (c == 121) {
    for (int &r : s.rem) r = -1;
  } else {
    s.rem[c] = q;
  }
}

// A Roland parameter takes no time; one that is not followed by the next
// address of its base is followed by a rest of one unit.
void take_roland_para(setup &s, const u8 *e, int q) {
  if (s.rbase == 1 && e[2] <= 38) write_remembered(s);
  bool chained = q + 2 * EVENT <= s.len && s.e[q + EVENT] == EV_ROLAND_PARA &&
                 s.e[q + EVENT + 2] == e[2] + 1;
  if (s.budget > 0) {
    untimed(s, EV_ROLAND_PARA, e[2], e[3]);
    if (!chained) {
      rest(s, s.unit);
      s.fill -= s.unit;
    }
  } else if (s.budget == 0) {
    untimed(s, EV_ROLAND_PARA, e[2], e[3]);
  } else if (put(s, EV_ROLAND_PARA, 0, e[2], e[3])) {
    s.count += chained ? 0 : 8;
  }
}

// A track or user exclusive, with its continuation events, which take no
// time; a GS system message first writes out the remembered settings.
int take_exclusive(setup &s, const u8 *e, int q) {
  u8 body[32];
  int n = 0;
  int end = q + EVENT;
  if (e[0] == EV_TR_EXCLU) {
    end = after_continuations(s, end);
    for (int p = q + EVENT; p < end && n < 30; p += EVENT) body[n++] = s.e[p + 2], body[n++] = s.e[p + 3];
  } else {
    n = 24;
    std::memcpy(body, user_exc_data[e[0] - EV_USER_EXC], 24);
  }
  if (gs_system(body, n)) write_remembered(s);
  timed(s, e[0], e[2], e[3]);
  for (int p = q + EVENT; p < end; p += EVENT) {
    if (s.out + EVENT > s.limit) break;
    std::memcpy(dat + s.out, s.e + p, EVENT);
    s.out += EVENT;
    s.last_ctl = -1;
    if (s.budget >= 0) s.count += 4;
  }
  return end;
}

// Takes the event at q; returns the position after it (and its continuations
// where it owns them).
int take(setup &s, int q) {
  const u8 *e = s.e + q;
  u8 code = e[0];
  if (code < 0x80) return q + EVENT;  // notes
  if (code == EV_TR_EXCLU || user_exclusive(code)) return take_exclusive(s, e, q);
  switch (code) {
    case EV_COMMENT: return after_continuations(s, q + EVENT);
    case EV_PITCH: s.rem_pb = q; break;
    case EV_CONTROL: take_control(s, e, q); break;
    case EV_MIDI_CH:
      write_remembered(s);
      untimed(s, code, e[2], e[3]);
      break;
    case EV_ROLAND_BASE:
      s.rbase = e[2] * 256 + e[3];
      untimed(s, code, e[2], e[3]);
      break;
    case EV_ROLAND_DEV: untimed(s, code, e[2], e[3]); break;
    case EV_ROLAND_PARA: take_roland_para(s, e, q); break;
    default:
      // Tempo changes and the codes above aftertouch are not copied.
      if (code != EV_TEMPO && code <= EV_AFTER_K) timed(s, code, e[2], e[3]);
      break;
  }
  return q + EVENT;
}

// Where the lead-in scan stops, and whether it found an exclusive lead-in.
int lead_in_end(const setup &s, int n, bool *exclusive) {
  *exclusive = false;
  int sum = 0;
  int p = 0;
  while (p < n) {
    u8 code = s.e[p];
    if (code == EV_CONTINUE) {
      p += EVENT;
      continue;
    }
    if (code == EV_ROLAND_PARA || (code >= EV_USER_EXC && code <= EV_TR_EXCLU)) *exclusive = true;
    if (code <= EV_LAST_TIMED) sum += s.e[p + 1];
    p += EVENT;
    if (code == EV_ROLAND_PARA || sum > 16) break;
    if (*exclusive) {
      int q = p;
      while (q < n && s.e[q] == EV_CONTINUE) q += EVENT;
      if (q < n && s.e[q] <= EV_LAST_TIMED && s.e[q + 1] > 2) break;
    }
  }
  return p;
}

// The set-up rest that comes first, or after an exclusive lead-in.
constexpr int LEAD_REST = 40;

}  // namespace

int lsp_para_set(int t, int n, int budget) {
  if (n <= 0 || lsp_wait < 0 || !trk[t]) return 0;
  setup s{};
  s.e = trk[t];
  s.len = tr_len[t];
  if (n > s.len) n = s.len;
  s.budget = budget;
  s.limit = work_size - EVENT;  // room for the end event
  s.last_ctl = -1;
  s.rem_pb = -1;
  s.rbase = -1;
  for (int &r : s.rem) r = -1;
  if (budget > 0) {
    s.unit = (mtempo / 64) * (tbase / 48) * lsp_wait + 1;
    s.fill = static_cast<long long>((budget + 7) / 8) * s.unit;
    s.next = s.unit / 2;
  }
  int count = add_set(t, s.measures);
  s.nmeasures = count > MEASURE_TABLE ? MEASURE_TABLE : count;

  // Without an exclusive lead-in the rest comes first; with one, where the
  // lead-in ends, and at the latest once the scan is over.
  bool exclusive = false;
  int lead_stop = 0;
  bool lead_done = budget <= 0;
  if (budget > 0) {
    lead_stop = lead_in_end(s, n, &exclusive);
    if (!exclusive) {
      rest(s, LEAD_REST);
      lead_done = true;
    }
  }
  int keep = track;
  track = t;
  for (int p = 0; p < n;) {
    if (!lead_done && p >= lead_stop) {
      rest(s, LEAD_REST);
      lead_done = true;
    }
    if (s.e[p] == EV_SAME_MEASURE) {
      int target = same_target(t, p, s.measures, s.nmeasures);
      // A reference to its own measure is passed over.
      if (target >= 0 && meas_no(target) != meas_no(p)) {
        for (int q = target; q + EVENT <= s.len && !is_boundary(s.e[q]);) q = take(s, q);
      }
      p += EVENT;
      continue;
    }
    p = take(s, p);
  }
  track = keep;
  if (!lead_done) rest(s, LEAD_REST);
  write_remembered(s);
  while (s.fill > 0) {
    int r = s.fill > 255 ? 255 : static_cast<int>(s.fill);
    rest(s, r);
    s.fill -= r;
    if (s.out + EVENT > s.limit) break;
  }
  return budget < 0 ? s.count : s.out;
}

int play_start_pos(int t, int m) {
  int keep = track;
  track = t;
  int s = meas_add(m);
  track = keep;
  if (s < 0) s = tr_len[t] >= EVENT ? tr_len[t] - EVENT : 0;
  return s;
}

int lsp_wait_chack(int m) {
  int keep = track;
  int most = 0;
  for (int t = 0; t < TRACKS; ++t) {
    if (trmod[t] & 1) continue;
    track = t;
    int n = lsp_para_set(t, play_start_pos(t, m), -1);
    if (n > most) most = n;
  }
  track = keep;
  return most;
}

int last_tempo(int m) {
  int keep = track;
  int best = -1, best_meas = 0;
  for (int t = 0; t < TRACKS; ++t) {
    if ((trmod[t] & 1) || !trk[t] || tr_len[t] <= EVENT) continue;
    track = t;
    int s = play_start_pos(t, m);
    for (int p = s - EVENT; p >= 0; p -= EVENT) {
      if (trk[t][p] != EV_TEMPO) continue;
      int mm = meas_no(p);
      if (best < 0 || mm > best_meas) best = trk[t][p + 2], best_meas = mm;
      break;
    }
  }
  track = keep;
  return best;
}

}  // namespace quil
