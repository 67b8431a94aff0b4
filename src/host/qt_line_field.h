// The one-line text field that line input opens over the view: the host's
// input method edits the text, Return stores it in the core's buffer as
// Shift_JIS, Escape leaves the buffer as it was. Every other key is the
// field's: one it has no use for (a modifier, Tab, a function key) is
// dropped, never handed back to the view.
#pragma once
#include <QLineEdit>

namespace quil {

struct line_request;
class X68kView;

class qt_line_field : public QLineEdit {
 public:
  // Opens a field for the request over the view, at the text cursor.
  static qt_line_field *open(X68kView *view, line_request *r);

 protected:
  void keyPressEvent(QKeyEvent *e) override;
  void keyReleaseEvent(QKeyEvent *e) override;
  // Tab and Shift-Tab stay in the field.
  bool focusNextPrevChild(bool) override { return false; }

 private:
  qt_line_field(X68kView *view, line_request *r);
  // Return: stores the text, or shows why it cannot and stays open.
  void commit();
  void finish(bool escaped);

  X68kView *view_;
  line_request *r_;
  bool shown_exactly_ = true;  // the initial text converted without loss
};

}  // namespace quil
