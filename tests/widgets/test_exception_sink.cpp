// An exception that escapes an event handler is dropped and the event loop goes on.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

#include "platform/ExceptionSink.h"

namespace {

class ThrowingWidget : public QWidget {
 protected:
  void mousePressEvent(QMouseEvent*) override { throw std::runtime_error("handler failed"); }
};

TEST(ExceptionSinkTest, AThrowingHandlerIsDroppedAndLaterEventsStillRun) {
  ASSERT_NE(dynamic_cast<discmenu::TApplication*>(QCoreApplication::instance()), nullptr);
  bool later = false;
  QTimer::singleShot(0, [] { throw std::logic_error("timer handler failed"); });
  QTimer::singleShot(0, [] { throw 42; });  // not even an exception class
  QTimer::singleShot(5, [&] { later = true; });
  QElapsedTimer waited;
  waited.start();
  while (!later && waited.elapsed() < 2000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(later);

  ThrowingWidget widget;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  EXPECT_FALSE(QCoreApplication::sendEvent(&widget, &press));
}

}  // namespace
