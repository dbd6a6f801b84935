// The slide show on a real window: boxes show their first picture at natural size, centred and
// clipped; the commands and the timer step the one shared index in the chosen order; pictures
// that do not decode and empty folders leave the box as it was; the timer runs only while the
// show is on and a screen with a box is shown.
#include <gtest/gtest.h>

#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "core/platform/Paths.h"
#include "media/SlideImage.h"
#include "picture_files.h"

namespace discmenu {
namespace {

using namespace testing_support;

const QColor kBackdrop(10, 20, 30);
// The three pictures of the folder "pics": one per mask, so the mask order alone fixes theirs.
const std::map<std::string, QColor> kColours = {
    {"one", QColor(220, 30, 30)}, {"two", QColor(30, 200, 40)}, {"three", QColor(40, 50, 210)}};

class SlideImageTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = QFileInfo(dir_.path()).canonicalFilePath() + QLatin1Char('/');
    paths_ = TBasePaths::ForDiscFolder(root_.toStdString());
    // The disc keeps its own case; descriptions are lower-cased when read.
    ASSERT_TRUE(QDir(root_).mkpath("Pics"));
    ASSERT_TRUE(WriteBmp(root_ + "Pics/one.bmp", Solid(40, 30, kColours.at("one"))));
    ASSERT_TRUE(WriteJpeg(root_ + "Pics/two.jpg", Solid(40, 30, kColours.at("two"))));
    ASSERT_TRUE(WriteJpeg(root_ + "Pics/three.jpeg", Solid(40, 30, kColours.at("three"))));
    QPalette palette = window_.palette();
    palette.setColor(QPalette::Window, kBackdrop);
    window_.setPalette(palette);
    window_.setAutoFillBackground(true);
    window_.resize(400, 300);
    window_.show();
  }

  static RImage Element(int vx, int vy, int vw, int vh, std::string dir, int screen) {
    RImage e;
    e.vx = vx;
    e.vy = vy;
    e.vw = vw;
    e.vh = vh;
    e.dir = std::move(dir);
    e.screen = screen;
    return e;
  }

  std::unique_ptr<TSlideImage> Make(const TDynamicImageArray& elements, int screen = 0) {
    return std::make_unique<TSlideImage>(
        window_, elements, paths_, settings_, [this] { ++pointerReports_; }, screen,
        [this] { return transitionPending_; },
        [this](int bound) {
          bounds_.push_back(bound);
          const int value = draws_.empty() ? 0 : draws_.front();
          if (!draws_.empty()) draws_.pop_front();
          return value;
        });
  }

  QColor At(int x, int y) { return window_.grab().toImage().pixelColor(x, y); }

  // Which picture of "pics" the window shows at a point: "none" for the backdrop.
  std::string Shown(int x, int y) {
    const QColor c = At(x, y);
    if (c == kBackdrop) return "none";
    for (const auto& [name, colour] : kColours)
      if (std::abs(c.red() - colour.red()) < 8 && std::abs(c.green() - colour.green()) < 8 &&
          std::abs(c.blue() - colour.blue()) < 8)
        return name;
    return "other";
  }

  QTemporaryDir dir_;
  QString root_;
  TBasePaths paths_;
  QWidget window_;
  TSettings settings_;
  bool transitionPending_ = false;
  std::deque<int> draws_;
  std::vector<int> bounds_;
  int pointerReports_ = 0;
};

// A picture whose every pixel tells where it came from.
QImage Gradient(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x, y, 99));
  return image;
}

