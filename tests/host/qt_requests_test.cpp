// The window's request handlers driven through the mailbox: the core's calls
// run on a thread of their own while the view's tick serves them and the
// test answers the dialogs the user would see.
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

#include "console/host_api.h"
#include "console/host_requests.h"
#include "console/screen.h"
#include "host/qt_requests.h"
#include "host/x68k_view.h"
#include "qt_fixture.h"
#include "support/core_env.h"

namespace quil::test {
namespace {

class QtRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_app();
    qt_install_requests();
    view = new X68kView(1);
    view->show();
  }
  void TearDown() override {
    delete view;
    host.select_file = nullptr;
    host.error_box = nullptr;
    host.line_input = nullptr;
  }

  template <class T>
  static T *modal() {
    return dynamic_cast<T *>(QApplication::activeModalWidget());
  }
  QLineEdit *field() const { return dynamic_cast<QLineEdit *>(view->field()); }
  // Types a name into the dialog's file name field, as the user would.
  static void type_name(QFileDialog *d, const QString &text) {
    auto *edit = d->findChild<QLineEdit *>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
  }

  X68kView *view = nullptr;
  char name[SELECT_FILE_BUFFER] = "";
  char dir[SELECT_FILE_BUFFER] = "A:/caller/";
};

TEST(QtDialogText, TitlesTypesAndFilters) {
  EXPECT_EQ(file_dialog_title(0, "TRACK"), "Load TRACK File");
  EXPECT_EQ(file_dialog_title(1, "TRACK"), "Save TRACK File");
  EXPECT_TRUE(file_dialog_title(1, nullptr).isEmpty());
  EXPECT_EQ(file_dialog_types("R36:RCP:MID"), (QStringList{"r36", "rcp", "mid"}));
  EXPECT_EQ(file_dialog_types("::DEF::DFB:"), (QStringList{"def", "dfb"}));
  EXPECT_TRUE(file_dialog_types(nullptr).isEmpty());
  EXPECT_EQ(file_dialog_filter({"def", "dfb"}), "DEF, DFB (*.def *.DEF *.dfb *.DFB)");
}

TEST(QtDialogText, ChosenPathSplit) {
  char name[SELECT_FILE_BUFFER] = "n", dir[SELECT_FILE_BUFFER] = "d";
  ASSERT_EQ(chosen_path_split("/x/y/SONG.RCP", name, dir), 0);
  EXPECT_STREQ(name, "SONG.RCP");
  EXPECT_STREQ(dir, "/x/y/");
  ASSERT_EQ(chosen_path_split("/TOP.RCP", name, dir), 0);
  EXPECT_STREQ(dir, "/");
  // The directory holds 4094 bytes with its "/" and the NUL.
  QByteArray longest = "/" + QByteArray(4092, 'd') + "/F";
  ASSERT_EQ(chosen_path_split(longest, name, dir), 0);
  EXPECT_EQ(std::strlen(dir), 4094u);
  std::strcpy(name, "kept");
  EXPECT_EQ(chosen_path_split("/" + QByteArray(4093, 'd') + "/F", name, dir), -1);
  EXPECT_STREQ(name, "kept");
}

TEST_F(QtRequests, OpenDialogOffersTheTypesAndReturnsNameAndDirectory) {
  temp_dir tmp;
  tmp.write("GS.DEF", "x");
  std::strcpy(dir, ("A:" + tmp.path + "/").c_str());
  QString title, filter, start;
  int mode = -1, most_open = 0;
  long first_tick = -1;
  bool drawn = false;
  bool ok = run_core_call(
      [&] {
        // What the core draws before it asks shows while the dialog is open.
        {
          std::lock_guard<std::mutex> hold(sLock);
          for (int y = 100; y < 110; ++y)
            for (int x = 100; x < 110; ++x) sTextVram[y * SCREEN_W + x] = 3;
          InvalTextInRect(100, 100, 110, 110);
        }
        MacSelectFile(name, dir, 0, "DEFINE", "DEF:DFB");
      },
      [&] {
        auto *d = modal<QFileDialog>();
        if (!d) return;
        if (first_tick < 0) {
          first_tick = view->ticks();
          const rgba &dot = sCompositeBitmap[105 * SCREEN_W + 105];
          drawn = dot.r == sTextPalette[3].r && dot.g == sTextPalette[3].g && dot.b == sTextPalette[3].b;
        }
        // Ticks go on while the dialog runs; none opens a second one.
        int open = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
          if (dynamic_cast<QFileDialog *>(w) && w->isVisible()) ++open;
        if (open > most_open) most_open = open;
        if (view->ticks() < first_tick + 4) return;
        title = d->windowTitle();
        filter = d->nameFilters().join(";");
        mode = d->acceptMode();
        start = d->directory().absolutePath();
        type_name(d, QString::fromStdString(tmp.file("GS.DEF")));
        static_cast<QDialog *>(d)->accept();
      });
  ASSERT_TRUE(ok) << "the view's tick stopped while the dialog was open";
  EXPECT_TRUE(drawn) << "the screen was not redrawn before the dialog opened";
  EXPECT_EQ(most_open, 1);
  EXPECT_EQ(title, "Load DEFINE File");
  EXPECT_EQ(filter, "DEF, DFB (*.def *.DEF *.dfb *.DFB)");
  EXPECT_EQ(mode, QFileDialog::AcceptOpen);
  // It opens where the caller's directory points.
  EXPECT_EQ(start, QString::fromStdString(tmp.path));
  EXPECT_STREQ(name, "GS.DEF");
  EXPECT_EQ(std::string(dir), tmp.path + "/");
}

