/*
 * Passes one path at a time from the interface thread to the core thread through a single slot.
 * The mutex guards the path and its waiting flag together, while the accepting switch is atomic
 * and changes without the lock.
 */
#include "console/dropped_file.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "console/key_buffer.h"
#include "core/settings.h"

namespace quil {

namespace {

std::atomic<bool> accepting{false};
std::mutex lock;
char path[PATH_SIZE];
bool waiting = false;

}  // namespace

void drop_accept(bool on) { accepting = on; }

bool drop_waiting() {
  if (!accepting) return false;
  std::lock_guard<std::mutex> hold(lock);
  return waiting;
}

bool drop_take(char *buf, int size) {
  std::lock_guard<std::mutex> hold(lock);
  if (!waiting) return false;
  // The slot is freed before the length test, so a path too long for buf is discarded and cannot
  // block later drops.
  waiting = false;
  if (static_cast<int>(std::strlen(path)) >= size) return false;
  std::strcpy(buf, path);
  return true;
}

bool XQuil_drop_accepted() {
  if (!accepting) return false;
  std::lock_guard<std::mutex> hold(lock);
  return !waiting;
}

int XQuil_drop_file(const char *p) {
  if (!p || !p[0] || std::strlen(p) >= sizeof path) return -1;
  std::lock_guard<std::mutex> hold(lock);
  if (!accepting || waiting) return -1;
  std::strcpy(path, p);
  waiting = true;
  // The core is no longer idle: it has something to do.
  XQuil_core_active();
  return 0;
}

}  // namespace quil
