/*
 * Keeps the Busy flag and the wait cursor in step; the cursor changes only under a GUI
 * application.
 */
#include "platform/Busy.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace discmenu {

bool Busy = false;

void SetBusy(bool on) {
  const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  if (on) {
    // Only the first on pushes a cursor, so one off pops it.
    if (gui && !Busy) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    Busy = true;
    return;
  }
  if (!Busy) return;
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
  if (gui) QGuiApplication::restoreOverrideCursor();
  Busy = false;
}

}  // namespace discmenu
