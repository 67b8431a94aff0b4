#include "host/qt_line_field.h"

#include <QFontDatabase>
#include <QKeyEvent>

#include <cstring>
#include <mutex>
#include <vector>

#include "console/host_requests.h"
#include "console/screen.h"
#include "console/sjis_text.h"
#include "host/qt_requests.h"
#include "host/x68k_view.h"

namespace quil {

qt_line_field *qt_line_field::open(X68kView *view, line_request *r) {
  auto *f = new qt_line_field(view, r);
  view->set_field(f);
  f->show();
  f->setFocus();
  f->selectAll();
  return f;
}

qt_line_field::qt_line_field(X68kView *view, line_request *r) : QLineEdit(view), view_(view), r_(r) {
  int cx, cy;
  {
    std::lock_guard<std::mutex> hold(sLock);
    cx = sCursorX;
    cy = sCursorY;
  }
  const line_frame f = line_input_frame(cx, cy, r->len);
  const int s = view->scale();
  setGeometry(f.x * s, (SCREEN_H - f.y - f.h) * s, f.w * s, f.h * s);
  setFrame(false);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, QColor::fromRgbF(0.8f, 0.8f, 0.8f));
  pal.setColor(QPalette::Text, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(16 * s);
  setFont(font);

  // The buffer's text as well as it converts; when it does not convert
  // exactly and the user does not edit it, Return leaves it as it was.
  std::size_t n = strnlen(r->buf, static_cast<std::size_t>(r->len));
  std::vector<char> utf8(n * 3 + 1);
  sjis_to_utf8(r->buf, n, utf8.data(), utf8.size());
  std::vector<char> back(n + 1);
  shown_exactly_ = utf8_to_sjis(utf8.data(), back.data(), back.size()) == static_cast<int>(n) &&
                   std::memcmp(back.data(), r->buf, n) == 0;
  setText(QString::fromUtf8(utf8.data()));
  setModified(false);
}

void qt_line_field::keyPressEvent(QKeyEvent *e) {
  view_->field_key(*e, true);
  // CTRL + ALT with a key is an X68000 XF key, which types nothing.
  const Qt::KeyboardModifiers km = e->modifiers();
  if ((km & Qt::ControlModifier) && (km & Qt::AltModifier)) {
    e->accept();
    return;
  }
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: commit(); break;
    case Qt::Key_Escape: finish(true); break;
    default: QLineEdit::keyPressEvent(e);
  }
  // Ignored, the key would go on to the view, which gives its keys to the
  // field: the field keeps every key.
  e->accept();
}

void qt_line_field::keyReleaseEvent(QKeyEvent *e) {
  view_->field_key(*e, false);
  e->accept();
}

void qt_line_field::commit() {
  if (!shown_exactly_ && !isModified()) {
    finish(false);
    return;
  }
  const QByteArray text = this->text().toUtf8();
  int n = utf8_to_sjis(text.constData(), r_->buf, static_cast<std::size_t>(r_->len));
  if (n < 0) {
    run_alert(2, n == SJIS_NOT_REPRESENTABLE ? QStringLiteral("The string includes non-Shift-JIS characters.")
                                             : QStringLiteral("The string is too long."));
    setFocus();
    return;
  }
  finish(false);
}

void qt_line_field::finish(bool escaped) {
  r_->escaped = escaped ? 1 : 0;
  view_->set_field(nullptr);
  hide();
  view_->setFocus();
  deleteLater();
  // The core continues from here; the request is not touched again.
  XQuil_request_done();
}

}  // namespace quil
