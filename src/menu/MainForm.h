// The main menu window: a borderless window shaped by the description's outline that shows one
// screen at a time. Its creation runs the start-up sequence; painting, pointer and keys, and the
// command dispatcher each live in a file of their own (MainFormPaint.cpp, MainFormPointer.cpp,
// MainFormCommands.cpp).
#pragma once

#include "core/description/MenuModel.h"
#include "menu/ScreenElements.h"

#include <QEventLoop>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace discmenu {

class SettingsStore;

class TMainForm : public QWidget {
  Q_OBJECT

 public:
  // Runs the start-up sequence. Afterwards either the window has been shown (or waits for the
  // start clip), or termination has been requested (TerminationRequested()), or CommandLineMode
  // holds.
  TMainForm(const char* argv0, const QStringList& parameters);
  // Shut-down: fonts removed, stored switch states written, the help window closed.
  ~TMainForm() override;

  bool CommandLineMode = false;
  // The opening transition waits for the window's first paint.
  bool TransitionPending = false;

  // Show step: the opening transition (when Animation is on) and the music.
  void ShowMainWindow();
  // Hides (or shows again) the child windows of the current screen.
  void HideChildWindows(bool hide);

  // Pointer and keys, in window coordinates. Child windows report their pointer moves as a move
  // to (-1, -1).
  void FormMouseMove(Qt::KeyboardModifiers shift, int x, int y);
  void FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void FormMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void FormDblClick();
  // key: Windows virtual-key codes (112 F1, 120 F9, 27 Esc).
  void FormKeyDown(int key, Qt::KeyboardModifiers shift);

  // The command dispatcher: plays the sender's click sound and runs the command.
  void RunCommand(const std::string& command, const std::string& sound, bool silent,
                  ElementKind kind, std::size_t index);
  // Shows screen s (zero-based); the sender's marks on the screen being left are cleared.
  void GoToScreen(int screen, ElementKind kind, std::size_t index);
  // Repaints the whole window from ScreenBitmap and the element states.
  void FormPaint();

  // For tests: the run-time elements, the current screen picture, what the last paint covered.
  TScreenElements& Screens() { return screens_; }
  const QPixmap& ScreenPicture() const { return ScreenBitmap; }
  const TWindowSettings& WindowSettings() const { return window_; }
  QRegion LastPaintedRegion() const { return lastPaintedRegion_; }
  const std::vector<int>& LoadedFonts() const { return loadedFonts_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate(const char* argv0, const QStringList& parameters);
  void FormDestroy();
  void ShowCommandLinePage(const QString& page);
  void ApplyOutline();
  void CentreOnScreen();
  void ReportFirstPaint();
  void RunPendingTransition();
  void ReplaySwitches(int screen);
  void AddProgramFonts();
  void StartHelpCopy();
  // Copies image n (0-based: fn1..fn4) of an element of the current screen into its rectangle
  // on the window, without touching ScreenBitmap. Only that rectangle is repainted.
  void DrawElementImage(ElementKind kind, std::size_t index, int image);

  TWindowSettings window_;
  TMenuElements lists_;  // the element lists other than buttons and switches
  TScreenElements screens_;
  QPixmap ScreenBitmap;
  std::unique_ptr<SettingsStore> store_;
  std::string programPath_;  // windows-1251, as started (links not resolved)
  bool prepared_ = false;
  bool showHints_ = false;
  std::vector<int> loadedFonts_;
  int screenChangeDepth_ = 0;

  struct DirectDraw {
    QRect rect;
    QPixmap image;
  };
  std::vector<DirectDraw> directDraws_;
  QRegion lastPaintedRegion_;
  bool firstPaintSeen_ = false;
  QEventLoop* firstPaintLoop_ = nullptr;
  bool firstPaintReported_ = false;

  // Moving the window by hand where the system cannot (no window manager).
  bool manualMove_ = false;
  QPoint moveOrigin_;
  QPoint windowOrigin_;

  QPointer<QWidget> helpWindow_;
};

// The one main window of the run (null before it exists); other components send their commands
// to it.
extern TMainForm* MainForm;

// RunCommand of the main window; does nothing without one.
void RunCommand(const std::string& command, const std::string& sound, bool silent, ElementKind kind,
                std::size_t index);

}  // namespace discmenu
