// Reading one event of a track chunk, every read bounded by the chunk.
#include "midi/smf_import_state.h"

namespace quil::smfin {

namespace {

// A variable-length number. Returns false when the chunk ends inside it.
// More than four bytes: *over is set (the value is then meaningless).
bool read_number(const u8 *p, int end, int *pos, i64 *value, bool *over) {
  i64 v = 0;
  int n = 0;
  *over = false;
  for (;;) {
    if (*pos >= end) return false;
    u8 c = p[(*pos)++];
    if (++n > 4) *over = true;
    else v = (v << 7) | (c & 0x7F);
    if (!(c & 0x80)) break;
  }
  *value = v;
  return true;
}

// Data bytes of a channel message by status.
int data_count(int status) {
  int hi = status & 0xF0;
  return hi == 0xC0 || hi == 0xD0 ? 1 : 2;
}

}  // namespace

read_result read_event_any(const u8 *p, int end, int *pos, int *running, smf_event *ev) {
  if (*pos >= end) return EV_END;
  bool over;
  if (!read_number(p, end, pos, &ev->delta, &over)) return EV_SHORT;
  ev->long_delta = over;
  if (over) ev->delta = 0;
  if (*pos >= end) return EV_SHORT;
  int c = p[*pos];
  ev->data = nullptr;
  ev->len = 0;
  ev->type = 0;
  if (c < 0x80) {
    // Running status: the byte is the message's first data byte.
    if (!*running) {
      ev->status = c;
      return EV_NO_RUNNING;
    }
    ev->status = *running;
  } else {
    ++*pos;
    ev->status = c;
  }
  int s = ev->status;
  if (s < 0xF0) {
    *running = s;
    int n = data_count(s);
    u8 d[2] = {0, 0};
    for (int i = 0; i < n; ++i) {
      if (*pos >= end) return EV_SHORT;
      d[i] = p[(*pos)++];
      if (d[i] >= 0x80) {
        ev->status = d[i];
        return EV_DATA;
      }
    }
    ev->d1 = d[0];
    ev->d2 = d[1];
    return EV_OK;
  }
  if (s == 0xFF) {
    if (*pos >= end) return EV_SHORT;
    ev->type = p[(*pos)++];
  } else if (s != 0xF0 && s != 0xF7) {
    return EV_STATUS;
  }
  i64 n;
  if (!read_number(p, end, pos, &n, &over)) return EV_SHORT;
  if (over || n > end - *pos) return EV_SHORT;
  ev->data = p + *pos;
  ev->len = static_cast<int>(n);
  *pos += static_cast<int>(n);
  return EV_OK;
}

}  // namespace quil::smfin
