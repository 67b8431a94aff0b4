/*
 * Starts the player, then polls its play state every 10 ms on the calling thread until it clears
 * or time runs out.
 */
#include "host/script_play.h"

#include <chrono>
#include <thread>

#include "core/work_area.h"
#include "play/play_prep.h"

namespace quil {

void script_play() {
  if (!rcd) return;
  dplay(0, 0, 0);
  for (int i = 0; i < 6000 && rcd->play_state; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (rcd->play_state && rcd_entry.stop_entry) rcd_entry.stop_entry();
}

}  // namespace quil