TEST_F(QtRequests, SaveDialogStartsWithTheCurrentName) {
  temp_dir tmp;
  std::strcpy(dir, (tmp.path + "/").c_str());
  std::strcpy(name, "SONG.R36");
  QString offered;
  bool ok = run_core_call([&] { MacSelectFile(name, dir, 1, "COMPOSE", "R36:RCP:MID"); },
                          [&] {
                            auto *d = modal<QFileDialog>();
                            if (!d) return;
                            auto *edit = d->findChild<QLineEdit *>("fileNameEdit");
                            if (edit) offered = edit->text();
                            static_cast<QDialog *>(d)->accept();
                          });
  ASSERT_TRUE(ok);
  EXPECT_EQ(offered, "SONG.R36");
  EXPECT_STREQ(name, "SONG.R36");
}

TEST_F(QtRequests, SaveDialogAddsTheFirstExtension) {
  temp_dir tmp;
  QString title, suffix;
  bool ok = run_core_call([&] { MacSelectFile(name, dir, 1, "TRACK", "TRK"); },
                          [&] {
                            auto *d = modal<QFileDialog>();
                            if (!d) return;
                            title = d->windowTitle();
                            suffix = d->defaultSuffix();
                            d->setDirectory(QString::fromStdString(tmp.path));
                            type_name(d, "NEW");
                            static_cast<QDialog *>(d)->accept();
                          });
  ASSERT_TRUE(ok);
  EXPECT_EQ(title, "Save TRACK File");
  EXPECT_EQ(suffix, "trk");
  EXPECT_STREQ(name, "NEW.trk");
  EXPECT_EQ(std::string(dir), tmp.path + "/");
}

TEST_F(QtRequests, CancelGivesAnEmptyNameAndKeepsTheDirectory) {
  QFileDialog untitled;
  untitled.setAcceptMode(QFileDialog::AcceptSave);
  QString title = "unset", plain = untitled.windowTitle();
  QStringList filters;
  std::strcpy(name, "OLD");
  bool ok = run_core_call([&] { MacSelectFile(name, dir, 1, nullptr, nullptr); },
                          [&] {
                            auto *d = modal<QFileDialog>();
                            if (!d) return;
                            title = d->windowTitle();
                            filters = d->nameFilters();
                            d->reject();
                          });
  ASSERT_TRUE(ok);
  EXPECT_EQ(title, plain);  // no kind: the toolkit's own title
  EXPECT_EQ(filters, QStringList{"All Files (*)"});
  EXPECT_STREQ(name, "");
  EXPECT_STREQ(dir, "A:/caller/");
}

TEST_F(QtRequests, MessageBoxesHaveTheStyleAndText) {
  struct {
    int style;
    QMessageBox::Icon icon;
  } cases[] = {{0, QMessageBox::Warning}, {1, QMessageBox::Information}, {2, QMessageBox::Critical}};
  for (const auto &c : cases) {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool ok = run_core_call([&] { MacErrorBox("No optional functions are available yet.", c.style); },
                            [&] {
                              auto *b = modal<QMessageBox>();
                              if (!b) return;
                              text = b->text();
                              icon = b->icon();
                              b->accept();
                            });
    ASSERT_TRUE(ok);
    EXPECT_EQ(text, "No optional functions are available yet.");
    EXPECT_EQ(icon, c.icon);
  }
}

