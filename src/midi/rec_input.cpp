/*
 * Assembles received bytes into MIDI messages, edits or rejects them by the filter table, and
 * appends timed messages to a capture buffer. The parser and the stream each keep their state in a
 * struct of the caller's, which must be reset or begun before use; the filter functions keep none
 * and read the shared table rfilt on each call. The stream tracks sounding notes so that it can
 * hold back enough space to close them. Ending it therefore needs no check for room.
 */
#include "midi/rec_input.h"

#include <cstring>

#include "core/config_tables.h"
#include "core/record_filter.h"

namespace quil {

namespace {

int data_bytes(int status) {
  int kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Data bytes of the system-common messages F1-F6.
int common_bytes(int status) {
  switch (status) {
    case 0xF1: case 0xF3: return 1;
    case 0xF2: return 2;
    default: return 0;
  }
}

// A filter row takes four bytes of rfilt: the first is its switch, the second its value.
bool on(int row) { return rfilt[4 * row] != 0; }

int filter_value(int row) { return rfilt[4 * row + 1]; }

// The filter row of a controller number.
int control_row(int c) {
  switch (c) {
    case 64: return FILTER_HOLD;
    case 1: return FILTER_MODULATION;
    case 7: return FILTER_VOLUME;
    case 11: return FILTER_EXPRESSION;
    case 123: return FILTER_ALL_OFF;
    default: return FILTER_CONTROL;
  }
}

// Bytes of a variable-length number, and the number written at p.
int number_size(u32 v) {
  int n = 1;
  while (v >= 0x80 && n < 4) v >>= 7, ++n;
  return n;
}

// Seven bits go into each byte, high group first, with the top bit set on all but the last: 200
// becomes 81 48. Values above DELTA_MAX would lose their high bits.
int put_number(u8 *p, u32 v) {
  int n = number_size(v);
  for (int i = n - 1; i >= 0; --i) {
    p[n - 1 - i] = static_cast<u8>(((v >> (7 * i)) & 0x7F) | (i ? 0x80 : 0));
  }
  return n;
}

constexpr u32 DELTA_MAX = 0x0FFFFFFF;  // the largest four bytes hold

// Bytes kept for the end of the stream while `held` notes sound: a
// note-off for each and the end of track, each with a delta of up to four
// bytes.
int tail(int held) { return 7 * (held + 1); }

bool note_on(const u8 *m, int len) { return len == 3 && (m[0] & 0xF0) == 0x90 && m[2] > 0; }
bool note_off(const u8 *m, int len) {
  return len == 3 && ((m[0] & 0xF0) == 0x80 || ((m[0] & 0xF0) == 0x90 && m[2] == 0));
}

// Does not check for room: rec_stream_put tests it beforehand, and rec_stream_end uses the space
// that tail() held back.
void write(rec_stream *s, long long t, const u8 *m, int len) {
  if (t < s->last) t = s->last;
  long long d = t - s->last;
  u8 *p = s->buf + s->len;
  p += put_number(p, d > DELTA_MAX ? DELTA_MAX : static_cast<u32>(d));
  if (m[0] == 0xF0) {
    *p++ = 0xF0;
    // The length counts what follows the F0, the closing F7 included.
    p += put_number(p, static_cast<u32>(len - 1));
    std::memcpy(p, m + 1, static_cast<std::size_t>(len - 1));
    p += len - 1;
  } else {
    std::memcpy(p, m, static_cast<std::size_t>(len));
    p += len;
  }
  s->len = static_cast<int>(p - s->buf);
  s->last = t;
}

}  // namespace

void rec_parser_reset(rec_parser *p) {
  p->running = 0;
  p->have = 0;
  p->common = 0;
  p->exc = false;
  p->exc_over = false;
  p->exc_len = 0;
}

int rec_parse(rec_parser *p, int byte, const u8 **msg, int *len) {
  // Real-time bytes leave before any state is touched, so one may fall inside a channel message or
  // an exclusive without disturbing it.
  if (byte < 0 || byte > 0xFF || byte >= 0xF8) return REC_NONE;
  if (byte >= 0x80) {
    bool closes = p->exc && byte == 0xF7;
    bool whole = closes && !p->exc_over;
    // Collecting stops at REC_EXC_MAX bytes, so the last slot of buf is still free here.
    if (whole) p->buf[p->exc_len++] = 0xF7;
    // Whatever was unfinished ends here.
    p->exc = false;
    p->have = 0;
    p->common = 0;
    if (whole) {
      p->running = 0;
      *msg = p->buf;
      *len = p->exc_len;
      return REC_EXCLUSIVE;
    }
    if (byte < 0xF0) {
      p->running = byte;
      return REC_NONE;
    }
    p->running = 0;
    if (byte == 0xF0) {
      p->exc = true;
      p->exc_over = false;
      p->buf[0] = 0xF0;
      p->exc_len = 1;
    } else {
      p->common = common_bytes(byte);
    }
    return REC_NONE;
  }
  if (p->exc) {
    if (p->exc_len < REC_EXC_MAX) p->buf[p->exc_len++] = static_cast<u8>(byte);  // room for the F7
    else p->exc_over = true;
    return REC_NONE;
  }
  if (p->common > 0) {
    --p->common;
    return REC_NONE;
  }
  if (!p->running) return REC_NONE;  // a data byte without a status
  p->msg[0] = static_cast<u8>(p->running);
  p->msg[1 + p->have++] = static_cast<u8>(byte);
  if (p->have < data_bytes(p->running)) return REC_NONE;
  *msg = p->msg;
  *len = 1 + p->have;
  // Only the data count is cleared. The status stays, so 90 3C 40 3E 40 yields two note-ons.
  p->have = 0;
  return REC_CHANNEL;
}

bool filt_change(u8 *m, int len) {
  if (len < 2) return false;
  int kind = m[0] & 0xF0;
  if (on(FILTER_SHIFT) && (kind == 0x80 || kind == 0x90 || kind == 0xA0)) {
    // The stored shift is centred on 128: a value of 140 raises key 60 to 72, while key 120 would
    // become 132 and the message is refused.
    int n = m[1] + filter_value(FILTER_SHIFT) - 128;
    if (n < 0 || n > 127) return false;
    m[1] = static_cast<u8>(n);
  }
  if (on(FILTER_VELOCITY) && kind == 0x90 && len == 3 && m[2] > 0) {
    int v = filter_value(FILTER_VELOCITY);
    m[2] = static_cast<u8>(v < 1 ? 1 : v > 127 ? 127 : v);
  }
  if (kind == 0xB0) {
    // The first matching pair wins and ends the search, so a result is not mapped again: the pairs
    // 7 to 11 and 11 to 7 swap the two controllers.
    for (int k = 0; k < FILTER_ROWS; ++k) {
      int from = rfilt[FILTER_PAIRS + 4 * k], to = rfilt[FILTER_PAIRS + 4 * k + 1];
      if (from > 127 || to > 127 || from == to || m[1] != from) continue;
      m[1] = static_cast<u8>(to);
      break;
    }
  }
  return true;
}

bool filt_drops(int status, int d1) {
  if (status == 0xF0 || status == 0xF7) return on(FILTER_EXCLUSIVE);
  switch (status & 0xF0) {
    case 0x80:
    case 0x90:
      // The second byte of the row is the highest key kept, the third the lowest. Note-offs take
      // the same test as note-ons, so both ends of a note are treated alike.
      return on(FILTER_KEYS) && (d1 > rfilt[4 * FILTER_KEYS + 1] || d1 < rfilt[4 * FILTER_KEYS + 2]);
    case 0xA0: return on(FILTER_POLY_PRESS);
    case 0xB0: return on(control_row(d1));
    case 0xC0: return on(FILTER_PROGRAM);
    case 0xD0: return on(FILTER_CH_PRESS);
    case 0xE0: return on(FILTER_BEND);
    default: return false;
  }
}

void rec_stream_begin(rec_stream *s, u8 *buf, int cap) {
  s->buf = buf;
  s->cap = cap;
  s->len = 0;
  s->last = 0;
  s->held = 0;
  std::memset(s->sounding, 0, sizeof s->sounding);
  s->full = cap < REC_ROOM + tail(0);
}

bool rec_stream_put(rec_stream *s, long long t, const u8 *m, int len) {
  if (s->full || len < 1) return false;
  // Worst case: four bytes of delta, the message, and four more for the length of an exclusive.
  int size = 4 + len + (m[0] == 0xF0 ? 4 : 0);
  int ch = m[0] & 15, key = len > 1 ? m[1] & 0x7F : 0;
  // A repeated note-on for a sounding key is written but not counted again, since one note-off
  // clears the key.
  bool starts = note_on(m, len) && !s->sounding[ch][key];
  bool ends = note_off(m, len) && s->sounding[ch][key];
  // A new note must also leave room for its own note-off. With nothing held, a note-on needs 7
  // bytes plus a tail of 14, so 21 must be free.
  if (s->len + size + tail(s->held + (starts ? 1 : 0)) > s->cap) {
    s->full = true;
    return false;
  }
  write(s, t, m, len);
  if (starts) s->sounding[ch][key] = 1, ++s->held;
  if (ends) s->sounding[ch][key] = 0, --s->held;
  // Sets full early, while this message is still kept; later puts are refused.
  if (s->cap - s->len - tail(s->held) < REC_ROOM) s->full = true;
  return true;
}

void rec_stream_end(rec_stream *s, long long t, long long end) {
  for (int ch = 0; ch < 16; ++ch)
    for (int key = 0; key < 128; ++key) {
      if (!s->sounding[ch][key]) continue;
      const u8 off[3] = {static_cast<u8>(0x80 | ch), static_cast<u8>(key), 0};
      // The first note-off carries the time since the last message; the others follow with a delta
      // of 0.
      write(s, t, off, 3);
      s->sounding[ch][key] = 0;
    }
  s->held = 0;
  static const u8 eot[3] = {0xFF, 0x2F, 0x00};
  write(s, end > t ? end : t, eot, 3);
}

}  // namespace quil
