/*
 * Builds RCP images event by event from a seeded generator, has the converter turn one into a
 * Standard MIDI File, and folds such a file into a single track. A track's events are made before
 * its head, because the head holds their total length. The generator starts afresh for each track
 * from the seed and the track index, so a track's first measures stay the same however many tracks
 * or measures are asked for.
 */
#include "dense_song.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "midi/smf_export.h"

namespace quil::bench {

namespace {

constexpr int HEAD = 0x586;
constexpr int TRACK_HEAD = 44;
constexpr int UNIT = 24;  // steps of one chord: eight to a 4/4 measure at time base 48

// A xorshift generator: its state must not be zero, since shifts and XORs would then give zero for
// ever.
struct rng {
  u32 s;
  u32 next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<u32>(n)); }
};

struct writer {
  std::vector<u8> &v;
  void put(int code, int st, int gt, int vel) {
    for (int b : {code, st, gt, vel}) v.push_back(static_cast<u8>(b));
  }
};

// Chord shapes as intervals from the root; the first three are triads.
constexpr int SHAPES[6][4] = {{0, 4, 7, 0},  {0, 3, 7, 0},  {0, 5, 7, 0},
                              {0, 4, 7, 11}, {0, 3, 7, 10}, {0, 4, 7, 10}};

// The order of the random draws fixes the bytes, so an added or moved draw changes everything
// after it in the track.
void one_track(std::vector<u8> &ev, int t, int measures, unsigned seed) {
  writer w{ev};
  rng r{seed * 2654435761u + static_cast<u32>(t) * 40503u + 1u};
  w.put(0xE2, 0, r.below(128), 0);  // program, bank 0
  w.put(0xEB, 0, 7, 100);           // volume
  int low = 36 + (t % 6) * 6;       // each track keeps to its register
  for (int m = 0; m < measures; ++m) {
    if (t == 0 && m % 2 == 0) w.put(0xE7, 0, 56 + r.below(17), 0);  // tempo 105-135
    for (int u = 0; u < 8; ++u) {
      const int *shape = SHAPES[r.below(6)];
      // A zero fourth interval marks a triad.
      int notes = shape[3] ? 4 : 3;
      int root = low + r.below(12);
      // Only the last note has a step, 12, so the chord's notes start together; the controllers
      // below add the other 12 steps of the unit in either branch.
      for (int i = 0; i < notes; ++i) {
        // Gates from half a chord to two and a half: most overlap the next
        // chord, and a repeated pitch is struck again while it sounds.
        int gate = 12 + r.below(49);
        int vel = 40 + r.below(88);
        w.put(root + shape[i], i == notes - 1 ? 12 : 0, gate, vel);
      }
      if (r.below(2)) {
        w.put(0xEE, 6, 0, 32 + r.below(64));  // pitch bend, LSB 0
        w.put(0xEB, 6, u % 2 ? 11 : 1, r.below(128));
      } else {
        w.put(0xEB, 12, u % 3 == 0 ? 10 : 11, r.below(128));
      }
    }
    w.put(0xFD, 0, 0, 0);
  }
  w.put(0xFE, 0, 0, 0);
}

}  // namespace

std::vector<u8> dense_song(int tracks, int measures, unsigned seed) {
  if (tracks < 1) tracks = 1;
  if (tracks > 36) tracks = 36;
  std::vector<u8> im(HEAD, 0);
  std::memcpy(im.data(), "RED-IZ98V2.0(C)RERU DI ROVAR", 28);
  std::memcpy(im.data() + 0x20, "Dense benchmark song", 20);
  im[0x1C0] = 48;   // time base
  im[0x1C1] = 120;  // tempo
  im[0x1C2] = 4;
  im[0x1C3] = 4;
  im[0x1E6] = static_cast<u8>(tracks > 18 ? 36 : 18);
  int all = tracks > 18 ? 36 : 18;
  // Tracks beyond the requested ones, up to 18 or 36, get just an end event and channel 0xFF.
  for (int t = 0; t < all; ++t) {
    std::vector<u8> ev;
    if (t < tracks) one_track(ev, t, measures, seed);
    else ev = {0xFE, 0, 0, 0};
    int len = TRACK_HEAD + static_cast<int>(ev.size());
    u8 head[TRACK_HEAD] = {};
    // The length is a multiple of four, so its two free low bits carry bits 16 and 17: 0x12344 is
    // stored as 0x45, 0x23.
    head[0] = static_cast<u8>((len & 0xFC) | ((len >> 16) & 3));
    head[1] = static_cast<u8>(len >> 8);
    head[2] = static_cast<u8>(t + 1);
    int slot = t % 32;
    head[4] = t < tracks ? static_cast<u8>(slot < 16 ? slot : 0x10 + slot - 16) : 0xFF;
    std::memset(head + 8, ' ', 36);
    im.insert(im.end(), head, head + TRACK_HEAD);
    im.insert(im.end(), ev.begin(), ev.end());
  }
  return im;
}

