#include "console/key_buffer.h"

#include <atomic>
#include <cstring>

#include "console/key_tables.h"
#include "console/screen.h"
#include "core/process.h"

namespace quil {

int sLastKeyDown = 0;

namespace {

u16 sKeyBuffer[KEY_BUFFER_SIZE];
u8 sKeyShift[KEY_BUFFER_SIZE];  // the shift state when each code came
int s_last_shift = 0;           // that of the last code taken
int sKeyBufferBase = 0;
int sKeyBufferCount = 0;
unsigned sModifierFlags = 0;
int s_lock_states = 0;  // bit 4 KANA lock, bit 12 insert

// The held-key matrix: keys down now, and keys pressed since the core last
// read their group (so that a short press is seen once).
u8 s_held[16];
u8 s_latched[16];
// Host key character and physical key of each X68000 key that is down, to
// find it on release.
int s_down_host[128];
int s_down_id[128];

std::atomic<int> s_empty_polls{0};

// SHIFT 1, CTRL 2, OPT.1 4, OPT.2 8 of host modifier flags.
int shift_bits(unsigned mods) {
  return ((mods & HOST_SHIFT) ? 1 : 0) | ((mods & HOST_CONTROL) ? 2 : 0) | ((mods & HOST_OPTION) ? 4 : 0) |
         ((mods & HOST_CAPS) ? 8 : 0);
}

// Call with sLock held. mods: the modifiers held when the code came.
bool put_code(int code, unsigned mods) {
  if (sKeyBufferCount >= KEY_BUFFER_SIZE) return false;
  int at = (sKeyBufferBase + sKeyBufferCount) % KEY_BUFFER_SIZE;
  sKeyBuffer[at] = static_cast<u16>(code);
  sKeyShift[at] = static_cast<u8>(shift_bits(mods));
  ++sKeyBufferCount;
  s_empty_polls = 0;
  return true;
}

void press(int key, int host, int id) {
  if (key <= 0 || key > 0x7F) return;
  s_held[key >> 3] = static_cast<u8>(s_held[key >> 3] | (1 << (key & 7)));
  s_latched[key >> 3] = static_cast<u8>(s_latched[key >> 3] | (1 << (key & 7)));
  s_down_host[key] = host;
  s_down_id[key] = id;
  if (key == 0x5E) s_lock_states ^= 0x1000;  // INS
  if (key == 0x5A) s_lock_states ^= 0x10;    // KANA
}

// Releases the keys pressed with that physical key, or, when the host does
// not tell the physical key, with that host character.
void release_host(int host, int id) {
  for (int key = 1; key < 128; ++key) {
    bool same = id ? s_down_id[key] == id : s_down_host[key] == host;
    if (same && (s_held[key >> 3] & (1 << (key & 7)))) {
      s_held[key >> 3] = static_cast<u8>(s_held[key >> 3] & ~(1 << (key & 7)));
      s_down_host[key] = 0;
      s_down_id[key] = 0;
    }
  }
}

// The code a key-down gives, or 0.
int translate(const host_key_event &e) {
  u32 m = ((e.mods & HOST_CONTROL) ? BIND_CONTROL : 0) | ((e.mods & HOST_OPTION) ? BIND_OPTION : 0);
  u32 want = (m << 16) | static_cast<u32>(e.plain & 0xFFFF);
  int code = 0;
  for (int i = 0; i < SPECIAL_KEYS && s_x68k_special_key[i]; ++i)
    if ((s_x68k_special_key[i] & 0xFFFFFF) == want) code = static_cast<int>(s_x68k_special_key[i] >> 24) << 8;
  // A key without a character (an arrow, a function key) held with CTRL or
  // ALT and no binding of its own is the key itself: the screens read the
  // modifiers from the shift state (CTRL + LEFT changes the track).
  if (!code && m && e.plain >= 0xF700) {
    for (int i = 0; i < SPECIAL_KEYS && s_x68k_special_key[i]; ++i)
      if ((s_x68k_special_key[i] & 0xFFFFFF) == static_cast<u32>(e.plain & 0xFFFF))
        code = static_cast<int>(s_x68k_special_key[i] >> 24) << 8;
  }
  if (code) return code;
  int c = e.chars;
  if (c < 1 || c > 127) return 0;
  int key = e.keypad && c <= 63 ? sPadKeyTable[c] : sKeyTable[c];
  return (key << 8) | c;
}

void modifiers_changed(unsigned mods) {
  static const struct {
    unsigned flag;
    int code;
  } order[] = {{HOST_CONTROL, 0x7100}, {HOST_SHIFT, 0x7000}, {HOST_OPTION, 0x7200}, {HOST_CAPS, 0x7300}};
  for (const auto &o : order) {
    if ((mods & o.flag) == (sModifierFlags & o.flag)) continue;
    put_code((mods & o.flag) ? o.code : (o.code | 0x8000), mods);
  }
  sModifierFlags = mods;
}

}  // namespace

void XQuil_key_event(const host_key_event &e) {
  std::lock_guard<std::mutex> hold(sLock);
  if (e.kind == HOST_KEY_DOWN) {
    int code = translate(e);
    if (!code) return;
    // A control character has no key of its own: the key held is the one
    // that carries the character without control.
    int key = code >> 8;
    if (!key && e.plain > 0 && e.plain < 128) key = sKeyTable[e.plain];
    press(key, e.plain, e.key_id);
    put_code(code, e.mods);
    return;
  }
  if (e.kind == HOST_KEY_UP) release_host(e.plain, e.key_id);
  modifiers_changed(e.mods);
}

void XQuil_focus_lost() {
  std::lock_guard<std::mutex> hold(sLock);
  std::memset(s_held, 0, sizeof s_held);
  std::memset(s_latched, 0, sizeof s_latched);
  std::memset(s_down_host, 0, sizeof s_down_host);
  std::memset(s_down_id, 0, sizeof s_down_id);
}

int XQuil_queue_key(int code) {
  std::lock_guard<std::mutex> hold(sLock);
  if (!put_code(code, sModifierFlags)) return -1;
  int key = (code >> 8) & 0x7F;
  if (code < 0x7000 && key) {
    press(key, -1, 0);
    release_host(-1, 0);
  }
  return 0;
}

int XQuil_key_count() {
  std::lock_guard<std::mutex> hold(sLock);
  return sKeyBufferCount;
}

void XQuil_key_reset() {
  std::lock_guard<std::mutex> hold(sLock);
  sKeyBufferBase = sKeyBufferCount = 0;
  sModifierFlags = 0;
  s_last_shift = 0;
  s_lock_states = 0;
  std::memset(s_held, 0, sizeof s_held);
  std::memset(s_latched, 0, sizeof s_latched);
  std::memset(s_down_host, 0, sizeof s_down_host);
  std::memset(s_down_id, 0, sizeof s_down_id);
  sLastKeyDown = 0;
}

void (*key_idle_hook)() = nullptr;

int XQuil_get_key(int options) {
  for (;;) {
    int code = 0;
    {
      std::lock_guard<std::mutex> hold(sLock);
      for (int n = 0; n < sKeyBufferCount; ++n) {
        int c = sKeyBuffer[(sKeyBufferBase + n) % KEY_BUFFER_SIZE];
        if (c >= 0x7000 && !(options & KEY_MODIFIERS)) continue;
        code = c;
        if (!(options & KEY_PEEK)) {
          s_last_shift = sKeyShift[(sKeyBufferBase + n) % KEY_BUFFER_SIZE];
          sKeyBufferBase = (sKeyBufferBase + n + 1) % KEY_BUFFER_SIZE;
          sKeyBufferCount -= n + 1;
        }
        break;
      }
    }
    if (code) {
      s_empty_polls = 0;
      sLastKeyDown = code;
      return code;
    }
    ++s_empty_polls;
    if (key_idle_hook) key_idle_hook();
    if (options & KEY_NO_WAIT) {
      sLastKeyDown = 0;
      return 0;
    }
    sleep_ms(50);
  }
}

int XQuil_sftsns() {
  std::lock_guard<std::mutex> hold(sLock);
  return shift_bits(sModifierFlags) | s_lock_states;
}

int XQuil_last_key_shift() {
  std::lock_guard<std::mutex> hold(sLock);
  return s_last_shift;
}

int XQuil_bitsns(int group) {
  if (group == 14) return XQuil_sftsns() & 15;
  if (group < 0 || group > 15) return 0;
  std::lock_guard<std::mutex> hold(sLock);
  int v = s_held[group] | s_latched[group];
  s_latched[group] = 0;
  if (group == 0) v &= ~1;  // key number 0 is no key
  return v;
}

void XQuil_set_insert(int on) {
  std::lock_guard<std::mutex> hold(sLock);
  if (on) s_lock_states |= 0x1000;
  else s_lock_states &= ~0x1000;
}

bool XQuil_core_idle() { return s_empty_polls.load() >= 2; }

void XQuil_core_active() { s_empty_polls.store(0, std::memory_order_relaxed); }

}  // namespace quil