// Line input: the field, the text typed into it and the key that ends it.
struct line_case {
  const char *what;
  std::string initial;
  int len;
  QString typed;  // null: the initial text left as shown
  int end_key;
  std::string want;
  int want_es;
};

class QtLineInput : public QtRequests {
 protected:
  // Runs line_input; act gets the open field on each tick until it is gone.
  bool run(char *buf, int len, const std::function<void(QLineEdit *)> &act) {
    return run_core_call([&] { line_input(buf, len); },
                         [&] {
                           if (QLineEdit *f = field(); f && !QApplication::activeModalWidget()) act(f);
                         });
  }
  static void press(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {}) {
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &e);
  }
  static void release(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {}) {
    QKeyEvent e(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &e);
  }
  // Types the text key by key into the widget, as the platform gives a
  // person's keys to the one with the focus.
  static void type(QWidget *w, const QString &text) {
    for (qsizetype i = 0; i < text.size();) {
      qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      QString one = text.mid(i, n);
      QChar c = one.at(0);
      int key = c.unicode() < 128 ? static_cast<int>(c.toUpper().unicode()) : static_cast<int>(Qt::Key_unknown);
      press(w, key, Qt::NoModifier, one);
      release(w, key, Qt::NoModifier, one);
      i += n;
    }
  }
};

TEST_F(QtLineInput, FieldSitsOverTheCellsFromTheCursor) {
  {
    std::lock_guard<std::mutex> hold(sLock);
    sCursorX = 28;
    sCursorY = 3;
  }
  char buf[64] = "title";
  QRect frame;
  QString shown, selected;
  bool focused = false;
  ASSERT_TRUE(run(buf, 64, [&](QLineEdit *f) {
    frame = f->geometry();
    shown = f->text();
    selected = f->selectedText();
    focused = f->hasFocus() || QApplication::focusWidget() == f;
    later([f] { press(f, Qt::Key_Escape); });
  }));
  // x 222, y 446 from the bottom of the 512-dot view, 516 by 24.
  EXPECT_EQ(frame, QRect(222, 512 - 446 - 24, 516, 24));
  EXPECT_EQ(shown, "title");
  EXPECT_EQ(selected, "title");
  EXPECT_TRUE(focused);
  EXPECT_EQ(view->field(), nullptr);
}

TEST_F(QtLineInput, ReturnAndEscape) {
  const line_case cases[] = {
      {"return stores the text", "old", 20, "new text", Qt::Key_Return, "new text", 0},
      {"keypad enter too", "old", 20, "pad", Qt::Key_Enter, "pad", 0},
      {"escape keeps the buffer", "old", 20, "changed", Qt::Key_Escape, "old", 1},
      {"19 bytes fit 20", "", 20, QString(19, 'x'), Qt::Key_Return, std::string(19, 'x'), 0},
      {"stored as Shift_JIS", "", 20, QString::fromUtf8("\xE6\x9B\xB2 A"), Qt::Key_Return, "\x8B\xC8 A", 0},
      {"Shift_JIS shown and kept", "\x8B\xC8", 20, QString(), Qt::Key_Return, "\x8B\xC8", 0},
      // A lead byte with no trail byte does not convert: shown as well as
      // it goes, and left as it was when not edited.
      {"unconvertible text left as it was", "ab\x81", 20, QString(), Qt::Key_Return, "ab\x81", 0},
      {"unconvertible text replaced when edited", "ab\x81", 20, "cd", Qt::Key_Return, "cd", 0},
  };
  for (const auto &c : cases) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s", c.initial.c_str());
    es = -1;
    ecode = -1;
    ASSERT_TRUE(run(buf, c.len, [&](QLineEdit *f) {
      // The initial text is selected: typing replaces it.
      if (!c.typed.isNull()) type(f, c.typed);
      later([f, &c] { press(f, c.end_key); });
    })) << c.what;
    EXPECT_EQ(std::string(buf), c.want) << c.what;
    EXPECT_EQ(es, c.want_es) << c.what;
    EXPECT_EQ(ecode, c.want_es ? 27 : 13) << c.what;
  }
}

