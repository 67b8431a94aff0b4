#include "midi/play_measures.h"

#include <cstdlib>

#include "core/config_tables.h"
#include "core/play_origin.h"
#include "core/work_area.h"
#include "midi/midi_output.h"
#include "midi/play_trace.h"
#include "midi/rcp_convert.h"

namespace quil {

int bar_st[36][BAR_ROW];

namespace {

// Events the measure walk of one play may read, repeats and references
// counted: far more than any song plays, and a bound for one that loops.
constexpr long long WALK_EVENTS = 1LL << 22;

int bar_pos[36][BAR_ROW];  // the image position the measure's events start at
int bar_count[36];         // measures in the row
bool bar_ready = false;

// The converter state of the walk; large, so allocated once.
rcp_conv_state *walk_state() {
  static rcp_conv_state *s = static_cast<rcp_conv_state *>(std::calloc(1, sizeof(rcp_conv_state)));
  return s;
}

int clamp_step(long long v) { return v > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(v); }

// Reads track t of the image as the player does, noting where each measure
// starts: after a measure end, and where a same-measure reference enters the
// measure it names (its events are read there) or leaves it again. Repeat
// marks at a measure start belong to no measure.
void walk_track(rcp_conv_state *s, int t) {
  rcp_track_state &tr = s->trk[t];
  int *row = bar_st[t], *at = bar_pos[t];
  int n = 0;
  long long now = tr.step - 1;  // the track's first event: its start delay
  bool fresh = true;
  auto mark = [&](int pos) {
    row[n] = clamp_step(now);
    at[n] = pos;
    ++n;
  };
  while (!tr.finished && n < BAR_ROW - 1) {
    int pos = tr.pos;
    int code = pos >= 0 && pos + 4 <= tr.end ? s->image[pos] : 0xFE;
    bool inside = tr.sm_flag != 0;
    if (code == 0xFC && !inside) {
      int r = rcptomid_set_new_event(s, t);
      if (r < 0) break;
      // The referenced measure, or for a reference that leads nowhere an
      // empty measure of its own.
      mark(tr.sm_flag ? tr.pos : pos);
      fresh = tr.sm_flag == 0;
      continue;
    }
    if (fresh && code != 0xF8 && code != 0xF9) {
      mark(pos);
      fresh = false;
    }
    int r = rcptomid_set_new_event(s, t);
    if (r < 0) break;
    if (r == 0) now += tr.step;
    if (code == 0xFD || code == 0xFC) fresh = true;
  }
  row[n] = -1;
  bar_count[t] = n;
}

// The image position trace_event - 1 events into the measure that starts at
// image position at, counted as Quil_MeasureConversion counts them.
int event_at(int at, int count) {
  int end = rcd->data_len < rcd->data_size ? rcd->data_len : rcd->data_size;
  for (int pos = at; pos >= 0 && pos + 4 <= end; pos += 4) {
    u8 code = data_adr[pos];
    if (code == 0xF7) continue;
    if (count <= 1 || code > 0xFB) return pos;
    --count;
  }
  return -1;
}

}  // namespace

void play_step_update() {
  if (!rcd || player_name[0]) return;
  trace_take(midi_now());
  rcd->play_step = clamp_step(trace_heard_step());
}

int Quil_InitMeasureConversion() {
  if (!rcd) return 0;
  for (int t = 0; t < 36; ++t) {
    rcd->trace_valid[t] = origin_music(t) ? 1 : 0;
    rcd->trace_meas[t] = 0;
    rcd->trace_event[t] = 0;
    bar_st[t][0] = -1;
    bar_count[t] = 0;
  }
  bar_ready = false;
  rcd->play_step = 0;
  return 0;
}

void bar_table_build() {
  bar_ready = true;
  for (int t = 0; t < 36; ++t) {
    bar_st[t][0] = -1;
    bar_count[t] = 0;
  }
  rcp_conv_state *s = walk_state();
  if (!rcd || !s || !rcd->data_valid) return;
  s->image = data_adr;
  s->size = rcd->data_len < rcd->data_size ? rcd->data_len : rcd->data_size;
  s->smf_ports = 0;
  s->max_events = WALK_EVENTS;
  if (rcptomid_init_track_buffer(s) != 0 || rcptomid_read_rcp_header(s) != 0) return;
  // The state keeps its work tables for the next walk (the walk writes no
  // file, so nothing else is left to release).
  for (int t = 0; t < 36; ++t) walk_track(s, t);
}

int Quil_MeasureConversion(int t) {
  if (!rcd || t < 0 || t >= 36) return 0;
  if (rcd->trace_meas[t] >= 0 || rcd->trace_event[t] >= 0) return 0;
  play_step_update();
  if (!bar_ready) bar_table_build();
  const int *row = bar_st[t];
  int n = bar_count[t];
  if (n == 0 || !rcd->trace_valid[t]) {
    rcd->trace_meas[t] = rcd->trace_event[t] = 0;
    rcd->trace_valid[t] = 0;
    return 0;
  }
  int now = rcd->play_step;
  int i = 0;
  while (i + 1 < n && row[i + 1] <= now) ++i;
  // Events into the measure: a continuation takes no place; the count
  // stops at the measure's end or at the event whose step holds now.
  int count = 1;
  int left = now - row[i];
  int end = rcd->data_len < rcd->data_size ? rcd->data_len : rcd->data_size;
  for (int pos = bar_pos[t][i]; left > 0 && pos >= 0 && pos + 4 <= end; pos += 4) {
    u8 code = data_adr[pos];
    if (code == 0xF7) continue;
    if (code > 0xFB) break;
    if (code < 0xF0) {
      left -= data_adr[pos + 1];
      if (left < 0) break;
    }
    ++count;
  }
  rcd->trace_valid[t] = 1;
  rcd->trace_meas[t] = i;
  rcd->trace_event[t] = count;
  return 0;
}

int play_image_pos(int t) {
  if (!rcd || t < 0 || t >= 36 || !rcd->trace_valid[t]) return -1;
  if (!player_name[0]) {
    play_step_update();
    return trace_heard(t);
  }
  rcd->trace_meas[t] = rcd->trace_event[t] = -1;
  Quil_MeasureConversion(t);
  if (!rcd->trace_valid[t] || rcd->trace_meas[t] >= bar_count[t]) return -1;
  return event_at(bar_pos[t][rcd->trace_meas[t]], rcd->trace_event[t]);
}

int play_line(int t) {
  if (!rcd || t < 0 || t >= 36 || !rcd->trace_valid[t]) return -1;
  int at = play_image_pos(t);
  if (!rcd->trace_valid[t]) return -1;
  int p = at >= 0 ? origin_of(at) : -1;
  return p >= 0 ? p : origin_start(t);
}

}  // namespace quil
