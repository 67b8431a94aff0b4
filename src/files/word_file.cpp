#include "files/word_file.h"

#include <cstdlib>

#include "console/dos_file.h"
#include "core/settings.h"
#include "core/work_area.h"
#include "files/file_read.h"

namespace quil {

int word_load(const char *path) {
  u8 *data = nullptr;
  long len = 0;
  // At most a work buffer's worth of it, as the driver read it.
  if (file_read_whole(name_conv(path), work_size, false, &data, &len) != 0) return -1;
  word_buf_trns(data, len);
  std::free(data);
  return 0;
}

}  // namespace quil
