#include "app/layer_hooks.h"

#include "console/host_api.h"
#include "core/process.h"
#include "midi/player_entries.h"
#include "ui/message_line.h"

namespace quil {

void install_layer_hooks() {
  message_line_install();
  player_entries_register();
  exit_notice = host_before_exit;
}

}  // namespace quil
