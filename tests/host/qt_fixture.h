// One Qt application for the window tests, on the offscreen platform unless
// another is chosen; and a way to run core-thread calls while the interface
// thread goes on with its events.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

namespace quil::test {

inline QApplication *qt_app() {
  static QApplication *app = [] {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "quil2-test";
    static char *argv[] = {name, nullptr};
    // Kept for the life of the process: Qt objects outlive the tests.
    return new QApplication(argc, argv);
  }();
  return app;
}

// Runs core() on a thread of its own, as the core thread would, while this
// thread processes events and calls act() every 20 ms from a timer (so act
// also runs inside modal dialogs). Returns false when core() has not ended
// within 15 s.
inline bool run_core_call(const std::function<void()> &core, const std::function<void()> &act) {
  std::atomic<bool> done{false};
  std::thread t([&] {
    core();
    done = true;
  });
  QElapsedTimer clock;
  clock.start();
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    // A dialog the test does not answer is closed, so that the test fails
    // instead of waiting for ever.
    if (clock.elapsed() > 15000) {
      if (QWidget *m = QApplication::activeModalWidget()) m->close();
      return;
    }
    act();
  });
  timer.start();
  while (!done && clock.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  timer.stop();
  bool ended = done;
  if (!ended) {
    // Leave nothing blocked behind: the test has failed already.
    t.detach();
  } else {
    t.join();
  }
  return ended;
}

// Runs f from the event queue, outside the caller's timer slot, so that a
// modal alert f opens does not hold that timer up.
inline void later(const std::function<void()> &f) { QTimer::singleShot(0, qt_app(), f); }

// One key event as Qt delivers it to a widget: pressed or released, with
// the modifiers held and the text it types.
struct qt_key {
  bool press;
  int qt_key;
  Qt::KeyboardModifiers mods;
  const char *text;
};

inline void send_key(QWidget *w, const qt_key &k) {
  QKeyEvent e(k.press ? QEvent::KeyPress : QEvent::KeyRelease, k.qt_key, k.mods, QString::fromUtf8(k.text));
  QApplication::sendEvent(w, &e);
}

// One press as a keyboard gives it: Shift and Control down as mods hold
// them, the key down and up, then the modifiers up.
inline void tap_key(QWidget *w, int key, Qt::KeyboardModifiers mods, const char *text) {
  Qt::KeyboardModifiers held;
  const bool shift = mods & Qt::ShiftModifier, control = mods & Qt::ControlModifier;
  if (shift) send_key(w, {true, Qt::Key_Shift, held |= Qt::ShiftModifier, ""});
  if (control) send_key(w, {true, Qt::Key_Control, held |= Qt::ControlModifier, ""});
  send_key(w, {true, key, mods, text});
  send_key(w, {false, key, mods, text});
  if (control) send_key(w, {false, Qt::Key_Control, held &= ~Qt::ControlModifier, ""});
  if (shift) send_key(w, {false, Qt::Key_Shift, Qt::NoModifier, ""});
}

}  // namespace quil::test