std::vector<u8> dense_smf(int measures) {
  std::vector<u8> im = dense_song(18, measures);
  u8 *out = nullptr;
  int n = rcpconv(im.data(), static_cast<int>(im.size()), &out);
  std::vector<u8> smf;
  if (n > 0) smf.assign(out, out + n);
  std::free(out);
  return smf;
}

namespace {

// Moves *i past the number: 0x83 0x60 gives 3 * 128 + 96 = 480.
unsigned long get_number(const std::vector<u8> &s, std::size_t *i) {
  unsigned long v = 0;
  for (;;) {
    u8 c = s[(*i)++];
    v = v << 7 | (c & 0x7F);
    if (c < 0x80) return v;
  }
}

// Groups of seven bits are collected lowest first and written in reverse; five bytes are enough
// for 32-bit values.
void put_number(std::vector<u8> &s, unsigned long v) {
  u8 b[5];
  int n = 0;
  b[n++] = static_cast<u8>(v & 0x7F);
  while (v >>= 7) b[n++] = static_cast<u8>(0x80 | (v & 0x7F));
  while (n > 0) s.push_back(b[--n]);
}

void put_be(std::vector<u8> &s, unsigned long v, int n) {
  for (int i = n - 1; i >= 0; --i) s.push_back(static_cast<u8>(v >> (8 * i)));
}

}  // namespace

std::vector<u8> as_format0(const std::vector<u8> &f) {
  struct timed {
    unsigned long t;
    std::size_t from, len;  // the event's bytes after its delta
    int status;             // its running status, 0 when it has its status byte
  };
  std::vector<timed> all;
  std::size_t pos = 14;
  while (pos + 8 <= f.size()) {
    std::size_t n = std::size_t{f[pos + 4]} << 24 | std::size_t{f[pos + 5]} << 16 | std::size_t{f[pos + 6]} << 8 | f[pos + 7];
    std::size_t i = pos + 8, end = i + n;
    pos = end;
    unsigned long t = 0;
    int running = 0;
    while (i < end) {
      t += get_number(f, &i);
      std::size_t from = i;
      int b = f[i];
      if (b == 0xFF || b == 0xF0 || b == 0xF7) {
        i += b == 0xFF ? 2 : 1;
        // The right side is evaluated first, so i is already past the length bytes when the length
        // is added.
        i += get_number(f, &i);
        // Each chunk's own end mark is dropped; a single one closes the merged track.
        if (b == 0xFF && f[from + 1] == 0x2F) break;
        all.push_back({t, from, i - from, 0});
        continue;
      }
      // An event without a status byte must take its status along, as the merge may put another
      // chunk's event before it.
      int status = 0;
      if (b & 0x80) running = b, ++i;
      else status = running;
      // Program change (0xC0) and channel pressure (0xD0) have one data byte, the other channel
      // messages two.
      i += (running & 0xE0) == 0xC0 ? 1 : 2;
      all.push_back({t, from, i - from, status});
    }
  }
  // The sort must be stable to keep the file's order among events at the same time.
  std::stable_sort(all.begin(), all.end(), [](const timed &a, const timed &b) { return a.t < b.t; });
  std::vector<u8> d;
  unsigned long last = 0;
  for (const timed &e : all) {
    put_number(d, e.t - last);
    if (e.status) d.push_back(static_cast<u8>(e.status));
    d.insert(d.end(), f.begin() + static_cast<long>(e.from), f.begin() + static_cast<long>(e.from + e.len));
    last = e.t;
  }
  const u8 end_of_track[] = {0x00, 0xFF, 0x2F, 0x00};
  d.insert(d.end(), end_of_track, end_of_track + 4);
  std::vector<u8> out = {'M', 'T', 'h', 'd'};
  put_be(out, 6, 4);
  put_be(out, 0, 2);
  put_be(out, 1, 2);
  // The time division is copied unchanged, so the tick counts keep their meaning.
  out.insert(out.end(), f.begin() + 12, f.begin() + 14);
  out.insert(out.end(), {'M', 'T', 'r', 'k'});
  put_be(out, d.size(), 4);
  out.insert(out.end(), d.begin(), d.end());
  return out;
}

}  // namespace quil::bench
