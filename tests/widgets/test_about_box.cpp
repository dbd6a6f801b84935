// The about box from an About.cfs written by each test: its picture with the button and text
// lines drawn in, links opened through the desktop's opener (a recorder first on PATH), buttons
// and keys that close it, input ignored while the opening effect runs, and the effect's steps
// repainting only the columns they reveal.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "core/description/DescriptionReader.h"
#include "core/dialogs/StripEffect.h"
#include "core/platform/Paths.h"
#include "core/settings/Settings.h"
#include "dialogs/AboutBox.h"
#include "dialogs/Effect.h"
#include "media_files.h"
#include "setup_support.h"

namespace discmenu {
namespace {

using testing_support::WaitUntil;

constexpr int kWidth = 160;
constexpr int kHeight = 80;
const QColor kBack(17, 99, 201);
const QColor kClose(220, 0, 0);
const QColor kHover(0, 220, 0);
const QPoint kButtonCentre(135, 50);  // the button covers (120,40)-(150,60)

const char* const kDescription =
    "; the about box\r\n"
    "picture=back.bmp\r\n"
    "vertex\r\n"
    "xy0=0,0;xy1=160,0;xy2=160,80;xy3=0,80;xy4=0,0\r\n"
    "text vx=10;vy=5;font=DejaVu Sans;size=10;style=bold;color=255,255,0;idenf=title;value=ABC\r\n"
    "text vx=10;vy=30;font=DejaVu Sans;size=9;style=;color=255,255,255;idenf=url\r\n"
    "value=www.example.org\r\n"
    "text vx=10;vy=55;font=DejaVu Sans;size=9;style=;color=255,255,255;idenf=URL;"
    "value=me@example.org\r\n"
    "text vx=115;vy=5;font=DejaVu Sans;size=9;style=;color=255,255,255;idenf=url;"
    "value=d\\p.htm\r\n"
    "button vx=120;vy=40;fn1=close.bmp;fn2=hover.bmp;hint=Close;wav=no\r\n";

QImage Solid(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

QPoint Centre(const RBtn& entry) {
  return QPoint((entry.vx + entry.right) / 2, (entry.vy + entry.bottom) / 2);
}

// Every paint event's region, in order.
class PaintRecorder : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      regions.push_back(static_cast<QPaintEvent*>(event)->region());
    return false;
  }
  std::vector<QRegion> regions;
};

class AboutBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = QFileInfo(dir_.path()).canonicalFilePath();
    ASSERT_TRUE(QDir(root_).mkpath(QStringLiteral("disc")));
    ASSERT_TRUE(QDir(root_).mkpath(QStringLiteral("bin")));
    paths_ = TBasePaths::ForDiscFolder((root_ + "/disc/").toStdString());
    settings_.Animation = false;
    settings_.Wav = false;
    settings_.Hint = true;
    savedPath_ = qgetenv("PATH");
  }
  void TearDown() override { qputenv("PATH", savedPath_); }

  QString Disc(const char* name) const { return root_ + "/disc/" + QString::fromLatin1(name); }

  void WriteDisc() {
    ASSERT_TRUE(setup_support::WriteFile(
        Disc("About.cfs"), QByteArray::fromStdString(EncodeDescription(kDescription))));
    ASSERT_TRUE(Solid(kWidth, kHeight, kBack).save(Disc("back.bmp"), "BMP"));
    ASSERT_TRUE(Solid(30, 20, kClose).save(Disc("close.bmp"), "BMP"));
    ASSERT_TRUE(Solid(30, 20, kHover).save(Disc("hover.bmp"), "BMP"));
    ASSERT_TRUE(QDir(root_).mkpath(QStringLiteral("disc/d")));
    // An executable script: it is opened by the desktop, never run.
    ASSERT_TRUE(setup_support::WriteFile(Disc("d/p.htm"), "#!/bin/sh\ntouch \"$0.ran\"\n", true));
  }

  // A stand-in desktop opener that records its arguments into `output`.
  void RecordOpenerInto(const QString& output) {
    ASSERT_TRUE(
        setup_support::WriteFile(root_ + "/bin/xdg-open", setup_support::Recorder(output), true));
    qputenv("PATH", (root_ + "/bin:").toLocal8Bit() + savedPath_);
  }

  // Shows the box and waits until it is on the screen.
  void ShowAndWait(TAboutBox& box) {
    box.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  }

  QTemporaryDir dir_;
  QString root_;
  TBasePaths paths_;
  TSettings settings_;
  QByteArray savedPath_;
};

