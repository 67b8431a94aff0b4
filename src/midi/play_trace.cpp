#include "midi/play_trace.h"

#include <mutex>

#include "midi/rcp_convert.h"

namespace quil {

namespace {

struct noted {
  u64 due;
  long long step;
  int track, pos;
};

// The player thread adds at the head, the core thread takes from the tail;
// both may take (the player when the ring is full), so one lock guards it.
std::mutex s_lock;
noted s_ring[TRACE_RING];
int s_tail = 0, s_count = 0;
int s_heard[RCP_TRACKS];  // image position + 1, 0 when nothing heard
long long s_step = 0;

// With s_lock held.
void take_oldest() {
  const noted &n = s_ring[s_tail];
  if (n.track >= 0 && n.track < RCP_TRACKS) s_heard[n.track] = n.pos + 1;
  s_step = n.step;
  s_tail = (s_tail + 1) % TRACE_RING;
  --s_count;
}

}  // namespace

void trace_reset() {
  std::lock_guard<std::mutex> hold(s_lock);
  s_tail = s_count = 0;
  for (int &h : s_heard) h = 0;
  s_step = 0;
}

void trace_note(u64 due, int t, int pos, long long step) {
  std::lock_guard<std::mutex> hold(s_lock);
  if (s_count == TRACE_RING) take_oldest();
  s_ring[(s_tail + s_count) % TRACE_RING] = {due, step, t, pos};
  ++s_count;
}

void trace_drop_waiting() {
  std::lock_guard<std::mutex> hold(s_lock);
  s_tail = s_count = 0;
}

void trace_take(u64 now) {
  std::lock_guard<std::mutex> hold(s_lock);
  while (s_count > 0 && s_ring[s_tail].due <= now) take_oldest();
}

int trace_heard(int t) {
  std::lock_guard<std::mutex> hold(s_lock);
  return t >= 0 && t < RCP_TRACKS ? s_heard[t] - 1 : -1;
}

long long trace_heard_step() {
  std::lock_guard<std::mutex> hold(s_lock);
  return s_step;
}

}  // namespace quil
