// midtorcp IN.mid OUT: converts a Standard MIDI File (format 0 or 1) into an
// RCP image of 18 or 36 tracks.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "midi/smf_import.h"

namespace {

int fail(const char *what, const char *name, const char *why) {
  std::fprintf(stderr, "midtorcp: %s %s: %s\n", what, name, why);
  return 1;
}

// The whole file in a block the caller frees; nullptr with errno set.
quil::u8 *read_all(const char *name, int *size) {
  std::FILE *f = std::fopen(name, "rb");
  if (!f) return nullptr;
  quil::u8 *data = nullptr;
  long n = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) n = std::ftell(f);
  if (n >= 0 && std::fseek(f, 0, SEEK_SET) != 0) n = -1;
  if (n < 0) {
    errno = errno ? errno : EIO;
  } else if (n >= INT_MAX) {
    errno = EFBIG;
  } else if ((data = static_cast<quil::u8 *>(std::malloc(n ? n : 1))) != nullptr) {
    if (std::fread(data, 1, n, f) != static_cast<std::size_t>(n)) {
      errno = std::ferror(f) ? EIO : ENODATA;
      std::free(data);
      data = nullptr;
    }
  }
  int e = errno;
  std::fclose(f);
  errno = e;
  *size = static_cast<int>(n);
  return data;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: midtorcp IN.mid OUT\n");
    return 2;
  }
  const char *in = argv[1], *out = argv[2];
  int size = 0;
  quil::u8 *smf = read_all(in, &size);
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
