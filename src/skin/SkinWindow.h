// A skinned picture window: a borderless window whose look is pictures and whose controls are
// picture elements (buttons and switches of TMenuScreens) over a background. The menu window,
// the message dialog and the about box are all built from it. It does for them what every such
// window does:
//   - its shape from an outline polygon;
//   - the element pictures by state, painted over the subclass's background, and pictures drawn
//     straight away by the pointer rules (update(rect) only);
//   - pointer moves, presses and releases through the core's element states, which hit the
//     elements in their order and run their commands through RunElementCommand;
//   - a press on the bare background drags the window (by hand where no window manager can);
//   - hints from the subclass's hint areas;
//   - keys: Tab, the arrows, Enter and Space over the elements (TKeyboardFocus), then Esc and
//     Enter for the subclass;
//   - the elements as assistive technology sees them (SkinAccessible.h), named by their hints.
// It loads nothing itself: what the subclass shows is all it paints.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "core/menu/ElementStates.h"
#include "core/menu/KeyNavigation.h"
#include "core/menu/MenuScreens.h"
#include "skin/KeyboardFocus.h"
#include "skin/SkinGeometry.h"

class QPainter;

namespace discmenu {

class TSkinWindow : public QWidget, private TElementSink {
  Q_OBJECT

 public:
  // The elements are complete when given (the menu's) or set later with SetElements (a
  // dialog's, once its description is read).
  TSkinWindow(TMenuScreens screens, QWidget* parent, Qt::WindowFlags flags);
  ~TSkinWindow() override;

  TMenuScreens& Screens() { return screens_; }
  const TMenuScreens& Screens() const { return screens_; }
  const TElementStates& States() const { return states_; }
  // Null until the window's size is set (ResetKeyboardFocus), and while it is taken down.
  TKeyboardFocus* KeyboardFocus() { return keyboard_.get(); }

  // Pointer input in window coordinates. Child windows report their pointer moves as a move to
  // (-1, -1), outside every element.
  void FormMouseMove(int x, int y);
  void FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void FormMouseUp(int x, int y);

  // What assistive technology calls an element: its hint unless the window knows better.
  virtual QString ElementName(const TFocusTarget& target) const;
  // Whether an element is a link rather than a button (it is announced as one).
  virtual bool ElementIsLink(const TFocusTarget&) const { return false; }

 protected:
  // The elements, replacing any before (their marks are cleared).
  void SetElements(TMenuScreens screens);
  // A new keyboard focus for the window's present size, not shown until the first Tab.
  void ResetKeyboardFocus();
  // The window's shape: the polygon's inside, by the winding rule. An empty outline makes the
  // window rectangular.
  void SetOutline(const TOutline& outline);
  // Pictures drawn straight away and not painted yet are forgotten (a whole repaint follows).
  void ForgetDirectDraws() { directDraws_.clear(); }

  // Paints what lies under the elements; false when nothing else is painted this time (a
  // transition draws the first picture).
  virtual bool PaintBackground(QPainter& painter, const QRect& area) = 0;
  // One picture of an element of a screen; null or a null picture: none is drawn.
  virtual const QPixmap* ElementImage(ElementKind kind, int screen, std::size_t index,
                                      ElementPicture picture) const = 0;
  // The hint of the hint area under a point, empty for none; `area` is where it holds (an empty
  // one: until the pointer moves).
  virtual QString HintAt(QPoint point, QRect* area) const = 0;
  // While true the pointer is not taken (an opening effect or transition plays).
  virtual bool PointerBlocked() const { return false; }
  // While true no key is taken.
  virtual bool KeysBlocked() const { return false; }
  // Whether a press on the background may start a drag now.
  virtual bool MayDrag() const { return true; }
  // After the element states took a pointer move.
  virtual void PointerMoved() {}
  // Esc and Enter that no element took; true when handled.
  virtual bool EscapePressed() { return false; }
  virtual bool EnterPressed() { return false; }

  // The protected state is the subclass's to run commands and screens with; the states'
  // sink is this window.
  TMenuScreens screens_;
  TElementStates states_;
  // Tab, the arrows, Enter and Space over the elements; made once the window's size is known.
  std::unique_ptr<TKeyboardFocus> keyboard_;

  // The element sink's drawing: the picture shows until the next repaint of its place.
  void DrawElement(ElementKind kind, std::size_t index, ElementPicture picture,
                   const TElementRect& rect) override;

  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool event(QEvent* event) override;

 private:
  // Moves the window with the pointer: the system's move, or by hand without a window manager.
  void StartDrag();

  struct DirectDraw {
    QRect rect;
    QPixmap image;
  };
  std::vector<DirectDraw> directDraws_;

  // Where the last press was, on the screen: a drag starts from there.
  QPoint pressPos_;
  // Moving the window by hand where the system cannot (no window manager).
  bool manualMove_ = false;
  QPoint moveOrigin_;
  QPoint windowOrigin_;
};

}  // namespace discmenu
