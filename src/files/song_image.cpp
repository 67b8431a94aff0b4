#include "files/song_image.h"

#include <cstring>

#include "core/message.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/step_total.h"
#include "files/rcp_header.h"

namespace quil {

int load_track_blocks(const u8 *image, long len, long pos, int first, int count, int quiet_at,
                      int flags) {
  int done = 0;
  for (; done < count; ++done) {
    int t = first + done;
    if (len - pos < TRACK_HEADER) {
      if (!(flags & BLOCKS_END_QUIET) && !(t == quiet_at && pos == len)) msg("Invalid file.");
      break;
    }
    std::memcpy(hed, image + pos, TRACK_HEADER);
    pos += TRACK_HEADER;
    int c = thed_length();
    if (c < 0) {
      msg("Invalid file.");
      break;
    }
    int use = c > TRACK_SIZE ? TRACK_SIZE : c;
    if (len - pos < ((flags & BLOCKS_WHOLE_TRACK) ? c : use)) {
      msg("Invalid file.");
      break;
    }
    if (size_change(t, use) != 0) break;
    thedread(t);
    std::memcpy(trk[t], image + pos, static_cast<std::size_t>(use));
    trk_set_loaded(t, gomi_cut(trk[t], use));
    // Saved editor cursors pointed into the events just replaced.
    std::memset(tr_pos[t], 0, sizeof tr_pos[t]);
    if (use < c) msg("Track buffer exhausted.");
    // An over-long track's remainder is skipped; if the image ends inside it,
    // the next track's header is found missing.
    pos += c;
  }
  return done;
}

int load_song_image(const u8 *image, long len, int mode) {
  if (len < SONG_HEADER) {
    msg("Invalid file format.");
    return -1;
  }
  std::memcpy(hed, image, SONG_HEADER);
  if (!hed_id_ok()) {
    msg("Invalid file format.");
    return -1;
  }
  if (mode == 0) {
    int n = hed_tracks();
    dinit();
    hedread();
    // A song whose header claims 36 tracks but which ends cleanly after 18
    // is taken as an 18-track song without a message.
    load_track_blocks(image, len, SONG_HEADER, 0, n, 18);
  } else {
    load_track_blocks(image, len, SONG_HEADER, 18, 18, -1);
  }
  trksize_c();
  return 0;
}

int song_tracks_needed() {
  for (int t = 18; t < TRACKS; ++t)
    if (tr_len[t] > EVENT || trkmemo[t][0]) return 36;
  return 18;
}

long song_image_size(int n) {
  long size = SONG_HEADER;
  for (int t = 0; t < n; ++t) size += TRACK_HEADER + tr_len[t];
  return size;
}

void song_image_build(u8 *image, int n) {
  hedset(n);
  std::memcpy(image, hed, SONG_HEADER);
  long pos = SONG_HEADER;
  for (int t = 0; t < n; ++t) {
    thedset(t, tr_len[t] + TRACK_HEADER);
    std::memcpy(image + pos, hed, TRACK_HEADER);
    std::memcpy(image + pos + TRACK_HEADER, trk[t], static_cast<std::size_t>(tr_len[t]));
    pos += TRACK_HEADER + tr_len[t];
  }
}

}  // namespace quil
