// The function-key sets: the host's, saved at start-up and put back while an
// external program runs and at exit, and the program's own.
#pragma once
#include "core/types.h"

namespace quil {

constexpr int FNCKEY_SET_SIZE = 712;

extern u8 fnckey0[FNCKEY_SET_SIZE];  // the host's set
extern u8 fnckey1[FNCKEY_SET_SIZE];  // the program's set
extern const u8 fnckey[12];          // control codes of the twelve editing keys

// Puts the editing-key codes into fnckey1, saves the host set and installs
// the program's set.
void fnckey_install();

}  // namespace quil
