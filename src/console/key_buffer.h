// The key buffer shared by the host's interface thread (which turns host key
// events into X68000 key codes) and the core thread (which reads them).
#pragma once
#include "core/types.h"

namespace quil {

// Host modifier flags of a key event.
enum : unsigned { HOST_SHIFT = 1, HOST_CONTROL = 2, HOST_OPTION = 4, HOST_CAPS = 8 };

enum host_key_kind { HOST_KEY_DOWN, HOST_KEY_UP, HOST_FLAGS_CHANGED };

// One host key event, as the host toolkit reports it.
struct host_key_event {
  host_key_kind kind = HOST_KEY_DOWN;
  unsigned mods = 0;   // HOST_* modifier flags after the event
  int chars = 0;       // first character with the modifiers applied (control-A: 1), 0 for none
  int plain = 0;       // first character without modifiers, or a HOST_* key character
  bool keypad = false; // the key is on the numeric keypad
  // The physical key (the host's scan code), 0 when unknown. A release is
  // matched to its press by it: with SHIFT pressed in between, a key's
  // release may carry another character than its press.
  int key_id = 0;
};

constexpr int KEY_BUFFER_SIZE = 128;

// Options of XQuil_get_key.
enum : int { KEY_NO_WAIT = 1, KEY_PEEK = 2, KEY_MODIFIERS = 4 };

// Interface thread: the one handler for key-down, key-up and modifier-change
// events. Codes that do not fit the buffer are lost.
void XQuil_key_event(const host_key_event &e);
// Interface thread: the view lost the keyboard focus; no key counts as held.
void XQuil_focus_lost();
// Queues an X68000 code as if its key was pressed and released; -1 when the
// buffer is full.
int XQuil_queue_key(int code);
// Number of codes held.
int XQuil_key_count();

// Empties the buffer, the modifier state and the held keys.
void XQuil_key_reset();

// Core thread: the buffer reader. Returns a code, or 0.
int XQuil_get_key(int options);
// Core thread: called by XQuil_get_key each time it finds no key waiting, so
// that a higher layer can look after its work while the core waits for keys
// (null: nothing).
extern void (*key_idle_hook)();
// Core thread: the shift-state word (bits 0-3 shift, control, option, caps
// lock; bit 4 the KANA lock; bit 12 insert).
int XQuil_sftsns();
// The shift state (bits 0-3 as XQuil_sftsns gives them) held when the last
// code taken from the buffer came: a key typed quickly with SHIFT keeps its
// SHIFT even when the core reads it after SHIFT went up.
int XQuil_last_key_shift();
// Core thread: bit-sense of group g of the held-key matrix.
int XQuil_bitsns(int group);
// Core thread: the insert lamp (bit 12 of the shift state).
void XQuil_set_insert(int on);

extern int sLastKeyDown;

// For a headless host: true when the core has polled the keyboard twice in
// a row with nothing to read and has drawn nothing in between.
bool XQuil_core_idle();
// Marks the core as busy (called whenever it draws or a key is queued).
void XQuil_core_active();

}  // namespace quil
