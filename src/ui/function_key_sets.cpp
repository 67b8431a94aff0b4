#include "ui/function_key_sets.h"

#include <cstring>

#include "console/dos_calls.h"

namespace quil {

u8 fnckey0[FNCKEY_SET_SIZE];
u8 fnckey1[FNCKEY_SET_SIZE];
// ROLL UP, ROLL DOWN, INS, DEL, UP, LEFT, RIGHT, DOWN, CLR, HELP, HOME, UNDO.
const u8 fnckey[12] = {0x12, 0x17, 0x01, 0x07, 0x05, 0x13, 0x04, 0x18, 0x0C, 0x16, 0x0B, 0x15};

namespace {
constexpr int EDIT_KEYS_OFFSET = 640;  // twelve 6-byte entries of the editing keys
}  // namespace

void fnckey_install() {
  for (int k = 0; k < 12; ++k) {
    u8 *e = fnckey1 + EDIT_KEYS_OFFSET + 6 * k;
    std::memset(e, 0, 6);
    e[0] = fnckey[k];
  }
  _dos_fnckeygt(0, fnckey0);
  _dos_fnckeyst(0, fnckey1);
}

}  // namespace quil
