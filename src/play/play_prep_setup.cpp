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

// Takes the event at q; returns the position after it (and its continuations
// where it owns them).
int take(setup &s, int q) {
  const u8 *e = s.e + q;
  u8 code = e[0];
  if (code < 0x80) return q + EVENT;
  if (code == EV_COMMENT) {
    q += EVENT;
    while (q + EVENT <= s.len && s.e[q] == EV_CONTINUE) q += EVENT;
    return q;
  }
  if (code == EV_PITCH) {
    s.rem_pb = q;
    return q + EVENT;
  }
  if (code == EV_TEMPO || code > 0xED) return q + EVENT;
  if (code == EV_CONTROL) {
    int c = e[2] & 0x7F;
    if (written_at_once(c)) {
      if (s.last_ctl >= 0 && dat[s.last_ctl + 2] == e[2]) dat[s.last_ctl + 3] = e[3];
      else timed(s, EV_CONTROL, e[2], e[3]);
    } else if (c == 121) {
      for (int &r : s.rem) r = -1;
    } else {
      s.rem[c] = q;
    }
    return q + EVENT;
  }
  if (code == EV_MIDI_CH) {
    write_remembered(s);
    untimed(s, code, e[2], e[3]);
    return q + EVENT;
  }
  if (code == 0xDD) {
    s.rbase = e[2] * 256 + e[3];
    untimed(s, code, e[2], e[3]);
    return q + EVENT;
  }
  if (code == 0xDF) {
    untimed(s, code, e[2], e[3]);
    return q + EVENT;
  }
  if (code == 0xDE) {
    if (s.rbase == 1 && e[2] <= 38) write_remembered(s);
    bool chained = q + 2 * EVENT <= s.len && s.e[q + EVENT] == 0xDE && s.e[q + EVENT + 2] == e[2] + 1;
    if (s.budget > 0) {
      untimed(s, code, e[2], e[3]);
      if (!chained) {
        rest(s, s.unit);
        s.fill -= s.unit;
      }
    } else if (s.budget == 0) {
      untimed(s, code, e[2], e[3]);
    } else if (put(s, code, 0, e[2], e[3])) {
      s.count += chained ? 0 : 8;
    }
    return q + EVENT;
  }
  if (code == EV_TR_EXCLU || (code >= EV_USER_EXC && code <= EV_USER_EXC + 7)) {
    u8 body[32];
    int n = 0;
    int end = q + EVENT;
    if (code == EV_TR_EXCLU) {
      while (end + EVENT <= s.len && s.e[end] == EV_CONTINUE) {
        if (n < 30) body[n++] = s.e[end + 2], body[n++] = s.e[end + 3];
        end += EVENT;
      }
    } else {
      n = 24;
      std::memcpy(body, user_exc_data[code - EV_USER_EXC], 24);
    }
    if (gs_system(body, n)) write_remembered(s);
    timed(s, code, e[2], e[3]);
    // Continuation events go with their exclusive and take no time.
    for (int p = q + EVENT; p < end; p += EVENT) {
      if (s.out + EVENT > s.limit) break;
      std::memcpy(dat + s.out, s.e + p, EVENT);
      s.out += EVENT;
      s.last_ctl = -1;
      if (s.budget >= 0) s.count += 4;
    }
    return end;
  }
  timed(s, code, e[2], e[3]);
  return q + EVENT;
}

// Where the lead-in scan stops, and whether it found an exclusive lead-in.
int lead_in(const setup &s, int n, bool *exclusive) {
  *exclusive = false;
  int sum = 0;
  int p = 0;
  while (p < n) {
    u8 code = s.e[p];
    if (code == EV_CONTINUE) {
      p += EVENT;
      continue;
    }
    if (code == 0xDE || (code >= EV_USER_EXC && code <= EV_TR_EXCLU)) *exclusive = true;
    if (code <= EV_LAST_TIMED) sum += s.e[p + 1];
    p += EVENT;
    if (code == 0xDE || sum > 16) break;
    if (*exclusive) {
      int q = p;
      while (q < n && s.e[q] == EV_CONTINUE) q += EVENT;
      if (q < n && s.e[q] <= EV_LAST_TIMED && s.e[q + 1] > 2) break;
    }
  }
  return p;
}

}  // namespace

int lsp_para_set(int t, int n, const int *measures, int budget) {
  if (n <= 0 || lsp_wait < 0 || !trk[t]) return 0;
  static setup s;
  s = setup{};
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

  static int table[MEASURE_TABLE];
  int count = add_set(t, table);
  if (count > MEASURE_TABLE) count = MEASURE_TABLE;
  if (!measures) measures = table;

  bool exclusive = false;
  int lead_stop = 0;
  bool lead_done = budget <= 0;
  if (budget > 0) {
    lead_stop = lead_in(s, n, &exclusive);
    if (!exclusive) {
      rest(s, 40);
      lead_done = true;
    }
  }
  int keep = track;
  track = t;
  for (int p = 0; p < n;) {
    if (!lead_done && p >= lead_stop) {
      rest(s, 40);
      lead_done = true;
    }
    if (s.e[p] == EV_SAME_MEASURE) {
      int target = same_target(t, p, measures, count);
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
    int n = lsp_para_set(t, play_start_pos(t, m), nullptr, -1);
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
