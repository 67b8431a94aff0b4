// The window's screen view: it shows the composite bitmap of the emulated
// screen, gives its key events to the key buffer and runs the redraw tick
// that serves the core's requests and recomposites what changed.
#pragma once
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "host/qt_keys.h"

namespace quil {

class X68kView : public QWidget {
 public:
  // scale: whole factor the 768x512 bitmap is shown at.
  explicit X68kView(int scale = 1, QWidget *parent = nullptr);
  ~X68kView() override;

  // Empties the changed rectangles and the key buffer (before the core starts).
  static void initializeX68k();
  // The view that line-input fields and dialogs belong to.
  static X68kView *main_view();

  int scale() const { return scale_; }
  // The redraw tick: repaints what the core changed, then has a pending
  // request of the core served from the event loop (unless one is being
  // served already), so that the tick goes on while a modal dialog runs.
  void timer_handler();
  // While a line-input field is open, keys go to it and not to the buffer.
  // When it closes, the modifier keys pressed or released meanwhile are
  // reported to the buffer, so that none stays held for the core.
  void set_field(QWidget *field);
  QWidget *field() const { return field_; }
  // A key the open field received: the modifier state follows it.
  void field_key(const QKeyEvent &e, bool press) { keys_.map(e, press); }
  // Redraw ticks so far.
  long ticks() const { return ticks_; }

 protected:
  void paintEvent(QPaintEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void keyReleaseEvent(QKeyEvent *e) override;
  void focusInEvent(QFocusEvent *e) override;
  void focusOutEvent(QFocusEvent *e) override;
  // Every key belongs to the emulated keyboard: no shortcut or menu
  // mnemonic takes one away from the view.
  bool event(QEvent *e) override;
  // Tab and Shift-Tab are keys of the emulated keyboard, not focus moves.
  bool focusNextPrevChild(bool) override { return false; }

 private:
  void key_event(QKeyEvent *e, bool press);

  int scale_;
  QImage image_;  // wraps sCompositeBitmap, no copy
  QTimer timer_;
  qt_keys keys_;
  QWidget *field_ = nullptr;
  bool serving_ = false;
  bool forwarding_ = false;  // a key is being given to the field
  long ticks_ = 0;
};

}  // namespace quil
