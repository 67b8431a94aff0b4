// The tags of the track editor: 22 marked places (A-V) in the song, set
// at the cursor and jumped to, and the place left by the last jump.
#pragma once

namespace quil {

constexpr int TAG_RETURN = 22;  // the entry that holds the place left by the last jump
constexpr int TAG_ANY_TRACK = 255;

// The tag list; with set a tag is set at *pos of the current track, else
// one is jumped to: `track` and *pos become its track (unless it is for
// any track) and place, and entry 22 takes the place left. 0 when a tag
// was set or jumped to, 1 when cancelled or the tag was empty.
int tagj(int *pos, int set);

}  // namespace quil
