// The centisecond clock and the text forms of time and date words.
#include <time.h>

#include <cstdio>

#include "console/dos_calls.h"

namespace quil {

u32 _iocs_ontime() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // One hundredth is 10,000,000 ns; the count starts again after 8,640,000 of them, which is 24
  // hours.
  unsigned long long cs = static_cast<unsigned long long>(ts.tv_sec) * 100ULL +
                          static_cast<unsigned long long>(ts.tv_nsec) / 10000000ULL;
  return static_cast<u32>(cs % ONTIME_WRAP);
}

const char *tmasc(int time) {
  static char text[10];
  // 25692 is 12 << 11 | 34 << 5 | 28 and gives "12:34:56". The next call overwrites the text.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", (time >> 11) & 31, (time >> 5) & 63, (time & 31) * 2);
  return text;
}

const char *dtasc(int date) {
  static char text[10];
  // A year field of 124 prints as 24, and month 0 as 01.
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", ((date >> 9) & 127) % 100, ((date >> 5) & 15) + 1,
                date & 31);
  return text;
}

}  // namespace quil
