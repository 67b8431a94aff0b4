// Song files: RCP and R36 files, and Standard MIDI Files through the
// importer and exporter, read and written through one pair of calls.
#include "files/song_file.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "console/dos_file.h"
#include "core/options.h"
#include "core/song_store.h"
#include "editor/message_line.h"
#include "files/file_replace.h"
#include "files/rcp_header.h"
#include "files/song_image.h"
#include "midi/smf_export.h"
#include "midi/smf_import.h"

namespace quil {

namespace {

// Reads at most max bytes of a file into a block the caller frees. Returns
// 0, or -1 after "File not found." when it cannot be opened or read, -2 when
// the file is larger than max (nothing read), -3 when memory runs out.
int read_whole(const char *path, long max, bool refuse_larger, u8 **data, long *len) {
  std::FILE *f = fopen2(path, "rb");
  if (!f) {
    msg("File not found.");
    return -1;
  }
  struct stat st;
  long cap = 65536 < max ? 65536 : max;
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode)) {
    if (refuse_larger && st.st_size > max) {
      std::fclose(f);
      return -2;
    }
    // One byte more than the file holds, so that its end is seen at once.
    cap = st.st_size < max ? static_cast<long>(st.st_size) + 1 : max;
  }
  u8 *buf = static_cast<u8 *>(std::malloc(static_cast<std::size_t>(cap)));
  long n = 0;
  while (buf) {
    if (n == cap) {
      if (cap >= max) {
        // A file that grew past a refused size is refused too.
        if (refuse_larger && std::fgetc(f) != EOF) {
          std::free(buf);
          std::fclose(f);
          return -2;
        }
        break;
      }
      cap = cap > max / 2 ? max : cap * 2;
      u8 *grown = static_cast<u8 *>(std::realloc(buf, static_cast<std::size_t>(cap)));
      if (!grown) std::free(buf);
      buf = grown;
      if (!buf) break;
    }
    std::size_t got = std::fread(buf + n, 1, static_cast<std::size_t>(cap - n), f);
    if (got == 0) break;
    n += static_cast<long>(got);
  }
  if (!buf) {
    std::fclose(f);
    return -3;
  }
  bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) {
    std::free(buf);
    msg("File not found.");
    return -1;
  }
  *data = buf;
  *len = n;
  return 0;
}

// Standard MIDI File: converted into an RCP image, which is then read as a
// song file would be (mode 1: into tracks 19-36).
int smf_load(const char *path, int mode) {
  u8 *file = nullptr;
  long len = 0;
  int r = read_whole(path, INT_MAX, true, &file, &len);
  if (r == -2) msg("Invalid file format.");
  if (r == -3) msg("Out of memory.");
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

// Writes bytes as the new contents of path, replacing the old file only when
// everything was written.
int write_file(const char *path, const u8 *data, long n) {
  file_replace w;
  if (replace_open(&w, path) != 0) {
    msg("Cannot open file.");
    return -1;
  }
  replace_write(&w, data, static_cast<std::size_t>(n));
  if (replace_commit(&w) != 0) {
    msg("Cannot write file.");
    return -1;
  }
  return 0;
}

int rcp_save(const char *path) {
  int n = is_r36_name(path) ? 36 : song_tracks_needed();
  file_replace w;
  if (replace_open(&w, path) != 0) {
    msg("Cannot open file.");
    return -1;
  }
  hedset(n);
  replace_write(&w, hed, SONG_HEADER);
  for (int t = 0; t < n; ++t) {
    thedset(t, tr_len[t] + TRACK_HEADER);
    replace_write(&w, hed, TRACK_HEADER);
    replace_write(&w, trk[t], static_cast<std::size_t>(tr_len[t]));
  }
  if (replace_commit(&w) != 0) {
    msg("Cannot write file.");
    return -1;
  }
  return 0;
}

int smf_save(const char *path) {
  int n = song_tracks_needed();
  long size = song_image_size(n);
  u8 *image = static_cast<u8 *>(std::malloc(static_cast<std::size_t>(size)));
  if (!image) return -1;
  song_image_build(image, n);
  u8 *file = nullptr;
  int len = rcpconv(image, static_cast<int>(size), &file);
  std::free(image);
  if (len < 0 || !file) {
    std::free(file);
    return -1;
  }
  int r = write_file(path, file, len);
  std::free(file);
  return r;
}

}  // namespace

int dload(const char *path, int mode) {
  if (is_mid_name(path)) return smf_load(path, mode);
  u8 *data = nullptr;
  long len = 0;
  int r = read_whole(path, RCP_IMAGE_MAX, false, &data, &len);
  if (r == -3) msg("Out of memory.");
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
