/*
 * A skinned window drawn from element pictures, which routes pointer, key and tooltip events into
 * TElementStates and TKeyboardFocus. A paint draws the background, then the looks TElementStates
 * asks to repaint on the current screen, then the pictures queued by DrawElement, then the focus
 * frame. A press that hits no element starts a drag of the window. Keys go to the keyboard focus
 * first, then to the Escape and Enter hooks, then to Qt. SetElements leaves the window without
 * keyboard focus until ResetKeyboardFocus makes it again, and that focus is built for the window's
 * size at that moment.
 */
#include "skin/SkinWindow.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QToolTip>
#include <QWindow>

#include "core/platform/TextCodec.h"
#include "core/platform/Trace.h"
#include "skin/SkinAccessible.h"

namespace discmenu {

TSkinWindow::TSkinWindow(TMenuScreens screens, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), screens_(std::move(screens)), states_(screens_, *this) {
  // Every paint covers the whole window from pictures: no background erase.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // Tracking passes moves made with no button held on to FormMouseMove.
  setMouseTracking(true);
  // Every window calls this, but the factory is installed only by the first call.
  InstallSkinAccessibility();
}

TSkinWindow::~TSkinWindow() {
  // Assistive technology asking while the window goes finds nothing to describe.
  keyboard_.reset();
}

void TSkinWindow::SetElements(TMenuScreens screens) {
  // The focus is dropped first, so neither it nor assistive technology reads the old screens while
  // they are being replaced.
  keyboard_.reset();
  screens_ = std::move(screens);
  // The element states are built on screens_, so they are reset after the new screens have been
  // moved in.
  states_.Reset();
  // Pictures still queued belong to the old screens and are discarded.
  directDraws_.clear();
}

void TSkinWindow::ResetKeyboardFocus() {
  keyboard_.reset();
  // The old focus is gone before the new one is built, and the new one takes its element area from
  // the window's current size.
  keyboard_ = std::make_unique<TKeyboardFocus>(*this, screens_, states_);
}

void TSkinWindow::SetOutline(const TOutline& outline) {
  // An empty outline removes the mask, so the whole rectangle shows.
  if (outline.empty()) {
    clearMask();
    return;
  }
  QPolygon polygon;
  for (const OutlinePoint& p : outline) polygon << QPoint(p.x, p.y);
  // With winding fill, any part enclosed by the outline counts as inside, even where the outline
  // crosses itself.
  setMask(QRegion(polygon, Qt::WindingFill));
}

QString TSkinWindow::ElementName(const TFocusTarget& target) const {
  const RClickable* element = screens_.Element(target.kind, screens_.CurrentScreen, target.index);
  // Hints are stored as windows-1251 bytes; a missing element gets an empty name.
  return element ? QStringFromCp1251(element->hint) : QString();
}

// ---------------------------------------------------------------------------------------------
// Painting

void TSkinWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // When PaintBackground reports false nothing else is drawn, and the queued direct draws are kept
  // for the next paint.
  if (!PaintBackground(painter, event->rect())) return;
  const int screen = screens_.CurrentScreen;
  for (const TElementLook& look : states_.RepaintLooks(screen)) {
    const QPixmap* image = ElementImage(look.kind, screen, look.index, look.picture);
    const QRect rect = ToQRect(screens_.Rect(look.kind, screen, look.index));
    if (!image || image->isNull() || rect.isEmpty()) continue;
    // The source rectangle limits the picture to the element's size. For example, a 40×20 element
    // draws only the top-left 40×20 pixels of its picture.
    painter.drawPixmap(rect.topLeft(), *image, QRect(QPoint(0, 0), rect.size()));
  }
  for (const DirectDraw& direct : directDraws_)
    painter.drawPixmap(direct.rect.topLeft(), direct.image,
                       QRect(QPoint(0, 0), direct.rect.size()));
  // Each queued picture is drawn once, by the next paint that gets this far.
  directDraws_.clear();
  // The frame is painted last, so it lies over the element's picture.
  if (keyboard_) keyboard_->Paint(painter);
}

void TSkinWindow::DrawElement(ElementKind kind, std::size_t index, ElementPicture picture,
                              const TElementRect& rect) {
  const QPixmap* image = ElementImage(kind, screens_.CurrentScreen, index, picture);
  const QRect area = ToQRect(rect);
  if (!image || image->isNull() || area.isEmpty()) return;
  // The picture is queued and not drawn here, since Qt widgets paint only inside paintEvent.
  directDraws_.push_back({area, *image});
  update(area);
}

