// Standard MIDI File import: the file header, the track chunks in turn, and
// the RCP image they are written to.
#include "midi/smf_import.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "core/song_store.h"
#include "midi/smf_import_state.h"

namespace quil {

std::FILE *itor_log = nullptr;

namespace {
// The reason of this thread's last failed import, for itor_error.
thread_local char last_reason[smfin::REASON_SIZE];
}  // namespace

namespace smfin {

void warn(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(itor_log ? itor_log : stderr, fmt, ap);
  va_end(ap);
}

void fail(import_state *s, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(s->reason, sizeof s->reason, fmt, ap);
  va_end(ap);
  std::fputs(s->reason, itor_log ? itor_log : stderr);
  std::size_t n = std::strlen(s->reason);
  while (n > 0 && s->reason[n - 1] == '\n') s->reason[--n] = 0;
}

}  // namespace smfin

namespace {

using namespace smfin;

constexpr int EMPTY_TRACK = TRACK_HEADER + 4;
constexpr int TRACKS_MAX = 36;

// The rhythm assignments of a new song: General MIDI drum names and keys.
struct drum {
  const char *name;
  u8 key;
};
constexpr drum drums[30] = {
    {"Hand Clap", 39},  {"Mt HiConga", 62}, {"High Conga", 63}, {"Low Conga", 64},
    {"Crash Cym", 49},  {"Ride Cym", 51},   {"OpenHiHat2", 46}, {"OpenHiHat1", 44},
    {"Clsd HiHat", 42}, {"Acou HiTom", 50}, {"AcouMidTom", 47}, {"AcouLowTom", 45},
    {"Rim Shot", 37},   {"Elec SD", 40},    {"Acou SD", 38},    {"Acou BD", 36},
    {"Hi Timbale", 65}, {"LowTimbale", 66}, {"Cowbell", 56},    {"High Bongo", 60},
    {"Low Bongo", 61},  {"High Agogo", 67}, {"Low Agogo", 68},  {"Tambourine", 54},
    {"Claves", 75},     {"Maracas", 70},    {"SmbaWhis L", 72}, {"SmbaWhis S", 71},
    {"Cabasa", 69},     {"Quijada", 58},
};

u32 be32(const u8 *p) { return u32{p[0]} << 24 | u32{p[1]} << 16 | u32{p[2]} << 8 | p[3]; }
int be16(const u8 *p) { return p[0] << 8 | p[1]; }

void put_header(const import_state *s, u8 *h, int ntracks) {
  std::memset(h, 0, SONG_HEADER);
  std::memcpy(h, rcp_id, 30);
  std::memcpy(h + 0x20, s->title, 64);
  std::memset(h + 0x60, ' ', 336);
  std::memset(h + 0x1B0, 0x40, 16);
  h[0x1C0] = static_cast<u8>(s->rcp_base);
  h[0x1C1] = static_cast<u8>(s->song_tempo);
  h[0x1C2] = static_cast<u8>(s->song_beat1);
  h[0x1C3] = static_cast<u8>(s->song_beat2);
  h[0x1E6] = static_cast<u8>(ntracks);
  h[0x1E7] = static_cast<u8>(s->rcp_base >> 8);
  for (int k = 0; k < 32; ++k) {
    u8 *r = h + 0x206 + 16 * k;
    std::memset(r, ' ', 14);
    if (k < 30) {
      std::memcpy(r, drums[k].name, std::strlen(drums[k].name));
      r[14] = drums[k].key;
      r[15] = 1;
    }
  }
  for (int k = 0; k < 8; ++k) {
    u8 *x = h + 0x406 + 48 * k;
    std::memset(x, ' ', 24);
    std::memset(x + 24, 0xF7, 24);
  }
}

void put_track_header(u8 *h, int t, int size, int channel, const u8 *text) {
  h[0] = static_cast<u8>((size & 0xFC) | ((size >> 16) & 3));
  h[1] = static_cast<u8>(size >> 8);
  h[2] = static_cast<u8>(t + 1);
  h[3] = 0;
  h[4] = static_cast<u8>(channel);
  h[5] = h[6] = h[7] = 0;
  std::memcpy(h + 8, text, 36);
}

// The image being written; room is always kept for the empty tracks still to
// come, so a song that does not fit loses events but never its track count.
struct image_out {
  u8 *image;
  int pos;
};

void put_events(import_state *s, image_out &out, int t, int later) {
  int room = RCP_IMAGE_SIZE - out.pos - later * EMPTY_TRACK;
  int n = s->len;
  if (TRACK_HEADER + n > room) {
    warn("Buffer exhausted\n");
    n = (room - TRACK_HEADER - 4) & ~3;
    std::memcpy(s->note + n, "\xFE\0\0\0", 4);
    n += 4;
  }
  put_track_header(out.image + out.pos, t, TRACK_HEADER + n, s->head_ch, s->tmemo);
  std::memcpy(out.image + out.pos + TRACK_HEADER, s->note, n);
  out.pos += TRACK_HEADER + n;
}

void put_empty(image_out &out, int t) {
  u8 spaces[36];
  std::memset(spaces, ' ', sizeof spaces);
  u8 *h = out.image + out.pos;
  put_track_header(h, t, EMPTY_TRACK, 0xFF, spaces);
  std::memcpy(h + TRACK_HEADER, "\xFE\0\0\0", 4);
  out.pos += EMPTY_TRACK;
}

// The next track chunk from *pos: other chunks are passed over. A chunk
// whose length runs past the file keeps what the file holds.
bool next_chunk(const u8 *file, int len, int *pos, int *start, int *size) {
  while (*pos <= len - 8) {
    const u8 *c = file + *pos;
    for (int i = 0; i < 4; ++i)
      if (c[i] < 0x20 || c[i] > 0x7E) return false;
    i64 n = be32(c + 4);
    i64 data = *pos + 8;
    if (!std::memcmp(c, "MTrk", 4)) {
      *start = static_cast<int>(data);
      *size = static_cast<int>(n < len - data ? n : len - data);
      *pos = *start + *size;
      return true;
    }
    if (n > len - data) return false;
    *pos = static_cast<int>(data + n);
  }
  return false;
}

void reset_import(import_state *s, int fmt, int division) {
  s->format = fmt;
  s->ratio = division;
  s->tb_mode = division <= 480;
  s->rcp_base = s->tb_mode ? division : 480;
  s->song_tempo = 120;
  s->song_beat1 = s->song_beat2 = 4;
  std::memset(s->title, ' ', sizeof s->title);
  std::memset(s->barlenb, 0, sizeof s->barlenb);
  s->beatflag = s->tempoflag = false;
  s->sameflag = true;
}

bool convert(import_state *s, const u8 *file, int at, int size, int t) {
  s->chport = s->format == 1 && t >= 17 ? 16 : 0;
  track_reset(s, t);
  return proc_track(s, file + at, size);
}

// The import of a file whose header has been read: every track chunk in
// turn, then the empty tracks. Returns the image size, or 0 on failure.
int import_tracks(import_state *s, const u8 *file, int len, int pos, int ntrks, u8 *image) {
  int at = 0, size = 0;
  image_out out{image, SONG_HEADER};
  if (s->format == 0) {
    if (!next_chunk(file, len, &pos, &at, &size)) {
      fail(s, "Invalid SMF file (MTrk)\n");
      return 0;
    }
    for (int n = 0; n < 16; ++n) {
      s->pass_ch = n;
      s->first_pass = n == 0;
      if (!convert(s, file, at, size, n)) return 0;
      if (n == 0) put_header(s, image, 18);
      put_events(s, out, n, 17 - n);
    }
    put_empty(out, 16);
    put_empty(out, 17);
    return out.pos;
  }
  int count = ntrks < 19 ? 18 : TRACKS_MAX;
  int used = ntrks < TRACKS_MAX ? ntrks : TRACKS_MAX;
  s->pass_ch = -1;
  s->first_pass = true;
  for (int t = 0; t < used; ++t) {
    if (!next_chunk(file, len, &pos, &at, &size)) {
      fail(s, "Invalid SMF file (MTrk)\n");
      return 0;
    }
    if (!convert(s, file, at, size, t)) return 0;
    if (t == 0) put_header(s, image, count);
    put_events(s, out, t, count - t - 1);
  }
  if (used == 0) put_header(s, image, count);
  for (int t = used; t < count; ++t) put_empty(out, t);
  if (ntrks > TRACKS_MAX) warn("Tracks after the 36th are not read.\n");
  return out.pos;
}

// Reads the file header and imports the tracks.
int import_file(import_state *s, const u8 *file, int len, u8 *image) {
  int off = 0;
  if (len < 14 || std::memcmp(file, "MThd", 4)) off = 128;
  if (len < off + 14 || std::memcmp(file + off, "MThd", 4)) {
    fail(s, "Invalid SMF file (MThd)\n");
    return 0;
  }
  i64 hlen = be32(file + off + 4);
  if (hlen < 6 || hlen > len - off - 8) {
    fail(s, "Invalid SMF file (MThd)\n");
    return 0;
  }
  const u8 *h = file + off + 8;
  int fmt = be16(h), ntrks = be16(h + 2), division = be16(h + 4);
  if (fmt > 1) {
    fail(s, "Cannot treat format %d.\n", fmt);
    return 0;
  }
  if (division & 0x8000) {
    fail(s, "Cannot treat SMPTE time division.\n");
    return 0;
  }
  if (division == 0) {
    fail(s, "Cannot treat time division 0.\n");
    return 0;
  }
  reset_import(s, fmt, division);
  return import_tracks(s, file, len, off + 8 + static_cast<int>(hlen), ntrks, image);
}

}  // namespace

int itor(const u8 *file, int len, u8 *image) {
  last_reason[0] = 0;
  if (!file || !image || len < 0) len = 0;
  // Large (the track's events and the note tables): never on a stack.
  auto *s = static_cast<import_state *>(std::calloc(1, sizeof(import_state)));
  if (!s) {
    std::snprintf(last_reason, sizeof last_reason, "Out of memory.");
    return 0;
  }
  int size = import_file(s, file, len, image);
  if (size == 0) std::memcpy(last_reason, s->reason, sizeof last_reason);
  std::free(s);
  return size;
}

const char *itor_error() { return last_reason; }

}  // namespace quil
