#include "host/x68k_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include "console/host_requests.h"
#include "console/key_buffer.h"
#include "console/screen.h"

namespace quil {

namespace {

X68kView *sMainView = nullptr;

constexpr int TICK_MS = 50;

}  // namespace

X68kView::X68kView(int scale, QWidget *parent)
    : QWidget(parent),
      scale_(scale < 1 ? 1 : scale),
      image_(reinterpret_cast<const uchar *>(sCompositeBitmap), SCREEN_W, SCREEN_H, SCREEN_W * 4,
             QImage::Format_RGBA8888),
      keys_(QApplication::platformName() == QLatin1String("xcb")) {
  // The planes and palettes start from their initial state with the view.
  XQuil_reset_screen();
  XQuil_redraw_all();
  if (!sMainView) sMainView = this;
  setFixedSize(SCREEN_W * scale_, SCREEN_H * scale_);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  // The tick runs from the window's creation, so requests the core posts
  // before the first paint are served too.
  timer_.setInterval(TICK_MS);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { timer_handler(); });
  timer_.start();
}

X68kView::~X68kView() {
  if (sMainView == this) sMainView = nullptr;
}

void X68kView::initializeX68k() { XQuil_initialize(); }

X68kView *X68kView::main_view() { return sMainView; }

void X68kView::timer_handler() {
  ++ticks_;
  // What the core drew before it asked shows before the dialog opens.
  int x0, y0, x1, y1;
  if (XQuil_redraw(&x0, &y0, &x1, &y1))
    update(QRect(x0 * scale_, y0 * scale_, (x1 - x0) * scale_, (y1 - y0) * scale_));
  if (serving_ || XQuil_request_pending() == REQUEST_NONE) return;
  // Served after this handler returns: a timer does not fire again while
  // its own handler runs, and a modal dialog's loop runs inside the one
  // that serves it.
  serving_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        XQuil_serve_request();
        serving_ = false;
      },
      Qt::QueuedConnection);
}

void X68kView::set_field(QWidget *field) {
  field_ = field;
  if (field) return;
  host_key_event h;
  h.kind = HOST_FLAGS_CHANGED;
  h.mods = keys_.mods();
  XQuil_key_event(h);
}

void X68kView::paintEvent(QPaintEvent *e) {
  // The bitmap is written only by the redraw, on this thread: no lock.
  QPainter p(this);
  const QRect dirty = e->rect();
  const int s = scale_;
  QRect src(dirty.left() / s, dirty.top() / s, 0, 0);
  src.setRight(dirty.right() / s);
  src.setBottom(dirty.bottom() / s);
  src &= image_.rect();
  p.drawImage(QRect(src.left() * s, src.top() * s, src.width() * s, src.height() * s), image_, src);
}

void X68kView::key_event(QKeyEvent *e, bool press) {
  if (field_) {
    // Line input is open: its field takes the keys, once; a key it gave
    // back is dropped.
    if (!forwarding_) {
      forwarding_ = true;
      field_->setFocus();
      QApplication::sendEvent(field_, e);
      forwarding_ = false;
    }
    e->accept();
    return;
  }
  XQuil_key_event(keys_.map(*e, press));
  e->accept();
}

bool X68kView::event(QEvent *e) {
  if (e->type() == QEvent::ShortcutOverride) {
    e->accept();
    return true;
  }
  return QWidget::event(e);
}

void X68kView::keyPressEvent(QKeyEvent *e) { key_event(e, true); }

void X68kView::keyReleaseEvent(QKeyEvent *e) { key_event(e, false); }

void X68kView::focusInEvent(QFocusEvent *e) {
  QWidget::focusInEvent(e);
  if (field_) field_->setFocus();
}

void X68kView::focusOutEvent(QFocusEvent *e) {
  QWidget::focusOutEvent(e);
  // Keys released elsewhere are never seen: nothing counts as held.
  host_key_event up;
  if (keys_.focus_lost(&up)) XQuil_key_event(up);
  XQuil_focus_lost();
}

}  // namespace quil
