// QUIL_NO_COVERAGE marks a function whose loops a coverage-guided fuzzer
// learns nothing from (a pixel loop, a buffer fill): clang leaves out its
// coverage callbacks, which would otherwise cost a call per compared pixel.
#pragma once

#if defined(__clang__)
#define QUIL_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define QUIL_NO_COVERAGE
#endif