TEST_F(AboutBoxTest, PictureHoldsTheButtonAndTextsAndLinksBecomeEntries) {
  WriteDisc();
  TAboutBox box(paths_, settings_);
  const QImage& picture = box.Picture();
  ASSERT_EQ(picture.size(), QSize(kWidth, kHeight));
  EXPECT_EQ(box.size(), QSize(kWidth, kHeight));

  const TDynamicBtnArray& entries = box.Entries();
  ASSERT_EQ(entries.size(), 4u);  // the button, then the three links
  EXPECT_FALSE(entries[0].link);
  EXPECT_EQ(entries[0].right, 150);
  EXPECT_EQ(entries[0].bottom, 60);
  EXPECT_TRUE(entries[1].link);
  EXPECT_EQ(entries[1].fn[0], "www.example.org");
  EXPECT_TRUE(entries[2].link);
  EXPECT_EQ(entries[2].fn[0], "mailto:me@example.org");
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_GT(entries[i].right, entries[i].vx + 40) << i;
    EXPECT_GT(entries[i].bottom, entries[i].vy + 5) << i;
  }

  // The button's normal picture is drawn into the background at its place.
  EXPECT_EQ(picture.pixelColor(kButtonCentre), kClose);
  // The yellow title line: some pixel of its cell is yellow-ish, and the background around the
  // text lines is untouched.
  bool yellow = false;
  for (int x = 10; x < 50; ++x)
    for (int y = 5; y < 20; ++y) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() > 200 && c.green() > 200 && c.blue() < 100) yellow = true;
    }
  EXPECT_TRUE(yellow);
  EXPECT_EQ(picture.pixelColor(100, 10), kBack);
  EXPECT_EQ(picture.pixelColor(5, 75), kBack);
  // The url line is drawn too (white over blue).
  bool white = false;
  for (int x = entries[1].vx; x < entries[1].right; ++x)
    for (int y = entries[1].vy; y < entries[1].bottom; ++y)
      if (picture.pixelColor(x, y).red() > 200) white = true;
  EXPECT_TRUE(white);
}

// Text sizes are the description's, whatever resolution the picture's file header claims: the
// same lines on a 72-dpi and a 300-dpi picture ink the same pixels and give the same link cells.
TEST_F(AboutBoxTest, TextsKeepTheirSizeWhateverThePicturesResolution) {
  struct Result {
    QRect title;
    QRect link;
  };
  auto drawAt = [&](int dotsPerInch) -> Result {
    WriteDisc();
    QImage background = Solid(kWidth, kHeight, kBack);
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    background.setDotsPerMeterX(dotsPerMeter);
    background.setDotsPerMeterY(dotsPerMeter);
    EXPECT_TRUE(background.save(Disc("back.bmp"), "BMP"));
    EXPECT_EQ(qRound(QImage(Disc("back.bmp")).dotsPerMeterX() * 0.0254), dotsPerInch);
    TAboutBox box(paths_, settings_);
    const QImage& picture = box.Picture();
    Result result;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QColor c = picture.pixelColor(x, y);
        if (c.red() > 200 && c.green() > 200 && c.blue() < 100) result.title |= QRect(x, y, 1, 1);
      }
    if (box.Entries().size() > 1) {
      const RBtn& link = box.Entries()[1];
      result.link = QRect(QPoint(link.vx, link.vy), QPoint(link.right, link.bottom));
    }
    return result;
  };
  const Result low = drawAt(72);
  const Result high = drawAt(300);
  ASSERT_FALSE(low.title.isEmpty()) << "the title was not drawn";
  EXPECT_EQ(high.title, low.title);
  EXPECT_EQ(high.link, low.link);
  // 10 points of a 96-dpi picture are 13 pixels: the title stands well under 20 rows.
  EXPECT_LT(low.title.height(), 20);
}

