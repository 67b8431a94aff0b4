// One take: the song played from the start measure with the metronome, the
// count-in, and the capture of the MIDI input into the stream in dat2 until
// ESC, the end measure or a full buffer. The loop never waits for a key: it
// takes all the input waiting, then looks at the keys, and naps less than a
// millisecond between passes.
#include <time.h>

#include <cstdio>
#include <cstring>

#include "console/key_buffer.h"
#include "console/key_tables.h"
#include "core/config_tables.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "midi/midi_output.h"
#include "midi/rec_clock.h"
#include "midi/rec_input.h"
#include "play/countstart.h"
#include "record/record_state.h"
#include "ui/toolkit_format.h"
#include "ui/toolkit_keys.h"

namespace quil {

namespace {

constexpr int BYTES_PER_PASS = 4096;  // input taken in one pass at most
constexpr int CLOCKS_PER_QUARTER = 24;

// Large (an exclusive's bytes): kept here, not on the stack.
rec_parser s_parser;
rec_stream s_stream;
rec_clock s_clock;
u8 s_echo[REC_EXC_MAX + 2];

struct run {
  rec_take_info *k;
  long long lead;      // song step at which the take begins
  long long end;       // song step of the end of the end measure
  bool ext;            // timed by MIDI clock
  long long clocks;    // clock messages counted (external sync)
  int met;             // the metronome's track, -1 none
  bool capturing;      // past the count-in
  bool esc;
  // What the panel shows, to redraw only what changed.
  long long shown_meas = -1, shown_step = -1;
  int shown_count = -1, shown_tempo = -1, shown_percent = -1;
};

long long now_step(const run &r) {
  if (r.ext) return r.clocks * tbase / CLOCKS_PER_QUARTER;
  return rec_clock_step(&s_clock, midi_now());
}

// The time in the take of song step `now`: never before the take's start
// nor past its end.
long long take_time(const run &r, long long now) {
  long long t = now - r.lead;
  if (t < 0) t = 0;
  if (t > r.end - r.lead) t = r.end - r.lead;
  return t;
}

void echo(const u8 *m, int len) {
  std::memcpy(s_echo, m, static_cast<std::size_t>(len));
  s_echo[len] = 0xFF;
  if (rcd_entry.request_entry) rcd_entry.request_entry(s_echo);
}

// A received message: the filter's changes, the stream, and the echo of
// what was kept and is not filtered out.
void take_message(run &r, const u8 *m, int len, long long now) {
  u8 b[3];
  const u8 *msg = m;
  if (m[0] < 0xF0) {
    std::memcpy(b, m, static_cast<std::size_t>(len));
    if (!filt_change(b, len)) return;
    msg = b;
  }
  if (!rec_stream_put(&s_stream, take_time(r, now), msg, len)) return;
  if (rec_putmd && !filt_drops(msg[0], len > 1 ? msg[1] : 0)) echo(msg, len);
}

// One received byte; false when the take is to end (its end measure is
// reached).
bool take_byte(run &r, int byte) {
  if (byte == 0xF8 && r.ext) {
    ++r.clocks;
    return true;
  }
  const u8 *m = nullptr;
  int len = 0;
  if (rec_parse(&s_parser, byte, &m, &len) == REC_NONE) return true;
  long long now = now_step(r);
  if (r.capturing && now >= r.end) return false;
  if (r.capturing) take_message(r, m, len, now);
  return true;
}

// Every track's metronome switch back on: the switches silence tracks of any
// later play.
void metronome_on() {
  for (u8 &m : rcd->rec_metronome) __atomic_store_n(&m, 0, __ATOMIC_RELAXED);
}

void set_metronome(run &r) {
  rec_met_off = !rec_met_off;
  if (r.met >= 0) __atomic_store_n(&rcd->rec_metronome[r.met], rec_met_off ? 1 : 0, __ATOMIC_RELAXED);
  rec_ch_disp();
}

// The keys of a take: ESC ends it; M switches the metronome; ROLL DOWN,
// ROLL UP and UNDO lower, raise and reset rec_ratio (the speed asked of a
// player that shares the work area).
bool take_key(run &r) {
  int code = rec_key();
  if (!code) return false;
  int k = (code >> 8) & 0x7F, c = code & 0xFF;
  if (k == XK_ESC || c == CH_ESC) {
    r.esc = true;
  } else if (c == 'm' || c == 'M') {
    if (r.met >= 0) set_metronome(r);
  } else if (r.capturing && (k == XK_ROLL_DOWN || c == CH_ROLL_DOWN)) {
    if (rcd->rec_ratio > 1) --rcd->rec_ratio;
  } else if (r.capturing && (k == XK_ROLL_UP || c == CH_ROLL_UP)) {
    if (rcd->rec_ratio < 255) ++rcd->rec_ratio;
  } else if (r.capturing && (k == XK_UNDO || c == CH_UNDO)) {
    rcd->rec_ratio = rcd->rec_ratio_default;
  }
  return true;
}

// The count-in: the beats still to come.
void show_count(run &r, long long now) {
  int beats = beat1 > 0 ? beat1 : 1;
  long long all = static_cast<long long>(COUNT_IN_MEASURES) * beats;
  long long gone = now * beats / r.k->meas_len;
  int left = static_cast<int>(all - gone < 1 ? 1 : all - gone);
  if (left == r.shown_count) return;
  r.shown_count = left;
  rec_at(20, ROW_STATE, "COUNT");
  rec_at(26, ROW_STATE, fstr(left, 2));
}

void show_counter(run &r, long long now) {
  if (now >= r.lead) {
    long long t = take_time(r, now);
    long long meas = rec_start + t / r.k->meas_len, step = t % r.k->meas_len;
    if (meas != r.shown_meas || step != r.shown_step) {
      r.shown_meas = meas;
      r.shown_step = step;
      char text[32];
      std::snprintf(text, sizeof text, "%s/", fstr(static_cast<int>(meas), 4));
      std::snprintf(text + 5, sizeof text - 5, "%s", fstr(static_cast<int>(step), 3));
      rec_at(32, ROW_STATE, text);
    }
  }
  int tempo = rec_clock_tempo(&s_clock, now);
  if (tempo != r.shown_tempo) rec_tempo_disp(r.shown_tempo = tempo);
  int percent = static_cast<int>(100LL * s_stream.len / s_stream.cap);
  if (percent != r.shown_percent) rec_buffer_disp(r.shown_percent = percent);
}

// Runs until the count-in is over (true) or ESC (false).
bool count_in(run &r) {
  rec_at(20, ROW_STATE, "COUNT");
  for (;;) {
    bool busy = false;
    for (int n = 0; n < BYTES_PER_PASS; ++n) {
      int b = rcd_entry.get_entry();
      if (b < 0) break;
      busy = true;
      take_byte(r, b);  // not captured yet: only clocks count
    }
    long long now = now_step(r);
    if (now >= r.lead) return true;
    show_count(r, now);
    if (take_key(r)) busy = true;
    if (r.esc) return false;
    if (!busy) rec_nap();
  }
}

// Captures until ESC, the end measure or a full buffer. Returns the song
// step reached.
long long capture(run &r) {
  r.capturing = true;
  rec_state("COUNTER START");
  rec_at(20, ROW_STATE, "MEAS/STEP = ----/---");
  if (r.k->first >= 0) take_byte(r, r.k->first);
  for (;;) {
    bool busy = false, over = false;
    for (int n = 0; n < BYTES_PER_PASS && !over; ++n) {
      int b = rcd_entry.get_entry();
      if (b < 0) break;
      busy = true;
      over = !take_byte(r, b) || s_stream.full;
    }
    long long now = now_step(r);
    if (over || s_stream.full || now >= r.end) return now < r.end ? now : r.end;
    show_counter(r, now);
    if (take_key(r)) busy = true;
    if (r.esc) return now;
    if (!busy) rec_nap();
  }
}

}  // namespace

int rec_key() {
  for (;;) {
    int code = XQuil_get_key(KEY_NO_WAIT | KEY_MODIFIERS);
    if (code < 0x7000) return code;
  }
}

void rec_nap() {
  timespec ts{0, 500000};
  nanosleep(&ts, nullptr);
}

bool rec_take(rec_take_info *k) {
  if (!rcd || !rcd_entry.get_entry) return false;
  run r{};
  r.k = k;
  r.ext = rec_sync != 0;
  long long most = REC_STEPS_MAX / k->meas_len;
  int measures = rec_end - rec_start + 1;
  if (measures > most) measures = static_cast<int>(most < 1 ? 1 : most);
  rec_state("START       ");
  count_play p{rec_start, measures, k->meas_len, beat1, k->from_key, rec_met_off, -1};
  rec_parser_reset(&s_parser);
  rec_stream_begin(&s_stream, dat2, work_size);
  r.lead = countstart(&p);
  // The player has just started: its song step 0 is now.
  u64 start = midi_now();
  if (r.lead < 0) {
    metronome_on();  // a later play of that track must sound
    return false;
  }
  r.met = p.met;
  r.end = r.lead + static_cast<long long>(measures) * k->meas_len;
  rec_clock_init(&s_clock, data_adr, rcd->data_len, tbase, mtempo);
  s_clock.start_ns = start;
  bool counted = !(k->from_key && rec_start == 1) || count_in(r);
  long long reached = counted ? capture(r) : 0;
  rcd_entry.stop_entry();
  metronome_on();
  rec_clock_free(&s_clock);
  if (!counted) {
    k->left = true;
    return false;
  }

  long long total = take_time(r, reached);
  bool any = s_stream.len > 0;
  long long covered = (total + k->meas_len - 1) / k->meas_len;
  if (covered == 0 && any) covered = 1;
  rec_stream_end(&s_stream, total, covered * k->meas_len);
  k->total = total;
  k->covered = static_cast<int>(covered);
  k->len = s_stream.len;
  if (s_stream.full) msg("Recording buffer is exhausted.");
  rec_at(2, ROW_RESULT, "Recording finished.");
  char text[32];
  std::snprintf(text, sizeof text, "Total ST=%s", fstr(static_cast<int>(total), 9));
  rec_at(23, ROW_RESULT, text);
  return true;
}

}  // namespace quil
