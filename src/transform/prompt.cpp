#include "transform/prompt.h"

#include "console/iocs.h"
#include "core/message.h"
#include "ui/toolkit_input.h"
#include "ui/toolkit_screen.h"

namespace quil {

int prompt_value(const char *text, int col, int value, int mode) {
  // The message line lies outside the right half's console window.
  cons_md(0);
  if (col < 0) {
    msg(text);
  } else {
    _iocs_b_locate(col, 1);
    _iocs_b_print(text);
  }
  int v = vinput(value, mode);
  cons_md(1);
  return v;
}

}  // namespace quil