TEST_F(AboutBoxTest, LinksGoToTheDesktopAndLeaveTheBoxOpen) {
  WriteDisc();
  TAboutBox box(paths_, settings_);
  ShowAndWait(box);
  struct Case {
    std::size_t entry;
    const char* output;
    QString opened;
  } const cases[] = {
      {1, "web.txt", QStringLiteral("http://www.example.org")},
      {2, "mail.txt", QStringLiteral("mailto:me@example.org")},
      // A file of the disc, named relative to the program folder, goes by its whole path.
      {3, "page.txt", QStringLiteral("%1/disc/d/p.htm")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    const QString output = root_ + "/" + QString::fromLatin1(c.output);
    RecordOpenerInto(output);
    QTest::mouseClick(&box, Qt::LeftButton, {}, Centre(box.Entries()[c.entry]));
    const std::optional<QString> recorded = setup_support::WaitForFile(output);
    ASSERT_TRUE(recorded.has_value()) << "the opener was not started";
    const QStringList lines = recorded->split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);  // the folder, then the single argument
    EXPECT_EQ(lines[1], c.opened.contains(QLatin1String("%1")) ? c.opened.arg(root_) : c.opened);
    EXPECT_TRUE(box.isVisible());
  }
  EXPECT_FALSE(QFileInfo::exists(Disc("d/p.htm.ran")));
}

