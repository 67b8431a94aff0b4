// Standard MIDI File export: an RCP image turned into a format 1 file image.
#pragma once
#include <cstdio>

#include "core/types.h"

namespace quil {

struct rcp_conv_state;

// Why a conversion failed.
enum : int {
  RCPCONV_NOT_SONG = -10,   // not an RCP or R36 image
  RCPCONV_TIME_BASE = -11,  // a time base of 0 or above 480, or a base tempo of 0
  RCPCONV_TOO_LARGE = -12,  // loops and references expand beyond the bounds
  RCPCONV_NO_MEMORY = -13,
};

// Where a conversion writes its diagnostics; nullptr: standard error.
extern std::FILE *rcpconv_log;

// The reason for one of the failures above, as a phrase ("too many
// events"); "conversion failed" for any other value.
const char *rcpconv_reason(int error);

// Converts the RCP image of size bytes. On success returns the file image's
// size and sets *result to a block the caller releases with std::free; on
// failure returns one of the RCPCONV_ values.
int rcpconv(const u8 *image, int size, u8 **result);

// rcpconv with a bound on the events read (continuation events and
// same-measure steps included) in place of RCP_EVENT_BUDGET.
int rcpconv_bounded(const u8 *image, int size, u8 **result, long long max_events);

// Converts the image set in the state (image, size) into a file image, which
// it also records in the state (file, file_size); the caller releases it with
// std::free. Returns nullptr on failure, with its reason (an RCPCONV_
// value) in the state's error.
u8 *rcptomid(rcp_conv_state *s, int *size);

// Converts track t into its chunk of the file image being built (the
// state's smf): the track's set-up events, its events with note-offs at
// their gate times, the notes still sounding at its end and the end-of-track
// event; tempo events go to the tempo list. A track switched off at its end
// leaves no chunk. Returns 0, or 1 on failure.
int rcp_convert_track(rcp_conv_state *s, int t);

}  // namespace quil
