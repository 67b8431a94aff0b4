/*
 * Gives FluidSynth's default SoundFont loader its own file callbacks over a stdio stream. Small
 * reads, seeks and tells go through the stream; a large read is cut into pieces that threads fetch
 * with pread at fixed offsets, after which the stream is moved on as if it had read them itself.
 */
#include "host/synth_font_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

namespace quil {

namespace {

constexpr long long SPLIT_AT = 4LL << 20;  // reads this large go to several threads
constexpr int READERS = 4;                 // more measured no faster

void *font_open(const char *name) {
  struct stat st;
  // Only regular files: on Linux fopen also opens a directory for reading, and the failure would
  // come only at the first read.
  if (!name || stat(name, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  return std::fopen(name, "rb");
}

// Reads len bytes at offset at; false on an error or the end of the file.
bool read_at(int fd, char *buf, long long len, long long at) {
  while (len > 0) {
    ssize_t n = pread(fd, buf, static_cast<size_t>(len), static_cast<off_t>(at));
    if (n <= 0) return false;
    buf += n;
    at += n;
    len -= n;
  }
  return true;
}

int font_read(void *buf, fluid_long_long_t count, void *handle) {
  auto *f = static_cast<std::FILE *>(handle);
  if (count < 0) return FLUID_FAILED;
  if (count < SPLIT_AT)
    return std::fread(buf, 1, static_cast<size_t>(count), f) == static_cast<size_t>(count)
               ? FLUID_OK
               : FLUID_FAILED;
  long long at = ftello(f);
  if (at < 0) return FLUID_FAILED;
  int fd = fileno(f);
  // Rounded up so that the pieces cover everything: 4194305 bytes give parts of 1048577, and the
  // last piece takes the remaining 1048574.
  long long part = (count + READERS - 1) / READERS;
  bool ok[READERS];
  std::thread others[READERS];
  auto piece = [&](int i) {
    long long from = part * i;
    long long len = from + part > count ? count - from : part;
    ok[i] = read_at(fd, static_cast<char *>(buf) + from, len, at + from);
  };
  for (int i = 1; i < READERS; ++i) {
    try {
      others[i] = std::thread(piece, i);
    } catch (...) {
      piece(i);  // no thread to be had: read it here
    }
  }
  piece(0);
  bool all = true;
  for (int i = 0; i < READERS; ++i) {
    // Every thread is joined even after a failed piece, since all of them use buf, ok and piece,
    // which must outlive them. Entry 0 never holds a thread.
    if (others[i].joinable()) others[i].join();
    all = all && ok[i];
  }
  // pread leaves the stream's position alone, so it is moved past the block here for the next read
  // or tell.
  if (!all || fseeko(f, static_cast<off_t>(at + count), SEEK_SET) != 0) return FLUID_FAILED;
  return FLUID_OK;
}

int font_seek(void *handle, fluid_long_long_t offset, int origin) {
  return fseeko(static_cast<std::FILE *>(handle), static_cast<off_t>(offset), origin) == 0
             ? FLUID_OK
             : FLUID_FAILED;
}

fluid_long_long_t font_tell(void *handle) {
  off_t at = ftello(static_cast<std::FILE *>(handle));
  return at < 0 ? FLUID_FAILED : static_cast<fluid_long_long_t>(at);
}

int font_close(void *handle) {
  return std::fclose(static_cast<std::FILE *>(handle)) == 0 ? FLUID_OK : FLUID_FAILED;
}

}  // namespace

void synth_add_font_reader(fluid_synth_t *synth, fluid_settings_t *settings) {
  fluid_sfloader_t *loader = new_fluid_defsfloader(settings);
  if (!loader) return;
  if (fluid_sfloader_set_callbacks(loader, font_open, font_read, font_seek, font_tell,
                                   font_close) != FLUID_OK) {
    // The synth has not taken the loader yet, so it is freed here; the synth's own loader still
    // serves.
    delete_fluid_sfloader(loader);
    return;
  }
  fluid_synth_add_sfloader(synth, loader);
}

}  // namespace quil
