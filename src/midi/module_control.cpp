#include "midi/module_control.h"

#include <cstring>

#include "core/config_tables.h"
#include "core/message.h"
#include "core/module_data.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"
#include "midi/midi_device.h"
#include "midi/module_send.h"

namespace quil {

namespace {

bool cm64() { return (mdlflag & 3) == 1; }

// Controller c with value 0 on every channel: byte by byte to the auxiliary
// output, and as messages on both output ports.
void controller_all(int c) {
  for (int ch = 0; ch < 16; ++ch) {
    const u8 m[3] = {static_cast<u8>(0xB0 + ch), static_cast<u8>(c), 0};
    for (u8 b : m) rcd_entry.aux_out_entry(static_cast<char>(b));
  }
  int keep = rcd->out_port;
  for (int port = 0; port < 2; ++port) {
    rcd->out_port = static_cast<u8>(port);
    for (int ch = 0; ch < 16; ++ch) {
      const u8 m[3] = {static_cast<u8>(0xB0 + ch), static_cast<u8>(c), 0};
      request_send(m, 3);
    }
  }
  rcd->out_port = static_cast<u8>(keep);
}

}  // namespace

void module_aux_out(char byte) { put_midi_data(static_cast<u8>(byte)); }

void all_note_off(int mode) {
  if (!rcd) return;
  rcd_entry.stop_entry();
  if (cmdflag & CMD_NOTEOFF_ON) {
    controller_all(123);
    twait(4);
  }
  if (mode <= 1) {
    controller_all(121);
    twait(4);
  }
  if (cm64() && (cm6_file[0] || mode == 0)) {
    cm6_write(LA_SYSTEM_ADDRESS, CM6_LA_SYSTEM, CM6_LA_SYSTEM_SENT);
    cm6_write(PCM_SYSTEM_ADDRESS, CM6_PCM_SYSTEM, CM6_PCM_SYSTEM_SENT);
    twait(2);
  }
}

void timtra() {
  all_note_off(1);
  if (!rcd) return;
  rcd->data_valid = 0;
  rcd->tone_valid = 0;
  rcd->word_valid = 0;
  rcd->gsd_valid = 0;
  rcd_entry.reset_entry();
  if (cm6_file[0] || gsd_file[0]) {
    if ((mdlflag & 3) == 0) return;
    if (cm6_file[0]) tim_buf_trns();
    if (gsd_file[0]) gsd_buf_trns();
    rcd_entry.setup_entry();
    // An external player takes the set-up from the work area; without one
    // the CM-64 image is sent from here. The GS image only travels with the
    // work area.
    if (cm6_file[0] && !player_name[0]) {
      msg("Sending control data ...");
      cm6_send_all();
      msg_clr();
    }
    if (cm6_file[0]) trns_check();
    return;
  }
  if (init_exc_data[0] == 0xFF) {
    rcd_entry.setup_entry();
  } else {
    rcd_entry.request_entry(init_exc_data);
    twait(12);
  }
}

void temporary_set() {
  if (!rcd || rcd->play_state != 0 || !cm64()) return;
  cm6_write(LA_PATCH_TEMP_ADDRESS, CM6_LA_PATCH_TEMP, CM6_LA_PATCH_TEMP_SIZE);
  cm6_write(PCM_PATCH_TEMP_ADDRESS, CM6_PCM_PATCH_TEMP, CM6_PCM_PATCH_TEMP_SIZE);
}

void card_name_get() {
  for (int p = 0; p < 128; ++p) {
    char *rec = tim_name[384 + p];
    std::memset(rec, 0, sizeof tim_name[0]);
    if (card_no < 1 || card_no > 16) continue;
    const char *t = tim_names((card_no + 15) * 128 + p);
    std::memcpy(rec, t, strnlen(t, 14));
  }
}

}  // namespace quil
