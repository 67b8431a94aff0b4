/*
 * Holds the song and shares one memory area among its tracks, whose slots lie back to back in
 * track order. For each slot trk is the start, tr_alc the size and tr_len the bytes in use;
 * buff_free counts what is left behind the last slot. Growing a slot pushes the later tracks up,
 * and size_ref squeezes spare bytes out again, so a pointer into a track may go stale after
 * either. dinit needs trk[0] and buff_size set beforehand.
 */
#include "core/song_store.h"

#include <cstring>

#include "core/config_tables.h"
#include "core/event_model.h"
#include "core/message.h"
#include "core/module_data.h"
#include "core/settings.h"
#include "core/text_util.h"

namespace quil {

const char rcp_id[] = "RED-IZ98V2.0(C)RERU DI ROVAR\r\n";

char mtitle[65];
char memo[12][29];
int tbase = 48;
int mtempo = 120;
int beat1 = 4;
int beat2 = 4;
int bkey = 0;
int pbias = 0;
char cm6_file[128];
char gsd_file[128];
char rhyna[32][15];
u8 rhyno[64];
char user_exc_memo[8][25];
u8 user_exc_data[8][24];
u8 tim_asin[33];

u8 *trk[TRACKS];
int tr_len[TRACKS];
int tr_alc[TRACKS];
int tr_step[TRACKS];
int tr_pos[TRACKS][8];
u8 trno[TRACKS];
u8 trmod[TRACKS];
u8 trrhy[TRACKS];
u8 mch[TRACKS];
u8 trkey[TRACKS];
u8 trst[TRACKS];
char trkmemo[TRACKS][37];

int buff_free = 0;
u8 tag[TAGS][16];
u8 hed[HED_SIZE];

// The result lives in one static buffer, so the next call overwrites it.
const char *sread(int pos, int n) {
  static char text[256];
  if (n > 255) n = 255;
  std::memcpy(text, hed + pos, static_cast<std::size_t>(n));
  text[n] = 0;
  // A lead byte whose second byte lies outside the field is dropped.
  if (n > 0 && knck(text, n - 1)) text[n - 1] = 0;
  spcut(text);
  return text;
}

// The field is padded with blanks and gets no terminator; longer text is cut at n bytes.
void sset(const char *text, int pos, int n) {
  std::memset(hed + pos, ' ', static_cast<std::size_t>(n));
  std::size_t len = std::strlen(text);
  std::memcpy(hed + pos, text, len < static_cast<std::size_t>(n) ? len : static_cast<std::size_t>(n));
}

void track_defaults(int t) {
  trk[t][0] = EV_END;
  tr_len[t] = EVENT;
  tr_step[t] = 0;
  std::memset(tr_pos[t], 0, sizeof tr_pos[t]);
  trmod[t] = 0;
  trno[t] = static_cast<u8>(t + 1);
  trrhy[t] = 0;
  mch[t] = t < 16 ? static_cast<u8>(t + 1) : 0;
  trkey[t] = 0;
  trst[t] = 0;
  trkmemo[t][0] = 0;
  // Track 10 is the rhythm track, without key shift.
  if (t == 9) trrhy[t] = trkey[t] = 0x80;
}

void dinit() {
  for (auto &t : tag) {
    s32 empty = -1;
    std::memcpy(t, &empty, 4);
  }
  track = 0;
  btrack = 0;
  for (int t = 0; t < TRACKS; ++t) {
    trk[t] = trk[0] + EVENT * t;
    tr_alc[t] = EVENT;
    track_defaults(t);
  }
  buff_free = buff_size - TRACKS * EVENT;
  for (auto &line : memo) line[0] = 0;
  mtitle[0] = 0;
  cm6_file[0] = 0;
  gsd_file[0] = 0;
  mtempo = 120;
  tbase = 48;
  beat1 = 4;
  beat2 = 4;
  bkey = 0;
  pbias = 0;
  cminit();
  gsinit();
  rhinit();
  user_exc_init();
  asin_init();
  stgt_init();
}

int size_add(int t, int n) {
  if (buff_free < n || tr_alc[t] + n > TRACK_SIZE) {
    msg("Track buffer exhausted.");
    return -1;
  }
  // The last track moves first, so each lands on space already vacated; going upwards would
  // overwrite tracks not yet moved.
  for (int u = TRACKS - 1; u > t; --u) {
    std::memmove(trk[u] + n, trk[u], static_cast<std::size_t>(tr_len[u]));
    trk[u] += n;
  }
  tr_alc[t] += n;
  buff_free -= n;
  return 0;
}

int size_change(int t, int n) {
  if (tr_alc[t] < n) return size_add(t, n - tr_alc[t]);
  return 0;
}

int size_max(int t) {
  // Gathers the spare bytes of every track into buff_free first, so the limit below counts them
  // all.
  size_ref();
  int m = tr_alc[t] + buff_free > TRACK_SIZE ? TRACK_SIZE - tr_alc[t] : buff_free;
  return size_add(t, m);
}

int trk_check(int n) {
  int c = track;
  // Grows only by the shortfall: with 100 bytes allocated, 96 used and n = 12, it adds 8. tr_len
  // is left to the caller.
  if (n > 0 && tr_len[c] + n > tr_alc[c]) return size_add(c, n - (tr_alc[c] - tr_len[c]));
  return 0;
}

void trk_delete(int pos, int n) {
  int c = track;
  int old_end = tr_len[c];
  tr_len[c] -= n;
  std::memmove(trk[c] + pos, trk[c] + pos + n, static_cast<std::size_t>(old_end - pos - n));
}

// Here s sums the spare bytes so far: with 8 spare in track 0 and 4 in track 1, track 1 moves down
// 8 and track 2 moves down 12.
void size_ref() {
  int s = 0;
  for (int t = 0; t < TRACKS - 1; ++t) {
    int spare = tr_alc[t] - tr_len[t];
    buff_free += spare;
    s += spare;
    if (s > 0) {
      tr_alc[t] = tr_len[t];
      std::memmove(trk[t + 1] - s, trk[t + 1], static_cast<std::size_t>(tr_len[t + 1]));
      trk[t + 1] -= s;
    }
  }
  buff_free += tr_alc[TRACKS - 1] - tr_len[TRACKS - 1];
  tr_alc[TRACKS - 1] = tr_len[TRACKS - 1];
}

int free_events() {
  int spare = buff_free;
  for (int t = 0; t < TRACKS; ++t) spare += tr_alc[t] - tr_len[t];
  return spare / EVENT;
}

int used_events() {
  int used = 0;
  for (int t = 0; t < TRACKS; ++t) used += tr_len[t];
  // The end event that each track holds even when empty is not counted.
  return (used - TRACKS * EVENT) / EVENT;
}

}  // namespace quil
