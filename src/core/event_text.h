// Text forms of event values: channel bytes, key signatures, controller
// names and the short names of event kinds that the user types.
#pragma once
#include "core/types.h"

namespace quil {

// "OFF" for channel byte 0 or above 32, else the port letter and the channel
// right-aligned in two places ("A 1", "B16"). Static buffer, overwritten by
// the next call.
const char *chstr(int ch);

// Key names by key-signature byte & 0x1F (bit 4 minor, bit 3 flats, bits 0-2
// the number of accidentals), three characters each (" C ", "F# ").
extern const char key_name[32][4];

// 13-character key-signature name: the key name, "MAJOR" or "minor", then
// "(# n)" / "(b n)" or five blanks. Static buffer.
const char *scale_str(int key);

// Eight-character screen name of a CONTROL event's controller number.
const char *ctrl_type(int ctrl);

// Event code for a typed short name of an event kind (0 when unknown); the
// implied controller or program number, or -1, through value. The text is
// read case-insensitively and left unchanged.
int spc_code(const char *text, int *value);

// The entries of the special-controller selection menu.
struct spc_entry {
  const char *name;  // eight characters; empty for the blank entry
  const char *code;  // short name for spc_code; empty for the blank entry
  const char *desc;
};
constexpr int SPC_ENTRIES = 24;
extern const spc_entry spc_list[SPC_ENTRIES];

}  // namespace quil
