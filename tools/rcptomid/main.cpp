// rcptomid IN OUT: converts an RCP or R36 song file into a Standard MIDI File.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/file_read.h"

#include "midi/smf_export.h"

namespace {

constexpr long MAX_INPUT = 0x7FFFFFFF;

int fail(const char *fmt, const char *name, const char *why = nullptr) {
  std::fprintf(stderr, "rcptomid: ");
  std::fprintf(stderr, fmt, name);
  if (why) std::fprintf(stderr, ": %s", why);
  std::fputc('\n', stderr);
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: rcptomid IN OUT\n");
    return 2;
  }
  const char *in = argv[1], *out = argv[2];
  int size = 0;
  quil::u8 *image = quil::file_read_all(in, MAX_INPUT, &size);
  if (!image) return fail("cannot read %s", in, std::strerror(errno));
  quil::u8 *smf = nullptr;
  int n = quil::rcpconv(image, size, &smf);
  std::free(image);
  if (n < 0) return fail("cannot convert %s", in, quil::rcpconv_reason(n));
  std::FILE *f = std::fopen(out, "wb");
  if (!f) {
    std::free(smf);
    return fail("cannot open %s", out, std::strerror(errno));
  }
  bool ok = std::fwrite(smf, 1, static_cast<std::size_t>(n), f) == static_cast<std::size_t>(n);
  ok = std::fflush(f) == 0 && ok;
  int e = errno;
  ok = std::fclose(f) == 0 && ok;
  std::free(smf);
  if (!ok) {
    std::remove(out);
    return fail("cannot write %s", out, std::strerror(e ? e : EIO));
  }
  return 0;
}
