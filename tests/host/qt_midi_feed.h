// A MIDI device file for the window tests: the test queues bytes, the core
// thread reads them through the work area's get_entry; the other entries do
// nothing. The queue is shared by the two threads, so it is locked.
#pragma once
#include <deque>
#include <mutex>
#include <vector>

#include "core/work_area.h"

namespace quil::test {

struct midi_feed {
  static std::mutex &lock() {
    static std::mutex m;
    return m;
  }
  static std::deque<int> &queue() {
    static std::deque<int> q;
    return q;
  }
  static int get() {
    std::lock_guard<std::mutex> hold(lock());
    if (queue().empty()) return -1;
    int b = queue().front();
    queue().pop_front();
    return b;
  }
  static void none() {}
  static void none_byte(int) {}
  static void none_char(char) {}
  static void none_request(const u8 *) {}

  // Installs the entries with an empty queue.
  static void install() {
    clear();
    rcd_entries_register({none, none, none, none, none_byte, get, none_char, none_request});
  }
  static void clear() {
    std::lock_guard<std::mutex> hold(lock());
    queue().clear();
  }
  static void add(const std::vector<int> &bytes) {
    std::lock_guard<std::mutex> hold(lock());
    queue().insert(queue().end(), bytes.begin(), bytes.end());
  }
  static bool empty() {
    std::lock_guard<std::mutex> hold(lock());
    return queue().empty();
  }
};

}  // namespace quil::test
