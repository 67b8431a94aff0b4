/*
 * Converts strings between UTF-8 and CP932 through iconv, with the output bounded by the caller's
 * capacity. utf8_to_sjis converts a whole string or refuses it, while sjis_to_utf8 goes character
 * by character and puts "?" for what fails. utf8_for_screen first decides which encoding its input
 * has, then feeds utf8_to_sjis one character at a time. The descriptors are thread_local, so
 * threads share no conversion state, and a reset before each conversion drops what a failed one
 * left.
 */
#include "console/sjis_text.h"

#include <iconv.h>

#include <cstring>

#include "core/text_util.h"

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
  // This admits at most 4095 bytes, whose output fits in out, so a failure of iconv below comes
  // from the text and not from lack of room.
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
    // ASCII and the half-width range take one byte, the rest two. A lead byte that ends the input
    // is cut to one byte, does not convert and becomes "?".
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
    // Stopping before a character that does not fit together with the NUL keeps UTF-8 sequences
    // whole.
    if (o + got + 1 > cap) break;
    std::memcpy(dst + o, out, got);
    o += got;
    i += len;
  }
  dst[o] = 0;
  return static_cast<int>(o);
}

namespace {

// Length of the UTF-8 character at p (1-4), 0 when it is not one.
int utf8_len(const unsigned char *p) {
  int n = p[0] < 0x80 ? 1 : (p[0] & 0xE0) == 0xC0 ? 2 : (p[0] & 0xF0) == 0xE0 ? 3 : (p[0] & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 1 && p[0] == 0) return 0;
  // The terminating NUL fails this test, so a sequence cut off by the end of the string is
  // rejected without reading past it.
  for (int i = 1; i < n; ++i)
    if ((p[i] & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

void utf8_for_screen(const char *src, char *dst, std::size_t cap) {
  if (cap == 0) return;
  const auto *s = reinterpret_cast<const unsigned char *>(src);
  bool utf8 = true;
  for (std::size_t i = 0; s[i] && utf8;) {
    // One malformed sequence makes the whole string count as Shift_JIS; n is then 0 and the flag
    // ends the loop.
    int n = utf8_len(s + i);
    utf8 = n > 0;
    i += static_cast<std::size_t>(n);
  }
  std::size_t o = 0;
  if (!utf8) {
    for (std::size_t i = 0; s[i];) {
      std::size_t n = sjis_lead(s[i]) && s[i + 1] ? 2 : 1;
      if (o + n + 1 > cap) break;
      std::memcpy(dst + o, src + i, n);
      o += n;
      i += n;
    }
    dst[o] = 0;
    return;
  }
  for (std::size_t i = 0; s[i];) {
    // The first pass accepted every character, so n is 1 to 4 here and one[] has room for the NUL.
    int n = utf8_len(s + i);
    char one[8];
    std::memcpy(one, src + i, static_cast<std::size_t>(n));
    one[n] = 0;
    char out[4];
    int got = utf8_to_sjis(one, out, sizeof out);
    if (got <= 0) {
      out[0] = '?';
      got = 1;
    }
    if (o + static_cast<std::size_t>(got) + 1 > cap) break;
    std::memcpy(dst + o, out, static_cast<std::size_t>(got));
    o += static_cast<std::size_t>(got);
    i += static_cast<std::size_t>(n);
  }
  dst[o] = 0;
}

}  // namespace quil
