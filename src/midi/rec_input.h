// The MIDI input of real-time recording: received bytes made into whole
// messages, the recording filter applied to them, and the capture stream
// they are kept in until the take is converted (the body of a Standard MIDI
// File track: a delta time in steps before each message, exclusives as F0,
// their length and their bytes, FF 2F 00 at the end).
#pragma once
#include "core/types.h"

namespace quil {

// Bytes of an exclusive after its F0, the closing F7 included: the longest
// the conversion keeps. A longer one is dropped whole.
constexpr int REC_EXC_MAX = 32767;

// The input state: a channel message being completed (running status
// kept), the data bytes of a system-common message being passed over, or
// an exclusive being collected.
struct rec_parser {
  int running;  // status of the channel messages (0x80-0xEF), 0 none
  int have;     // data bytes of the current message so far
  u8 msg[3];
  int common;   // data bytes of a system-common message still to pass over
  bool exc;     // inside an exclusive
  bool exc_over;  // ... which has outgrown REC_EXC_MAX
  int exc_len;    // bytes in buf, F0 included
  u8 buf[REC_EXC_MAX + 1];
};

enum : int { REC_NONE = 0, REC_CHANNEL = 1, REC_EXCLUSIVE = 2 };

void rec_parser_reset(rec_parser *p);
// Takes one received byte. When it completes a message, returns its kind
// with *msg and *len set to its bytes (valid until the next call): a
// channel message with its status, or an exclusive from F0 to F7.
// Real-time bytes (F8-FF) are passed over wherever they come; a status byte
// ends an unfinished message, which is dropped; system-common messages
// (F1-F6) and their data are dropped and end the running status; an
// exclusive that another status byte ends, or that is too long, is dropped.
int rec_parse(rec_parser *p, int byte, const u8 **msg, int *len);

// The recording filter (rfilt) on a received channel message, in place:
// the key shift on notes and polyphonic pressure, the velocity on note-ons
// that sound (a velocity of 0 counts as 1), the controller pairs. False
// when the message is not kept at all: a note shifted outside 0-127.
bool filt_change(u8 *msg, int len);
// True when the filter drops a message of this status (and first data byte)
// from the tracks: its kind is switched on, or it is a note outside the key
// range. Such messages are still kept in the stream, but not echoed.
bool filt_drops(int status, int d1);

// The capture stream in a buffer of cap bytes. Every message goes with its
// time in steps from the start of the take; times never go back.
struct rec_stream {
  u8 *buf;
  int cap;
  int len;
  long long last;  // time of the last message
  int held;        // notes sounding (note-on without its note-off)
  u8 sounding[16][128];
  bool full;       // fewer than REC_ROOM bytes left: the take must end
};

constexpr int REC_ROOM = 512;

void rec_stream_begin(rec_stream *s, u8 *buf, int cap);
// Writes a channel message or an exclusive at time t (earlier times count
// as the last one's). Room for the end of the stream is always kept; a
// message that does not fit is not written and sets full, as does a write
// after which fewer than REC_ROOM bytes are left. Returns true when written.
bool rec_stream_put(rec_stream *s, long long t, const u8 *msg, int len);
// Ends the stream: the note-offs of the notes still sounding at time t,
// then the end of track at time end (at least t).
void rec_stream_end(rec_stream *s, long long t, long long end);

}  // namespace quil
