// The seam between the main window and the components of screen elements (HTML frames, text
// search boxes, install path boxes, the music player's clip panels, texts, slide show). The
// window creates them in one fixed order, tells them of every change of screen, hides and shows
// their child windows around its opening transition and frees them in the fixed shut-down order;
// it never knows more of any of them than this interface.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace discmenu {

// HideScreenControls / HideChildWindows: hide the child windows, or show them again.
inline constexpr bool kHideControls = true;
inline constexpr bool kShowControls = false;

class TScreenComponent {
 public:
  virtual ~TScreenComponent() = default;
  // Shows the component's windows of `currentScreen` and hides those of the screen shown before.
  virtual void ScreenChanged(int currentScreen) = 0;
  // Hides (or shows again) the child windows of the current screen; components without windows
  // do nothing.
  virtual void HideScreenControls(bool /*hide*/) {}
  // The menu has painted its first picture: heavy engines may come up now.
  virtual void FirstPaintDone() {}
  // Calls `shown` once the component shows what it has to show on the screen on view (an HTML
  // frame: its page); at once when it has nothing on its way. Asked once, after FirstPaintDone:
  // the menu's sound waits for it, so that opening a song does not hold up the first page.
  virtual void WhenScreenShown(std::function<void()> shown) { shown(); }
};

// A component whose elements are child windows of the main window, each on one screen. It keeps
// the screen of each child window, shows and hides them on screen changes (PreviousScreen starts
// at -1), and reports every pointer move over a child window to the main window as a move to
// (-1, -1), which returns highlighted elements to normal.
class TWindowedScreenComponent : public QObject, public TScreenComponent {
 public:
  using PointerReport = std::function<void()>;
  explicit TWindowedScreenComponent(PointerReport reportPointer);

  // Adds a child window that belongs to a screen; it starts hidden.
  void AddChildWindow(QWidget* window, int screen);

  void ScreenChanged(int currentScreen) override;
  void HideScreenControls(bool hide) override;

  int PreviousScreen() const { return previousScreen_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Child {
    QPointer<QWidget> window;
    int screen;
  };
  void ShowScreen(int screen, bool visible);

  PointerReport reportPointer_;
  std::vector<Child> children_;
  int previousScreen_ = -1;
};

// The kinds of component, in the order start-up creates them.
// Setup holds what the menu sets up on the user's system (the font installer, the games); it has
// no windows and comes before the element components.
enum class ComponentKind {
  Setup,
  HtmlFrames,
  TextSearch,
  PathBoxes,
  Player,
  Texts,
  SlideShow,
  Count
};

// The components of a menu, each created only when its elements exist.
class TComponentSet {
 public:
  ~TComponentSet();

  // Adds the component of a kind (components are created in ComponentKind order).
  void Add(ComponentKind kind, std::unique_ptr<TScreenComponent> component);
  TScreenComponent* Get(ComponentKind kind) const;

  // A change of screen: every component but the HTML frames (text search, path boxes, clip
  // panels, texts, slide show, in that order), then — once the screen is being activated — the
  // HTML frames.
  void ScreenChangedBeforeActivation(int currentScreen);
  void HtmlFramesScreenChanged(int currentScreen);
  // The components with child windows (HTML frames, text search, path boxes).
  void HideChildWindows(bool hide);
  void FirstPaintDone();
  // Calls `shown` once every component has shown what the screen on view holds.
  void WhenScreenShown(std::function<void()> shown);
  // Frees every component in the shut-down order: slide show, texts, player, path boxes, text
  // search, HTML frames (the reverse of creation).
  void FreeAll();

 private:
  std::array<std::unique_ptr<TScreenComponent>, static_cast<std::size_t>(ComponentKind::Count)>
      components_;
};

}  // namespace discmenu
