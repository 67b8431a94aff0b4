#include "midi/smf_export.h"

namespace quil {

// The converter is not built yet: every conversion fails.
int rcpconv(const u8 *, int, u8 **result) {
  *result = nullptr;
  return -10;
}

}  // namespace quil
