#include "midi/smf_export.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "midi/rcp_convert.h"
#include "midi/smf_writer.h"

namespace quil {

std::FILE *rcpconv_log = nullptr;

namespace {

// The first track: title, key signature, the tempo map, end of track.
bool build_conductor(rcp_conv_state *s) {
  smf_stream &c = s->conductor;
  int n = 0;
  while (n < 64 && s->title[n]) ++n;
  const u8 title[] = {0x00, 0xFF, 0x03, static_cast<u8>(n)};
  if (!smf_put(c, title, sizeof title) || !smf_put(c, reinterpret_cast<const u8 *>(s->title), n))
    return false;
  u8 sf, mi;
  rcp_key_signature(s->key, &sf, &mi);
  const u8 key[] = {0x00, 0xFF, 0x59, 0x02, sf, mi};
  if (!smf_put(c, key, sizeof key)) return false;
  // Tempo events of equal time keep the order in which they were converted.
  std::stable_sort(s->tempos, s->tempos + s->ntempo,
                   [](const rcp_tempo &a, const rcp_tempo &b) { return a.time < b.time; });
  long long last = 0;
  for (int i = 0; i < s->ntempo; ++i) {
    const rcp_tempo &e = s->tempos[i];
    const u8 ev[] = {0xFF, 0x51, 0x03, static_cast<u8>(e.usec >> 16),
                     static_cast<u8>(e.usec >> 8), static_cast<u8>(e.usec)};
    if (!smf_put_delta(c, e.time - last) || !smf_put(c, ev, sizeof ev)) return false;
    last = e.time;
  }
  static constexpr u8 end[] = {0x00, 0xFF, 0x2F, 0x00};
  return smf_put(c, end, sizeof end);
}

// The size of the file header and the first chunk for a conductor of n
// bytes.
int front_size(std::size_t n) { return 14 + 8 + static_cast<int>(n); }

// Puts the file header and the first chunk in front of the track chunks,
// moving them when the room kept for it was not the size it takes.
u8 *assemble(rcp_conv_state *s, int *size) {
  smf_stream &out = s->smf;
  const smf_stream &c = s->conductor;
  long long total = static_cast<long long>(out.len) - s->gap + front_size(c.len);
  if (total > 0x7FFFFFFF) {
    s->overrun = 1;
    return nullptr;
  }
  int front = front_size(c.len);
  if (front != s->gap) {
    std::size_t tracks = out.len - static_cast<std::size_t>(s->gap);
    if (front > s->gap && !smf_reserve(out, static_cast<std::size_t>(front - s->gap))) {
      s->nomem = 1;
      return nullptr;
    }
    std::memmove(out.data + front, out.data + s->gap, tracks);
    out.len = static_cast<std::size_t>(front) + tracks;
  }
  u8 *file = out.data;
  std::memcpy(file, "MThd\0\0\0\6\0\1", 10);
  smf_be16(file + 10, static_cast<u32>(1 + s->chunks));
  smf_be16(file + 12, static_cast<u32>(s->tbase));
  std::memcpy(file + 14, "MTrk", 4);
  smf_be32(file + 18, static_cast<u32>(c.len));
  std::memcpy(file + 22, c.data, c.len);
  *size = static_cast<int>(total);
  // The block is the caller's now, cut to its size.
  if (u8 *fit = static_cast<u8 *>(std::realloc(file, out.len))) file = fit;
  out = smf_stream{};
  return file;
}

}  // namespace

u8 *rcptomid(rcp_conv_state *s, int *size) {
  s->file = nullptr;
  s->file_size = 0;
  u8 *file = nullptr;
  int header = rcptomid_init_track_buffer(s) ? -1 : rcptomid_read_rcp_header(s);
  if (header == 0) {
    // One block for the whole file: the track chunks are written behind
    // room for the file header and a first chunk without tempo changes,
    // and the output usually stays under one and a half times the song.
    int title = 0;
    while (title < 64 && s->title[title]) ++title;
    s->gap = front_size(4 + static_cast<std::size_t>(title) + 6 + 7 + 4);
    bool ok = smf_reserve(s->smf, static_cast<std::size_t>(s->gap) + static_cast<std::size_t>(s->size) / 2 * 3 + 4096);
    if (!ok) s->nomem = 1;
    else s->smf.len = static_cast<std::size_t>(s->gap);
    for (int t = 0; t < RCP_TRACKS && ok; ++t) ok = rcp_convert_track(s, t) == 0;
    if (ok && !build_conductor(s)) s->nomem = 1, ok = false;
    if (ok) file = assemble(s, size);
  }
  if (file) s->error = 0;
  else if (s->nomem) s->error = RCPCONV_NO_MEMORY;
  else if (s->overrun) s->error = RCPCONV_TOO_LARGE;
  else s->error = header == 1 ? RCPCONV_TIME_BASE : RCPCONV_NOT_SONG;
  if (s->overrun)
    std::fprintf(rcpconv_log ? rcpconv_log : stderr, "rcpconv: the song expands beyond %lld events or %lld bytes\n",
                 s->max_events > 0 ? s->max_events : RCP_EVENT_BUDGET, RCP_OUTPUT_MAX);
  if (s->nomem) std::fprintf(rcpconv_log ? rcpconv_log : stderr, "rcpconv: out of memory\n");
  rcptomid_free(s);
  if (file) {
    s->file = file;
    s->file_size = *size;
  }
  return file;
}

int rcpconv(const u8 *image, int size, u8 **result) {
  return rcpconv_bounded(image, size, result, RCP_EVENT_BUDGET);
}

int rcpconv_bounded(const u8 *image, int size, u8 **result, long long max_events) {
  *result = nullptr;
  if (!image || size <= 0) return RCPCONV_NOT_SONG;
  auto *s = static_cast<rcp_conv_state *>(std::calloc(1, sizeof(rcp_conv_state)));
  if (!s) return RCPCONV_NO_MEMORY;
  s->image = image;
  s->size = size;
  s->smf_ports = 1;
  s->serial = 1;
  s->max_events = max_events;
  int n = 0;
  u8 *file = rcptomid(s, &n);
  int error = s->error;
  std::free(s);
  if (!file) return error;
  *result = file;
  return n;
}

const char *rcpconv_reason(int error) {
  switch (error) {
    case RCPCONV_NOT_SONG: return "not an RCP or R36 song";
    case RCPCONV_TIME_BASE: return "unsupported time base or tempo";
    case RCPCONV_TOO_LARGE: return "too many events";
    case RCPCONV_NO_MEMORY: return "out of memory";
    default: return "conversion failed";
  }
}

}  // namespace quil
