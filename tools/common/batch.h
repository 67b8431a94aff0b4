// The converters' command line: "PROG IN OUT" converts one file (either may
// be "-"), "PROG -d DIR IN..." converts each input into DIR under the
// input's name with the extension the result needs. A failed file is
// reported and the others go on; the status is 1 when any failed.
#pragma once
#include "core/types.h"

namespace quil::cli {

struct converter {
  long max_input;  // longest input read
  // Converts size bytes of in; on success returns 0 with the result in a
  // block *out (freed by the caller) of *out_size bytes and the extension
  // its name takes in a folder (".mid"). On failure returns -1 with the
  // reason in *why.
  int (*convert)(const u8 *in, int size, u8 **out, int *out_size, const char **ext, const char **why);
};

int batch_main(int argc, char **argv, const converter &c);

// The output of in inside dir: in's last component with its extension
// (from the last dot that is not the first character) replaced by ext.
// False when it does not fit.
bool output_name(char *buf, int size, const char *dir, const char *in, const char *ext);

}  // namespace quil::cli