TEST_F(QtLineInput, FailuresShowTheAlertAndKeepTheFieldOpen) {
  const struct {
    QString typed;
    const char *alert;
  } cases[] = {
      {QString(20, 'x'), "The string is too long."},
      {QString::fromUtf8("a\xF0\x9F\x8E\xB5"), "The string includes non-Shift-JIS characters."},
  };
  for (const auto &c : cases) {
    char buf[20] = "keep";
    QString alert;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int step = 0;
    QString left_open;
    bool ok = run_core_call([&] { line_input(buf, 20); },
                            [&] {
                              if (auto *b = modal<QMessageBox>()) {
                                alert = b->text();
                                icon = b->icon();
                                b->accept();
                                return;
                              }
                              QLineEdit *f = field();
                              if (!f) return;
                              if (step == 0) {
                                type(f, c.typed);
                                later([f] { press(f, Qt::Key_Return); });
                                step = 1;
                              } else if (step == 1 && !alert.isEmpty()) {
                                // The alert is gone; the field still holds the text.
                                left_open = f->text();
                                EXPECT_STREQ(buf, "keep");
                                f->selectAll();
                                type(f, "short");
                                later([f] { press(f, Qt::Key_Return); });
                                step = 2;
                              }
                            });
    ASSERT_TRUE(ok) << c.alert;
    EXPECT_EQ(alert, c.alert);
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(left_open, c.typed);
    EXPECT_STREQ(buf, "short");
    EXPECT_EQ(es, 0);
  }
}

// Keys the field has no use for are dropped, whether they reach the field
// (which has the focus) or the view: none is handed round between the two,
// none reaches the key buffer, and the field stays open for typing.
TEST_F(QtLineInput, KeysTheFieldDoesNotUseAreDropped) {
  const struct {
    int key;
    Qt::KeyboardModifiers mods;
  } keys[] = {
      {Qt::Key_Shift, Qt::ShiftModifier},     {Qt::Key_Control, Qt::ControlModifier}, {Qt::Key_Alt, Qt::AltModifier},
      {Qt::Key_Tab, Qt::NoModifier},          {Qt::Key_Backtab, Qt::ShiftModifier},   {Qt::Key_Up, Qt::NoModifier},
      {Qt::Key_Down, Qt::NoModifier},         {Qt::Key_F1, Qt::NoModifier},           {Qt::Key_F12, Qt::NoModifier},
      {Qt::Key_Insert, Qt::NoModifier},       {Qt::Key_PageUp, Qt::NoModifier},       {Qt::Key_CapsLock, Qt::NoModifier},
      {Qt::Key_Meta, Qt::MetaModifier},       {Qt::Key_Pause, Qt::NoModifier},        {Qt::Key_Menu, Qt::NoModifier},
  };
  XQuil_key_reset();
  char buf[20] = "";
  QString kept;
  bool open_after = false;
  ASSERT_TRUE(run(buf, 20, [&](QLineEdit *f) {
    type(f, "x");
    for (const auto &k : keys)
      for (QWidget *w : {static_cast<QWidget *>(f), static_cast<QWidget *>(view)}) {
        press(w, k.key, k.mods);
        release(w, k.key, Qt::NoModifier);
      }
    kept = f->text();
    open_after = view->field() == f && f->isVisible();
    // Capitals: SHIFT held over a letter.
    press(f, Qt::Key_Shift, Qt::ShiftModifier);
    press(f, Qt::Key_A, Qt::ShiftModifier, "A");
    release(f, Qt::Key_A, Qt::ShiftModifier, "A");
    release(f, Qt::Key_Shift);
    later([f] { press(f, Qt::Key_Return); });
  }));
  EXPECT_EQ(kept, "x");
  EXPECT_TRUE(open_after);
  EXPECT_STREQ(buf, "xA");
  EXPECT_EQ(XQuil_key_count(), 0);
  EXPECT_EQ(XQuil_sftsns() & 15, 0);
}

// The modifier keys pressed or released while the field was open are the
// core's again once it closes: none stays held.
TEST_F(QtLineInput, ModifiersChangedInTheFieldReachTheCore) {
  XQuil_key_reset();
  // SHIFT went down before the field opened and comes up inside it.
  press(view, Qt::Key_Shift, Qt::ShiftModifier);
  ASSERT_EQ(XQuil_sftsns() & 1, 1);
  char buf[20] = "";
  ASSERT_TRUE(run(buf, 20, [&](QLineEdit *f) {
    release(f, Qt::Key_Shift);
    // CTRL goes down inside it and is held when RETURN ends it.
    press(f, Qt::Key_Control, Qt::ControlModifier);
    later([f] { press(f, Qt::Key_Return, Qt::ControlModifier); });
  }));
  EXPECT_EQ(XQuil_sftsns() & 3, 2);
  release(view, Qt::Key_Control);
  EXPECT_EQ(XQuil_sftsns() & 3, 0);
}

}  // namespace
}  // namespace quil::test
