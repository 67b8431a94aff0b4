// Copies of the whole song, or of one track, between the song store and the
// driver work area's data buffer.
#include "files/song_transfer.h"

#include <cstring>

#include "core/config_tables.h"
#include "core/message.h"
#include "core/module_data.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/step_total.h"
#include "core/work_area.h"
#include "files/paths.h"
#include "files/rcp_header.h"
#include "files/song_image.h"
#include "midi/module_control.h"

namespace quil {

namespace {

// Reads a track's events from the data buffer at pos into track t, cut to
// TRACK_SIZE. Returns 0, or -1 when the track area has no room.
int load_track_events(int t, int pos, int c) {
  if (size_change(t, c) != 0) return -1;
  rcp_buf_get(trk[t], pos, c);
  trk_set_loaded(t, gomi_cut(trk[t], c));
  return 0;
}

}  // namespace

int bufset() {
  all_note_off(1);
  rcd->data_valid = 0;
  dclr();
  hedset(36);
  int pos = rcp_buf_put(hed, 0, SONG_HEADER);
  for (int t = 0; t < TRACKS; ++t) {
    same_cluc(t, 0);
    thedset(t, tr_len[t] + TRACK_HEADER);
    pos = rcp_buf_put(hed, pos, TRACK_HEADER);
    pos = rcp_buf_put(trk[t], pos, tr_len[t]);
  }
  if (pos > rcd->data_size) {
    msg("Too small RCD buffer.");
    return -1;
  }
  rcd->data_format = FORMAT_SONG;
  rcd->data_len = pos;
  rcd->data_valid = 1;
  rcd->word_valid = 0;
  rcd->tone_valid = 0;
  rcd->gsd_valid = 0;
  if (cm6_file[0]) tim_buf_trns();
  if (gsd_file[0]) gsd_buf_trns();
  rcd_name_put(rcd->song_name, rcp_file);
  rcd_name_put(rcd->tone_name, cm6_file);
  rcd_name_put(rcd->gsd_name, gsd_file);
  return 0;
}

int bufload() {
  if ((!rcd->data_valid && !rcd->tone_valid) ||
      (rcd->data_format != FORMAT_CREATED && rcd->data_format != FORMAT_SONG)) {
    msg("Buffer is empty.");
    return -1;
  }
  if (rcd->data_valid) {
    int data_len = rcd->data_len;
    if (data_len > rcd->data_size) data_len = rcd->data_size;
    if (data_len < SONG_HEADER) {
      msg("Buffer is empty.");
      return -1;
    }
    rcp_buf_get(hed, 0, SONG_HEADER);
    if (!hed_id_ok()) {
      msg("Buffer is empty.");
      return -1;
    }
    dinit();
    hedread();
    int ntracks = hed_tracks();
    // The image may end at any track header; a length field below 44, or
    // events reaching past the image, end the reading with "Invalid file.".
    load_track_blocks(data_adr, data_len, SONG_HEADER, 0, ntracks, -1,
                      BLOCKS_END_QUIET | BLOCKS_WHOLE_TRACK);
    char name[RCD_NAME_SIZE];
    std::size_t n = strnlen(rcd->song_name, RCD_NAME_SIZE - 1);
    std::memcpy(name, rcd->song_name, n);
    name[n] = 0;
    std::strcpy(rcp_file, name);
    if (rcp_file[0]) {
      if (ntracks == 18 && !is_r36_name(rcp_file)) strmfe(rcp_file, rcp_file, "RCP");
      if (ntracks == 36 && !is_rcp_name(rcp_file)) strmfe(rcp_file, rcp_file, "R36");
    }
    if (!rcd->tone_valid) cminit();
    if (!rcd->gsd_valid) gsinit();
  }
  if (rcd->tone_valid) {
    tim_var_read();
    if (cm6_file[0]) {
      strmfe(cm6_file, cm6_file, "CM6");
      asin_change();
    }
  }
  if (rcd->gsd_valid) {
    gsd_var_read();
    if (gsd_file[0]) strmfe(gsd_file, gsd_file, "GSD");
  }
  trksize_c();
  return 0;
}

int bufset_trk(int t) {
  all_note_off(1);
  rcd->data_format = FORMAT_NONE;
  rcd->data_valid = 0;
  same_cluc(t, 0);
  thedset(t, tr_len[t] + TRACK_HEADER);
  int pos = rcp_buf_put(hed, 0, TRACK_HEADER);
  pos = rcp_buf_put(trk[t], pos, tr_len[t]);
  if (pos > rcd->data_size) {
    msg("Too small RCD buffer.");
    return -1;
  }
  rcd->data_format = FORMAT_TRACK;
  rcd->data_len = pos;
  rcd->data_valid = 1;
  rcd->word_valid = 0;
  return 0;
}

int bufload_trk(int t) {
  if (!rcd->data_valid || rcd->data_format != FORMAT_TRACK) {
    msg("Buffer is empty.");
    return -1;
  }
  int data_len = rcd->data_len;
  if (data_len > rcd->data_size) data_len = rcd->data_size;
  rcp_buf_get(hed, 0, TRACK_HEADER);
  int c = thed_length();
  // A track whose length field is below 44 or whose events do not lie within
  // the image is refused; the track is left as it was.
  if (c < 0 || TRACK_HEADER + c > data_len) {
    msg("Invalid file.");
    return -1;
  }
  thedread(t);
  int use = c;
  if (c > TRACK_SIZE) {
    msg("Track buffer exhausted.");
    use = TRACK_SIZE;
  }
  load_track_events(t, TRACK_HEADER, use);
  rcd->data_format = FORMAT_NONE;
  rcd->data_valid = 0;
  rcd->word_valid = 0;
  return 0;
}

}  // namespace quil
