/*
 * Walks a MIDI file strictly from front to back and stops at the first structural fault.
 * parse_smf() checks the header, then hands each MTrk chunk to parse_chunk(), which reads delta
 * and event in turn through a bounds-checked cursor. Faults are passed up through one error
 * string, to which parse_smf() adds the track index. The hex helpers turn bytes into text and back
 * for comparisons.
 */
#include "support/smf_reader.h"

#include <cstdio>

namespace quil::test {

namespace {

struct cursor {
  const std::uint8_t *p;
  std::size_t n, i = 0;
  // i never passes n, because each read is checked here first, so the subtraction cannot wrap.
  bool has(std::size_t k) const { return n - i >= k; }
};

std::uint32_t be(const std::uint8_t *p, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}

// Seven bits a byte, highest first, with the top bit meaning more follow: 81 48 is 1 * 128 + 72 =
// 200. Four bytes hold at most 0x0FFFFFFF, so the callers' casts cannot overflow.
bool number(cursor &c, long long *v, std::string *err) {
  long long r = 0;
  for (int k = 0; k < 4; ++k) {
    if (!c.has(1)) return *err = "number runs past its chunk", false;
    std::uint8_t b = c.p[c.i++];
    r = r << 7 | (b & 0x7F);
    if (!(b & 0x80)) return *v = r, true;
  }
  return *err = "number longer than four bytes", false;
}

bool parse_chunk(const std::uint8_t *p, std::size_t n, smf_chunk *ch, std::string *err) {
  cursor c{p, n};
  long long time = 0;
  int running = 0;
  bool ended = false;
  while (c.has(1)) {
    // Tested before anything else is read, so even one stray byte after the end of track is a
    // fault.
    if (ended) return *err = "events after the end of track", false;
    smf_event e;
    if (!number(c, &e.delta, err)) return false;
    time += e.delta;
    e.time = time;
    // Taken after the delta. Under running status the stored bytes therefore begin with a data
    // byte, and only e.status tells the status.
    std::size_t start = c.i;
    if (!c.has(1)) return *err = "delta without an event", false;
    int st = c.p[c.i];
    if (st < 0x80) {
      if (!running) return *err = "data byte without a status", false;
      st = running;
    } else {
      ++c.i;
    }
    e.status = st;
    if (st == 0xFF || st == 0xF0 || st == 0xF7) {
      // Meta and exclusive events cancel running status; a data byte straight after one is a
      // fault.
      running = 0;
      if (st == 0xFF) {
        if (!c.has(1)) return *err = "meta event without a type", false;
        e.meta = c.p[c.i++];
      }
      long long len;
      if (!number(c, &len, err)) return false;
      if (!c.has(static_cast<std::size_t>(len))) return *err = "event runs past its chunk", false;
      e.data.assign(c.p + c.i, c.p + c.i + len);
      c.i += static_cast<std::size_t>(len);
      // meta stays -1 for F0 and F7, so only a real meta event can end the track.
      if (e.meta == 0x2F) {
        if (len != 0) return *err = "end of track with data", false;
        ended = true;
      }
    } else if (st >= 0xF1) {
      return *err = "system message in a track", false;
    } else {
      running = st;
      // Program change (Cn) and channel pressure (Dn) carry one data byte, the other channel
      // messages two.
      int k = (st & 0xF0) == 0xC0 || (st & 0xF0) == 0xD0 ? 1 : 2;
      if (!c.has(static_cast<std::size_t>(k))) return *err = "message runs past its chunk", false;
      for (int j = 0; j < k; ++j)
        if (c.p[c.i + j] & 0x80) return *err = "status byte inside a message", false;
      c.i += static_cast<std::size_t>(k);
    }
    e.bytes.assign(c.p + start, c.p + c.i);
    ch->events.push_back(std::move(e));
  }
  if (!ended) return *err = "chunk without an end of track", false;
  return true;
}

}  // namespace

bool parse_smf(const std::string &bytes, smf_file *out, std::string *error) {
  // Stands in when the caller passes a null error, so the parsers can write to *err unchecked.
  std::string scratch;
  std::string *err = error ? error : &scratch;
  *out = smf_file{};
  auto *p = reinterpret_cast<const std::uint8_t *>(bytes.data());
  std::size_t n = bytes.size();
  // The size test comes first, which keeps the fixed header reads inside the buffer.
  if (n < 14 || bytes.compare(0, 4, "MThd") != 0 || be(p + 4, 4) != 6)
    return *err = "bad header chunk", false;
  out->format = static_cast<int>(be(p + 8, 2));
  out->ntracks = static_cast<int>(be(p + 10, 2));
  out->division = static_cast<int>(be(p + 12, 2));
  std::size_t i = 14;
  while (i < n) {
    if (n - i < 8) return *err = "bytes after the last chunk", false;
    if (bytes.compare(i, 4, "MTrk") != 0) return *err = "chunk is not MTrk", false;
    std::size_t len = be(p + i + 4, 4);
    // The 8 is subtracted from what is left rather than added to len; the check above makes sure
    // it fits.
    if (n - i - 8 < len) return *err = "chunk runs past the file", false;
    smf_chunk ch;
    ch.raw.assign(p + i + 8, p + i + 8 + len);
    if (!parse_chunk(p + i + 8, len, &ch, err)) {
      *err = "track " + std::to_string(out->tracks.size()) + ": " + *err;
      return false;
    }
    out->tracks.push_back(std::move(ch));
    i += 8 + len;
  }
  if (static_cast<int>(out->tracks.size()) != out->ntracks)
    return *err = "track count differs from the chunks", false;
  return true;
}

std::string hex(const std::vector<std::uint8_t> &v) {
  std::string s;
  char b[4];
  for (std::uint8_t c : v) {
    std::snprintf(b, sizeof b, "%02X", c);
    if (!s.empty()) s += ' ';
    s += b;
  }
  return s;
}

std::string hex(const std::string &v) { return hex(std::vector<std::uint8_t>(v.begin(), v.end())); }

// A character that is not a hex digit is skipped even between the two digits of a byte, so "9 0"
// gives 0x90. A last digit without a partner is dropped.
std::string unhex(const std::string &text) {
  std::string out;
  int hi = -1;
  for (char ch : text) {
    int d;
    if (ch >= '0' && ch <= '9') d = ch - '0';
    else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
    else continue;
    if (hi < 0) {
      hi = d;
    } else {
      out += static_cast<char>(hi << 4 | d);
      hi = -1;
    }
  }
  return out;
}

}  // namespace quil::test
