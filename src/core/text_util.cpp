#include "core/text_util.h"

#include <cstdlib>
#include <cstring>

namespace quil {

// Decimal, or hexadecimal when the text ends in "H" or starts with "$".
// The text is upper-cased in place.
int str_val(char *text) {
  while (*text == ' ') ++text;
  jstrupr(text);
  if (!text[0]) return 0;
  // The last character as a whole, so that a trail byte "H" of a two-byte
  // character does not make the text hexadecimal.
  if (str_last(text) == 'H' || text[0] == '$') {
    unsigned v = 0;
    for (const char *p = text; *p && *p != ' ' && *p != ',' && *p != '='; ++p) {
      char c = *p;
      if (sjis_lead(static_cast<unsigned char>(c)) && p[1]) ++p;  // skipped whole
      else if (c >= '0' && c <= '9') v = v * 16 + static_cast<unsigned>(c - '0');
      else if (c >= 'A' && c <= 'F') v = v * 16 + static_cast<unsigned>(c - 'A' + 10);
    }
    return static_cast<int>(v);
  }
  // Standard decimal conversion, clamped instead of overflowing.
  long v = std::strtol(text, nullptr, 10);
  if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
  if (v < -0x7FFFFFFF - 1) v = -0x7FFFFFFF - 1;
  return static_cast<int>(v);
}

void spcut(char *text) {
  // Find the end of the last character that is not a blank, stepping over
  // two-byte characters so that a trail byte 0x20 is never cut.
  int keep = 0;
  for (int i = 0; text[i];) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (sjis_lead(c) && text[i + 1]) {
      i += 2;
      keep = i;
    } else {
      ++i;
      if (c != ' ' && c != '\t') keep = i;
    }
  }
  text[keep] = 0;
}

char *jstrupr(char *text) {
  for (int i = 0; text[i]; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (sjis_lead(c) && text[i + 1]) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      text[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

bool knck(const char *text, int i) {
  for (int k = 0; text[k]; ++k) {
    bool lead = sjis_lead(static_cast<unsigned char>(text[k]));
    if (k == i) return lead;
    if (lead) {
      if (!text[k + 1]) return false;
      ++k;
      if (k == i) return false;
    }
  }
  return false;
}

int str_search(const char *text, const char *pattern) {
  std::size_t n = std::strlen(pattern);
  if (n == 0) return text[0] ? 1 : 0;
  // Only a position holding the pattern's first byte can match.
  for (int i = 0; text[i];) {
    if (text[i] == pattern[0] && std::strncmp(text + i, pattern, n) == 0) return i + 1;
    if (sjis_lead(static_cast<unsigned char>(text[i])) && text[i + 1]) i += 2;
    else ++i;
  }
  return 0;
}

int str_last(const char *text) {
  const unsigned char *t = reinterpret_cast<const unsigned char *>(text);
  if (!t[0] || !t[1]) return t[0];
  int last = 0;
  for (int i = 0; t[i];) {
    last = i;
    i += sjis_lead(t[i]) && t[i + 1] ? 2 : 1;
  }
  if (sjis_lead(t[last]) && t[last + 1]) return t[last] * 256 + t[last + 1];
  return t[last];
}

double val(const char *text) { return std::strtod(text, nullptr); }

}  // namespace quil
