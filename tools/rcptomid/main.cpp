// rcptomid IN OUT: converts an RCP or R36 song file into a Standard MIDI File.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/file_read.h"

#include "midi/rcp_convert.h"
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

// Says why the converter refused the song's header.
const char *header_problem(const quil::u8 *image, int size) {
  auto *s = static_cast<quil::rcp_conv_state *>(std::calloc(1, sizeof(quil::rcp_conv_state)));
  if (!s) return "out of memory";
  s->image = image;
  s->size = size;
  int r = quil::rcptomid_init_track_buffer(s) ? -2 : quil::rcptomid_read_rcp_header(s);
  quil::rcptomid_free(s);
  std::free(s);
  if (r == -1) return "not an RCP or R36 song";
  if (r == 1) return "unsupported time base or tempo";
  if (r != 0) return "out of memory";
  return nullptr;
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
  if (n < 0) {
    const char *why = header_problem(image, size);
    std::free(image);
    return fail("cannot convert %s", in, why ? why : "conversion failed");
  }
  std::free(image);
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
