// The main window: the screen view, the menus (MIDI, Help), the song's file
// name in the title, song files dropped onto the window, and the end of the
// program when the window is closed.
#pragma once
#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>
#include <QTimer>

class QMimeData;

#include <functional>

namespace quil {

class X68kView;

class AppController : public QMainWindow {
 public:
  explicit AppController(int scale = 1);

  X68kView *view() const { return view_; }

  // Menu actions.
  void midiSettingsDialog();
  void allSoundOff();
  void about();

  // The About box's text: version, the licences of the bundled data and
  // the SoundFonts the synthesizers play.
  static QString about_text();
  // "NAME - Quil2" for the song file NAME, "Quil2" without one.
  static QString title_for(const char *song_file);
  // Shows the song's file name once the core waits for a key (then it
  // does not change the name under us).
  void update_title();
  // The local song file (.rcp, .r36, .mid) a drag carries, else empty.
  static QString dropped_song(const QMimeData *data);

  // What ends the program once the core waits (end_proc, the orderly exit
  // of EXIT with SHIFT), and what ends it when the core stays busy (Exit).
  void set_end(std::function<void()> orderly, std::function<void()> busy) {
    orderly_end_ = std::move(orderly);
    busy_end_ = std::move(busy);
  }

  static const char *const quit_question;  // "Quit Quil2? Changes not saved are lost."

 protected:
  // Closing the window first asks whether to quit (unsaved changes are
  // lost); Quit ends the program as EXIT with SHIFT does, once the core
  // waits for a key or for the user; Cancel keeps everything.
  void closeEvent(QCloseEvent *e) override;
  // A song file dragged over the window is taken while the main menu waits
  // for a key; the main menu loads it as LOAD does.
  void dragEnterEvent(QDragEnterEvent *e) override;
  void dragMoveEvent(QDragMoveEvent *e) override;
  void dropEvent(QDropEvent *e) override;

 private:
  bool ask_quit();
  void try_end();

  X68kView *view_;
  QTimer end_timer_;
  QTimer title_timer_;
  QElapsedTimer end_clock_;
  bool asking_ = false;
  std::function<void()> orderly_end_;
  std::function<void()> busy_end_;
};

// The scale at which a screen of the given size shows the 768x512 view: the
// largest whole factor (at most 4) that fits with room for the window's
// title and menu, at least 1.
int view_scale(int screen_w, int screen_h);

}  // namespace quil
