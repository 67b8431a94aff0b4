// Track bytes come from song and track files: every position and step
// function must stay inside any track and give positions that lie in it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/event_model.h"
#include "core/settings.h"
#include "core/song_store.h"

using namespace quil;

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // The walks are linear, so every position of a track costs a scan; keep
  // tracks small enough for many runs.
  if (size > 2048) size = 2048;
  int len = static_cast<int>(size) & ~3;
  // An exactly sized buffer, so that any read past the track is caught.
  std::vector<u8> buf(data, data + len);
  buf.shrink_to_fit();
  static u8 copy[2048];
  static u8 work[2048];
  TRACK_SIZE = 65488;
  cpbuf = copy;
  dat = work;
  track = 0;
  trk[0] = buf.data();
  tr_len[0] = len;
  tr_alc[0] = len;
  mch[0] = 1;

  int prev_meas = 1;
  for (int p = 0; p < len; p += 4) {
    int m = meas_no(p);
    check(m >= prev_meas);
    prev_meas = m;
    int start = meas_add(m);
    check(start >= 0 && start <= p);
    check(meas_len(p) >= 0 && p + meas_len(p) <= len);
    int a = real_ad(p, 1), b = real_po(p, 1);
    check(a > p && a <= len);
    check(p == 0 ? b == 0 : (b < p && b >= 0));
    check(real_cy(b, p) <= 1);
    for (int n = 1; n <= 3; ++n) {
      int q = step_ad(p, n);
      check(q >= p && q < len);
    }
    int st = step_cluc(p);
    check(st >= 0 && sttm_no(p) == st);
    int q = sttm_ad(start, st);
    check(q >= start && q < len);
    check(step_no(p) >= 1);
    channele_no(p);
    prog_no(p);
    check(bank_no(p) >= 0);
    scale_no(p);
  }
  static int table[2048 / 4 + 1];
  int k = add_set(0, table, 2048 / 4 + 1);
  for (int i = 1; i < k; ++i) check(table[i] == meas_add(i + 1));
  check(buf_meas(buf.data(), len) == k);
  for (int p = 0; p < len; p += 4) {
    if (buf[p] == EV_SAME_MEASURE) {
      int t = same_target(0, p, table, k);
      check(t == -1 || (t >= 0 && t < len && buf[t] != EV_SAME_MEASURE));
    }
  }

  if (len > 0) std::memcpy(copy, buf.data(), static_cast<std::size_t>(len));
  if (len >= 8) dat_rev(0, 0, len);

  trk_cluc();
  if (len >= 4) {
    check(tr_len[0] >= 4 && tr_len[0] <= len && tr_len[0] % 4 == 0);
    check(buf[tr_len[0] - 4] == EV_END);
  }
  return 0;
}
