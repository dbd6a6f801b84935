#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "dialogs/Transitions.h"

namespace discmenu {
namespace {

// A picture with detail everywhere, so a partly revealed frame differs from it.
QImage TestPicture(QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  QPainter painter(&picture);
  painter.fillRect(picture.rect(), QColor(220, 40, 40));
  painter.fillRect(QRect(0, 0, size.width() / 2, size.height() / 2), QColor(40, 200, 60));
  painter.fillRect(QRect(size.width() / 2, size.height() / 2, size.width(), size.height()),
                   QColor(50, 60, 230));
  return picture;
}

// Paints its picture itself, as the main window and the dialog paint the snapshot they hand to
// the transition.
class PictureWindow : public QWidget {
 public:
  explicit PictureWindow(QImage picture) : picture_(std::move(picture)) {
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(picture_.size());
  }

  std::optional<bool> drawnFromPaint;
  bool drawFromPaint = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (drawFromPaint) drawnFromPaint = DrawTransition(this, 2, 3);
    QPainter(this).drawImage(0, 0, picture_);
  }

 private:
  QImage picture_;
};

QImage Grab(QWidget& widget) {
  return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage Black(QSize size) {
  QImage black(size, QImage::Format_RGB32);
  black.fill(Qt::black);
  return black;
}

class TransitionsTest : public testing::Test {
 protected:
  void SetUp() override {
    qunsetenv("DISCMENU_TRANSITIONS");
    SetTransitionFailureMode(TransitionFailureMode::None);
    UnloadImagingLibrary();
  }
  void TearDown() override {
    SetTransitionClock({});
    SetTransitionFrameObserver({});
    UnloadImagingLibrary();
    SetTransitionFailureMode(TransitionFailureMode::Environment);
    qunsetenv("DISCMENU_TRANSITIONS");
  }

  const QSize size_{160, 100};
  const QImage picture_ = TestPicture(size_);
};

TEST_F(TransitionsTest, EachEffectRevealsThePictureAndLeavesTheWindowToItsOwnPainting) {
  for (int effect : {2, 5, 9, 12, 13, 77}) {
    SCOPED_TRACE(effect);
    PictureWindow window(picture_);
    window.show();
    ASSERT_TRUE(LoadImagingLibrary());
    PrepareTransition(picture_, PreviousPicture::Keep);
    ASSERT_TRUE(TransitionImageValid());

    // The transition's clock moves a third of the way at each frame; a look at the window is
    // taken at the first frame that is neither the start nor the end.
    qint64 now = 0;
    SetTransitionClock([&] { return now += kTransitionMilliseconds / 3; });
    std::optional<QImage> midway;
    SetTransitionFrameObserver([&](double progress) {
      if (!midway && progress > 0.0 && progress < 1.0) midway = Grab(window);
    });
    EXPECT_TRUE(DrawTransition(&window, effect, 3));
    SetTransitionClock({});
    SetTransitionFrameObserver({});

    ASSERT_TRUE(midway.has_value()) << "the transition did not run its own frames";
    EXPECT_NE(*midway, picture_) << "the picture was complete at once";
    EXPECT_NE(*midway, Black(size_)) << "nothing of the picture was shown";
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("TransitionOverlay")), nullptr);
    EXPECT_EQ(Grab(window), picture_);
    // The picture stays prepared until the caller frees it.
    EXPECT_TRUE(TransitionImageValid());
    FreeTransitionImage();
    EXPECT_FALSE(TransitionImageValid());
  }
}

