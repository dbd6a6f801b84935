#include "platform/PartWindow.h"

#include <QApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace discmenu {

namespace {
constexpr char kWholeProperty[] = "discmenuPartOf";
}  // namespace

void SetPartOf(QWidget& part, QWidget& whole) {
  part.setProperty(kWholeProperty, QVariant::fromValue(QPointer<QWidget>(&whole)));
}

bool IsWindowOf(const QObject* window, const QWidget& whole) {
  if (window == nullptr) return false;
  if (window == whole.windowHandle()) return true;
  for (const QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowHandle() != window) continue;
    const QWidget* of = widget->property(kWholeProperty).value<QPointer<QWidget>>();
    return of != nullptr && of->window() == whole.window();
  }
  return false;
}

}  // namespace discmenu
