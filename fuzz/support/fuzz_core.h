// The core as the fuzz targets set it up once: the work area without the
// editor's signal handlers, terminal output dropped, and a small song store.
#pragma once
#include <signal.h>

#include <cstddef>
#include <cstdlib>

#include "console/host_api.h"
#include "core/settings.h"
#include "core/song_store.h"
#include "core/work_area.h"

namespace quil::fuzz {

inline void quiet(const char *, std::size_t) {}

// The work area installs the editor's signal handlers; the fuzzer's own
// (its timeout alarm among them) are put back.
inline void work_area() {
  host.terminal_out = quiet;
  struct sigaction saved[NSIG];
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, nullptr, &saved[sig]);
  rcd_check();
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &saved[sig], nullptr);
}

inline u8 *zeroed(int size) { return static_cast<u8 *>(std::calloc(1, static_cast<std::size_t>(size))); }

// A track size of kb KB less the header, so that short inputs reach the
// size limits; the track area, and with buffers also the copy, pattern and
// work buffers.
inline void song_store(int kb, bool buffers) {
  TRACK_SIZE = kb * 1024 - 48;
  buff_size = 36 * TRACK_SIZE;
  buff_max = buff_size;
  trk[0] = zeroed(buff_size);
  if (!buffers) return;
  work_size = TRACK_SIZE + 32768;
  cpbuf = zeroed(TRACK_SIZE);
  rcpbuf = zeroed(TRACK_SIZE);
  dat = zeroed(work_size);
  dat2 = zeroed(work_size);
}

}  // namespace quil::fuzz
