#include "tracks/track_ops.h"

#include <cstring>
#include <utility>

#include "core/event_model.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "tracks/track_list.h"

namespace quil {

namespace {

// The settings that travel with a track's events.
struct track_settings {
  int pos[8];
  int len, step;
  u8 mod, rhy, ch, key, st;
  char memo[37];
};

track_settings settings_of(int t) {
  track_settings s;
  std::memcpy(s.pos, tr_pos[t], sizeof s.pos);
  s.len = tr_len[t];
  s.step = tr_step[t];
  s.mod = trmod[t];
  s.rhy = trrhy[t];
  s.ch = mch[t];
  s.key = trkey[t];
  s.st = trst[t];
  std::memcpy(s.memo, trkmemo[t], sizeof s.memo);
  return s;
}

void set_settings(int t, const track_settings &s) {
  std::memcpy(tr_pos[t], s.pos, sizeof s.pos);
  tr_len[t] = s.len;
  tr_step[t] = s.step;
  trmod[t] = s.mod;
  trrhy[t] = s.rhy;
  mch[t] = s.ch;
  trkey[t] = s.key;
  trst[t] = s.st;
  std::memcpy(trkmemo[t], s.memo, sizeof s.memo);
}

}  // namespace

void ts_clear(int t) {
  track_defaults(t);
  size_ref();
}

int ts_copy(int a, int b) {
  if (a == b) return 0;
  size_ref();
  if (size_change(b, tr_len[a]) != 0) return -1;
  std::memcpy(trk[b], trk[a], static_cast<std::size_t>(tr_len[a]));
  set_settings(b, settings_of(a));
  return 0;
}

void ts_swap(int a, int b) {
  if (a == b) return;
  if (a > b) std::swap(a, b);
  // With the free space gathered at the end, a, the tracks between and b
  // lie next to each other: the longer of the two waits in dat while the
  // rest move, so the exchange needs no room of its own.
  size_ref();
  int la = tr_len[a], lb = tr_len[b];
  u8 *start = trk[a];
  int mid = static_cast<int>(trk[b] - trk[a]) - la;
  if (la >= lb) {
    std::memcpy(dat, start, static_cast<std::size_t>(la));
    std::memmove(start, trk[b], static_cast<std::size_t>(lb));
    std::memmove(start + lb, start + la, static_cast<std::size_t>(mid));
    std::memcpy(start + lb + mid, dat, static_cast<std::size_t>(la));
  } else {
    std::memcpy(dat, trk[b], static_cast<std::size_t>(lb));
    std::memmove(start + lb, start + la, static_cast<std::size_t>(mid));
    std::memmove(start + lb + mid, start, static_cast<std::size_t>(la));
    std::memcpy(start, dat, static_cast<std::size_t>(lb));
  }
  for (int i = a + 1; i <= b; ++i) trk[i] += lb - la;
  std::swap(tr_alc[a], tr_alc[b]);
  track_settings sa = settings_of(a);
  set_settings(a, settings_of(b));
  set_settings(b, sa);
}

void ts_ins(int a, int b) {
  for (int i = a; i < b; ++i) ts_swap(i, i + 1);
  for (int i = a; i > b; --i) ts_swap(i - 1, i);
}

void ts_sort(int a, int e) {
  for (int i = a; i < e; ++i) {
    exetrk_dsp(i);
    for (int j = i + 1; j <= e; ++j) {
      int x = mch[i], y = mch[j];
      if (y != 0 && (x > y || y == 10 || y == 26 || x == 0)) ts_swap(i, j);
    }
  }
}

}  // namespace quil
