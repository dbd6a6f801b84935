// Captions on buttons and switches: the pictures and the part of ScreenBitmap they are drawn on,
// Cyrillic texts, drawing again on every entry of a screen, a change of a tagged text, and a font
// the system does not have.
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include "core/platform/TextCodec.h"
#include "main_form_fixture.h"
#include "menu/TextMsg.h"

namespace discmenu::testing_support {
namespace {

constexpr QRgb kWhite = 0xFFFFFF;

// The caption line of a description (texts given in UTF-8, written in windows-1251 as a disc
// carries them). White, bold, 10 points.
std::string TextLine(int screen, QPoint at, const std::string& value, int pic,
                     const std::string& idenf = "", const std::string& font = "dejavu sans") {
  return std::to_string(screen) + "_text vx=" + std::to_string(at.x()) +
         ";vy=" + std::to_string(at.y()) + ";font=" + font +
         ";size=10;style=bold;color=255,255,255;value=" + Cp1251Text(value) +
         ";pic=" + std::to_string(pic) + ";idenf=" + idenf;
}

int CountColour(const QImage& image, QRect area, QRgb colour) {
  int count = 0;
  area &= image.rect();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == colour) ++count;
  return count;
}

class TextMsgTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    // The captions are drawn with a font every test machine has (scripts/setup.sh installs it).
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
        << "the DejaVu Sans font is missing";
  }

  TTextMsg& Texts() {
    auto* texts = dynamic_cast<TTextMsg*>(Form().Components().Get(ComponentKind::Texts));
    if (!texts) throw std::runtime_error("the menu made no caption component");
    return *texts;
  }
  QImage Picture(ElementKind kind, int screen, std::size_t index, int picture) {
    const TElementVisual* visual = Form().Pictures().Visual(kind, screen, index);
    return visual ? visual->images[static_cast<std::size_t>(picture)].toImage() : QImage();
  }
  QImage Screen() { return Form().ScreenPicture().toImage(); }

  // What a caption drawn with caption `text`'s font at `offset` over a picture looks like.
  QImage Drawn(QImage picture, std::size_t text, QPoint offset, const QString& value) {
    picture = picture.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setFont(Texts().Font(text));
    painter.setPen(Qt::white);
    painter.drawText(offset + QPoint(0, painter.fontMetrics().ascent()), value);
    return picture;
  }
  static QImage Solid(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
  }
};

TEST_F(TextMsgTest, PicChoosesThePictureOfAButtonOrSwitchAndOnlyPicOneReachesTheScreen) {
  Disc().Screen(1, QSize(320, 240));
  struct Case {
    int pic;
    std::array<bool, 3> buttonPictures;
    std::array<bool, 4> switchPictures;
  };
  const Case cases[] = {
      {0, {false, false, false}, {false, false, false, false}},
      {1, {true, false, false}, {true, false, false, false}},
      {2, {false, true, false}, {false, true, false, false}},
      {3, {false, true, false}, {false, false, true, false}},
      {4, {false, false, true}, {false, false, false, true}},
      {5, {false, false, false}, {false, false, false, false}},
  };
  // A button and a single switch per case, each with its caption a little inside.
  for (const Case& c : cases) {
    const int y = 5 + 35 * c.pic;
    Disc().Button(1, QRect(10, y, 80, 30), "caseon");
    Disc().Line(TextLine(1, QPoint(14, y + 4), "ЖЖ", c.pic));
    Disc().Single(1, QRect(120, y, 80, 30), false, "caseon", "caseoff");
    Disc().Line(TextLine(1, QPoint(124, y + 4), "ЖЖ", c.pic));
  }
  // A caption on the bare background is never drawn.
  Disc().Line(TextLine(1, QPoint(230, 100), "ЖЖ", 1));
  Start();

  const QImage screen = Screen();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pic " << c.pic);
    const int y = 5 + 35 * c.pic;
    for (int p = 0; p < 3; ++p)
      EXPECT_EQ(
          CountColour(Picture(ElementKind::Button, 0, c.pic, p), QRect(0, 0, 80, 30), kWhite) > 0,
          c.buttonPictures[p])
          << "button fn" << p + 1;
    for (int p = 0; p < 4; ++p)
      EXPECT_EQ(CountColour(Picture(ElementKind::SingleSwitch, 0, c.pic, p), QRect(0, 0, 80, 30),
                            kWhite) > 0,
                c.switchPictures[p])
          << "switch fn" << p + 1;
    EXPECT_EQ(CountColour(screen, QRect(10, y, 80, 30), kWhite) > 0, c.pic == 1);
    EXPECT_EQ(CountColour(screen, QRect(120, y, 80, 30), kWhite) > 0, c.pic == 1);
  }
  EXPECT_EQ(CountColour(screen, QRect(220, 90, 100, 40), kWhite), 0);
}

