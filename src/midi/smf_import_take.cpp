// A recording's take through the chunk conversion: one pass of the capture
// stream for one channel, measured in the song's measure length, with the
// recording filter's drops.
#include <cstdlib>
#include <cstring>

#include "midi/rec_convert.h"
#include "midi/rec_input.h"
#include "midi/smf_import_state.h"

namespace quil {

namespace {

using namespace smfin;

bool filtered(const smf_event &ev) { return filt_drops(ev.status, ev.d1); }

}  // namespace

int proc_next(const u8 *stream, int len, int channel, bool exclusives, int meas_len, u8 *out, int cap) {
  if (!stream || len <= 0 || meas_len <= 0 || channel < 0 || channel > 15) return -1;
  // Large (the track's events and the note tables): never on a stack.
  auto *s = static_cast<import_state *>(std::calloc(1, sizeof(import_state)));
  if (!s) return -1;
  s->format = 1;
  s->tb_mode = 1;  // the stream's times are steps already
  s->ratio = s->rcp_base = 1;
  s->barlenb[0] = meas_len;
  s->sameflag = false;  // references would name measures of the take alone
  s->drop = filtered;
  s->flush_end = true;
  s->pass_ch = channel;
  s->first_pass = exclusives;
  s->chport = 0;
  track_reset(s, 0);
  int n = -1;
  if (proc_track(s, stream, len)) n = s->len <= cap && !s->full ? s->len : 0;
  if (n > 0) std::memcpy(out, s->note, static_cast<std::size_t>(n));
  std::free(s);
  return n;
}

}  // namespace quil
