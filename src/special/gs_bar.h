// The Roland GS bar display message and its 16 x 16 dot picture.
//
// Message (editor form): 41 10 45 12 83 10 xx 00, 64 data bytes, 84 (the
// checksum) and F7. For each column i the bytes 8 + i, 24 + i and 40 + i
// hold rows 1-5, 6-10 and 11-15 (five bits, the upper row in the highest
// bit); byte 56 + i is 16 when the dot of row 16 is set.
#pragma once
#include "core/types.h"
#include "special/exc_data.h"

namespace quil {

constexpr int GS_DOTS = 16;
constexpr int GS_HEAD = 8;    // bytes before the data
constexpr int GS_DATA = 64;
constexpr int GS_LEN = GS_HEAD + GS_DATA + 2;  // with the checksum and the end mark

using gs_pattern = u8[GS_DOTS][GS_DOTS];  // [row][column], 1 for a dot

// True when data begins as a display message 41 10 45 12 83 10 xx 00 (with
// xx not 0 when page is set).
bool gs_display(const u8 *data, int n, bool page);

// The picture of the message's data bytes; missing bytes (the message ends
// early) count as 0, and so do placeholders.
void dattopat(const u8 *data, int n, gs_pattern pat);
// The 64 data bytes of the picture at data[GS_HEAD].
void pattodat(const gs_pattern pat, u8 *data);
// Kind 0 mirrors the picture left to right, 1 top to bottom, 2 turns it a
// quarter clockwise.
void dot_ctrl(gs_pattern pat, int kind);

// The buffer with its display message holding the picture: the header as it
// was (an empty buffer gets 41 10 45 12 83 10 01 00), the 64 data bytes, and
// what followed the data as it was; a message that ended before its
// checksum gets "ss" there. False, with the buffer unchanged, when the
// result does not fit.
bool gs_put(exc_buf &x, const gs_pattern pat);

}  // namespace quil