TEST_F(SlideImageTest, FirstPictureAtNaturalSizeCentredAndClipped) {
  struct Case {
    const char* name;
    QSize picture;
    QPoint offset;  // of the picture's top-left corner in the 100 x 80 box
  };
  const Case cases[] = {
      {"smaller than the box", QSize(41, 21), QPoint(29, 29)},
      // Odd differences place the picture by truncating division.
      {"larger than the box", QSize(151, 121), QPoint(-25, -20)},
      {"wider, lower", QSize(180, 10), QPoint(-40, 35)},
  };
  const QRect box(20, 30, 100, 80);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = root_ + c.name;
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(WriteBmp(folder + "/p.bmp", Gradient(c.picture.width(), c.picture.height())));
    const auto slides = Make({Element(box.left(), box.top(), box.left() + box.width(),
                                      box.top() + box.height(), std::string(c.name) + "\\", 0)});
    ASSERT_NE(slides->Box(0), nullptr);
    EXPECT_EQ(slides->Box(0)->geometry(), box);
    const QImage shot = window_.grab().toImage();
    const QRect picture = QRect(box.topLeft() + c.offset, c.picture);
    // Every pixel of the box and a margin round it: the picture where it lies inside the box,
    // the window everywhere else.
    int mismatches = 0;
    for (int y = box.top() - 3; y <= box.bottom() + 3; ++y) {
      for (int x = box.left() - 3; x <= box.right() + 3; ++x) {
        const QPoint p(x, y);
        const QRgb expected = box.contains(p) && picture.contains(p)
                                  ? qRgb(x - picture.left(), y - picture.top(), 99)
                                  : kBackdrop.rgb();
        if (shot.pixel(p) != expected && ++mismatches <= 3)
          ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << shot.pixel(p)
                        << " instead of " << expected;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST_F(SlideImageTest, CommandsStepInOrderWhateverTheSettings) {
  struct Case {
    const char* name;
    void (TSlideImage::*step)();
    std::vector<std::string> shown;
    std::vector<int> indices;
  };
  const Case cases[] = {
      {"nextpic", &TSlideImage::NextPicture, {"two", "three", "one", "two"}, {1, 2, 0, 1}},
      {"prevpic", &TSlideImage::PreviousPicture, {"three", "two", "one", "three"}, {2, 1, 0, 2}},
  };
  settings_.RunSlideShow = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto slides = Make({Element(100, 100, 200, 200, "pics\\", 0)});
    EXPECT_EQ(Shown(150, 150), "one");
    std::vector<std::string> shown;
    std::vector<int> indices;
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      ((*slides).*c.step)();
      shown.push_back(Shown(150, 150));
      indices.push_back(slides->CurrentPicture());
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(indices, c.indices);
    EXPECT_FALSE(slides->SlideTimer().isActive());
  }
}

TEST_F(SlideImageTest, TicksFollowTheImageSequence) {
  struct Case {
    int32_t sequence;
    std::deque<int> draws;
    std::vector<int> indices;
  };
  const Case cases[] = {
      {0, {}, {1, 2, 0, 1}},
      {1, {}, {2, 1, 0, 2}},
      {7, {2, 0, 2, 1}, {2, 0, 2, 1}},
      {-1, {1, 1, 0, 2}, {1, 1, 0, 2}},
  };
  settings_.RunSlideShow = true;
  settings_.SlideShowTime = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sequence);
    settings_.ImageSequence = c.sequence;
    draws_ = c.draws;
    bounds_.clear();
    const auto slides = Make({Element(100, 100, 200, 200, "pics\\", 0)});
    ASSERT_TRUE(slides->SlideTimer().isActive());
    std::vector<int> indices;
    QObject::connect(&slides->SlideTimer(), &QTimer::timeout, [&] {
      if (indices.size() < c.indices.size()) indices.push_back(slides->CurrentPicture());
      if (indices.size() == c.indices.size()) slides->SlideTimer().stop();
    });
    slides->SlideTimer().setInterval(5);
    QTRY_VERIFY_WITH_TIMEOUT(indices.size() == c.indices.size(), 10000);
    EXPECT_EQ(indices, c.indices);
    EXPECT_EQ(bounds_, std::vector<int>(c.draws.size(), 3));
    // The box shows the picture of the last tick.
    const char* names[] = {"one", "two", "three"};
    EXPECT_EQ(Shown(150, 150), names[c.indices.back()]);
  }
}

TEST_F(SlideImageTest, TicksWaitForTheOpeningTransition) {
  settings_.RunSlideShow = true;
  settings_.SlideShowTime = 5;
  transitionPending_ = true;
  const auto slides = Make({Element(100, 100, 200, 200, "pics\\", 0)});
  int ticks = 0;
  // Connected after the show's own handler, so it sees each tick's outcome: the show is held at
  // its first step, which a poll every few ticks would otherwise miss.
  QObject::connect(&slides->SlideTimer(), &QTimer::timeout, [&] {
    if (++ticks == 3) transitionPending_ = false;
    if (slides->CurrentPicture() != 0) slides->SlideTimer().stop();
  });
  slides->SlideTimer().setInterval(5);
  // Three ticks pass with the transition pending; the fourth steps.
  QTRY_VERIFY_WITH_TIMEOUT(slides->CurrentPicture() != 0, 10000);
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(Shown(150, 150), "two");
}

TEST_F(SlideImageTest, PicturesThatDoNotDecodeLeaveTheBoxAsItWas) {
  const QString folder = root_ + "mixed/";
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(WriteBmp(folder + "a.bmp", Solid(40, 30, kColours.at("one"))));
  const QByteArray green = EncodeJpeg(Solid(40, 30, kColours.at("two")));
  // Between the first picture and the last, three entries of the "*.jpg" mask that show nothing.
  ASSERT_TRUE(WriteAll(folder + "b.jpg", "not a picture"));
  ASSERT_TRUE(WriteAll(folder + "c.jpg", green.left(green.size() / 2)));
  ASSERT_TRUE(QDir().mkpath(folder + "d.jpg"));
  ASSERT_TRUE(WriteJpeg(folder + "e.jpeg", Solid(40, 30, kColours.at("three"))));

  const auto slides = Make({Element(100, 100, 200, 200, "mixed\\", 0)});
  ASSERT_EQ(slides->Files(0).size(), 5u);
  EXPECT_EQ(Shown(150, 150), "one");
  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) {
    slides->NextPicture();
    shown.push_back(Shown(150, 150));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"one", "one", "one", "three"}));
  EXPECT_EQ(slides->CurrentPicture(), 4);
}