TEST_F(AboutBoxTest, HandPointerOnlyInsideLinksAndHoverPictureOverButtons) {
  WriteDisc();
  TAboutBox box(paths_, settings_);
  ShowAndWait(box);
  const RBtn& link = box.Entries()[1];
  QTest::mouseMove(&box, Centre(link));
  EXPECT_EQ(box.cursor().shape(), Qt::PointingHandCursor);
  // On the link's edge the point is outside already (edges excluded).
  QTest::mouseMove(&box, QPoint(link.vx, Centre(link).y()));
  EXPECT_EQ(box.cursor().shape(), Qt::ArrowCursor);

  QTest::mouseMove(&box, kButtonCentre);
  EXPECT_EQ(box.cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(box.grab().toImage().pixelColor(kButtonCentre), kHover);
  QTest::mouseMove(&box, QPoint(100, 10));
  EXPECT_EQ(box.grab().toImage().pixelColor(kButtonCentre), kClose);
}

TEST_F(AboutBoxTest, ButtonsAndKeysCloseTheBoxAndAnotherShowBringsItBack) {
  WriteDisc();
  TAboutBox box(paths_, settings_);
  struct Case {
    const char* name;
    std::function<void(TAboutBox&)> act;
  } const cases[] = {
      {"button", [](TAboutBox& b) { QTest::mouseClick(&b, Qt::RightButton, {}, kButtonCentre); }},
      {"escape", [](TAboutBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }},
      {"enter", [](TAboutBox& b) { QTest::keyClick(&b, Qt::Key_Return); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowAndWait(box);
    // Other keys and the bare picture leave it open.
    QTest::keyClick(&box, Qt::Key_Space);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_TRUE(box.isVisible());
    c.act(box);
    EXPECT_FALSE(box.isVisible());
  }
}

// The offscreen platform has no window manager to move windows: the box follows the pointer
// itself from a press on its bare picture, and stays where it was let go.
TEST_F(AboutBoxTest, TheBackgroundDragsTheBoxWithoutAWindowManager) {
  WriteDisc();
  TAboutBox box(paths_, settings_);
  ShowAndWait(box);
  const QPoint before = box.pos();
  QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(100, 10));
  QTest::mouseMove(&box, QPoint(130, 30));
  EXPECT_EQ(box.pos(), before + QPoint(30, 20));
  QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(130, 30));
  QTest::mouseMove(&box, QPoint(100, 10));
  EXPECT_EQ(box.pos(), before + QPoint(30, 20));
  EXPECT_TRUE(box.isVisible());
  box.hide();
}

// Reading order: the link at the top right, then the web link and the button beside it, then
// the mail link. After the first Tab, Enter clicks the framed entry: a link opens and leaves the
// box open, the button closes it.
TEST_F(AboutBoxTest, TheKeyboardFramesTheEntriesAndClicksTheFramedOne) {
  WriteDisc();
  TAboutBox box(paths_, settings_);
  ShowAndWait(box);
  const QString output = root_ + "/web.txt";
  RecordOpenerInto(output);
  QTest::keyClick(&box, Qt::Key_Tab);
  QTest::keyClick(&box, Qt::Key_Tab);
  const RBtn& web = box.Entries()[1];
  EXPECT_EQ(box.grab().toImage().pixelColor(web.vx, web.vy), QColor(Qt::black));
  QTest::keyClick(&box, Qt::Key_Return);
  const std::optional<QString> recorded = setup_support::WaitForFile(output);
  ASSERT_TRUE(recorded.has_value()) << "the framed link did not open";
  EXPECT_TRUE(recorded->endsWith(QStringLiteral("\nhttp://www.example.org\n")));
  EXPECT_TRUE(box.isVisible());

  QTest::keyClick(&box, Qt::Key_Tab);
  QTest::keyClick(&box, Qt::Key_Space);
  EXPECT_FALSE(box.isVisible());
  // Shown again, the frame waits for the first Tab: Enter closes the box.
  ShowAndWait(box);
  EXPECT_EQ(box.grab().toImage().pixelColor(web.vx, web.vy), kBack);
  QTest::keyClick(&box, Qt::Key_Return);
  EXPECT_FALSE(box.isVisible());
}

TEST_F(AboutBoxTest, AssistiveTechnologySeesTheButtonAndLinksByName) {
  WriteDisc();
  TAboutBox box(paths_, settings_);
  ShowAndWait(box);
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&box);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->childCount(), 4);
  const struct {
    QAccessible::Role role;
    QString name;
  } expected[] = {{QAccessible::Link, QStringLiteral("d\\p.htm")},
                  {QAccessible::Link, QStringLiteral("www.example.org")},
                  {QAccessible::Button, QStringLiteral("Close")},
                  {QAccessible::Link, QStringLiteral("me@example.org")}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    QAccessibleInterface* entry = window->child(i);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->role(), expected[i].role);
    EXPECT_EQ(entry->text(QAccessible::Name), expected[i].name);
  }
  // The button's press action closes the box.
  window->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_FALSE(box.isVisible());
}

TEST_F(AboutBoxTest, MissingDescriptionGivesAnEmptyBoxThatOpensWithoutTheEffect) {
  settings_.Animation = true;
  TAboutBox box(paths_, settings_);
  EXPECT_EQ(box.geometry(), QRect(0, 0, 0, 0));
  EXPECT_TRUE(box.Entries().empty());
  box.Show();
  EXPECT_FALSE(EffectRunning());
  EXPECT_FALSE(box.Effect().Running());
  box.hide();
}

