// Patterns are typed by the user or come from configuration files, tracks
// from song files: any pattern over any track must leave a valid track (its
// end event last, whole events, within its allocation, as many measures as
// before) and touch nothing outside the buffers; a find changes nothing.
//
// Input: kind, flags, pattern length n, n pattern bytes (each picks a
// character of the pattern alphabet), start and length of the range, then
// the track's events.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "transform/find_replace.h"

using namespace quil;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

constexpr int TRACK_KB = 4;
const char ALPHABET[] = "CDEFGAB0123456789#+-*/%_<>!&@^:,|$HNS L/ALL/CM/V/U/X/G/P/T/M/K/C*";

// A song store sized like start-up leaves it, with buffers of exact size.
void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  TRACK_SIZE = TRACK_KB * 1024 - 48;
  buff_size = TRACKS * TRACK_SIZE;
  buff_max = buff_size;
  work_size = TRACK_SIZE + 32768;
  trk[0] = static_cast<u8 *>(std::calloc(1, static_cast<std::size_t>(buff_size)));
  cpbuf = static_cast<u8 *>(std::calloc(1, static_cast<std::size_t>(TRACK_SIZE)));
  rcpbuf = static_cast<u8 *>(std::calloc(1, static_cast<std::size_t>(TRACK_SIZE)));
  dat = static_cast<u8 *>(std::calloc(1, static_cast<std::size_t>(work_size)));
  dat2 = static_cast<u8 *>(std::calloc(1, static_cast<std::size_t>(work_size)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 6) return 0;
  setup();
  dinit();
  int kind = data[0] % 3;
  int back = data[1] & 1;
  cmdflag = (data[1] & 2) ? CMD_PROG_MIN_1 : 0;
  std::size_t n = data[2] % 64;
  if (size < 5 + n) return 0;
  char text[64];
  for (std::size_t i = 0; i < n; ++i) text[i] = ALPHABET[data[3 + i] % (sizeof ALPHABET - 1)];
  text[n] = 0;
  int start_byte = data[3 + n], len_byte = data[4 + n];
  const u8 *events = data + 5 + n;
  int len = static_cast<int>(size - 5 - n) & ~3;
  if (len > TRACK_SIZE - EVENT) len = (TRACK_SIZE - EVENT) & ~3;

  track = 0;
  check(size_change(0, len + EVENT) == 0);
  std::memcpy(trk[0], events, static_cast<std::size_t>(len));
  trk[0][len] = EV_END;
  tr_len[0] = len + EVENT;
  trk_cluc();
  int tl = tr_len[0];
  static u8 before[TRACK_KB * 1024];
  std::memcpy(before, trk[0], static_cast<std::size_t>(tl));
  int measures = meas_no(tl - EVENT);
  int start = (start_byte * tl / 256) & ~3;
  int range = len_byte * tl / 256;

  int r = replace_text(text, start, back ? start : range, kind, back);
  check(r >= -1);
  if (kind == REP_FIND) check(r == -1 || (r >= 0 && r < tr_len[0] && r % 4 == 0 && trk[0][r] != EV_CONTINUE));
  if (kind == REP_FIND) check(tr_len[0] == tl && std::memcmp(before, trk[0], static_cast<std::size_t>(tl)) == 0);
  // No pattern takes a measure apart or makes one: references stay right.
  check(meas_no(tr_len[0] - EVENT) == measures);
  check(tr_len[0] >= EVENT && tr_len[0] % 4 == 0 && tr_len[0] <= tr_alc[0] && tr_alc[0] <= TRACK_SIZE);
  check(trk[0][tr_len[0] - EVENT] == EV_END);
  for (int p = 0; p < tr_len[0] - EVENT; p += EVENT) check(trk[0][p] != EV_END);
  for (int t = 1; t < TRACKS; ++t) check(tr_len[t] == EVENT && trk[t][0] == EV_END);
  return 0;
}
