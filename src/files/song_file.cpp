// Song files: RCP and R36 files, and Standard MIDI Files through the
// importer and exporter, read and written through one pair of calls.
#include "files/song_file.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "console/dos_file.h"
#include "core/message.h"
#include "core/song_store.h"
#include "files/file_read.h"
#include "files/file_replace.h"
#include "files/paths.h"
#include "files/rcp_header.h"
#include "files/song_image.h"
#include "midi/smf_export.h"
#include "midi/smf_import.h"

namespace quil {

namespace {

// Reads a song or Standard MIDI File whole; "File not found." when it
// cannot be opened or read.
int read_whole(const char *path, long max, bool refuse_larger, u8 **data, long *len) {
  int r = file_read_whole(name_conv(path), max, refuse_larger, data, len);
  if (r == READ_FAILED) msg("File not found.");
  return r;
}

// Standard MIDI File: converted into an RCP image, which is then read as a
// song file would be (mode 1: into tracks 19-36).
int smf_load(const char *path, int mode) {
  u8 *file = nullptr;
  long len = 0;
  int r = read_whole(path, INT_MAX, true, &file, &len);
  if (r == READ_TOO_LARGE) msg("Invalid file format.");
  if (r == READ_NO_MEMORY) msg("Out of memory.");
  if (r != 0) return -1;
  u8 *image = static_cast<u8 *>(std::malloc(RCP_IMAGE_SIZE));
  if (!image) {
    std::free(file);
    msg("Out of memory.");
    return -1;
  }
  int size = itor(file, static_cast<int>(len), image);
  std::free(file);
  if (size <= 0) {
    msg(itor_error());  // the importer's reason for refusing the file
    std::free(image);
    return -1;
  }
  r = load_song_image(image, size < RCP_IMAGE_SIZE ? size : RCP_IMAGE_SIZE, mode);
  std::free(image);
  return r;
}

int rcp_save(const char *path) {
  int n = is_r36_name(path) ? 36 : song_tracks_needed();
  file_replace w;
  if (save_open(&w, path) != 0) return -1;
  hedset(n);
  replace_write(&w, hed, SONG_HEADER);
  for (int t = 0; t < n; ++t) {
    thedset(t, tr_len[t] + TRACK_HEADER);
    replace_write(&w, hed, TRACK_HEADER);
    replace_write(&w, trk[t], static_cast<std::size_t>(tr_len[t]));
  }
  return save_commit(&w);
}

int smf_save(const char *path) {
  int n = song_tracks_needed();
  long size = song_image_size(n);
  u8 *image = static_cast<u8 *>(std::malloc(static_cast<std::size_t>(size)));
  if (!image) {
    msg("Out of memory.");
    return -1;
  }
  song_image_build(image, n);
  u8 *file = nullptr;
  int len = rcpconv(image, static_cast<int>(size), &file);
  std::free(image);
  if (len < 0) {
    char text[96];
    std::snprintf(text, sizeof text, "Cannot convert: %s.", rcpconv_reason(len));
    msg(text);
    return -1;
  }
  int r = save_bytes(path, file, static_cast<std::size_t>(len));
  std::free(file);
  return r;
}

}  // namespace

int dload(const char *path, int mode) {
  if (is_mid_name(path)) return smf_load(path, mode);
  u8 *data = nullptr;
  long len = 0;
  int r = read_whole(path, RCP_IMAGE_MAX, false, &data, &len);
  if (r == READ_NO_MEMORY) msg("Out of memory.");
  if (r != 0) return -1;
  r = load_song_image(data, len, mode);
  std::free(data);
  return r;
}

int dsave(const char *path) {
  dclr();
  return is_mid_name(path) ? smf_save(path) : rcp_save(path);
}

}  // namespace quil