TEST_F(TextMsgTest, OnTheScreenACaptionRunsPastItsElementAsFarAsTheElementsSizeFromItsStart) {
  Disc().Screen(1, QSize(200, 100));
  const Looks button = Disc().Button(1, QRect(10, 10, 40, 20), "caseon");
  // Starts 10 pixels before the button's right edge: long enough to cross the clip at x 80.
  Disc().Line(TextLine(1, QPoint(40, 12), "ЖЖЖЖЖЖЖЖЖЖ", 1));
  Start();

  const QImage screen = Screen();
  EXPECT_GT(CountColour(screen, QRect(40, 12, 10, 20), kWhite), 0) << "on the button";
  EXPECT_GT(CountColour(screen, QRect(51, 12, 29, 20), kWhite), 0) << "past the button";
  EXPECT_EQ(CountColour(screen, QRect(80, 0, 120, 100), kWhite), 0) << "past the clip";
  EXPECT_EQ(CountColour(screen, QRect(40, 32, 40, 10), kWhite), 0) << "below the clip";
  // The button's own picture holds only what lies on it.
  const QImage fn1 = Picture(ElementKind::Button, 0, 0, 0);
  EXPECT_EQ(fn1.size(), QSize(40, 20));
  EXPECT_GT(CountColour(fn1, QRect(30, 2, 10, 18), kWhite), 0);
  EXPECT_EQ(CountColour(fn1, QRect(0, 0, 30, 20), kWhite), 0);
  EXPECT_EQ(ScreenPixel(QPoint(12, 28)), button.fn[0]);
}

TEST_F(TextMsgTest, ACyrillicCaptionShowsItsLetters) {
  Disc().Screen(1, QSize(200, 100));
  const Looks button = Disc().Button(1, QRect(10, 10, 120, 30), "caseon");
  Disc().Line(TextLine(1, QPoint(15, 15), "Жизнь", 1));
  Start();

  const QImage expected =
      Drawn(Solid(QSize(120, 30), button.fn[0]), 0, QPoint(5, 5), QStringLiteral("Жизнь"));
  EXPECT_EQ(Picture(ElementKind::Button, 0, 0, 0).convertToFormat(QImage::Format_RGB32), expected);
  EXPECT_EQ(Screen().copy(QRect(10, 10, 120, 30)).convertToFormat(QImage::Format_RGB32), expected);
  // What a reader of the bytes as Latin-1 would show differs from it.
  EXPECT_NE(Drawn(Solid(QSize(120, 30), button.fn[0]), 0, QPoint(5, 5),
                  QString::fromLatin1(Cp1251Text("Жизнь").c_str())),
            expected);
}

TEST_F(TextMsgTest, ACaptionIsDrawnWhenItsScreenIsEnteredAndEnteringAgainChangesNoPixel) {
  Disc().Screen(1);
  Disc().Screen(2);
  const Looks button = Disc().Button(2, QRect(10, 10, 100, 30), "caseon");
  Disc().Line(TextLine(2, QPoint(15, 15), "Жизнь", 1));
  Start();
  EXPECT_EQ(CountColour(Screen(), Screen().rect(), kWhite), 0);

  Command("2");
  ASSERT_EQ(Current(), 1);
  const QImage first = Screen();
  const QImage fn1 = Picture(ElementKind::Button, 1, 0, 0);
  EXPECT_GT(CountColour(first, QRect(10, 10, 100, 30), kWhite), 0);
  EXPECT_EQ(ScreenPixel(QPoint(11, 11)), button.fn[0]);

  Command("1");
  Command("2");
  EXPECT_EQ(Screen(), first);
  EXPECT_EQ(Picture(ElementKind::Button, 1, 0, 0), fn1);
}

