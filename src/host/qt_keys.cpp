#include "host/qt_keys.h"

#include <QKeyEvent>

#include "console/key_tables.h"

namespace quil {

int qt_host_char(int k) {
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return HOST_F1 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Up: return HOST_UP;
    case Qt::Key_Down: return HOST_DOWN;
    case Qt::Key_Left: return HOST_LEFT;
    case Qt::Key_Right: return HOST_RIGHT;
    case Qt::Key_Insert: return HOST_INSERT;
    case Qt::Key_Delete: return HOST_DELETE;
    case Qt::Key_Home: return HOST_HOME;
    case Qt::Key_End: return HOST_END;
    case Qt::Key_Pause: return HOST_PAUSE;
    case Qt::Key_Menu: return HOST_MENU;
    case Qt::Key_PageUp: return HOST_PAGE_UP;
    case Qt::Key_PageDown: return HOST_PAGE_DOWN;
    case Qt::Key_Clear: return HOST_CLEAR;
    case Qt::Key_Help: return HOST_HELP;
    case Qt::Key_ScrollLock: return HOST_SCROLL_LOCK;
    default: return 0;
  }
}

namespace {

// Control characters of the keys that make one whatever the platform puts
// in the event's text.
int control_char(int k) {
  switch (k) {
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    default: return 0;
  }
}

unsigned modifier_flag(int k) {
  switch (k) {
    case Qt::Key_Shift: return HOST_SHIFT;
    case Qt::Key_Control: return HOST_CONTROL;
    case Qt::Key_Alt: return HOST_OPTION;
    default: return 0;
  }
}

}  // namespace

host_key_event qt_keys::map(const QKeyEvent &e, bool press) {
  const int k = e.key();
  const Qt::KeyboardModifiers km = e.modifiers();
  unsigned m = 0;
  if (km & Qt::ShiftModifier) m |= HOST_SHIFT;
  if (km & Qt::ControlModifier) m |= HOST_CONTROL;
  if (km & Qt::AltModifier) m |= HOST_OPTION;
  // A modifier key's own event: platforms differ in whether its flag is
  // already in the event, so the state after it is made here.
  const unsigned own = modifier_flag(k);
  if (own) m = press ? (m | own) : (m & ~own);
  // Caps lock is a lock: each press of the key turns it over. Where the
  // platform reports the lock with every event it also follows that, so a
  // change made while the window had no focus is caught up.
  if (k == Qt::Key_CapsLock) {
    if (press) caps_ = !caps_;
  } else if (native_lock_) {
    caps_ = (e.nativeModifiers() & 2) != 0;
  }
  if (caps_) m |= HOST_CAPS;
  mods_ = m;

  host_key_event h;
  h.mods = m;
  h.keypad = (km & Qt::KeypadModifier) != 0;
  // The physical key: the release of a key pressed before SHIFT may come
  // with its shifted character ("1", then "!").
  h.key_id = static_cast<int>(e.nativeScanCode());
  if (own || k == Qt::Key_CapsLock || k == Qt::Key_Meta || k == Qt::Key_AltGr || k == Qt::Key_Super_L ||
      k == Qt::Key_Super_R) {
    h.kind = HOST_FLAGS_CHANGED;
    return h;
  }
  h.kind = press ? HOST_KEY_DOWN : HOST_KEY_UP;

  const int special = qt_host_char(k);
  int c = control_char(k);
  if (!c && !special) {
    const QString text = e.text();
    c = text.isEmpty() ? 0 : text.at(0).unicode();
    // Control with a letter or one of @ [ \ ] ^ _ gives its control code,
    // whatever text the platform made of it.
    if ((m & HOST_CONTROL) && k >= Qt::Key_At && k <= Qt::Key_Underscore) c = k & 0x1F;
  }
  h.chars = c;

  if (special) h.plain = special;
  else if (k >= Qt::Key_A && k <= Qt::Key_Z) h.plain = k - Qt::Key_A + 'a';
  else if (k >= Qt::Key_Space && k <= Qt::Key_AsciiTilde) h.plain = k;  // Qt keys are ASCII here
  else if (control_char(k)) h.plain = control_char(k);
  else h.plain = c;
  return h;
}

bool qt_keys::focus_lost(host_key_event *out) {
  if (!(mods_ & ~HOST_CAPS)) return false;
  mods_ &= HOST_CAPS;
  out->kind = HOST_FLAGS_CHANGED;
  out->mods = mods_;
  out->chars = out->plain = 0;
  out->keypad = false;
  return true;
}

}  // namespace quil
