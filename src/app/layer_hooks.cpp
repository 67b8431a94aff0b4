#include "app/layer_hooks.h"

#include "console/host_api.h"
#include "console/key_buffer.h"
#include "core/process.h"
#include "midi/player_entries.h"
#include "ui/message_line.h"

namespace quil {

void install_layer_hooks() {
  message_line_install();
  player_entries_register();
  exit_notice = host_before_exit;
  // An external player that has ended is collected while the core waits for
  // keys, so its song file goes and the play state reads 0 at once.
  key_idle_hook = player_reap;
}

}  // namespace quil
