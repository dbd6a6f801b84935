// A disc folder made for one test (Struct.cfs and solid-colour pictures) and a fixture that starts
// the main window from it with its own settings store, temporary folder and drive root.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QEvent>
#include <QObject>
#include <QRect>
#include <QRegion>
#include <QTemporaryDir>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ComponentFactories.h"
#include "core/startup/Startup.h"
#include "menu/MainForm.h"

namespace discmenu::testing_support {

// The colours of an element's pictures (fn1..fn4; buttons use three) and its rectangle.
struct Looks {
  std::array<QRgb, 4> fn{};
  QRect rect;
  QPoint Centre() const { return rect.center(); }
};

// Writes a menu disc: each element gets pictures of one colour per state, each screen a
// background of one colour. Screens are numbered from 1 as in the description. Element lines are
// written first and the screen lines after them, so the minimize and close buttons that a screen
// line appends come after the test's own buttons (whose indices then start at 0).
class MenuDisc {
 public:
  explicit MenuDisc(std::string folder) : folder_(std::move(folder)) {}

  // The hint is written as the description has it (windows-1251).
  Looks Button(int screen, QRect rect, const std::string& go, const std::string& wav = "no",
               const std::string& hint = "");
  // A button whose fn1 file does not exist (fn2 and fn3 do).
  Looks ButtonWithoutFirstPicture(int screen, QRect rect, const std::string& go,
                                  const std::string& hint = "");
  // With store the state is kept in the settings store between runs.
  Looks Single(int screen, QRect rect, bool on, const std::string& goup, const std::string& godown,
               bool store = false, const std::string& wav = "no");
  Looks Group(int screen, QRect rect, bool on, int group, const std::string& go,
              bool store = false);
  // Returns the background's colour.
  QRgb Screen(int screen, QSize size = QSize(200, 150));
  // A screen line that names a file that does not exist.
  void ScreenWithoutPicture(int screen);
  // A line of the description as it stands, before the element lines.
  void Line(const std::string& line) { elementLines_.push_back(line); }

  const std::string& Folder() const { return folder_; }

  // Struct.cfs with the title first, encoded, lines ended by CR LF.
  void Write(const std::string& title) const;

 private:
  QRgb NextColour();
  std::string Picture(QSize size, QRgb colour);
  std::string Frame(QRect rect) const;

  std::string folder_;
  int colours_ = 0;
  int files_ = 0;
  std::vector<std::string> elementLines_;
  std::vector<std::string> screenLines_;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  MenuDisc& Disc() { return *disc_; }
  // Closes the window and begins a new, empty disc folder (for tables whose cases need menus of
  // their own).
  void NewDisc();
  // Writes the disc under a title no other test uses and runs start-up on it.
  TStartup RunDiscStartup();
  // The same, then builds and shows the window and waits until it has been painted.
  TMainForm& Start(const TComponentFactories& factories = DefaultComponentFactories());
  // The menu's title as the window will know it (first letter upper-cased): the name of its key
  // in the settings store. Fixed for each disc before it starts.
  std::string StoredTitle() const;
  TMainForm& Form() { return *form_; }
  // Ends the window as the program's exit would (its shut-down runs).
  void CloseForm() { form_.reset(); }

  // Lets queued events run for a while.
  static void Settle(int milliseconds = 40);
  // Waits for the next paint of the window; false when none came within two seconds.
  bool WaitForPaint();

  // What the window shows now (its backing store), and what a whole repaint would show.
  QRgb WindowPixel(QPoint point);
  QRgb RepaintPixel(QPoint point);
  QRgb ScreenPixel(QPoint point);

  void MoveTo(QPoint point, Qt::KeyboardModifiers shift = {});
  void Press(QPoint point, Qt::KeyboardModifiers shift = {});
  void Release(QPoint point, Qt::KeyboardModifiers shift = {});
  // Move, press and release at one point.
  void Click(QPoint point, Qt::KeyboardModifiers shift = {});
  // The same through the window's own Qt events.
  void SendMouse(QEvent::Type type, QPoint point, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers shift = {});
  // A pointer move onto a child window: the same as a move to (-1, -1).
  void Leave();
  // Runs a command as a silent button 0 of the current screen would.
  void Command(const std::string& command);

  RBtn& ButtonAt(int screen, std::size_t index) { return form_->Screens().Buttons(screen)[index]; }
  bool Highlighted(ElementKind kind, int screen, std::size_t index) {
    return form_->States().Highlighted(kind, screen, index);
  }
  bool Pressed(int screen, std::size_t index) { return form_->States().Pressed(screen, index); }
  int Current() { return form_->Screens().CurrentScreen; }
  // The text search's case flag: the simplest command whose effect a test can read.
  bool CaseSensitive() { return form_->Dispatcher().CaseSensitiveSearch(); }
  void SetCaseSensitive(bool on) { Command(on ? "caseon" : "caseoff"); }
  RSwthOne& SingleAt(int screen, std::size_t index) {
    return form_->Screens().SingleSwitches(screen)[index];
  }
  RSwthGrp& GroupAt(int screen, std::size_t index) {
    return form_->Screens().GroupSwitches(screen)[index];
  }

  std::string registryDir_;
  std::string title_;

 private:
  std::unique_ptr<QTemporaryDir> root_;
  std::unique_ptr<MenuDisc> disc_;
  std::string discFolder_;
  int discs_ = 0;
  std::unique_ptr<TMainForm> form_;
  PaintCounter paints_;
  std::vector<std::pair<const char*, std::optional<std::string>>> savedEnvironment_;
};

}  // namespace discmenu::testing_support
