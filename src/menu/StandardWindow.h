// The standard window: the skinned menu turned into an ordinary framed, sizeable window whose
// client area is the current screen's HTML viewer, with a tool bar (back and forward with their
// history menus, and the way back to the skinned window) and a status bar that shows where the
// link under the pointer leads. The main window owns one and forwards to it; the HTML frames
// reach it through TStandardWindowFrames, which the composition root registers.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "core/browse/HistoryNavigation.h"

class QAction;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;
class QWidget;

namespace discmenu {

class TComponentSet;

// What the standard window needs of the HTML frames.
class TStandardWindowFrames {
 public:
  virtual ~TStandardWindowFrames() = default;
  // The history of the current screen's viewer; nothing when the screen has no viewer.
  virtual std::optional<TNavigationHistory> CurrentHistory() = 0;
  virtual bool InArchiveView() = 0;
  // One step back or forward, the current screen's switches following as with "back"/"forward".
  virtual void HistoryBack() = 0;
  virtual void HistoryForward() = 0;
  virtual void ShowHistoryEntry(int index) = 0;
  // The current viewer fills the window's client area, or goes back to its element's rectangle.
  virtual void FillClientArea() = 0;
  virtual void RestorePlacement() = 0;
};

struct TStandardWindowSetup {
  // The help viewer's one-page menu: no way back to a skinned window, and the window is shown
  // at the size it has rather than maximised.
  bool commandLineMode = false;
  // The menu's title (the caption starts with it).
  std::function<QString()> menuTitle;
  // The size of the skinned window (ScreenBitmap's) to return to.
  std::function<QSize()> skinnedSize;
};

class TStandardWindow : public QObject {
  Q_OBJECT

 public:
  // Tool bar positions, as the tool button clicks tell them apart.
  enum Position { kBack = 0, kForward = 1, kDivider = 2, kReturn = 3 };

  TStandardWindow(QWidget& window, TComponentSet& components, TStandardWindowSetup setup);
  ~TStandardWindow() override;

  // The HTML frames, once they exist (null: none).
  void SetFrames(TStandardWindowFrames* frames) { frames_ = frames; }

  void EnterStandardWindow();
  void LeaveStandardWindow();
  // The buttons, the history menus and the caption follow the current viewer's history. Does
  // nothing until the tool bar exists or without HTML frames.
  void UpdateNavigation();

  bool Active() const { return active_; }
  // The status bar's simple panel (empty text: cleared). HasStatusBar is false until the first
  // entry creates it.
  bool HasStatusBar() const { return status_ != nullptr; }
  void ShowStatus(const QString& text);

  // Tool button clicks by position, and history menu item clicks by tag.
  void ToolButtonClick(int position);
  void HistoryItemClick(int tag);

  // For tests.
  QToolBar* ToolBar() const { return toolBar_; }
  QStatusBar* StatusBar() const { return status_; }
  QToolButton* Button(int position) const;
  QAction* ToolAction(int position) const { return actions_[position]; }
  QMenu* BackMenu() const { return backMenu_; }
  QMenu* ForwardMenu() const { return forwardMenu_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateBars();
  void LayOutBars();
  void HideScreenControls(bool hide);
  void FillMenu(QMenu& menu, const THistoryMenu& items);
  void TraceToolButtons();

  QWidget& window_;
  TComponentSet& components_;
  TStandardWindowSetup setup_;
  TStandardWindowFrames* frames_ = nullptr;
  bool active_ = false;
  // The skinned window's outline and place, taken on entering.
  QRegion savedRegion_;
  QPoint skinnedPos_;
  // Child widgets of the window, made on the first entry and freed with the window.
  QToolBar* toolBar_ = nullptr;
  QStatusBar* status_ = nullptr;
  QMenu* backMenu_ = nullptr;
  QMenu* forwardMenu_ = nullptr;
  std::array<QAction*, 4> actions_{};
};

}  // namespace discmenu
