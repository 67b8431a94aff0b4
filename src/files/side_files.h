// Side files of a song: track, part, rhythm assignment and user exclusive
// files, and the CM-64 (CM6) and GS (GSD) control data files. Each function
// takes a full path and returns 0 or -1 (part_load: the byte count or -1);
// a failure has its message on the message line and changes nothing. Every
// writer replaces the old file only when the new one was written whole.
#pragma once
#include "core/types.h"

namespace quil {

constexpr int TRK_FILE_HEADER = 16 + 44;  // identification, track header
constexpr int PART_HEADER = 8;
constexpr int PART_MAX = 65532;           // largest part a part file holds
constexpr int RAS_FILE_SIZE = 528;
constexpr int REX_SET_SIZE = 410;
constexpr int REX_ONE_SIZE = 64;

// Track files: the current track (track). trk_load replaces it with the
// file's settings and events (its saved editor cursors are cleared); the
// track is unchanged when the file is refused or has no room.
int trk_save(const char *path);
int trk_load(const char *path);

// Part files. part_save writes the n event bytes (a multiple of 4) at the
// start of dat, taken from the current track; over PART_MAX bytes it writes
// nothing ("Part data too large."). part_load returns the part's byte count (up to its first end
// event), the events being at the start of dat and, kept for the caller while
// it uses dat, in part_buf.
int part_save(const char *path, int n);
int part_load(const char *path);
extern u8 part_buf[PART_MAX];

// The song's rhythm assignment (rhyna, rhyno).
int ras_save(const char *path);
int ras_load(const char *path);

// User exclusives: n < 0 the set of all eight, 0-7 one of them; 8 or more
// is refused without a message (no screen offers it).
int rex_save(const char *path, int n);
int rex_load(const char *path, int n);

// The CM-64 image cm6. timload reads what the file holds (a shorter file
// leaves the rest of the image as it was), then takes the timbre names and
// adapts the part assignment.
int timsave(const char *path);
int timload(const char *path);
// The GS data gsd (up to its 4096 bytes).
int gsdload(const char *path);

}  // namespace quil
