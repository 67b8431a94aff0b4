// Meta events: texts to the title, track memos and comments; tempo, time
// signature, channel prefix and port.
#include <cstring>

#include "core/text_util.h"
#include "midi/smf_import_state.h"

namespace quil::smfin {

namespace {

// A comment: 20 characters per 0xF6 event and its nine continuation events.
void comment(import_state *s, const u8 *text, int n) {
  for (int at = 0; at < n; at += 20) {
    u8 group[20];
    for (int i = 0; i < 20; ++i) {
      u8 c = at + i < n ? text[at + i] : ' ';
      group[i] = c == '\r' || c == 0x1B ? ' ' : c;
    }
    entry(s, 0xF6, 0, group[0], group[1]);
    for (int i = 2; i < 20; i += 2) entry(s, 0xF7, 0, group[i], group[i + 1]);
  }
}

// Copies a text into a space-filled field; a cut that would leave the first
// byte of a two-byte character drops that byte too.
void field(u8 *to, int size, const u8 *text, int n) {
  std::memset(to, ' ', size);
  int k = n < size ? n : size;
  if (n > size && k > 0 && sjis_lead_outside(text[k - 1])) --k;
  std::memcpy(to, text, k);
}

// The first text or name of a track within its first measure: the song
// title on the first track, the track memo on the others.
void first_text(import_state *s, const u8 *text, int n) {
  if (s->trackidx == 0) {
    field(s->title, sizeof s->title, text, n);
    return;
  }
  field(s->tmemo, sizeof s->tmemo, text, n);
  if (!std::memcmp(s->tmemo, "PartA", 5)) s->chport = 0;
  else if (!std::memcmp(s->tmemo, "PartB", 5)) s->chport = 16;
}

void text_event(import_state *s, const smf_event &ev) {
  bool first = !s->memoflag;
  s->memoflag = true;
  if (first && s->barno == 0) {
    first_text(s, ev.data, ev.len);
    if (s->step != 0) comment(s, ev.data, ev.len);
  } else if (ev.type == 0x01 || first) {
    comment(s, ev.data, ev.len);
  }
}

int clamp_byte(i64 v) { return v < 1 ? 1 : v > 255 ? 255 : static_cast<int>(v); }

void tempo(import_state *s, const smf_event &ev) {
  if (ev.len < 3) return;
  i64 usec = (ev.data[0] << 16) | (ev.data[1] << 8) | ev.data[2];
  if (usec == 0) return;  // no tempo can be derived
  i64 bpm = 60000000 / usec;
  if (!s->tempoflag && s->trackidx == 0) {
    s->song_tempo = clamp_byte(bpm);
    s->tempoflag = true;
  }
  entry(s, 0xE7, 0, clamp_byte(bpm * 64 / s->song_tempo), 0);
}

void time_signature(import_state *s, const smf_event &ev) {
  if (ev.len < 2) return;
  int num = ev.data[0], shift = ev.data[1];
  if (shift > 30) return;
  i64 denom = i64{1} << shift;
  i64 length = num * 4 * i64{s->rcp_base} / denom;
  if (length < 1) return;  // no measure can be that short
  if (!s->beatflag) {
    s->song_beat1 = num;
    s->song_beat2 = denom <= 255 ? static_cast<int>(denom) : 0;
    s->beatflag = true;
  }
  set_barlen(s, length);
  if (s->trackidx == 0 && s->barno < BAR_TABLE) s->barlenb[s->barno] = static_cast<int>(length);
}

}  // namespace

void meta_event(import_state *s, const smf_event &ev) {
  if (ev.type == 0x21) {  // port: also read by the later passes of a format 0 file
    if (ev.len >= 1) s->chport = ev.data[0] == 1 ? 16 : 0;
    return;
  }
  if (!s->first_pass) return;
  switch (ev.type) {
    case 0x01:
    case 0x03: text_event(s, ev); break;
    case 0x02:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07: comment(s, ev.data, ev.len); break;
    case 0x20:
      if (ev.len >= 1 && ev.data[0] < 16) {
        int ch = s->chport + ev.data[0];
        entry(s, 0xE6, 0, ch + 1, 0);
        if (s->midi_ch < 0) s->head_ch = ch;
        s->midi_ch = ch;
      }
      break;
    case 0x51: tempo(s, ev); break;
    case 0x58: time_signature(s, ev); break;
    default: break;
  }
}

}  // namespace quil::smfin
