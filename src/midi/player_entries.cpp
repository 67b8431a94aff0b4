#include "midi/player_entries.h"

#include <cstring>

#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "midi/external_player.h"
#include "midi/midi_output.h"
#include "midi/module_control.h"
#include "midi/player.h"

namespace quil {

int bar_st[36][BAR_ROW];

namespace {

// The built-in player reports its end through play_state.
void builtin_ended() {
  if (rcd) rcd->play_state = 0;
}

}  // namespace

void player_entries_register() {
  rcd_entries_register({null_func, null_func, _play_external_player, _stop_external_player,
                        put_midi_data, get_midi_data, module_aux_out, request_midi_data});
}

int rcd_open_device() { return open_midi_port(midi_port_name); }

void _play_external_player() {
  Quil_InitMeasureConversion();
  if (!player_name[0]) {
    if (!rcd) return;
    player_end_hook = builtin_ended;
    play_coremidi_rcpplayer(data_adr, rcd->data_len);
    // Set after the start (the stop of a running song clears it); a song that
    // ended at once has cleared playing already.
    rcd->play_state = 1;
    if (!is_coremidi_playing()) rcd->play_state = 0;
    return;
  }
  external_play();
}

void _stop_external_player() {
  if (!player_name[0]) {
    stop_coremidi_rcpplayer();
    if (rcd) rcd->play_state = 0;
    return;
  }
  external_stop();
}

void request_midi_data(const u8 *message) {
  if (!message) return;
  if (!player_name[0]) {
    // The built-in player takes the whole message at once, on the current
    // output port.
    int n = 0;
    while (n < 4096 && message[n] != 0xFF) ++n;
    if (n == 4096 || n == 0) return;
    CoreMIDISend(message, n, rcd ? rcd->out_port : 0, 0);
    return;
  }
  external_request(message);
}

int Quil_InitMeasureConversion() {
  if (!rcd) return 0;
  int keep = track;
  static int table[BAR_ROW];
  for (int t = 0; t < 36; ++t) {
    rcd->trace_valid[t] = 1;
    rcd->trace_meas[t] = 0;
    rcd->trace_event[t] = 0;
    int *row = bar_st[t];
    row[0] = -1;
    if (!trk[t]) continue;
    int n = add_set(t, table, BAR_ROW);
    if (n > BAR_ROW - 1) n = BAR_ROW - 1;  // the last entry holds the end mark
    track = t;
    long long at = 0;
    for (int i = 0; i < n; ++i) {
      row[i] = static_cast<int>(at);
      int len = meas_len(table[i]);
      at += step_cluc(table[i] + len - EVENT);
    }
    row[n] = -1;
  }
  track = keep;
  rcd->play_step = 0;
  return 0;
}

int Quil_MeasureConversion(int t) {
  if (!rcd || t < 0 || t >= 36) return 0;
  if (rcd->trace_meas[t] >= 0 || rcd->trace_event[t] >= 0) return 0;
  const int *row = bar_st[t];
  int now = rcd->play_step;
  int end = -1;
  for (int i = 0; i < BAR_ROW; ++i)
    if (row[i] < 0) {
      end = i;
      break;
    }
  if (end < 0) {
    rcd->trace_meas[t] = rcd->trace_event[t] = 0;
    rcd->trace_valid[t] = 0;
    return 0;
  }
  int i = 0;
  while (i + 1 < end && row[i + 1] <= now) ++i;
  rcd->trace_valid[t] = 1;
  rcd->trace_meas[t] = i;
  int count = 1;
  int left = end > 0 ? now - row[i] : 0;
  int keep = track;
  track = t;
  int p = poft & 0xFFFF;
  int pos = meas_add(i + 1 + p);
  track = keep;
  if (pos >= 0 && trk[t]) {
    const u8 *e = trk[t];
    while (left > 0 && pos + EVENT <= tr_len[t]) {
      u8 code = e[pos];
      if (code == 0xF7) {
        pos += EVENT;
        continue;
      }
      if (code > 0xFB) break;
      if (code < 0xF0) {
        left -= e[pos + 1];
        if (left < 0) break;
      }
      ++count;
      pos += EVENT;
    }
  }
  rcd->trace_event[t] = count;
  return 0;
}

}  // namespace quil
