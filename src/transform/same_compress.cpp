#include <cstring>
#include <vector>

#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "transform/track_compress.h"
#include "transform/track_shift.h"
#include "transform/undo_buffer.h"
#include "ui/toolkit_keys.h"

namespace quil {

namespace {

constexpr int REFERABLE = 1024;         // measures a reference can name
constexpr int OFFSET_LIMIT = 65492;     // a referenced measure's offset must fit 16 bits in a file

struct out_measure {
  int pos;
  int len;
  u32 print;  // a fingerprint of its bytes, to pass over most unequal measures at once
};

u32 fingerprint(const u8 *b, int n) {
  u32 h = 2166136261u;
  for (int i = 0; i < n; ++i) h = (h ^ b[i]) * 16777619u;
  return h;
}

// Bytes of the measure at p of ev (n bytes): up to and including its
// closing boundary event, never the end event.
int measure_bytes(const u8 *ev, int p, int n) {
  int q = p;
  while (q < n && ev[q] != EV_END) {
    q += EVENT;
    if (is_boundary(ev[q - EVENT])) break;
  }
  return q - p;
}

}  // namespace

int same_meas_conv(int t) {
  static std::vector<int> table;
  int n = trk_bytes(t);
  // A track of n bytes has at most n / 4 + 1 measure starts.
  if (static_cast<int>(table.size()) < n / EVENT + 2) table.resize(static_cast<std::size_t>(n / EVENT + 2));
  int k = add_set(t, table.data(), static_cast<int>(table.size()));
  if (k <= 1) return 1;
  undo_save(t);
  dclr();
  u8 *ev = trk[t];
  n = trk_bytes(t);
  k = add_set(t, table.data(), static_cast<int>(table.size()));
  for (int p = 0; p < n; p += EVENT) {
    u8 *e = ev + p;
    if (e[0] < 0x80 && (e[2] == 0 || e[3] == 0)) e[0] = e[2] = e[3] = 0;
  }
  msg("SAME MEAS converting ...");
  static out_measure kept[REFERABLE];
  int nkept = 0;
  // Kept measures by fingerprint: chains in the order they were kept, so
  // that the first equal one is met first.
  constexpr int SLOTS = 2 * REFERABLE;
  static int head[SLOTS], tail[SLOTS], chain[REFERABLE];
  for (int &h : head) h = -1;
  auto keep = [&](int pos, int len, u32 print) {
    if (nkept >= REFERABLE) return;
    int j = nkept++;
    kept[j] = {pos, len, print};
    chain[j] = -1;
    int slot = static_cast<int>(print % SLOTS);
    if (head[slot] < 0) head[slot] = j;
    else chain[tail[slot]] = j;
    tail[slot] = j;
  };
  u8 *out = dat;
  int cap = work_size - EVENT;
  int o = 0, converted = 0;
  for (int i = 0; i < k && o <= cap; ++i) {
    int p = table[static_cast<std::size_t>(i)];
    int whole = measure_bytes(ev, p, n);
    int len = whole;
    if (len > EVENT && ev[p + len - EVENT] == EV_SAME_MEASURE) len -= EVENT;
    // A measure closed by the end event stays: a reference in its place
    // would add a measure.
    bool closed = whole > 0 && is_boundary(ev[p + whole - EVENT]);
    int j = -1;
    u32 print = fingerprint(ev + p, len);
    if (closed && len > 0 && ev[p] < EV_SAME_MEASURE) {
      for (int c = head[print % SLOTS]; c >= 0; c = chain[c]) {
        const out_measure &m = kept[c];
        if (m.len == len && m.print == print && out[m.pos] < EV_SAME_MEASURE &&
            std::memcmp(out + m.pos, ev + p, static_cast<std::size_t>(len)) == 0) {
          j = c;
          break;
        }
      }
      if (j >= 0 && kept[j].pos >= OFFSET_LIMIT) j = -1;
    }
    if (j >= 0) {
      keep(o, EVENT, 0);
      const u8 same[4] = {EV_SAME_MEASURE, static_cast<u8>(j & 0xFF), static_cast<u8>(j >> 8), 0};
      std::memcpy(out + o, same, EVENT);
      o += EVENT;
      ++converted;
    } else {
      keep(o, len, print);
      if (o + len > cap) break;
      std::memcpy(out + o, ev + p, static_cast<std::size_t>(len));
      o += len;
    }
  }
  const u8 end[4] = {EV_END, EV_END, EV_END, EV_END};
  std::memcpy(out + o, end, EVENT);
  o += EVENT;
  // References lead to real measures: one naming a reference takes its
  // target (references point back, so earlier ones are already resolved).
  for (int p = 0; p < o; p += EVENT) {
    u8 *e = out + p;
    if (e[0] != EV_SAME_MEASURE) continue;
    int m = same_index(e);
    if (m >= nkept) continue;
    const u8 *r = out + kept[m].pos;
    if (kept[m].pos < p && r[0] == EV_SAME_MEASURE) {
      e[1] = r[1];
      e[2] = static_cast<u8>((e[2] & 0xFC) | (r[2] & 3));
    }
  }
  if (o <= n || size_change(t, o) == 0) {
    std::memcpy(trk[t], out, static_cast<std::size_t>(o));
    tr_len[t] = o;
  }
  msg_count(converted, "No repeated measures.", " measures are converted.");
  snsclr();
  return 0;
}

}  // namespace quil
