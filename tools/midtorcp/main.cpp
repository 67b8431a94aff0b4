// midtorcp IN.mid OUT: converts a Standard MIDI File (format 0 or 1) into an
// RCP image of 18 or 36 tracks.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/file_read.h"

#include "midi/smf_import.h"

namespace {

int fail(const char *what, const char *name, const char *why) {
  std::fprintf(stderr, "midtorcp: %s %s: %s\n", what, name, why);
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: midtorcp IN.mid OUT\n");
    return 2;
  }
  const char *in = argv[1], *out = argv[2];
  int size = 0;
  quil::u8 *smf = quil::file_read_all(in, INT_MAX - 1, &size);
  if (!smf) return fail("cannot read", in, std::strerror(errno));
  auto *image = static_cast<quil::u8 *>(std::malloc(quil::RCP_IMAGE_SIZE));
  if (!image) {
    std::free(smf);
    return fail("cannot convert", in, "out of memory");
  }
  int n = quil::itor(smf, size, image);
  std::free(smf);
  if (n <= 0) {
    std::free(image);
    return fail("cannot convert", in, quil::itor_error());
  }
  std::FILE *f = std::fopen(out, "wb");
  if (!f) {
    std::free(image);
    return fail("cannot open", out, std::strerror(errno));
  }
  bool ok = std::fwrite(image, 1, n, f) == static_cast<std::size_t>(n);
  ok = std::fflush(f) == 0 && ok;
  int e = errno;
  ok = std::fclose(f) == 0 && ok;
  std::free(image);
  if (!ok) {
    std::remove(out);
    return fail("cannot write", out, std::strerror(e ? e : EIO));
  }
  return 0;
}
