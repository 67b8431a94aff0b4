/*
 * Keeps two lookups for the laid-out song image: one song store position per 4-byte event, and a
 * start and a flag per track; out-of-range writes are ignored and such reads give neutral values.
 */
#include "core/play_origin.h"

#include "core/song_store.h"

namespace quil {

namespace {

int s_origin[ORIGIN_EVENTS];
int s_start[TRACKS];
bool s_music[TRACKS];

// The sign is tested first because -1 / 4 gives 0 and would reach entry 0.
bool inside(int image_pos) { return image_pos >= 0 && image_pos / 4 < ORIGIN_EVENTS; }

}  // namespace

void origin_clear() {
  for (int &o : s_origin) o = -1;
  for (int t = 0; t < TRACKS; ++t) {
    s_start[t] = 0;
    s_music[t] = false;
  }
}

void origin_run(int image_pos, int song_pos, int n) {
  for (int i = 0; i < n; ++i) origin_set(image_pos + 4 * i, song_pos + 4 * i);
}

void origin_set(int image_pos, int song_pos) {
  if (inside(image_pos)) s_origin[image_pos / 4] = song_pos;
}

void origin_track(int t, int start, bool music) {
  if (t < 0 || t >= TRACKS) return;
  s_start[t] = start < 0 ? 0 : start;
  s_music[t] = music;
}

int origin_of(int image_pos) { return inside(image_pos) ? s_origin[image_pos / 4] : -1; }

int origin_start(int t) { return t >= 0 && t < TRACKS ? s_start[t] : 0; }

bool origin_music(int t) { return t >= 0 && t < TRACKS && s_music[t]; }

}  // namespace quil
