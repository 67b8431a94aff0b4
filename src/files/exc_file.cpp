/*
 * Converts exclusive data between the editor's byte form and its text files, and loads and saves
 * those files. Reading goes through two stages: the text is first split into two-character tokens,
 * each turned into one byte, and then the message marks are reduced to the editor form. Writing
 * runs the other way, putting the marks back and breaking long lines. Both conversions work on
 * memory alone; loading and saving add the file access and the messages.
 */
#include "files/exc_file.h"

#include <cstdlib>
#include <cstring>

#include "console/dos_file.h"
#include "core/message.h"
#include "files/file_read.h"
#include "files/file_replace.h"

namespace quil {

namespace {

// The order is fixed by the codes: entry i stands for byte 0x80 + i, both when reading and when
// writing.
const char *const names[5] = {"gt", "ve", "ch", "cs", "ss"};

constexpr int TOKENS_MAX = 8192;  // tokens read from one file
constexpr int BREAK_AT = 47;      // a line longer than this is broken

int hex_digit(u8 c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

u8 upper(u8 c) { return c >= 'a' && c <= 'z' ? static_cast<u8>(c - 32) : c; }

// The byte of a two-character token (upper case), or -1.
int token_byte(u8 a, u8 b) {
  for (int i = 0; i < 5; ++i)
    if (a == upper(static_cast<u8>(names[i][0])) && b == upper(static_cast<u8>(names[i][1]))) return 0x80 + i;
  int h = hex_digit(a), l = hex_digit(b);
  if (h < 0 || l < 0) return -1;
  int v = h * 16 + l;
  // Placeholders can be given by name only: "gt" yields 0x80, while the digits "80" are refused.
  if (v >= 0x80 && v != EXC_F0 && v != EXC_F7) return -1;
  return v;
}

// The tokens of the text, in order; -1 on a token no exclusive file holds.
int tokens(const u8 *text, long len, u8 *tok) {
  int n = 0;
  long i = 0;
  while (i < len) {
    long end = i;
    while (end < len && text[end] != '\n') ++end;
    for (long j = i; j < end;) {
      if (text[j] == '*') break;  // a comment to the end of the line
      if (text[j] <= ' ') {
        ++j;
        continue;
      }
      long s = j;
      while (j < end && text[j] > ' ' && text[j] != '*') ++j;
      // Tokens need a blank or a comment between them: "F0 41" is two bytes, "F041" is an error.
      if (j - s != 2) return -1;
      int b = token_byte(upper(text[s]), upper(text[s + 1]));
      if (b < 0 || n == TOKENS_MAX) return -1;
      tok[n++] = static_cast<u8>(b);
    }
    i = end + 1;
  }
  return n;
}

// A byte the file carries inside a message.
bool writable(u8 b) { return b <= 0x84 || b == EXC_F0; }

}  // namespace

const char *exc_name(int b) { return b >= EXC_GT && b <= EXC_SS ? names[b - EXC_GT] : nullptr; }

const char *exc_token(int b) {
  static char text[3];
  if (const char *name = exc_name(b)) return name;
  static const char digits[] = "0123456789ABCDEF";
  text[0] = digits[(b >> 4) & 15];
  text[1] = digits[b & 15];
  text[2] = 0;
  return text;
}

int exc_text_read(const u8 *text, long len, u8 *out) {
  static u8 tok[TOKENS_MAX];
  int nt = tokens(text, len, tok);
  if (nt <= 0) return -1;
  int n = 0;
  // Only the leading F0 is implied and skipped; later ones stay as separators. "F0 41 F7 F0 42 F7"
  // becomes 41 F0 42 F7.
  for (int k = tok[0] == EXC_F0 ? 1 : 0; k < nt; ++k) {
    if (tok[k] == EXC_F7) continue;
    // Keeps the last place of out free for the end mark added after the loop.
    if (n == EXC_MAX - 1) return -1;
    out[n++] = tok[k];
  }
  out[n++] = EXC_F7;
  return n;
}

int exc_text_write(const u8 *data, int n, char *out, int cap) {
  int len = 0, line = 0;
  bool fits = true;
  auto put = [&](const char *s) {
    for (; *s; ++s) {
      if (len + 1 >= cap) {
        fits = false;
        return;
      }
      out[len++] = *s;
      line = *s == '\n' ? 0 : line + 1;
    }
  };
  if (n < 1 || data[n - 1] != EXC_F7) return -1;
  put("F0 ");
  for (int i = 0; i < n - 1; ++i) {
    u8 b = data[i];
    if (!writable(b)) return -1;
    if (b == EXC_F0) {
      put("F7\r\nF0 ");
      continue;
    }
    put(exc_token(b));
    put(" ");
    // The first line breaks after 15 bytes (3 + 15 * 3 = 48 characters), a continued line after
    // 16, as it has no "F0 " in front.
    if (line > BREAK_AT) put("\r\n");
  }
  put("F7 \r\n");
  if (!fits) return -1;
  out[len] = 0;
  return len;
}

int exc_load(const char *path, u8 *out) {
  u8 *text = nullptr;
  long len = 0;
  // Longer files are cut without an error, so one byte more than the limit is requested to tell
  // them apart.
  if (file_read_regular(name_conv(path), EXC_FILE_MAX + 1, &text, &len) != 0) {
    msg("File not found.");
    return -1;
  }
  int n = len > EXC_FILE_MAX ? -1 : exc_text_read(text, len, out);
  std::free(text);
  if (n < 0) msg("Invalid file format.");
  return n;
}

int exc_save(const char *path, const u8 *data, int n) {
  static char text[EXC_MAX * 8 + 64];  // an F0 takes 7 characters
  int len = exc_text_write(data, n, text, sizeof text);
  if (len < 0) {
    msg("Invalid data.");
    return -1;
  }
  return save_bytes(path, text, static_cast<std::size_t>(len));
}

}  // namespace quil
