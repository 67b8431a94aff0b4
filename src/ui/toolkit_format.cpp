/*
 * Formats numbers and text for the screen; the number fields are first written at full width and
 * then cut to their last characters, with the width clamped to the buffer.
 */
#include "ui/toolkit_format.h"

#include <cstdio>
#include <cstring>

#include "core/text_util.h"

namespace quil {

const char *fstr(int value, int width) {
  static char out[FSTR_MAX + 1];
  if (width < 0) width = 0;
  if (width > FSTR_MAX) width = FSTR_MAX;
  // Blanks in front of the digits, then the last width characters.
  char all[FSTR_MAX + 16];
  // The padding makes n at least FSTR_MAX, so the copy cannot start before the array: 1234 in
  // width 3 has n = 32 and copies from 29.
  int n = std::snprintf(all, sizeof all, "%*d", FSTR_MAX, value);
  std::memcpy(out, all + n - width, static_cast<std::size_t>(width));
  out[width] = 0;
  return out;
}

const char *nstr(int value) {
  static char out[16];
  std::snprintf(out, sizeof out, "%d", value);
  return out;
}

const char *hex_s(int value, int width) {
  static char out[9];
  if (width < 0) width = 0;
  if (width > 8) width = 8;
  char all[9];
  std::snprintf(all, sizeof all, "%08X", static_cast<unsigned>(value));
  std::memcpy(out, all + 8 - width, static_cast<std::size_t>(width));
  out[width] = 0;
  return out;
}

const char *spadd(const char *text, int n) {
  static char out[SPADD_MAX + 1];
  if (n < 0) n = 0;
  if (n > SPADD_MAX) n = SPADD_MAX;
  int i = 0;
  while (i < n && text[i]) {
    // A lead byte right before the terminator counts as a single byte, so i cannot step over the
    // end.
    bool pair = sjis_lead(static_cast<unsigned char>(text[i])) && text[i + 1];
    if (pair && i + 1 >= n) break;  // the pair would be cut: blank instead
    out[i] = text[i];
    if (pair) {
      out[i + 1] = text[i + 1];
      ++i;
    }
    ++i;
  }
  while (i < n) out[i++] = ' ';
  out[n] = 0;
  return out;
}

}  // namespace quil
