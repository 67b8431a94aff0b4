// The song store as an RCP image in memory and back: the form read from song
// files, from converted Standard MIDI Files and from the driver work area.
#pragma once
#include "core/types.h"

namespace quil {

// Largest image a song can occupy: the header and 36 tracks of the longest
// length field. Bytes after the last track block are never read.
constexpr long RCP_IMAGE_MAX = 1414 + 36L * 262140;

// How load_track_blocks treats an image that ends early (flags).
enum : int {
  BLOCKS_END_QUIET = 1,    // an image ending at or inside a track header ends the reading silently
  BLOCKS_WHOLE_TRACK = 2,  // a track must lie wholly within the image, the part a cut drops included
};

// Reads track blocks from image (len bytes) starting at byte pos into tracks
// first .. first + count - 1 of the song store, each cleaned and cut to
// TRACK_SIZE ("Track buffer exhausted.", the rest of the track skipped). A
// header or event data reaching past len, or a length field below 44, ends
// the reading with "Invalid file."; the track concerned is left unchanged.
// No message is shown when the image ends exactly where track quiet_at
// would start (-1: none). No room in the track area also ends the reading.
// Returns the number of tracks read.
int load_track_blocks(const u8 *image, long len, long pos, int first, int count, int quiet_at,
                      int flags = 0);

// Reads an RCP image into the song store: mode 0 replaces the song with it,
// mode 1 puts its first 18 tracks into tracks 19-36 and keeps the rest of the
// song. Returns 0 (also when the track reading stopped early), or -1 with
// "Invalid file format." when the image has no complete song header with
// the identification text; the song is then unchanged.
int load_song_image(const u8 *image, long len, int mode);

// Number of tracks a song needs: 36 when any of tracks 19-36 holds more than
// its end event or has a memo, else 18.
int song_tracks_needed();
// Size of the image of the first n tracks of the song store.
long song_image_size(int n);
// Lays the song store out as an image of n tracks in image (song_image_size(n)
// bytes); the store should be normalised first (dclr).
void song_image_build(u8 *image, int n);

}  // namespace quil
