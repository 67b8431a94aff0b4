// The song header and track header of the RCP layout, mapped to and from the
// song store through the header buffer hed.
#pragma once

namespace quil {


void hedset(int ntracks);
void hedread();
void thedset(int t, int length);
int thedread(int t);
// The event byte count of the track header in hed (its length less 44),
// without applying the header; negative for a length field below 44.
int thed_length();

// True when hed holds the identification text.
bool hed_id_ok();
// Number of tracks of the header in hed: 36 when byte 0x1E6 is 36, else 18.
int hed_tracks();

}  // namespace quil
