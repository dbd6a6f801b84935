#include "browse/ViewSurface.h"

#include <QEvent>
#include <QRegion>
#include <QWindow>

#include "platform/PartWindow.h"

namespace discmenu {

TViewSurface::TViewSurface(QWidget* place)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), place_(place) {
  // Showing the page is no reason to take the activation from the menu, and the page's window
  // never keeps the program running on its own.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_QuitOnClose, false);
  // A title of its own, so that whoever looks for the menu's window by its name finds the menu
  // alone; a role that tells the page's window apart from the menu's dialogs.
  setWindowTitle(QStringLiteral("page"));
  setWindowRole(QStringLiteral("discmenu-page"));
  SetPartOf(*this, *place);
  WatchChain();
}

TViewSurface::~TViewSurface() {
  for (const QPointer<QWidget>& widget : watched_)
    if (widget) widget->removeEventFilter(this);
}

bool TViewSurface::Needed(const QWidget* place) {
  const QWindow* window = place->window()->windowHandle();
  return window && window->surfaceType() == QSurface::RasterSurface;
}

void TViewSurface::WatchChain() {
  for (const QPointer<QWidget>& widget : watched_)
    if (widget) widget->removeEventFilter(this);
  watched_.clear();
  for (QWidget* widget = place_; widget; widget = widget->parentWidget()) {
    widget->installEventFilter(this);
    watched_.emplace_back(widget);
    if (widget->isWindow()) break;
  }
}

void TViewSurface::KeepAbovePlaceWindow() {
  QWindow* above = place_ ? place_->window()->windowHandle() : nullptr;
  winId();  // the native window, made with the view already in it
  QWindow* own = windowHandle();
  if (!own) return;
  if (!watchesOwnWindow_) {
    own->installEventFilter(this);
    watchesOwnWindow_ = true;
  }
  if (above && own->transientParent() != above) own->setTransientParent(above);
}

void TViewSurface::Follow() {
  QWidget* place = place_;
  QWidget* top = place ? place->window() : nullptr;
  if (!place || !place->isVisible() || !top->isVisible() || top->isMinimized() ||
      place->size().isEmpty()) {
    if (isVisible()) hide();
    return;
  }
  KeepAbovePlaceWindow();
  const QRect rect(place->mapToGlobal(QPoint(0, 0)), place->size());
  if (geometry() != rect) setGeometry(rect);
  // The menu's window may be cut to an outline; the page is cut the same way.
  const QRegion outline = top->mask();
  const QRegion cut = outline.isEmpty() ? QRegion()
                                        : outline.translated(-place->mapTo(top, QPoint(0, 0))) &
                                              QRegion(QRect(QPoint(0, 0), place->size()));
  if (cut != mask()) {
    if (cut.isEmpty())
      clearMask();
    else
      setMask(cut);
  }
  if (!isVisible()) {
    raiseWhenExposed_ = true;
    show();
    raise();
  }
}

bool TViewSurface::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle()) {
    // A window manager places a window that is mapped without taking the focus below the window
    // that has it (the menu's): once it is on the screen, it is raised above.
    // Only then: a later exposure (a window of another program moved away) raises nothing.
    if (event->type() == QEvent::Expose && raiseWhenExposed_ && windowHandle()->isExposed()) {
      raiseWhenExposed_ = false;
      if (isVisible()) raise();
    }
    return QObject::eventFilter(watched, event);
  }
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::WinIdChange:
      Follow();
      break;
    case QEvent::ParentChange:
      WatchChain();
      Follow();
      break;
    case QEvent::ZOrderChange:
    case QEvent::WindowActivate:
      // Without a window manager nothing keeps a transient window above its parent: the menu
      // raised (or activated, which raises it) would cover the page.
      if (place_ && watched == place_->window() && isVisible()) raise();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace discmenu
