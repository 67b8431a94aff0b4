// Copies of the whole song, or of one track, between the song store and the
// driver work area's data buffer, in the RCP layout.
#pragma once

namespace quil {

int bufset();
int bufload();
int bufset_trk(int t);
int bufload_trk(int t);

}  // namespace quil
