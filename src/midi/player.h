// The built-in real-time player: a song-time layer that walks an RCP image
// in song order through the RCP-to-MIDI converter and turns song steps into
// microseconds with the tempo map, and a host layer that runs it on a thread
// of its own and hands each message to the MIDI output with a host-clock
// time stamp up to one second ahead.
#pragma once
#include "core/types.h"

namespace quil {

// Song-time layer. One song at a time; its state belongs to whichever thread
// prepared it.

// Prepares the image (copied, so the caller may rewrite its buffer). Returns
// the header reader's result: 0 when the song can be played.
int rcpplayer_init(const u8 *image, int size);
// Takes the next item: its song time in steps, its MIDI bytes in converter
// form (valid until the next call), their length and the port. Returns 1
// with an item, 0 when the song is over. Every output may be null.
int rcpplayer_next_midi_event(long long *step, const u8 **bytes, int *length, int *port);
// The track of the item just taken when it was a track event (not a
// note-off), with the image position of that event in *pos; -1 otherwise.
int rcpplayer_item(int *pos);
// Microseconds from the start of the song to song time step, by the tempo
// changes taken so far.
double rcpplayer_step_to_microseconds(long long step);

// Splits converter output into the messages a device receives: metas are
// dropped, an exclusive loses its length field, and the short channel
// messages of one event (a bank-and-program pair) go as one packet. Calls
// out(bytes, length, ctx) for each packet; returns the packets produced.
using player_packet_fn = void (*)(const u8 *bytes, int len, void *ctx);
int player_wire_form(const u8 *ev, int len, player_packet_fn out, void *ctx);

// Host layer.
void play_coremidi_rcpplayer(const u8 *image, int size);
void stop_coremidi_rcpplayer();
int is_coremidi_playing();
void exit_coremidi_rcpplayer();

// Called on the player thread when a song has played to its end or was
// stopped (null: nothing).
extern void (*player_end_hook)();

// The lead of the playing loop over the host clock, in nanoseconds (one
// second). Tests may shorten it.
extern u64 player_lead_ns;

}  // namespace quil