TEST_F(AboutBoxTest, InputIsIgnoredWhileTheEffectRuns) {
  WriteDisc();
  settings_.Animation = true;
  TAboutBox box(paths_, settings_);
  box.Show();
  ASSERT_TRUE(EffectRunning());
  // Held still so that the test, not the clock, decides when the effect goes on.
  box.Effect().Timer().SetEnabled(false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));

  const QPoint link = Centre(box.Entries()[1]);
  RecordOpenerInto(root_ + "/during.txt");
  QTest::keyClick(&box, Qt::Key_Escape);
  QTest::mouseClick(&box, Qt::LeftButton, {}, kButtonCentre);
  QTest::mouseClick(&box, Qt::LeftButton, {}, link);
  QTest::mouseMove(&box, link);
  EXPECT_TRUE(box.isVisible());
  EXPECT_EQ(box.cursor().shape(), Qt::ArrowCursor);

  box.Effect().Timer().SetEnabled(true);
  ASSERT_TRUE(WaitUntil([] { return !EffectRunning(); }, 10000));
  EXPECT_FALSE(box.Effect().Timer().Enabled());
  QTest::mouseMove(&box, link + QPoint(1, 0));
  EXPECT_EQ(box.cursor().shape(), Qt::PointingHandCursor);
  // The same click once the effect is over opens the link. The opener starts in the order it is
  // asked: when this one has recorded, one asked for during the effect would have recorded first.
  RecordOpenerInto(root_ + "/after.txt");
  QTest::mouseClick(&box, Qt::LeftButton, {}, link);
  const std::optional<QString> opened = setup_support::WaitForFile(root_ + "/after.txt");
  ASSERT_TRUE(opened.has_value()) << "the link did not open once the effect was over";
  EXPECT_TRUE(opened->endsWith(QStringLiteral("\nhttp://www.example.org\n")));
  EXPECT_FALSE(QFileInfo::exists(root_ + "/during.txt")) << "a click during the effect opened it";
  QTest::keyClick(&box, Qt::Key_Escape);
  EXPECT_FALSE(box.isVisible());

  // The next showing starts a fresh effect.
  box.Show();
  EXPECT_TRUE(EffectRunning());
  EXPECT_EQ(box.Effect().Reveal().Active(), 0);
  EXPECT_EQ(box.Effect().Reveal().Strips()[0].right, kWidth / 2);
  box.Effect().Timer().SetEnabled(false);
  box.hide();
}

TEST_F(AboutBoxTest, EachEffectStepRepaintsOnlyTheColumnsItReveals) {
  WriteDisc();
  settings_.Animation = true;
  TAboutBox box(paths_, settings_);
  box.Show();
  box.Effect().Timer().SetEnabled(false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  ASSERT_TRUE(WaitUntil([&] { return box.grab().size() == QSize(kWidth, kHeight); }));

  PaintRecorder recorder;
  box.installEventFilter(&recorder);
  TStripReveal expected;
  ASSERT_TRUE(expected.Start(kWidth, kHeight));
  std::vector<TStripColumn> columns;
  for (int step = 1; step <= 60; ++step) {
    SCOPED_TRACE(step);
    recorder.regions.clear();
    box.Effect().Step();
    ASSERT_TRUE(expected.Step(columns));
    QRegion wanted;
    for (const TStripColumn& c : columns) wanted += QRect(c.x, c.top, 1, c.height);
    wanted &= box.rect();
    ASSERT_TRUE(WaitUntil([&] { return !recorder.regions.empty(); }, 5000));
    QRegion painted;
    for (const QRegion& r : recorder.regions) painted += r;
    EXPECT_EQ(painted, wanted);
  }
  box.removeEventFilter(&recorder);

  // A repaint meanwhile: the final picture inside the started bands, the backdrop elsewhere.
  const QImage frame = box.grab().toImage();
  EXPECT_EQ(frame.pixelColor(kWidth / 2, 10), kBack);
  EXPECT_EQ(frame.pixelColor(kWidth / 2 + 20, 30), kBack);  // band 1 started on step 18
  EXPECT_NE(frame.pixelColor(1, 10), kBack);
  EXPECT_NE(frame.pixelColor(120, 70), kBack);  // band 3 has opened nine columns each way

  box.Effect().Timer().SetEnabled(true);
  ASSERT_TRUE(WaitUntil([] { return !EffectRunning(); }, 10000));
  box.hide();
}

}  // namespace
}  // namespace discmenu
