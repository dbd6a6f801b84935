// The window a page shows in over the menu's window: it stands where its place is, cut to the
// menu's outline, and goes away with its place or the menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPolygon>
#include <QRegion>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <vector>

#include "browse/ViewSurface.h"
#include "platform/PartWindow.h"

namespace discmenu {
namespace {

class ViewSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.setWindowFlag(Qt::FramelessWindowHint);
    window_.setGeometry(100, 80, 400, 300);
    container_ = new QWidget(&window_);
    container_->setGeometry(10, 10, 380, 280);
    place_ = new QWidget(container_);
    place_->setGeometry(20, 30, 200, 150);
    window_.show();
    ASSERT_TRUE(WaitExposed());
  }

  bool WaitExposed() {
    for (int i = 0; i < 100 && !window_.windowHandle()->isExposed(); ++i)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return window_.windowHandle()->isExposed();
  }

  QRect PlaceOnScreen() const { return {place_->mapToGlobal(QPoint(0, 0)), place_->size()}; }

  QWidget window_;
  QWidget* container_ = nullptr;
  QWidget* place_ = nullptr;
};

TEST_F(ViewSurfaceTest, ARasterWindowOnTheScreenNeedsASurfaceAndAHiddenOneNot) {
  EXPECT_TRUE(TViewSurface::Needed(place_));
  QWidget unshown;
  QWidget* inside = new QWidget(&unshown);
  EXPECT_FALSE(TViewSurface::Needed(inside)) << "no native window yet: it is made once, as needed";
}

TEST_F(ViewSurfaceTest, StandsOverItsPlaceAndFollowsItsMovesAndTheWindows) {
  TViewSurface surface(place_);
  surface.Follow();
  ASSERT_TRUE(surface.isVisible());
  EXPECT_EQ(surface.geometry(), PlaceOnScreen());
  EXPECT_NE(surface.windowHandle(), window_.windowHandle());
  EXPECT_EQ(surface.windowHandle()->transientParent(), window_.windowHandle());

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Step> steps = {
      {"the place moves in its container", [&] { place_->move(40, 50); }},
      {"the place is resized", [&] { place_->resize(120, 90); }},
      {"the container moves", [&] { container_->move(0, 0); }},
      {"the window moves", [&] { window_.move(150, 120); }},
  };
  for (const Step& step : steps) {
    step.change();
    QCoreApplication::processEvents();
    EXPECT_EQ(surface.geometry(), PlaceOnScreen()) << step.what;
  }
}

TEST_F(ViewSurfaceTest, GoesAwayWithItsPlaceOrTheWindowAndComesBackWithThem) {
  TViewSurface surface(place_);
  surface.Follow();
  ASSERT_TRUE(surface.isVisible());
  struct Step {
    const char* what;
    std::function<void()> hide, show;
  };
  const std::vector<Step> steps = {
      {"the place", [&] { place_->hide(); }, [&] { place_->show(); }},
      {"its container", [&] { container_->hide(); }, [&] { container_->show(); }},
      {"the window", [&] { window_.hide(); }, [&] { window_.show(); }},
      {"the window minimised", [&] { window_.showMinimized(); }, [&] { window_.showNormal(); }},
  };
  for (const Step& step : steps) {
    step.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(surface.isVisible()) << step.what << " hidden";
    step.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(surface.isVisible()) << step.what << " shown again";
    EXPECT_EQ(surface.geometry(), PlaceOnScreen()) << step.what;
  }
}

TEST_F(ViewSurfaceTest, IsCutToTheWindowsOutline) {
  // A triangle whose slanted side crosses the place.
  window_.setMask(QRegion(QPolygon({QPoint(0, 0), QPoint(400, 0), QPoint(0, 300)})));
  TViewSurface surface(place_);
  surface.Follow();
  const QPoint offset = place_->mapTo(&window_, QPoint(0, 0));
  const QRegion expected =
      window_.mask().translated(-offset) & QRegion(QRect(QPoint(0, 0), place_->size()));
  EXPECT_EQ(surface.mask(), expected);
  EXPECT_TRUE(surface.mask().contains(QPoint(1, 1)));
  EXPECT_FALSE(surface.mask().contains(QPoint(199, 149)));
}

TEST_F(ViewSurfaceTest, ADropOnTheSurfaceIsADropOnTheWindowAndNotOnAnother) {
  TViewSurface surface(place_);
  surface.Follow();
  QWidget other;
  other.show();
  EXPECT_TRUE(IsWindowOf(window_.windowHandle(), window_));
  EXPECT_TRUE(IsWindowOf(surface.windowHandle(), window_));
  EXPECT_FALSE(IsWindowOf(other.windowHandle(), window_));
  EXPECT_FALSE(IsWindowOf(surface.windowHandle(), other));
}

}  // namespace
}  // namespace discmenu
