#pragma once

#include <QApplication>

namespace discmenu {

// The exception sink: accepts an exception and does nothing with it.
class TGlobalExHandler {
 public:
  void HandleException() noexcept {}
};

// The application object. An exception that escapes an event handler ends in the sink and the
// event loop goes on, as the menu has always behaved: a failing action never takes the menu down.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;

  TGlobalExHandler ExceptionHandler;
};

}  // namespace discmenu
