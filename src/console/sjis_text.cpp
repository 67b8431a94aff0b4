#include "console/sjis_text.h"

#include <iconv.h>

#include <cstring>

namespace quil {

namespace {

// One conversion descriptor per direction and thread.
struct converter {
  iconv_t cd;
  converter(const char *to, const char *from) : cd(iconv_open(to, from)) {}
  ~converter() {
    if (ok()) iconv_close(cd);
  }
  bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

}  // namespace

int utf8_to_sjis(const char *src, char *dst, std::size_t cap) {
  thread_local converter c("CP932", "UTF-8");
  if (!c.ok() || cap == 0) return SJIS_TOO_LONG;
  std::size_t n = std::strlen(src);
  // Every UTF-8 character gives at most 2 bytes.
  char out[8192];
  if (n * 2 + 1 > sizeof out) return SJIS_TOO_LONG;
  char *ip = const_cast<char *>(src), *op = out;
  std::size_t il = n, ol = sizeof out;
  iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(c.cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) return SJIS_NOT_REPRESENTABLE;
  std::size_t len = static_cast<std::size_t>(op - out);
  if (len + 1 > cap) return SJIS_TOO_LONG;
  std::memcpy(dst, out, len);
  dst[len] = 0;
  return static_cast<int>(len);
}

int sjis_to_utf8(const char *src, std::size_t n, char *dst, std::size_t cap) {
  thread_local converter c("UTF-8", "CP932");
  if (cap == 0) return 0;
  std::size_t o = 0;
  std::size_t i = 0;
  while (i < n) {
    unsigned char b = static_cast<unsigned char>(src[i]);
    std::size_t len = b < 0x80 || (b >= 0xA0 && b <= 0xDF) ? 1 : 2;
    if (i + len > n) len = n - i;
    char out[8];
    std::size_t got = 0;
    if (b >= 0x20 && b < 0x7F) {
      out[0] = static_cast<char>(b);
      got = 1;
    } else if (c.ok()) {
      char *ip = const_cast<char *>(src + i), *op = out;
      std::size_t il = len, ol = sizeof out;
      iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(c.cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1)) got = sizeof out - ol;
    }
    if (got == 0) {
      out[0] = '?';
      got = 1;
    }
    if (o + got + 1 > cap) break;
    std::memcpy(dst + o, out, got);
    o += got;
    i += len;
  }
  dst[o] = 0;
  return static_cast<int>(o);
}

}  // namespace quil
