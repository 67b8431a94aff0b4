// RCP-to-MIDI conversion: the state of one song's conversion, the header
// reader, the event reader and the note bookkeeping. The same machinery
// serves the Standard MIDI File writer (smf_export.h) and the real-time
// player; everything lives in the state, so a player thread can run one
// conversion while the core thread runs another. The event reader and the
// sounding notes are inline (rcp_read.h, rcp_notes.h), so that each driver's
// loop runs them without a call per event.
//
// Each call of rcptomid_set_new_event reads one event of one track and leaves
// that event's MIDI output in the event buffer, in the form it takes in a
// Standard MIDI File: channel messages as status and data bytes; an exclusive
// as F0, its length as a variable-length number and the bytes; a meta event
// as FF, type, length and data; two messages of one event separated by a
// delta byte 00.
#pragma once
#include <cstdint>

#include "core/types.h"
#include "midi/smf_writer.h"

namespace quil {

constexpr int RCP_TRACKS = 36;
constexpr int RCP_HEAD_SIZE = 0x586;   // song header bytes
constexpr int RCP_TRACK_HEAD = 44;     // track header bytes
constexpr int RCP_LOOP_DEPTH = 127;
constexpr int RCP_NO_SHIFT = 0x80;     // key shift marker: never transpose
// Note slots of a track: A1-A16, B1-B16, then the 16 channels of the track's
// own port when its header names a port above B (own format only).
constexpr int RCP_NOTE_SLOTS = 48;
// Longest exclusive an event produces: its data bytes and closing F7, as
// long as the Standard MIDI File importer keeps one. The event buffer holds
// it with F0 and a length of up to three bytes.
constexpr int RCP_EXC_MAX = 32767;
constexpr int RCP_EVENT_MAX = RCP_EXC_MAX + 4;
// Bounds on one conversion, so that loops and references cannot make it run
// for ever or fill the memory: events read (continuations and reference
// steps included) and bytes produced.
constexpr long long RCP_EVENT_BUDGET = 1LL << 25;
constexpr long long RCP_OUTPUT_MAX = 1LL << 28;

struct rcp_loop {
  int pos;      // position of the loop-start event
  int count;    // passes still to play, -1 before the first loop end
  int sm_flag;  // same-measure state when the loop started
  int sm_ret;
};

// Note-offs a track can have pending at once: one per note and slot.
constexpr int RCP_PENDING_MAX = 128 * RCP_NOTE_SLOTS;

// The sounding notes and the repeat stack of a track: the large part of its
// state, kept apart. Bit s of sounding[k] is set while note k sounds on slot
// s; its note-off waits in pending[head..tail) of the track's state, which
// is kept in the order the note-offs are due: by step, then note, then slot
// (each entry is its step << 13 | note << 6 | slot). A table is handed over
// empty (sounding zero) and is empty again once every note has ended, so the
// file writer, which converts one track after another, gives all tracks one
// table. Only sounding needs clearing before use.
struct rcp_track_work {
  std::uint64_t sounding[128];
  rcp_loop loops[RCP_LOOP_DEPTH];
  std::uint64_t pending[RCP_PENDING_MAX];
};

struct rcp_track_state {
  int top;    // offset of the track header in the image
  int size;   // length from the track header (header included)
  int end;    // end of the track's whole events inside the image
  int channel;     // 0..15
  int port;        // 0..1 (0..15 in the own format)
  int hport;       // port named by the track header
  int slot;        // note slot of channel and port (rcp_slot)
  int key_shift;   // -64..63, or RCP_NO_SHIFT
  int step_shift;  // -128..127
  int mode;
  int on;
  int finished;
  int pos;          // offset of the current event, -1 once finished
  int code, step, gate, vel;  // current event; step also counts down to the next read
  long long now;    // the track's time in steps, -1 before its first step
  int head, tail;  // the pending note-offs in work->pending
  int ybase_hi, ybase_mid;  // Yamaha base address, high -1 until set
  int rbase_hi, rbase_mid;  // Roland base address, high -1 until set
  int depth;    // repeats open on work->loops
  int sm_flag;  // inside a referenced measure
  int sm_ret;   // position of the same-measure event that made the reference
  rcp_track_work *work;  // sounding notes and repeats
  u8 comment[36];
};

struct rcp_tempo {
  long long time;  // steps from the start of the song
  u32 usec;        // microseconds per quarter note
};

struct rcp_conv_state {
  const u8 *image;  // set by the caller before rcptomid_init_track_buffer
  int size;
  int smf_ports;    // 1: a note-off on another port is wrapped in port meta events
  int serial;       // 1: tracks are converted one after another (one work table)
  long long max_events;  // caller's bound on the events read, 0 for RCP_EVENT_BUDGET
  int accepted;
  int own_format;
  char title[65];
  int tbase;    // ticks per quarter note, 1..480
  int tempo;    // base tempo, quarter notes per minute
  int beat1, beat2, key, bias;
  int ntracks;
  u8 user_exc[8][24];
  int ydev, ymodel;  // Yamaha device number and model
  int rdev, rmodel;  // Roland device identifier and model
  rcp_track_state trk[RCP_TRACKS];
  rcp_track_work *work;  // the tracks' work tables (one when serial)
  int work_tables;
  int ev_len;
  int ev_note_off;  // the buffer holds a note-off: written even for a track switched off
  int ev_port;      // port the buffer's messages belong to
  long long budget;      // events that may still be read
  long long output;  // bytes produced by the tracks finished so far
  int overrun;       // a bound was reached: the conversion has failed
  int nomem;         // memory ran out
  int error;         // why rcptomid failed (RCPCONV_*), 0 on success
  rcp_tempo *tempos;  // tempo list, in conversion order until sorted
  int ntempo, tempo_cap;
  // The file writer's output: the file image being built, with room kept
  // in front for the file header and the first chunk.
  smf_stream smf;
  int gap;             // bytes kept in front of the track chunks
  int chunks;          // track chunks written
  long long out_limit;  // smf.len past which the output bound is reached
  smf_stream conductor;
  u8 *file;  // finished file image (std::free) and its size
  int file_size;
  u8 ev[RCP_EVENT_MAX];  // output of the event just read (last: never cleared)
};

// Resets the state for the image, size, smf_ports, serial and max_events
// already set in it, releasing what an earlier conversion left but its work
// tables, which serve again when their count fits (the state must be zeroed
// or have been set up before; a finished file image belongs to whoever took
// it). Returns 0, or 1 when memory runs out.
int rcptomid_init_track_buffer(rcp_conv_state *s);
// Releases the work tables, the output, the tempo list and the conductor
// buffer (not the finished file image).
void rcptomid_free(rcp_conv_state *s);

// Reads the song header and the track headers. Returns 0 when accepted, 1
// for a time base of 0 or above 480 or a base tempo of 0, -1 for an image
// that is not an RCP song (signature, or shorter than the song header).
int rcptomid_read_rcp_header(rcp_conv_state *s);

// Reads the current event of track t into the event buffer and moves on.
// Returns 0 for an event that keeps its step, 1 for an event without time,
// -1 when the track has finished. (rcp_read_event of rcp_read.h, out of line.)
int rcptomid_set_new_event(rcp_conv_state *s, int t);

// True when the event buffer's output belongs in track t's stream or on its
// port: the track is switched on, or the output is a note-off.
inline bool rcp_event_wanted(const rcp_conv_state *s, int t) {
  return s->ev_len > 0 && (s->trk[t].on || s->ev_note_off);
}

// True when the event buffer holds a tempo change (FF 51 03 and three bytes).
inline bool rcp_event_tempo(const rcp_conv_state *s) {
  return s->ev_len == 6 && s->ev[0] == 0xFF && s->ev[1] == 0x51 && s->ev[2] == 0x03;
}

// The key signature meta bytes for a key in the header encoding.
void rcp_key_signature(int key, u8 *sf, u8 *mi);

}  // namespace quil
