#include "tracks/track_list.h"

#include "editor/track_editor.h"
#include "song/song_screen.h"

namespace quil {

void trk_set(int mode) {
  if (mode != 0) return;
  trk_ed();
  form();  // the song screen shows the changed tracks again
}

}  // namespace quil
