// What a listener of the built-in player has heard: the player runs up to a
// second ahead of the host clock, so it notes each track event it takes with
// the host time it is due (its time stamp before spacing), and the core asks
// which of them are due by now. Per track the last event heard is kept (its
// image position), and the song step of the last item heard.
#pragma once
#include "core/types.h"

namespace quil {

constexpr int TRACE_RING = 8192;  // events noted ahead of the clock

// A new play: nothing heard, nothing waiting.
void trace_reset();
// Player thread: track t's event at image position pos, at song step `step`,
// is due at host time `due`. Events come in the order of their times; when
// more than TRACE_RING wait, the oldest counts as heard.
void trace_note(u64 due, int t, int pos, long long step);
// After a stop: what was still waiting is never heard.
void trace_drop_waiting();
// Takes in everything due at host time now.
void trace_take(u64 now);
// The image position of the last event of track t heard, -1 when none yet.
int trace_heard(int t);
// The song step of the last event heard (0 before the first).
long long trace_heard_step();

}  // namespace quil