TEST_F(TextMsgTest, ANewTextReloadsTheFirstTaggedElementAndIsDrawnOverTheOthers) {
  struct Case {
    const char* name;
    bool firstFilesGone;  // the first button's pictures cannot be loaded again
  };
  for (const Case& c : {Case{"reloaded", false}, Case{"not loadable", true}}) {
    SCOPED_TRACE(c.name);
    NewDisc();
    Disc().Screen(1, QSize(300, 100));
    const Looks first = Disc().Button(1, QRect(10, 10, 120, 30), "caseon");
    const Looks second = Disc().Button(1, QRect(150, 10, 120, 30), "caseon");
    // Tags that contain "playlist1" without being it keep their own values at the start.
    Disc().Line(TextLine(1, QPoint(15, 15), "Мир", 1, "playlist1a"));
    Disc().Line(TextLine(1, QPoint(155, 15), "Мир", 1, "playlist1b"));
    Start();
    if (c.firstFilesGone) {
      for (const char* file : {"p2.bmp", "p3.bmp", "p4.bmp"})
        ASSERT_TRUE(QFile::remove(QString::fromStdString(Disc().Folder() + "/" + file)));
    }

    Texts().SetTextByTag(Cp1251Text("Новое"), "playlist1");
    EXPECT_TRUE(WaitForPaint());

    const QImage old =
        Drawn(Solid(QSize(120, 30), first.fn[0]), 0, QPoint(5, 5), QStringLiteral("Мир"));
    const QImage reloaded = Drawn(c.firstFilesGone ? old : Solid(QSize(120, 30), first.fn[0]), 0,
                                  QPoint(5, 5), QStringLiteral("Новое"));
    EXPECT_EQ(Picture(ElementKind::Button, 0, 0, 0).convertToFormat(QImage::Format_RGB32),
              reloaded);
    EXPECT_EQ(Screen().copy(QRect(10, 10, 120, 30)).convertToFormat(QImage::Format_RGB32),
              reloaded);
    // The second button is not reloaded: the new name lies over the old one.
    const QImage overdrawn =
        Drawn(Drawn(Solid(QSize(120, 30), second.fn[0]), 1, QPoint(5, 5), QStringLiteral("Мир")), 1,
              QPoint(5, 5), QStringLiteral("Новое"));
    EXPECT_EQ(Picture(ElementKind::Button, 0, 1, 0).convertToFormat(QImage::Format_RGB32),
              overdrawn);
  }
}

TEST_F(TextMsgTest, ANewTextForAnotherScreenLeavesTheShownPictureAndAppearsOnEntry) {
  Disc().Screen(1);
  Disc().Screen(2);
  Disc().Button(1, QRect(10, 10, 120, 30), "caseon");
  const Looks there = Disc().Button(2, QRect(10, 10, 120, 30), "caseon");
  Disc().Line(TextLine(1, QPoint(15, 15), "Мир", 1, "version"));
  Disc().Line(TextLine(2, QPoint(15, 15), "Мир", 1, "playlist2x"));
  Start();
  const QImage before = Screen();

  Texts().SetTextByTag(Cp1251Text("Новое"), "playlist2");
  EXPECT_EQ(Screen(), before);

  Command("2");
  const QImage expected =
      Drawn(Solid(QSize(120, 30), there.fn[0]), 1, QPoint(5, 5), QStringLiteral("Новое"));
  EXPECT_EQ(Picture(ElementKind::Button, 1, 0, 0).convertToFormat(QImage::Format_RGB32), expected);
  EXPECT_EQ(Screen().copy(QRect(10, 10, 120, 30)).convertToFormat(QImage::Format_RGB32), expected);
}

TEST_F(TextMsgTest, AFontTheSystemDoesNotHaveIsReplacedByAnother) {
  Disc().Screen(1, QSize(200, 100));
  Disc().Button(1, QRect(10, 10, 120, 30), "caseon");
  Disc().Line(TextLine(1, QPoint(15, 15), "Жизнь", 1, "", "nosuchfontanywhere"));
  Start();

  const QFontInfo used(Texts().Font(0));
  EXPECT_FALSE(used.family().isEmpty());
  EXPECT_NE(used.family(), QStringLiteral("nosuchfontanywhere"));
  EXPECT_GT(CountColour(Picture(ElementKind::Button, 0, 0, 0), QRect(0, 0, 120, 30), kWhite), 0);
  EXPECT_GT(CountColour(Screen(), QRect(10, 10, 120, 30), kWhite), 0);
}

}  // namespace
}  // namespace discmenu::testing_support
