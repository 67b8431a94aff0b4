// Turns Qt key events into the host key events of the key buffer: the
// modifier flags after the event, the character with and without the
// modifiers, the host characters of keys that have none, the keypad flag.
#pragma once
#include "console/key_buffer.h"

class QKeyEvent;

namespace quil {

// The host key character (0xF700 up) of a Qt key without a printable
// character, 0 for other keys.
int qt_host_char(int qt_key);

class qt_keys {
 public:
  // native_lock: the platform's native modifier word carries the caps-lock
  // state in bit 1 (X11's LockMask).
  explicit qt_keys(bool native_lock = false) : native_lock_(native_lock) {}

  // The host event of a key press or release.
  host_key_event map(const QKeyEvent &e, bool press);
  // The event to give when the keyboard focus goes: every modifier but caps
  // lock counts as released. False when no modifier is held.
  bool focus_lost(host_key_event *out);

  // The modifier flags last reported.
  unsigned mods() const { return mods_; }

 private:
  bool native_lock_;
  bool caps_ = false;
  unsigned mods_ = 0;
};

}  // namespace quil