// ---------------------------------------------------------------------------------------------
// Pointer

void TSkinWindow::FormMouseMove(int x, int y) {
  if (PointerBlocked()) return;
  states_.MouseMove(x, y);
  PointerMoved();
}

void TSkinWindow::FormMouseDown(Qt::MouseButton, Qt::KeyboardModifiers shift, int x, int y) {
  if (PointerBlocked()) return;
  const ShiftState shiftState =
      shift.testFlag(Qt::ShiftModifier) ? ShiftState::Down : ShiftState::Up;
  // True from MouseDown means an element took the press; otherwise the background drags the window
  // only when MayDrag allows it.
  if (states_.MouseDown(shiftState, x, y) || !MayDrag()) return;
  // Nothing was hit: the background drags the window.
  StartDrag();
}

void TSkinWindow::FormMouseUp(int x, int y) { states_.MouseUp(x, y); }

void TSkinWindow::StartDrag() {
  QWindow* handle = windowHandle();
  if (handle && handle->startSystemMove()) return;
  // Without a window manager to move it, the window follows the pointer itself.
  manualMove_ = true;
  // pressPos_ is the global point recorded by mousePressEvent, which ran just before this.
  moveOrigin_ = pressPos_;
  windowOrigin_ = pos();
}

void TSkinWindow::mouseMoveEvent(QMouseEvent* event) {
  if (manualMove_) {
    // For example, with the window at (100,100), a press at (300,200) and the pointer now at
    // (310,195), the window moves to (110,95).
    move(windowOrigin_ + (event->globalPosition().toPoint() - moveOrigin_));
    return;
  }
  const QPoint p = event->position().toPoint();
  FormMouseMove(p.x(), p.y());
}

void TSkinWindow::mousePressEvent(QMouseEvent* event) {
  pressPos_ = event->globalPosition().toPoint();
  const QPoint p = event->position().toPoint();
  FormMouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void TSkinWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (manualMove_) {
    // The release that ends a manual move is not passed on to the element states.
    manualMove_ = false;
    return;
  }
  const QPoint p = event->position().toPoint();
  FormMouseUp(p.x(), p.y());
}

// ---------------------------------------------------------------------------------------------
// Keys

void TSkinWindow::keyPressEvent(QKeyEvent* event) {
  // While keys are blocked, presses are dropped, but releases still reach the keyboard focus.
  if (KeysBlocked()) return;
  if (keyboard_ && keyboard_->KeyPress(*event)) return;
  switch (event->key()) {
    case Qt::Key_Escape:
      if (EscapePressed()) return;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (EnterPressed()) return;
      break;
    default:
      break;
  }
  QWidget::keyPressEvent(event);
}

void TSkinWindow::keyReleaseEvent(QKeyEvent* event) {
  if (keyboard_ && keyboard_->KeyRelease(*event)) return;
  QWidget::keyReleaseEvent(event);
}

bool TSkinWindow::focusNextPrevChild(bool next) {
  // Tab on the window itself moves the focus frame over the elements (keyPressEvent); the child
  // windows keep Qt's focus chain among themselves until it would go round.
  QWidget* focused = focusWidget();
  // Tab on the window itself was already handled in keyPressEvent; returning false there keeps Qt
  // from moving the focus as well.
  if (!focused || focused == this) return false;
  if (keyboard_ && keyboard_->TabFromChild(next)) return true;
  return QWidget::focusNextPrevChild(next);
}

bool TSkinWindow::event(QEvent* event) {
  // Deactivation is not consumed here: it still goes on to QWidget::event below.
  if (event->type() == QEvent::WindowDeactivate && keyboard_) keyboard_->KeyboardLost();
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    QRect area;
    const QString hint = HintAt(help->pos(), &area);
    if (hint.isEmpty()) {
      qCDebug(lcTrace) << "hint none";
      QToolTip::hideText();
      event->ignore();
    } else {
      qCDebug(lcTrace).noquote() << QStringLiteral("hint \"%1\"").arg(hint);
      // Passing the area keeps the tooltip up only while the pointer stays over that element.
      QToolTip::showText(help->globalPos(), hint, this, area);
    }
    // Tooltip events are handled here whether or not a hint was found.
    return true;
  }
  return QWidget::event(event);
}

}  // namespace discmenu
