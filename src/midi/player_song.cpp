// Song time of the built-in player: every track of the converter advances
// together, the next item is the earliest due note-off or track event, and
// tempo changes fold into a running tempo map. Each track's next note-off
// and next event are kept as song steps and change only when the track
// takes an item, so a track's clock is brought up to song time only then.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "midi/player.h"
#include "midi/rcp_read.h"

namespace quil {

namespace {

enum { ITEM_NONE = 0, ITEM_OFF = 1, ITEM_EVENT = 2 };

struct player_song {
  rcp_conv_state conv;
  u8 *image;  // the player's own copy of the song
  int cap;
  long long now;   // song time in steps, -1 before the first call
  long long to_next;  // steps from now to the chosen item
  int kind;           // ITEM_*
  int track, note, slot;
  const u8 *out;  // the item's bytes: the converter's event buffer
  int out_len;
  int out_port;
  int item_track;  // the track item just taken, -1 when a note-off or none
  int item_pos;    // the image position of its event
  double tempo;        // microseconds per quarter note
  long long tempo_step;  // step of the last tempo change
  double tempo_time;     // its time in microseconds
  long long off_at[RCP_TRACKS];  // song step of the track's next note-off, or NEVER
  int off_note[RCP_TRACKS], off_slot[RCP_TRACKS];
  long long event_at[RCP_TRACKS];  // song step of its next event, or NEVER
};

constexpr long long NEVER = 0x7FFFFFFFFFFFFFFFLL;

// Large (the converter keeps a note wheel per track), so never on a stack;
// allocated once and kept.
player_song *song_state() {
  static player_song *p = static_cast<player_song *>(std::calloc(1, sizeof(player_song)));
  return p;
}

// Notes when track t's next note-off and next event fall, after it took an
// item at song time now.
void schedule(player_song *p, int t) {
  rcp_track_state &tr = p->conv.trk[t];
  int k = 0, sl = 0;
  int f = rcp_next_off(tr, &k, &sl);
  p->off_at[t] = f < 0 ? NEVER : p->now + f;
  p->off_note[t] = k;
  p->off_slot[t] = sl;
  p->event_at[t] = tr.finished ? NEVER : p->now + tr.step;
}

// Chooses the item with the least remaining time. At equal times every
// track's note-offs come before any track's event; among note-offs the lower
// track, then the lower note; among events the lower track.
void look_ahead(player_song *p) {
  long long off = NEVER, event = NEVER;
  int off_track = -1, event_track = -1;
  for (int t = 0; t < RCP_TRACKS; ++t) {
    if (p->off_at[t] < off) off = p->off_at[t], off_track = t;
    if (p->event_at[t] < event) event = p->event_at[t], event_track = t;
  }
  if (off_track < 0 && event_track < 0) {
    p->kind = ITEM_NONE;
    return;
  }
  long long best;
  if (off_track >= 0 && off <= event) {
    p->kind = ITEM_OFF;
    p->track = off_track;
    p->note = p->off_note[off_track];
    p->slot = p->off_slot[off_track];
    best = off;
  } else {
    p->kind = ITEM_EVENT;
    p->track = event_track;
    best = event;
  }
  if (best < p->now) {
    std::printf("Something wrong: min_step = %d\n", static_cast<int>(best - p->now));
    best = p->now;
  }
  p->to_next = best - p->now;
}

}  // namespace

int rcpplayer_init(const u8 *image, int size) {
  player_song *p = song_state();
  if (!p) return -1;
  rcp_conv_state *s = &p->conv;
  u8 *keep = p->image;
  int cap = p->cap;
  // The converter's work tables are kept for the next song too.
  rcp_track_work *work = s->work;
  int tables = s->work_tables;
  s->work = nullptr;
  rcptomid_free(s);
  std::memset(static_cast<void *>(p), 0, sizeof *p);
  p->image = keep;
  p->cap = cap;
  s->work = work;
  s->work_tables = tables;
  if (!image || size <= 0) size = 0;
  if (size > p->cap) {
    // The data buffer's size covers every song the core lays out, so this
    // grows once at most in practice.
    int want = size < (1 << 19) ? (1 << 19) : size;
    u8 *n = static_cast<u8 *>(std::realloc(p->image, static_cast<std::size_t>(want)));
    if (!n) return -1;
    p->image = n;
    p->cap = want;
  }
  if (size) std::memcpy(p->image, image, static_cast<std::size_t>(size));
  s->image = p->image;
  s->size = size;
  s->smf_ports = 0;  // note-offs go on their own port, not wrapped in metas
  s->max_events = 0;
  p->kind = ITEM_NONE;
  if (rcptomid_init_track_buffer(s) != 0) return -1;
  int r = rcptomid_read_rcp_header(s);
  if (r != 0) return r;
  p->tempo = 60000000.0 / s->tempo;
  p->now = -1;
  for (int t = 0; t < RCP_TRACKS; ++t) {
    p->off_at[t] = NEVER;
    p->event_at[t] = s->trk[t].finished ? NEVER : p->now + s->trk[t].step;
  }
  // A first look only: time becomes 0 and the earliest item is chosen.
  p->kind = ITEM_EVENT;
  p->track = -1;  // nothing to produce on the first call
  p->to_next = 1;
  rcpplayer_next_midi_event(nullptr, nullptr, nullptr, nullptr);
  return 0;
}

int rcpplayer_next_midi_event(long long *step, const u8 **bytes, int *length, int *port) {
  player_song *p = song_state();
  // The last item is handed out too; the call after it reports the end.
  if (!p || p->kind == ITEM_NONE) return 0;
  rcp_conv_state *s = &p->conv;
  p->now += p->to_next;
  p->out = s->ev;
  p->out_len = 0;
  p->out_port = 0;
  p->item_track = -1;
  p->item_pos = -1;
  if (p->track >= 0) {
    int t = p->track;
    rcp_track_state &tr = s->trk[t];
    // The track's clock and remaining step, brought up to song time.
    tr.now = p->now;
    if (!tr.finished) tr.step = static_cast<int>(p->event_at[t] - p->now);
    if (p->kind == ITEM_OFF) {
      rcp_note_off(s, t, p->note, p->slot);
    } else {
      p->item_track = t;
      p->item_pos = tr.pos;
      rcp_read_event(s, t);
    }
    schedule(p, t);
    // The bytes stay in the event buffer until the next call reads an item.
    if (rcp_event_tempo(s) || rcp_event_wanted(s, t)) {
      p->out = s->ev;
      p->out_len = s->ev_len;
    }
    p->out_port = s->ev_port;
    s->ev_len = 0;
  }
  look_ahead(p);
  if (p->out_len == 6 && p->out[0] == 0xFF && p->out[1] == 0x51 && p->out[2] == 0x03) {
    p->tempo_time += static_cast<double>(p->now - p->tempo_step) / s->tbase * p->tempo;
    p->tempo_step = p->now;
    p->tempo = p->out[3] * 65536.0 + p->out[4] * 256.0 + p->out[5];
  }
  if (step) *step = p->now;
  if (bytes) *bytes = p->out;
  if (length) *length = p->out_len;
  if (port) *port = p->out_port;
  return 1;
}

int rcpplayer_item(int *pos) {
  player_song *p = song_state();
  if (!p || p->item_track < 0) {
    if (pos) *pos = -1;
    return -1;
  }
  if (pos) *pos = p->item_pos;
  return p->item_track;
}

double rcpplayer_step_to_microseconds(long long step) {
  player_song *p = song_state();
  if (!p || p->conv.tbase <= 0) return 0;
  return p->tempo_time + static_cast<double>(step - p->tempo_step) / p->conv.tbase * p->tempo;
}

}  // namespace quil
