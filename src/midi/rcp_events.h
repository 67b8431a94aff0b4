// The event handlers of the RCP-to-MIDI converter, one per event kind, called
// by rcptomid_set_new_event. Each reads track t's current event and leaves
// its output in the event buffer; it returns 0 when it produced something (or
// did its work) and 1 when the event had no effect.
#pragma once
#include "midi/rcp_convert.h"

namespace quil {

int rcp_note_on(rcp_conv_state *s, int t);
int rcp_user_exclusive(rcp_conv_state *s, int t);
int rcp_ch_exclusive(rcp_conv_state *s, int t);
int rcp_exec_extern_prog(rcp_conv_state *s, int t);
int rcp_yamaha_base(rcp_conv_state *s, int t);
int rcp_yamaha_dev_name(rcp_conv_state *s, int t);
int rcp_yamaha_addr(rcp_conv_state *s, int t);
int rcp_yamaha_xg_ad(rcp_conv_state *s, int t);
int rcp_roland_base(rcp_conv_state *s, int t);
int rcp_roland_para(rcp_conv_state *s, int t);
int rcp_roland_dev(rcp_conv_state *s, int t);
int rcp_bank_and_prog(rcp_conv_state *s, int t);
int rcp_midi_ch_change(rcp_conv_state *s, int t);
int rcp_tempo_change(rcp_conv_state *s, int t);
int rcp_after_touch(rcp_conv_state *s, int t);
int rcp_control_change(rcp_conv_state *s, int t);
int rcp_program_change(rcp_conv_state *s, int t);
int rcp_after_touch_poly(rcp_conv_state *s, int t);
int rcp_pitch_bend(rcp_conv_state *s, int t);
int rcp_key_change(rcp_conv_state *s, int t);
int rcp_comment_start(rcp_conv_state *s, int t);
int rcp_loop_end(rcp_conv_state *s, int t);
int rcp_loop_start(rcp_conv_state *s, int t);
int rcp_same_measure(rcp_conv_state *s, int t);
int rcp_measure_end(rcp_conv_state *s, int t);

}  // namespace quil
