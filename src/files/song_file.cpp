#include "files/song_file.h"

#include "editor/message_line.h"

namespace quil {

// The song file reader and writer are not built yet.
int dload(const char *, int) {
  msg("File not found.");
  return -1;
}
int dsave(const char *) {
  msg("Cannot open file.");
  return -1;
}

}  // namespace quil
