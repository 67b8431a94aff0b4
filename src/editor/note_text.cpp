#include "editor/note_text.h"

#include "editor/text_util.h"

namespace quil {

// The note-name reader comes with note input (it needs the key-signature
// tables); until then every text reads as unreadable.
int ctc(int, char *, int) { return -1; }

int strch(int old, char *text) {
  jstrupr(text);
  if (text[0] == 'A' || text[0] == 'B') {
    int n = str_val(text + 1);
    if (n < 1 || n > 16) n = 1;
    if (text[1] == 0 && old > 0) n = (old - 1) % 16 + 1;
    return text[0] == 'A' ? n : 16 + n;
  }
  int n = str_val(text);
  if (n > 32) n = 0;
  if (n < 0) n = 0;
  if (old > 16 && n >= 1 && n <= 16) return n + 16;
  return n;
}

}  // namespace quil
