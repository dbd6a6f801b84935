/*
 * Routes any exception escaping event delivery into the sink and reports the event as unhandled.
 */
#include "platform/ExceptionSink.h"

namespace discmenu {

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ExceptionHandler.HandleException();
    return false;
  }
}

}  // namespace discmenu
