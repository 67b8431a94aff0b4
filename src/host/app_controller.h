// The main window: the screen view, the menu with the sound actions, and the
// end of the program when the window is closed.
#pragma once
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

namespace quil {

class X68kView;

class AppController : public QMainWindow {
 public:
  explicit AppController(int scale = 1);

  X68kView *view() const { return view_; }

  // Menu actions.
  void midiSettingsDialog();
  void allSoundOff();

 protected:
  // Closing the window ends the program as EXIT with SHIFT does, once the
  // core waits for a key or for the user.
  void closeEvent(QCloseEvent *e) override;

 private:
  void try_end();

  X68kView *view_;
  QTimer end_timer_;
  QElapsedTimer end_clock_;
};

// The scale at which a screen of the given size shows the 768x512 view: the
// largest whole factor (at most 4) that fits with room for the window's
// title and menu, at least 1.
int view_scale(int screen_w, int screen_h);

}  // namespace quil
