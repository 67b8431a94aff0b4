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

}  // namespace quil
