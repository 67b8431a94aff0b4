#include "console/iocs.h"
#include "console/key_calls.h"
#include "core/message.h"
#include "ui/toolkit_keys.h"
#include "ui/yes_no.h"

namespace quil {

namespace {

// The next character typed, without dropping any that follow it.
int next_char() {
  key_wait();
  return _dos_inpout(0xFF) & 0xFF;
}

}  // namespace

int yn_sel() {
  _iocs_b_print("? (Y/N)");
  // Keys typed before the question cannot answer it.
  snsclr();
  int result;
  for (;;) {
    int c = next_char();
    if (c == 'Y' || c == 'y' || c == 13) {
      result = 1;
      break;
    }
    if (c == 'N' || c == 'n') {
      result = -1;
      break;
    }
    if (c == 27) {
      result = 0;
      break;
    }
  }
  msg_clr();
  return result;
}

void key_pause() {
  _iocs_b_color(1);
  _iocs_b_locate(0, 31);
  _iocs_b_print("Return to Quil2 ! Press [RET]");
  snsclr();
  while (next_char() != 13) {
  }
  _iocs_b_locate(0, 31);
  _iocs_b_print("                                        ");
  _iocs_b_color(3);
}

}  // namespace quil
