#include "menu/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "core/menu/KeyCodes.h"

namespace discmenu {

namespace {

int VirtualKey(const QKeyEvent* event) {
  const int key = event->key();
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return kVkF1 + (key - Qt::Key_F1);
  if (key == Qt::Key_Escape) return kVkEscape;
  return 0;
}

}  // namespace

TKeyPreview::TKeyPreview(QWidget& window, std::function<void(int)> keyDown)
    : window_(window), keyDown_(std::move(keyDown)) {
  // Keys go to the focused widget, which may be deep inside a child window (the HTML engine's
  // own widget, for one): only the application sees them all.
  qApp->installEventFilter(this);
}

TKeyPreview::~TKeyPreview() { qApp->removeEventFilter(this); }

bool TKeyPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget->window() != &window_) return false;
  // A key a child leaves unhandled travels up to its parents, and each step passes through here
  // again: only the first receiver (the focus widget, or the window when nothing has the focus)
  // counts.
  QWidget* focus = QApplication::focusWidget();
  if (widget != (focus ? focus : &window_)) return false;
  if (const int key = VirtualKey(static_cast<QKeyEvent*>(event))) keyDown_(key);
  return false;
}

}  // namespace discmenu
