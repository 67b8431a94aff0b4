// The user-definable glyphs (codes 0x7621-0x767E and 0x7721-0x777E) and the
// function-key sets: the host's, saved at start-up, and the program's own.
#pragma once
#include "core/types.h"

namespace quil {

constexpr int GLYPH_FILE_MAX = 12288;
constexpr int FNCKEY_SET_SIZE = 712;

void fonread(u8 *buffer);
void fonload(const char *name);
void fonset(const u8 *buffer);

extern u8 fnckey0[FNCKEY_SET_SIZE];  // the host's set, put back at exit
extern u8 fnckey1[FNCKEY_SET_SIZE];  // the program's set
extern const u8 fnckey[12];          // control codes of the twelve editing keys

// Puts the editing-key codes into fnckey1, saves the host set and installs
// the program's set.
void fnckey_install();

}  // namespace quil
