// Where a viewer's engine view lives when the viewer sits in a window that is already on the
// screen as a plain raster window: a frameless tool window of its own, kept over the viewer's
// place.
//
// The engine draws through the graphics interface. A raster window that gains such a child is
// made anew by Qt as a new X window: the whole menu went black for a moment, came back above
// windows raised over it and changed its window id. Composing the menu through the graphics
// interface from its first paint would avoid that, but costs the start-up several times over. A
// window of its own for the view leaves the menu's window as it is; this class keeps that window
// where the viewer is: its place on the screen, its size, the menu's outline, its visibility
// (the viewer hidden or the menu minimised), and above the menu.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

namespace discmenu {

class TViewSurface final : public QWidget {
 public:
  // The surface stands over place. It is no child of it: Qt looks through a window's children,
  // windows included, for what draws through the graphics interface, and would make the menu's
  // window such a window the next time it is made (a change of its frame).
  explicit TViewSurface(QWidget* place);
  ~TViewSurface() override;

  // Whether a view shown in place would make place's window anew: a window on the screen that
  // composes as plain raster. A window composed through the graphics interface from the start
  // (the help viewer's) takes the view directly.
  static bool Needed(const QWidget* place);

  // Places the surface over its place, cut to the place's window outline, and shows it when the
  // place is on view (hides it otherwise). Called on every change the surface watches; the view
  // is put into the surface before the first call, so that the surface's native window is made
  // once, of the kind the view needs.
  void Follow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WatchChain();
  // Transient for the place's window: kept above it by a window manager, out of the task bar.
  void KeepAbovePlaceWindow();

  QPointer<QWidget> place_;
  std::vector<QPointer<QWidget>> watched_;  // the place and each of its ancestors
  bool watchesOwnWindow_ = false;
  bool raiseWhenExposed_ = false;  // shown, not yet on the screen
};

}  // namespace discmenu
