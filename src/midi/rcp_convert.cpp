#include "midi/rcp_convert.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "midi/rcp_read.h"

namespace quil {

namespace {

constexpr char RCP_SIGNATURE[] = "RED-IZ98V2.0(C)RERU DI ROVAR";

// A track that the image does not hold: off, without events.
void set_missing(rcp_track_state &tr) {
  tr.on = 0;
  tr.size = 0;
  tr.end = 0;
  rcp_finish(tr);
}

int read_key_shift(u8 b) {
  if (b & 0x80) return RCP_NO_SHIFT;
  return b >= 0x40 ? b - 128 : b;
}

// Reads the track header at top; returns the stated length.
int read_track(rcp_conv_state *s, rcp_track_state &tr, int top) {
  const u8 *h = s->image + top;
  tr.top = top;
  tr.size = (h[0] & 0xFC) | (h[1] << 8) | ((h[0] & 3) << 16);
  long long end = static_cast<long long>(top) + tr.size;
  if (end > s->size) end = s->size;
  int first = top + RCP_TRACK_HEAD;
  tr.end = end <= first ? first : first + static_cast<int>((end - first) / 4 * 4);
  if (h[4] == 0xFF) {
    tr.on = 0;
    tr.channel = 0;
    tr.port = 0;
  } else {
    tr.on = 1;
    tr.channel = h[4] & 0x0F;
    tr.port = s->own_format ? h[4] >> 4 : (h[4] < 0x10 ? 0 : 1);
  }
  tr.hport = tr.port;
  tr.slot = rcp_slot(tr.port, tr.channel);
  tr.key_shift = read_key_shift(h[5]);
  tr.step_shift = static_cast<s8>(h[6]);
  tr.mode = h[7];
  if (tr.mode == 1) tr.on = 0;
  std::memcpy(tr.comment, h + 8, 36);
  tr.pos = first;
  return tr.size;
}

constexpr rcp_code_table code_table() {
  rcp_code_table c{};
  for (int i = 0; i < 0x80; ++i) c.kind[i] = RK_NOTE;
  // Module parameter events of the DX/TX/FB-01/MKS families and the key
  // scan: nothing is sent, the step counts.
  for (int i = 0xC0; i <= 0xCF; ++i) c.kind[i] = RK_QUIET;
  c.kind[0xC4] = RK_END;
  c.kind[0xDC] = c.kind[0xE5] = RK_QUIET;
  for (int i = 0x90; i <= 0x99; ++i) c.kind[i] = RK_HANDLER;
  for (int i : {0xD0, 0xD1, 0xD2, 0xD3, 0xDD, 0xDE, 0xDF, 0xE2, 0xE6, 0xE7, 0xF5, 0xF6, 0xF8, 0xF9, 0xFC})
    c.kind[i] = RK_HANDLER;
  c.kind[0xEA] = c.kind[0xEC] = RK_CHANNEL2;
  c.kind[0xEB] = c.kind[0xED] = c.kind[0xEE] = RK_CHANNEL3;
  c.status[0xEA] = 0xD0;  // channel aftertouch
  c.status[0xEB] = 0xB0;  // controller
  c.status[0xEC] = 0xC0;  // program
  c.status[0xED] = 0xA0;  // polyphonic aftertouch
  c.status[0xEE] = 0xE0;  // pitch bend
  c.kind[0xF7] = RK_CONTINUED;
  c.kind[0xFD] = RK_MEASURE_END;
  return c;
}

}  // namespace

const rcp_code_table rcp_codes = code_table();

void rcptomid_free(rcp_conv_state *s) {
  std::free(s->work);
  s->work = nullptr;
  s->work_tables = 0;
  smf_free(s->smf);
  smf_free(s->conductor);
  std::free(s->tempos);
  s->tempos = nullptr;
  s->ntempo = s->tempo_cap = 0;
}

int rcptomid_init_track_buffer(rcp_conv_state *s) {
  // Work tables of the same count are used again.
  rcp_track_work *work = s->work;
  int have = s->work_tables;
  s->work = nullptr;
  rcptomid_free(s);
  const u8 *image = s->image;
  int size = s->size;
  int smf_ports = s->smf_ports;
  int serial = s->serial;
  long long max_events = s->max_events;
  // Everything but the event buffer, which is written before it is read.
  std::memset(static_cast<void *>(s), 0, offsetof(rcp_conv_state, ev));
  s->image = image;
  s->size = size;
  s->smf_ports = smf_ports;
  s->serial = serial;
  s->max_events = max_events;
  s->ydev = s->rdev = 0x10;
  s->ymodel = s->rmodel = 0x16;
  s->budget = max_events > 0 ? max_events : RCP_EVENT_BUDGET;
  // Only the sounding marks start cleared: the pending list and the repeat
  // stack are written before they are read, so most of a table is never
  // touched (and costs no page) unless a track needs it.
  int tables = serial ? 1 : RCP_TRACKS;
  if (work && have != tables) {
    std::free(work);
    work = nullptr;
  }
  if (!work) work = static_cast<rcp_track_work *>(std::malloc(static_cast<std::size_t>(tables) * sizeof(rcp_track_work)));
  s->work = work;
  s->work_tables = work ? tables : 0;
  if (!work) {
    s->nomem = 1;
    return 1;
  }
  for (int i = 0; i < tables; ++i) std::memset(s->work[i].sounding, 0, sizeof s->work[i].sounding);
  for (int t = 0; t < RCP_TRACKS; ++t) {
    rcp_track_state &tr = s->trk[t];
    tr.step = 1;
    tr.now = -1;
    tr.ybase_hi = tr.rbase_hi = -1;
    tr.work = s->work + (serial ? 0 : t);
  }
  return 0;
}

int rcptomid_read_rcp_header(rcp_conv_state *s) {
  const u8 *im = s->image;
  if (!im || s->size < RCP_HEAD_SIZE) return -1;
  if (std::memcmp(im, RCP_SIGNATURE, 28) == 0) {
    s->own_format = 0;
  } else if (std::memcmp(im, "QUILDATA", 8) == 0 &&
             std::memcmp(im + 12, "DedicatedToKORVU", 16) == 0) {
    s->own_format = 1;
  } else {
    return -1;
  }
  std::memcpy(s->title, im + 0x20, 64);
  s->title[64] = 0;
  // The high byte of the time base counts only in headers that state their
  // track count, as the song loader reads it.
  s->tbase = im[0x1C0] + (im[0x1E6] ? im[0x1E7] << 8 : 0);
  s->tempo = im[0x1C1];
  if (s->tbase == 0 || s->tbase > 480 || s->tempo == 0) return 1;
  s->beat1 = im[0x1C2];
  s->beat2 = im[0x1C3];
  s->key = im[0x1C4];
  s->bias = im[0x1C5];
  s->ntracks = im[0x1E6] ? im[0x1E6] : 18;
  if (s->ntracks > RCP_TRACKS) s->ntracks = RCP_TRACKS;

  u32 usec = 60000000u / static_cast<u32>(s->tempo);
  if (usec > 0xFFFFFF) usec = 0xFFFFFF;
  s->tempos = static_cast<rcp_tempo *>(std::malloc(64 * sizeof(rcp_tempo)));
  if (!s->tempos) {
    s->nomem = 1;
    return -1;
  }
  s->tempo_cap = 64;
  s->tempos[0] = {0, usec};
  s->ntempo = 1;

  for (int i = 0; i < 8; ++i) std::memcpy(s->user_exc[i], im + 0x406 + 48 * i + 24, 24);

  long long top = RCP_HEAD_SIZE;
  int least = 0;
  for (int t = 0; t < RCP_TRACKS; ++t) {
    rcp_track_state &tr = s->trk[t];
    if (t >= s->ntracks || top + RCP_TRACK_HEAD > s->size) {
      set_missing(tr);
      continue;
    }
    top += read_track(s, tr, static_cast<int>(top));
    if (tr.step_shift < least) least = tr.step_shift;
  }
  // The earliest-shifted track starts at step 1, the others later by the
  // difference of their shifts.
  for (auto &tr : s->trk)
    if (!tr.finished) tr.step = 1 - least + tr.step_shift;
  s->accepted = 1;
  return 0;
}

int rcptomid_set_new_event(rcp_conv_state *s, int t) { return rcp_read_event(s, t); }

void rcp_key_signature(int key, u8 *sf, u8 *mi) {
  int low = key & 0x0F;
  *sf = static_cast<u8>(low <= 7 ? low : -(low - 8));
  *mi = key > 15 ? 1 : 0;
}

}  // namespace quil
