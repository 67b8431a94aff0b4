/*
 * Splits a key definition into its first byte, returned at once, and a queue of the remaining
 * bytes that later reads drain.
 */
#include "console/fkey_strings.h"

#include "console/dos_calls.h"
#include "console/key_buffer.h"

namespace quil {

namespace {

constexpr int DEF_SIZE = 32;  // one definition entry; a NUL ends it earlier

u8 s_pending[DEF_SIZE];
int s_pos = 0;
int s_len = 0;

const u8 *definition(int index) {
  return ((XQuil_sftsns() & 1) ? fnc_sfunc : fnc_func) + index * DEF_SIZE;
}

}  // namespace

int fkey_first(int index, bool take) {
  if (index < 0 || index > 9) return 0;
  const u8 *def = definition(index);
  if (take) {
    s_pos = s_len = 0;
    // "ABC" returns A and queues B and C; an empty definition queues nothing, and any older queue
    // is already gone.
    for (int i = 1; i < DEF_SIZE && def[0] && def[i]; ++i) s_pending[s_len++] = def[i];
  }
  return def[0];
}

int fkey_next(bool take) {
  if (s_pos >= s_len) return -1;
  int c = s_pending[s_pos];
  if (take && ++s_pos >= s_len) s_pos = s_len = 0;
  return c;
}

void fkey_clear() { s_pos = s_len = 0; }

}  // namespace quil
