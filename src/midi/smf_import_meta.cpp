// Meta events: texts to the title, track memos and comments; tempo, time
// signature, channel prefix and port.
#include <cstring>

#include "core/text_util.h"
#include "midi/smf_import_state.h"

namespace quil::smfin {

namespace {

// A comment: 20 characters per 0xF6 event and its nine continuation events.
void comment(const u8 *text, int n) {
  for (int at = 0; at < n; at += 20) {
    u8 group[20];
    for (int i = 0; i < 20; ++i) {
      u8 c = at + i < n ? text[at + i] : ' ';
      group[i] = c == '\r' || c == 0x1B ? ' ' : c;
    }
    entry(0xF6, 0, group[0], group[1]);
    for (int i = 2; i < 20; i += 2) entry(0xF7, 0, group[i], group[i + 1]);
  }
}

// Copies a text into a space-filled field; a cut that would leave the first
// byte of a two-byte character drops that byte too.
void field(u8 *to, int size, const u8 *text, int n) {
  std::memset(to, ' ', size);
  int k = n < size ? n : size;
  if (n > size && k > 0 && (sjis_lead(text[k - 1]) || text[k - 1] == 0xE0)) --k;
  std::memcpy(to, text, k);
}

// The first text or name of a track within its first measure: the song
// title on the first track, the track memo on the others.
void first_text(const u8 *text, int n) {
  if (trackidx == 0) {
    field(title, sizeof title, text, n);
    return;
  }
  field(tmemo, sizeof tmemo, text, n);
  if (!std::memcmp(tmemo, "PartA", 5)) chport = 0;
  else if (!std::memcmp(tmemo, "PartB", 5)) chport = 16;
}

void text_event(const smf_event &ev) {
  bool first = !memoflag;
  memoflag = true;
  if (first && barno == 0) {
    first_text(ev.data, ev.len);
    if (step != 0) comment(ev.data, ev.len);
  } else if (ev.type == 0x01 || first) {
    comment(ev.data, ev.len);
  }
}

int clamp_byte(i64 v) { return v < 1 ? 1 : v > 255 ? 255 : static_cast<int>(v); }

void tempo(const smf_event &ev) {
  if (ev.len < 3) return;
  i64 usec = (ev.data[0] << 16) | (ev.data[1] << 8) | ev.data[2];
  if (usec == 0) return;  // no tempo can be derived
  i64 bpm = 60000000 / usec;
  if (!tempoflag && trackidx == 0) {
    song_tempo = clamp_byte(bpm);
    tempoflag = true;
  }
  entry(0xE7, 0, clamp_byte(bpm * 64 / song_tempo), 0);
}

void time_signature(const smf_event &ev) {
  if (ev.len < 2) return;
  int num = ev.data[0], shift = ev.data[1];
  if (shift > 30) return;
  i64 denom = i64{1} << shift;
  i64 length = num * 4 * i64{rcp_base} / denom;
  if (length < 1) return;  // no measure can be that short
  if (!beatflag) {
    song_beat1 = num;
    song_beat2 = denom <= 255 ? static_cast<int>(denom) : 0;
    beatflag = true;
  }
  set_barlen(length);
  if (trackidx == 0 && barno < BAR_TABLE) barlenb[barno] = static_cast<int>(length);
}

}  // namespace

void meta_event(const smf_event &ev) {
  if (ev.type == 0x21) {  // port: also read by the later passes of a format 0 file
    if (ev.len >= 1) chport = ev.data[0] == 1 ? 16 : 0;
    return;
  }
  if (!first_pass) return;
  switch (ev.type) {
    case 0x01:
    case 0x03: text_event(ev); break;
    case 0x02:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07: comment(ev.data, ev.len); break;
    case 0x20:
      if (ev.len >= 1 && ev.data[0] < 16) {
        int ch = chport + ev.data[0];
        entry(0xE6, 0, ch + 1, 0);
        if (midi_ch < 0) head_ch = ch;
        midi_ch = ch;
      }
      break;
    case 0x51: tempo(ev); break;
    case 0x58: time_signature(ev); break;
    default: break;
  }
}

}  // namespace quil::smfin
