#include "tracks/track_list.h"

#include "core/main_menu.h"
#include "editor/track_editor.h"

namespace quil {

void trk_set(int mode) {
  if (mode != 0) return;
  trk_ed();
  form();  // the song screen shows the changed tracks again
}

}  // namespace quil