TEST_F(SlideImageTest, AnEmptyOrMissingFolderShowsNothing) {
  ASSERT_TRUE(QDir(root_).mkpath("empty"));
  ASSERT_TRUE(WriteAll(root_ + "empty/readme.txt", "no pictures here"));
  for (const char* folder : {"empty\\", "missing\\"}) {
    SCOPED_TRACE(folder);
    settings_.RunSlideShow = true;
    const auto slides = Make({Element(100, 100, 200, 200, folder, 0)});
    ASSERT_NE(slides->Box(0), nullptr);
    EXPECT_TRUE(slides->Box(0)->isVisible());
    EXPECT_TRUE(slides->Files(0).empty());
    slides->NextPicture();
    slides->PreviousPicture();
    EXPECT_EQ(slides->CurrentPicture(), 0);
    EXPECT_EQ(Shown(150, 150), "none");
  }
}

TEST_F(SlideImageTest, OneIndexForAllBoxesAndOnlyTheCurrentBoxSteps) {
  // Screen 0: one box; screen 1: two boxes, the last of which steps; screen 2: none.
  const auto slides = Make({Element(10, 10, 60, 60, "pics\\", 0),
                            Element(100, 10, 150, 60, paths_.DriveRoot + "pics\\", 1),
                            Element(200, 10, 250, 60, "pics\\", 1)});
  EXPECT_EQ(Shown(35, 35), "one");
  EXPECT_EQ(slides->Box(1), nullptr);  // made when its screen first comes up
  slides->NextPicture();
  slides->NextPicture();
  EXPECT_EQ(Shown(35, 35), "three");

  // First visit to screen 1: both boxes show picture 2; the box of screen 0 goes.
  slides->ScreenChanged(1);
  EXPECT_FALSE(slides->Box(0)->isVisible());
  EXPECT_EQ(Shown(35, 35), "none");
  EXPECT_EQ(Shown(125, 35), "three");
  EXPECT_EQ(Shown(225, 35), "three");
  EXPECT_EQ(slides->CurrentBox(), 2u);
  slides->PreviousPicture();
  EXPECT_EQ(Shown(125, 35), "three");
  EXPECT_EQ(Shown(225, 35), "two");

  // A screen without boxes: the commands go on acting on the box last current.
  slides->ScreenChanged(2);
  EXPECT_EQ(Shown(225, 35), "none");
  slides->PreviousPicture();  // index 0
  EXPECT_EQ(slides->CurrentBox(), 2u);

  // Back on screen 0 the box kept its picture; it is the current box again.
  slides->ScreenChanged(0);
  EXPECT_EQ(Shown(35, 35), "three");
  slides->NextPicture();  // index 1
  EXPECT_EQ(Shown(35, 35), "two");
  slides->ScreenChanged(1);
  EXPECT_EQ(Shown(125, 35), "three");
  EXPECT_EQ(Shown(225, 35), "one");
}

TEST_F(SlideImageTest, TheTimerRunsWhileTheShowIsOnAndABoxIsShown) {
  settings_.RunSlideShow = true;
  settings_.SlideShowTime = 3;
  {
    const auto slides = Make({Element(10, 10, 60, 60, "pics\\", 1)}, 0);
    EXPECT_FALSE(slides->SlideTimer().isActive()) << "created on a screen without a box";
  }
  const auto slides =
      Make({Element(10, 10, 60, 60, "pics\\", 0), Element(100, 10, 150, 60, "pics\\", 1)});
  QTimer& timer = slides->SlideTimer();
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(timer.interval(), 3000);
  slides->ScreenChanged(2);
  EXPECT_FALSE(timer.isActive());
  slides->ScreenChanged(1);
  EXPECT_TRUE(timer.isActive());
  slides->ScreenChanged(0);  // from one screen with a box to another
  EXPECT_TRUE(timer.isActive());

  // The settings dialog turns the show off, and on again with a stored 0 seconds.
  settings_.RunSlideShow = false;
  slides->ApplySettings();
  EXPECT_FALSE(timer.isActive());
  slides->ScreenChanged(1);
  EXPECT_FALSE(timer.isActive());
  settings_.RunSlideShow = true;
  settings_.SlideShowTime = 0;
  slides->ApplySettings();
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(timer.interval(), 1000);
  slides->ScreenChanged(2);
  settings_.SlideShowTime = 7;
  slides->ApplySettings();
  EXPECT_FALSE(timer.isActive()) << "turned on where no box is shown";
  EXPECT_EQ(timer.interval(), 7000);
}

TEST_F(SlideImageTest, PointerOverABoxReportsAndBoxesGoWithTheComponent) {
  auto slides = Make({Element(10, 10, 60, 60, "pics\\", 0)});
  QPointer<TPictureBox> box = slides->Box(0);
  ASSERT_TRUE(box);
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(box, &move);
  EXPECT_EQ(pointerReports_, 1);
  slides.reset();
  EXPECT_FALSE(box);
  EXPECT_EQ(Shown(35, 35), "none");
}

}  // namespace
}  // namespace discmenu
