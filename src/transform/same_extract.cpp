#include "transform/same_extract.h"

#include <cstring>

#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "transform/track_shift.h"

namespace quil {

int same_meas_extr(int t, int pos, int len) {
  int tl = trk_bytes(t);
  if (pos < 0) pos = 0;
  if (len > tl - pos) len = tl - pos;
  if (len <= 0) return 0;
  msg("Extracting SAME MEAS ...");
  int n = same_ext_sub(t, pos, pos + len, 1);
  // A reference that closed the run before it becomes a measure end there.
  const u8 *ev = trk[t];
  int lead = pos > 0 && ev[pos] == EV_SAME_MEASURE && ev[pos - EVENT] <= EV_LAST_INNER ? EVENT : 0;
  // The work buffer is larger than a track: a result that filled it does
  // not fit the track either.
  int grown = tr_len[t] - len + lead + n;
  if (size_change(t, grown) != 0) return 1;
  u8 *e = trk[t];
  std::memmove(e + pos + lead + n, e + pos + len, static_cast<std::size_t>(tr_len[t] - pos - len));
  if (lead) {
    std::memset(e + pos, 0, EVENT);
    e[pos] = EV_MEASURE_END;
  }
  std::memcpy(e + pos + lead, dat, static_cast<std::size_t>(n));
  tr_len[t] = grown;
  return 0;
}

}  // namespace quil
