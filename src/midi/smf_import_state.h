// The state of one Standard MIDI File import, passed down through the
// smf_import*.cpp files. itor allocates it for each call, so imports share
// nothing and may run at the same time.
#pragma once
#include <cstdint>

#include "core/types.h"

namespace quil::smfin {

using i64 = std::int64_t;

// Bytes of RCP events one track may collect before its end event: with the
// end event and the 44-byte track header the track stays within the largest
// length a track header can hold (262140).
constexpr int TRACK_LIMIT = 262092;
constexpr int BAR_TABLE = 2048;  // measure lengths recorded by the first track
constexpr int LONG_NOTES = 16;   // notes held over from one time slice to the next
constexpr int NOTE_TABLE = 65536;  // note-ons per track whose gate is looked up
constexpr int SAME_BARS = 1024;  // measures a same-measure reference can name
constexpr int STEP_MAX = 240;    // longest step an event is given
constexpr int REASON_SIZE = 160;

// One event of a track chunk.
struct smf_event {
  i64 delta = 0;
  bool long_delta = false;   // delta longer than 4 bytes, taken as 0
  int status = 0;            // 0x80-0xEF channel message, 0xF0/0xF7 exclusive, 0xFF meta
  int type = 0;              // meta type
  u8 d1 = 0, d2 = 0;         // channel message data
  const u8 *data = nullptr;  // exclusive or meta payload
  int len = 0;
};

enum read_result { EV_OK, EV_END, EV_SHORT, EV_STATUS, EV_DATA, EV_NO_RUNNING };

// Reads the event at *pos of the chunk data p[0..end); *running holds the
// running status (0 at a chunk start). On EV_STATUS, EV_DATA and EV_NO_RUNNING
// ev->status holds the offending byte.
read_result read_event_any(const u8 *p, int end, int *pos, int *running, smf_event *ev);

// read_event_any, with the common event inline: a channel message after a
// one-byte delta, with its status byte or running status.
inline read_result read_event(const u8 *p, int end, int *pos, int *running, smf_event *ev) {
  int q = *pos;
  if (q + 4 <= end && p[q] < 0x80) {
    int c = p[q + 1];
    int st = c < 0x80 ? *running : c;
    int at = c < 0x80 ? q + 1 : q + 2;
    if (st >= 0x80 && st < 0xF0) {
      bool one = (st & 0xE0) == 0xC0;  // program change and channel pressure
      int d1 = p[at], d2 = one ? 0 : p[at + 1];
      if ((d1 | d2) < 0x80) {
        ev->delta = p[q];
        ev->long_delta = false;
        ev->status = st;
        ev->type = 0;
        ev->d1 = static_cast<u8>(d1);
        ev->d2 = static_cast<u8>(d2);
        ev->data = nullptr;
        ev->len = 0;
        *running = st;
        *pos = at + (one ? 1 : 2);
        return EV_OK;
      }
    }
  }
  return read_event_any(p, end, pos, running, ev);
}

struct import_state {
  // The whole import.
  int format;       // 0 or 1
  int tb_mode;      // 1: times copied unchanged; 0: scaled to rcp_base
  int rcp_base;     // the image's time base
  int ratio;        // the file's division
  int song_tempo;   // tempo of the header
  int song_beat1, song_beat2;
  u8 title[64];
  int barlenb[BAR_TABLE];  // 0: unchanged
  bool beatflag, tempoflag, sameflag;
  // A recording's take: events the filter drops (null: none), and the time
  // after the last event kept still passes at the end of the chunk.
  bool (*drop)(const smf_event &ev);
  bool flush_end;
  char reason[REASON_SIZE];  // why the import failed

  // The track being converted.
  int trackidx;       // 0-based RCP track
  int pass_ch;        // format 0: the channel this pass keeps; format 1: -1
  bool first_pass;    // format 1, or the first pass of format 0
  u8 note[TRACK_LIMIT + 4];  // the track's RCP events
  int len;
  bool full;          // an event was dropped: the track buffer is full
  int last_head;      // position of the last event that is not a continuation
  i64 step, stepx;    // running time of the track, unscaled and scaled
  i64 barlen, barunit, barno;
  int midi_ch;        // channel in effect (port offset + channel), -1 none yet
  int chport;         // port offset 0 or 16
  int head_ch;        // channel of the track header
  int exc_no, exc_id; // Roland device and model in effect
  bool exc_open;      // the last events are an unfinished channel exclusive
  bool exc_pad;       // ... whose last byte is a pad marker
  int exc_end;        // len just after that exclusive
  bool memoflag;
  u8 tmemo[36];

  // Held-over long notes.
  int nbuf[LONG_NOTES], vbuf[LONG_NOTES], cbuf[LONG_NOTES];
  i64 gbuf[LONG_NOTES];
  int age[LONG_NOTES];     // 0: free; larger is newer
  bool fresh[LONG_NOTES];  // written at this time point: its first slice is covered
  int age_next;
  u32 long_used;  // bit i set while slot i may be in use (every slot in use has it)

  // Gates of the track's note-ons, in the order the conversion meets them,
  // and the pairing's work tables.
  u32 gates[NOTE_TABLE];
  int gate_count;
  int open[16 * 128];     // per channel and key: the newest open note-on, -1 none
  int older[NOTE_TABLE];  // the open note-on before this one of the same key
  i64 start[NOTE_TABLE];

  // Folding: the measures copied to the output.
  int fold_at[SAME_BARS], fold_size[SAME_BARS];
  u32 fold_hash[SAME_BARS];
};

// Diagnostics: to the import's log stream; fail() also keeps the reason.
void warn(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void fail(import_state *s, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

// Event output (smf_import_time.cpp).
void entry(import_state *s, int code, int st, int gt, int vel);
void flash(import_state *s, i64 t);
void bar_end(import_state *s);
void check(import_state *s, int ch);
void note_on(import_state *s, int key, int vel, i64 gate);
void set_barlen(import_state *s, i64 length);
// Gives d steps to the event e when it is timed and its step stays within
// STEP_MAX; false when it cannot take them.
bool take_steps(u8 *e, int d);

// Note-off pairing (smf_import_gates.cpp): fills gates for the chunk data
// p[0..end), for the channel of the pass.
void pair_notes(import_state *s, const u8 *p, int end);

// One track chunk (smf_import_track.cpp); false on failure.
bool proc_track(import_state *s, const u8 *p, int end);
void track_reset(import_state *s, int t);

// Finishing (smf_import_finish.cpp): end event, ties, compaction, folding.
void track_end(import_state *s);

// Meta events (smf_import_meta.cpp) and exclusive messages
// (smf_import_exclusive.cpp).
void meta_event(import_state *s, const smf_event &ev);
void exclusive(import_state *s, const smf_event &ev);

}  // namespace quil::smfin
