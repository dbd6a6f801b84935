#include "app/HelpViewer.h"

#include <QGuiApplication>
#include <QScreen>

#include "menu/HelpWindowLink.h"
#include "menu/MainForm.h"

namespace discmenu {

namespace {

constexpr QSize kDefaultHelpSize(640, 480);

}  // namespace

QSize HelpViewerSize() {
  const QStringList wanted = qEnvironmentVariable(kHelpSizeVariable).split(QLatin1Char('x'));
  if (wanted.size() == 2 && wanted[0].toInt() > 0 && wanted[1].toInt() > 0)
    return QSize(wanted[0].toInt(), wanted[1].toInt());
  return kDefaultHelpSize;
}

void OpenHelpViewer(TMainForm& form) {
  // The one-page menu has no picture: its window had no size until now.
  form.setMinimumSize(0, 0);
  form.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  form.resize(HelpViewerSize());
  // Without a window manager the window stands in the middle of the screen; with one, the window
  // manager places it.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    form.move(area.x() + (area.width() - form.width()) / 2,
              area.y() + (area.height() - form.height()) / 2);
  }
  form.setAttribute(Qt::WA_Moved, false);
  // Esc reaches FormKeyDown through the window's key preview, wherever the focus is.
  form.EnterStandardWindow();
}

}  // namespace discmenu
