// The HTML frames of a menu: one viewer per screen that has "_html" elements, placed at one of
// that screen's elements and showing its start page, a page an "html" command names, or a page a
// link leads to. Page trails tie what a viewer shows to the "html" command that asked for it, so
// that a step back or forward in its history sets the screen's switches to match.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/browse/PageTrails.h"
#include "core/description/MenuModel.h"
#include "core/menu/CommandDispatcher.h"
#include "core/platform/Paths.h"
#include "seam/ScreenComponent.h"

namespace discmenu {

class TFrameViewer;
class TLinkHandler;

// What the frames need of the menu.
class THtmlFrameHost {
 public:
  virtual ~THtmlFrameHost() = default;
  // The window the viewers are child windows of.
  virtual QWidget& Window() = 0;
  virtual int CurrentScreen() const = 0;
  // Set while a change of screen (or start-up) replays the switch commands.
  virtual bool ScreenActivation() const = 0;
  // The switches of the current screen.
  virtual TDynamicSwthOneArray& SingleSwitches() = 0;
  virtual TDynamicSwthGrpArray& GroupSwitches() = 0;
  // A left press with Shift at a point of the window: a switch there changes its state and
  // picture as if clicked, without running its command.
  virtual void PressWithShift(int x, int y) = 0;
  // A pointer move over a child window, reported as a move to (-1, -1).
  virtual void ReportPointer() = 0;
};

class THtmlFrame : public QObject, public TScreenComponent {
  Q_OBJECT

 public:
  // Creates one hidden viewer per screen of the elements, then places the current screen's.
  THtmlFrame(const TDynamicHtmlArray& elements, const TBasePaths& paths, THtmlFrameHost& host);
  ~THtmlFrame() override;

  // The link handling every viewer uses (installed on each viewer's link and key events).
  void SetLinkHandler(TLinkHandler* handler);
  // Run after every change of a viewer's history position, once the frame's own work is done
  // (the archive view, the font folder and the standard window's navigation follow it).
  std::function<void(TFrameViewer& viewer)> AfterHistoryChange;
  // Run when the engine has told a page's title or background, which come after the history
  // change (the standard window's menus and caption show the title).
  std::function<void(TFrameViewer& viewer)> AfterDocumentReport;

  // Component seam.
  void ScreenChanged(int currentScreen) override;
  void HideScreenControls(bool hide) override;
  void FirstPaintDone() override;
  void WhenScreenShown(std::function<void()> shown) override;

  // Frame commands.
  void ShowHtml(int frame, const std::string& page);
  void HistoryBack();
  void HistoryForward();

  // An "html" command's page, or a clip's page: shown in the element numbered `number`.
  void StartTrail(const std::string& page);
  void ShowElement(int number, const std::string& page);
  // A page shown in the current viewer when it is visible (archive listings, dropped files).
  void ShowPage(const QString& file);
  void ShowHistoryEntry(int index);
  // The viewer of the current screen, or null.
  TFrameViewer* CurrentScreenViewer() const;
  // The viewer placed by the last change of screen that found an element on its screen.
  TFrameViewer* CurrentViewerOrNull() const;
  bool InArchiveView() const;
  void SetArchiveView(bool archiveView);
  // The standard window: the current viewer fills the window's client area, or goes back to
  // its element's rectangle.
  void FillClientArea();
  void RestorePlacement();

  // For tests.
  const std::vector<TFrameViewer*>& Viewers() const { return viewers_; }
  const std::vector<int>& ViewerScreens() const { return viewerScreens_; }
  int CurrentViewer() const { return currentViewer_; }
  int CurrentElement() const { return currentElement_; }
  const TPageTrails& PageTrails() const { return trails_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Element {
    QString startPage;  // native file name; empty when the element names none
    std::string startPageText;
    QRect rect;
    int number;
    int screen;
  };
  int ViewerOfScreen(int screen) const;
  QString PageFile(const std::string& page) const;
  // Shows the history entry of `file` when the viewer has one, or loads it (ELoadError).
  void ShowOrLoad(TFrameViewer& viewer, const QString& file);
  void Place(TFrameViewer& viewer, const Element& element);
  void HistoryChanged(TFrameViewer& viewer);
  // Documents shown on pages that set no background of their own take the one of the document
  // last shown.
  void FollowBackground(TFrameViewer& viewer);
  void HistoryStep(bool forward);

  const TBasePaths& paths_;
  THtmlFrameHost& host_;
  TLinkHandler* links_ = nullptr;
  std::vector<TFrameViewer*> viewers_;  // owned (deleted in the destructor)
  // Waits for the next page a viewer shows (the menu's sound waits for the first screen's page).
  std::function<void()> screenShown_;
  std::vector<int> viewerScreens_;
  std::vector<bool> archiveViews_;
  std::vector<Element> elements_;
  TPageTrails trails_;
  int currentViewer_ = 0;
  int currentElement_ = 0;
  int previousScreen_ = -1;
  bool filling_ = false;
};

}  // namespace discmenu
