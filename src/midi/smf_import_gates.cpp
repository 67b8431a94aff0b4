// Gate times of a track chunk's notes: one pass over the chunk pairs every
// note-on with the first following note-off of the same key and channel.
#include <cstdint>

#include "midi/smf_import_state.h"

namespace quil::smfin {

void pair_notes(import_state *s, const u8 *p, int end) {
  int *open = s->open, *older = s->older;
  i64 *start = s->start;
  for (int &o : s->open) o = -1;
  s->gate_count = 0;
  int pos = 0, running = 0;
  i64 t = 0;
  smf_event ev;
  while (read_event(p, end, &pos, &running, &ev) == EV_OK) {
    t += ev.delta;
    int status = ev.status;
    if (status == 0xFF && ev.type == 0x2F) break;
    if (status >= 0xF0) continue;
    int kind = status & 0xF0, ch = status & 15;
    int &list = open[ch * 128 + ev.d1];
    if (kind == 0x90 && ev.d2 > 0) {
      if (s->pass_ch >= 0 && ch != s->pass_ch) continue;
      if (s->gate_count >= NOTE_TABLE) continue;  // the track is full long before
      int i = s->gate_count++;
      s->gates[i] = 1;  // no note-off: gate 1
      start[i] = t;
      older[i] = list;
      list = i;
    } else if (kind == 0x80 || kind == 0x90) {
      for (int i = list; i >= 0; i = older[i]) {
        i64 g = t - start[i];
        s->gates[i] = g < 1 ? 1 : g > INT32_MAX ? INT32_MAX : static_cast<u32>(g);
      }
      list = -1;
    }
  }
}

}  // namespace quil::smfin