TEST_F(TransitionsTest, RefusesWhenThereIsNothingToDrawOrNowhereToDrawIt) {
  PictureWindow window(picture_);
  window.show();

  // Nothing is prepared before the renderer is loaded.
  PrepareTransition(picture_, PreviousPicture::Keep);
  EXPECT_FALSE(TransitionImageValid());
  EXPECT_FALSE(DrawTransition(&window, 5, 3));

  ASSERT_TRUE(LoadImagingLibrary());
  EXPECT_FALSE(DrawTransition(&window, 5, 3));  // no picture yet
  PrepareTransition(QImage(), PreviousPicture::Keep);
  EXPECT_FALSE(TransitionImageValid());

  PrepareTransition(picture_, PreviousPicture::Keep);
  EXPECT_FALSE(DrawTransition(nullptr, 5, 3));
  PictureWindow hidden(picture_);
  EXPECT_FALSE(DrawTransition(&hidden, 5, 0));

  // Asked from inside the window's own paint handler, it leaves the plain draw to the caller.
  window.drawFromPaint = true;
  window.grab();
  ASSERT_TRUE(window.drawnFromPaint.has_value());
  EXPECT_FALSE(*window.drawnFromPaint);

  UnloadImagingLibrary();
  EXPECT_FALSE(TransitionImageValid());
  EXPECT_FALSE(DrawTransition(&window, 5, 3));
}

TEST_F(TransitionsTest, FreeFirstReplacesThePreparedPicture) {
  ASSERT_TRUE(LoadImagingLibrary());
  PrepareTransition(picture_, PreviousPicture::Keep);
  const QImage other = TestPicture(QSize(40, 30));
  PrepareTransition(other, PreviousPicture::FreeFirst);
  ASSERT_TRUE(TransitionImageValid());
  EXPECT_EQ(TransitionImage().size(), QSize(40, 30));
  // Freeing first also frees when the new picture cannot be taken.
  PrepareTransition(QImage(), PreviousPicture::FreeFirst);
  EXPECT_FALSE(TransitionImageValid());
}

TEST_F(TransitionsTest, AMissingRendererFailsEveryLoadAfterASecondTry) {
  struct Case {
    const char* name;
    TransitionFailureMode mode;
    const char* environment;
  };
  for (const Case& c : {Case{"hook", TransitionFailureMode::Missing, ""},
                        Case{"environment", TransitionFailureMode::Environment, "missing"}}) {
    SCOPED_TRACE(c.name);
    SetTransitionFailureMode(c.mode);
    qputenv("DISCMENU_TRANSITIONS", c.environment);
    const int before = ImagingLibraryLoadAttempts();
    EXPECT_FALSE(LoadImagingLibrary());
    EXPECT_EQ(ImagingLibraryLoadAttempts() - before, 2);
    EXPECT_FALSE(LoadImagingLibrary());
    EXPECT_EQ(ImagingLibraryLoadAttempts() - before, 4);
    EXPECT_FALSE(ImagingLibraryLoaded());
  }
  // Once loaded, later calls do not load again.
  SetTransitionFailureMode(TransitionFailureMode::None);
  ASSERT_TRUE(LoadImagingLibrary());
  const int loaded = ImagingLibraryLoadAttempts();
  EXPECT_TRUE(LoadImagingLibrary());
  EXPECT_EQ(ImagingLibraryLoadAttempts(), loaded);
}

TEST_F(TransitionsTest, AFailingRendererLoadsButDrawsNothing) {
  for (bool fromEnvironment : {false, true}) {
    SCOPED_TRACE(fromEnvironment ? "environment" : "hook");
    UnloadImagingLibrary();
    SetTransitionFailureMode(fromEnvironment ? TransitionFailureMode::Environment
                                             : TransitionFailureMode::Fail);
    qputenv("DISCMENU_TRANSITIONS", fromEnvironment ? "fail" : "");
    PictureWindow window(picture_);
    window.show();
    ASSERT_TRUE(LoadImagingLibrary());
    PrepareTransition(picture_, PreviousPicture::FreeFirst);
    EXPECT_TRUE(TransitionImageValid());
    EXPECT_FALSE(DrawTransition(&window, 9, 3));
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("TransitionOverlay")), nullptr);
  }
}

}  // namespace
}  // namespace discmenu
