// The busy state: the hour-glass while a long operation runs, and the input that arrived
// meanwhile consumed while Busy still holds, so that it is ignored.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

#include "platform/Busy.h"

namespace {

TEST(BusyTest, EventsQueuedDuringTheOperationRunWhileStillBusyThenTheCursorReturns) {
  ASSERT_FALSE(discmenu::Busy);
  discmenu::SetBusy(true);
  EXPECT_TRUE(discmenu::Busy);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

  // A click given during the operation waits in the queue; it must see Busy.
  bool sawBusy = false;
  bool ran = false;
  QTimer::singleShot(0, [&] {
    ran = true;
    sawBusy = discmenu::Busy;
  });
  discmenu::SetBusy(false);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(sawBusy);
  EXPECT_FALSE(discmenu::Busy);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // Off twice, or on twice then off, leaves no cursor behind.
  discmenu::SetBusy(false);
  discmenu::SetBusy(true);
  discmenu::SetBusy(true);
  discmenu::SetBusy(false);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
