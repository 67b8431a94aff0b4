// Reading a whole file into memory, shared by the song loader, the side-file
// readers and the converter programs.
#pragma once
#include "core/types.h"

namespace quil {

// Results of file_read_whole other than 0.
enum : int {
  READ_FAILED = -1,     // cannot be opened or read (errno tells why)
  READ_TOO_LARGE = -2,  // larger than max, and the caller refuses that
  READ_NO_MEMORY = -3,
  READ_NOT_REGULAR = -4,  // not a plain file (a FIFO, a device, a directory)
};

// Reads at most max bytes of the host file path into a block the caller
// frees with std::free. With refuse_larger, a file longer than max is
// refused (nothing is returned); otherwise it is cut at max.
int file_read_whole(const char *path, long max, bool refuse_larger, u8 **data, long *len);

// Reads at most max bytes of the host file path, as file_read_whole does
// without refusing a longer file, when it is a plain file; anything else is
// refused without waiting for it (a FIFO without a writer never blocks).
int file_read_regular(const char *path, long max, u8 **data, long *len);

// The whole file (at most max bytes, else refused with EFBIG) in a block the
// caller frees with std::free, its length in *size; nullptr with errno set.
u8 *file_read_all(const char *path, long max, int *size);

}  // namespace quil
