// The function-key definitions the core installs; the key calls take the
// first byte of an editing key's definition as that key's character.
#include <cstring>

#include "console/dos_calls.h"

namespace quil {

u8 fnc_func[320];
u8 fnc_sfunc[320];
u8 fnc_key[72];

int _dos_fnckeyst(int mode, const u8 *buf) {
  if (mode == 0) {
    std::memcpy(fnc_func, buf, 320);
    std::memcpy(fnc_sfunc, buf + 320, 320);
    std::memcpy(fnc_key, buf + 640, 72);
  } else if (mode >= 1 && mode <= 10) {
    std::memcpy(fnc_func + (mode - 1) * 32, buf, 32);
  } else if (mode >= 11 && mode <= 20) {
    std::memcpy(fnc_sfunc + (mode - 11) * 32, buf, 32);
  } else if (mode >= 21 && mode <= 32) {
    std::memcpy(fnc_key + (mode - 21) * 6, buf, 6);
  }
  return 0;
}

// The host's definitions cannot be read back.
int _dos_fnckeygt(int, u8 *) { return 0; }

// The function-key row is drawn by the core itself.
int _dos_c_fnkmod(int) { return 0; }

}  // namespace quil
