// Shared state of the Standard MIDI File importer, split over the
// smf_import*.cpp files. Everything is reset at the start of each import.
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
read_result read_event(const u8 *p, int end, int *pos, int *running, smf_event *ev);

// Import-wide state.
extern int format;       // 0 or 1
extern int tb_mode;      // 1: times copied unchanged; 0: scaled to rcp_base
extern int rcp_base;     // the image's time base
extern int ratio;        // the file's division
extern int song_tempo;   // tempo of the header
extern int song_beat1, song_beat2;
extern u8 title[64];
extern int barlenb[BAR_TABLE];  // 0: unchanged
extern bool beatflag, tempoflag, sameflag;

// Per-track state.
extern int trackidx;       // 0-based RCP track being converted
extern int pass_ch;        // format 0: the channel this pass keeps; format 1: -1
extern bool first_pass;    // format 1, or the first pass of format 0
extern u8 note[TRACK_LIMIT + 4];  // the track's RCP events
extern int len;
extern bool full;          // an event was dropped: the track buffer is full
extern int last_head;      // position of the last event that is not a continuation
extern i64 step, stepx;    // running time of the track, unscaled and scaled
extern i64 barlen, barunit, barno;
extern int midi_ch;        // channel in effect (port offset + channel), -1 none yet
extern int chport;         // port offset 0 or 16
extern int head_ch;        // channel of the track header
extern int exc_no, exc_id; // Roland device and model in effect
extern bool exc_open;      // the last events are an unfinished channel exclusive
extern bool exc_pad;       // ... whose last byte is a pad marker
extern int exc_end;        // len just after that exclusive
extern bool memoflag;
extern u8 tmemo[36];

// Held-over long notes.
extern int nbuf[LONG_NOTES], vbuf[LONG_NOTES], cbuf[LONG_NOTES];
extern i64 gbuf[LONG_NOTES];
extern int age[LONG_NOTES];  // 0: free; larger is newer
extern bool fresh[LONG_NOTES];  // written at this time point: its first slice is covered
extern int age_next;

// Gates of the track's note-ons, in the order the conversion meets them.
extern u32 gates[NOTE_TABLE];
extern int gate_count;

// Diagnostics: to the import's log stream; fail() also keeps the reason.
void warn(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void fail(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Event output (smf_import_time.cpp).
void entry(int code, int st, int gt, int vel);
void flash(i64 t);
void bar_end();
void check(int ch);
void note_on(int key, int vel, i64 gate);
void set_barlen(i64 length);

// Note-off pairing (smf_import_gates.cpp): fills gates for the chunk data
// p[0..end), for the channel of the pass.
void pair_notes(const u8 *p, int end);

// One track chunk (smf_import_track.cpp); false on failure.
bool proc_track(const u8 *p, int end);
void track_reset(int t);

// Finishing (smf_import_finish.cpp): end event, ties, compaction, folding.
void track_end();

// Meta events (smf_import_meta.cpp) and exclusive messages
// (smf_import_exclusive.cpp).
void meta_event(const smf_event &ev);
void exclusive(const smf_event &ev);

}  // namespace quil::smfin
