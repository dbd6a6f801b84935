// The skinned message dialog: a Dialog.cfs and its pictures written by each test, the composed
// picture, widening for a long message, the results of its buttons and keys, and the cases where
// nothing is shown.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "core/description/DescriptionReader.h"
#include "core/platform/Paths.h"
#include "core/settings/Settings.h"
#include "dialogs/CoolDialog.h"
#include "dialogs/Transitions.h"
#include "media/ClickSound.h"
#include "media_files.h"

namespace discmenu {
namespace {

using testing_support::PcmWave;
using testing_support::WriteFile;

constexpr int kPictureWidth = 200;
constexpr int kPictureHeight = 100;
constexpr int kHalf = kPictureWidth / 2;
const QColor kLeft(200, 0, 0);
const QColor kMiddle(0, 200, 0);
const QColor kRight(0, 0, 200);
const QColor kYes(255, 255, 0);
const QColor kNo(255, 0, 255);
const QColor kOther(0, 255, 255);
const QColor kHover(40, 40, 40);

// The background: red left of the middle column, the middle column green, blue right of it, so
// a widened picture shows which columns were copied where.
QImage Background() {
  QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  for (int x = 0; x < kPictureWidth; ++x) {
    const QColor c = x < kHalf ? kLeft : x == kHalf ? kMiddle : kRight;
    for (int y = 0; y < kPictureHeight; ++y) image.setPixelColor(x, y, c);
  }
  return image;
}

QImage Solid(QColor colour) {
  QImage image(30, 20, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// The message box runs from x 20 to 180 at y 10; three buttons at y 60: yes (left), no
// (middle), and one that cancels (right), 30 x 20 each.
const char* const kDescription =
    "; the message dialog\r\n"
    "_picture1 back.bmp\r\n"
    "_text\r\n"
    "vx=20;vy=10;vw=180\r\n"
    "font=DejaVu Sans;size=10;style=bold\r\n"
    "color=255,255,255\r\n"
    "value=unused\r\n"
    "1_button\r\n"
    "vx=10;vy=60;align=left;fn1=yes.bmp;fn2=hover.bmp;go=Yes;hint=Yes\r\n"
    "wav=click.wav\r\n"
    "1_button vx=85;vy=60;align=middle;fn1=no.bmp;fn2=hover.bmp;go=No;hint=No;wav=no\r\n"
    "1_button vx=160;vy=60;align=right;fn1=other.bmp;fn2=hover.bmp;go=later;hint=-;wav=no\r\n";

class CoolDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    paths_ = TBasePaths::ForDiscFolder(dir_.path().toStdString());
    settings_.Animation = false;
    settings_.Wav = false;
  }
  void TearDown() override {
    SetClickSoundObserver({});
    SetTransitionClock({});
    UnloadImagingLibrary();
    SetTransitionFailureMode(TransitionFailureMode::Environment);
  }

  QString File(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

  void WriteDisc(bool withPicture = true) {
    ASSERT_TRUE(
        WriteFile(File("Dialog.cfs"), QByteArray::fromStdString(EncodeDescription(kDescription))));
    if (withPicture) {
      ASSERT_TRUE(Background().save(File("back.bmp"), "BMP"));
    }
    ASSERT_TRUE(Solid(kYes).save(File("yes.bmp"), "BMP"));
    ASSERT_TRUE(Solid(kNo).save(File("no.bmp"), "BMP"));
    ASSERT_TRUE(Solid(kOther).save(File("other.bmp"), "BMP"));
    ASSERT_TRUE(Solid(kHover).save(File("hover.bmp"), "BMP"));
    ASSERT_TRUE(WriteFile(File("click.wav"), PcmWave(50)));
  }

  // Shows the dialog and, once it is on the screen with its first picture painted, runs act on
  // it. A dialog still open after ten seconds is closed and the test fails.
  int ShowAndAct(TCoolDialog& dialog, const QString& message,
                 const std::function<void(TCoolDialog&)>& act) {
    const QDeadlineTimer deadline(10000);
    bool acted = false;
    bool timedOut = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (acted) return;
      if (dialog.isVisible() && !dialog.TransitionPending()) {
        acted = true;
        poll.stop();
        act(dialog);
      } else if (deadline.hasExpired()) {
        timedOut = true;
        poll.stop();
        dialog.done(0);
      }
    });
    poll.start();
    const int result = dialog.ShowDialog(1, message);
    EXPECT_FALSE(timedOut) << "the dialog did not close";
    EXPECT_TRUE(acted) << "the dialog was not shown";
    EXPECT_FALSE(dialog.isVisible());
    return result;
  }

  static QPoint Centre(const TDialogRect& r) {
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  QTemporaryDir dir_;
  TBasePaths paths_;
  TSettings settings_;
};

bool IsWhite(QColor c) { return c.red() > 220 && c.green() > 220 && c.blue() > 220; }

TEST_F(CoolDialogTest, ComposesTheMessageCentredInItsBoxAndTheButtons) {
  WriteDisc();
  TCoolDialog dialog(paths_, settings_);
  std::optional<QImage> composed;
  std::vector<TDialogRect> rects;
  const int result = ShowAndAct(dialog, QStringLiteral("Hi"), [&](TCoolDialog& d) {
    composed = d.ComposedPicture();
    rects = d.CurrentButtonRects();
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(result, 2);
  ASSERT_TRUE(composed.has_value());
  ASSERT_EQ(composed->size(), QSize(kPictureWidth, kPictureHeight));

  // The short message is drawn in white inside the box, centred: its ink is nearer the middle
  // than either edge of the box; nothing white is outside the message's rows.
  int inkLeft = kPictureWidth, inkRight = -1;
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      if (!IsWhite(composed->pixelColor(x, y))) continue;
      EXPECT_GE(y, 10) << x << "," << y;
      EXPECT_LT(y, 40) << x << "," << y;
      inkLeft = std::min(inkLeft, x);
      inkRight = std::max(inkRight, x);
    }
  }
  ASSERT_GE(inkRight, 0) << "no message was drawn";
  EXPECT_GT(inkLeft, 60);
  EXPECT_LT(inkRight, 140);

  // The buttons keep their places and are drawn there.
  const std::vector<TDialogRect> expected = {
      {10, 60, 40, 80}, {85, 60, 115, 80}, {160, 60, 190, 80}};
  EXPECT_EQ(rects, expected);
  EXPECT_EQ(composed->pixelColor(20, 70), kYes);
  EXPECT_EQ(composed->pixelColor(100, 70), kNo);
  EXPECT_EQ(composed->pixelColor(170, 70), kOther);
  EXPECT_EQ(composed->pixelColor(5, 95), kLeft);
  EXPECT_EQ(composed->pixelColor(kHalf, 95), kMiddle);
  EXPECT_EQ(composed->pixelColor(195, 95), kRight);
}

// The message's size is the description's, whatever resolution the background's file header
// claims: the same text on a 72-dpi and a 300-dpi picture lays out and inks the same pixels.
TEST_F(CoolDialogTest, TheMessageKeepsItsSizeWhateverThePicturesResolution) {
  struct Result {
    QSize size;
    QRect ink;
  };
  auto composeAt = [&](int dotsPerInch) -> Result {
    WriteDisc();
    QImage background = Background();
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    background.setDotsPerMeterX(dotsPerMeter);
    background.setDotsPerMeterY(dotsPerMeter);
    EXPECT_TRUE(background.save(File("back.bmp"), "BMP"));
    EXPECT_EQ(qRound(QImage(File("back.bmp")).dotsPerMeterX() * 0.0254), dotsPerInch);
    TCoolDialog dialog(paths_, settings_);
    std::optional<QImage> composed;
    ShowAndAct(dialog, QStringLiteral("Hello"), [&](TCoolDialog& d) {
      composed = d.ComposedPicture();
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    if (!composed) return {};
    QRect ink;
    for (int y = 0; y < composed->height(); ++y)
      for (int x = 0; x < composed->width(); ++x)
        if (IsWhite(composed->pixelColor(x, y))) ink |= QRect(x, y, 1, 1);
    return {composed->size(), ink};
  };
  const Result low = composeAt(72);
  const Result high = composeAt(300);
  ASSERT_FALSE(low.ink.isEmpty()) << "no message was drawn";
  EXPECT_EQ(high.size, low.size);
  EXPECT_EQ(high.ink, low.ink);
  // 10 points of a 96-dpi picture are 13 pixels: the letters stand well under 20 rows.
  EXPECT_LT(low.ink.height(), 20);
}

TEST_F(CoolDialogTest, ALongMessageWidensThePictureByStretchingItsMiddleColumn) {
  WriteDisc();
  TCoolDialog dialog(paths_, settings_);
  std::optional<QImage> composed;
  std::vector<TDialogRect> rects;
  const QString message(60, QLatin1Char('W'));
  ShowAndAct(dialog, message, [&](TCoolDialog& d) {
    composed = d.ComposedPicture();
    rects = d.CurrentButtonRects();
    EXPECT_EQ(d.size(), composed->size());
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  ASSERT_TRUE(composed.has_value());
  ASSERT_EQ(composed->height(), kPictureHeight);
  const int extra = composed->width() - kPictureWidth;
  ASSERT_GT(extra, 0) << "the picture did not widen";

  // Below the message and the buttons: the left half in place, the middle column repeated over
  // the gap, the right part moved by extra.
  const int y = 95;
  for (int x = 0; x < kHalf; ++x) ASSERT_EQ(composed->pixelColor(x, y), kLeft) << x;
  for (int x = kHalf; x <= kHalf + extra; ++x) ASSERT_EQ(composed->pixelColor(x, y), kMiddle) << x;
  for (int x = kHalf + extra + 1; x < composed->width(); ++x)
    ASSERT_EQ(composed->pixelColor(x, y), kRight) << x;

  // The message starts at the box's left edge.
  bool inkNearLeft = false;
  for (int yy = 10; yy < 40 && !inkNearLeft; ++yy)
    for (int x = 20; x < 30 && !inkNearLeft; ++x)
      inkNearLeft = IsWhite(composed->pixelColor(x, yy));
  EXPECT_TRUE(inkNearLeft);
  for (int yy = 0; yy < kPictureHeight; ++yy)
    for (int x = 0; x < 20; ++x)
      ASSERT_FALSE(IsWhite(composed->pixelColor(x, yy))) << x << "," << yy;

  // Left stays, middle moves half of extra, right all of it.
  const std::vector<TDialogRect> expected = {{10, 60, 40, 80},
                                             {85 + extra / 2, 60, 115 + extra / 2, 80},
                                             {160 + extra, 60, 190 + extra, 80}};
  EXPECT_EQ(rects, expected);
  EXPECT_EQ(composed->pixelColor(170 + extra, 70), kOther);
}

TEST_F(CoolDialogTest, ButtonsAndKeysGiveTheirResults) {
  WriteDisc();
  TCoolDialog dialog(paths_, settings_);
  struct Case {
    const char* what;
    std::function<void(TCoolDialog&)> act;
    int expected;
  };
  const Case cases[] = {
      {"yes button",
       [](TCoolDialog& d) {
         QTest::mouseClick(&d, Qt::LeftButton, {}, Centre(d.CurrentButtonRects()[0]));
       },
       6},
      {"no button",
       [](TCoolDialog& d) {
         QTest::mouseClick(&d, Qt::LeftButton, {}, Centre(d.CurrentButtonRects()[1]));
       },
       7},
      {"other button, right mouse button",
       [](TCoolDialog& d) {
         QTest::mouseClick(&d, Qt::RightButton, {}, Centre(d.CurrentButtonRects()[2]));
       },
       2},
      {"the no button's top edge, then the yes button",
       [](TCoolDialog& d) {
         const TDialogRect r = d.CurrentButtonRects()[1];
         QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, r.top));
         // An edge is outside: the dialog is still open.
         if (d.isVisible())
           QTest::mouseClick(&d, Qt::LeftButton, {}, Centre(d.CurrentButtonRects()[0]));
       },
       6},
      {"Enter", [](TCoolDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, 6},
      {"keypad Enter", [](TCoolDialog& d) { QTest::keyClick(&d, Qt::Key_Enter); }, 6},
      {"Esc", [](TCoolDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 2},
      {"another key, then Esc",
       [](TCoolDialog& d) {
         QTest::keyClick(&d, Qt::Key_Y);
         QTest::keyClick(&d, Qt::Key_Escape);
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ShowAndAct(dialog, QStringLiteral("Question?"), c.act), c.expected);
  }
}

TEST_F(CoolDialogTest, HoverShowsTheHoverPictureUntilThePointerLeaves) {
  WriteDisc();
  TCoolDialog dialog(paths_, settings_);
  ShowAndAct(dialog, QStringLiteral("Hover"), [](TCoolDialog& d) {
    const QPoint yes = Centre(d.CurrentButtonRects()[0]);
    QTest::mouseMove(&d, yes);
    EXPECT_EQ(d.grab().toImage().pixelColor(yes), kHover);
    QTest::mouseMove(&d, QPoint(5, 95));
    EXPECT_EQ(d.grab().toImage().pixelColor(yes), kYes);
    QTest::keyClick(&d, Qt::Key_Escape);
  });
}

// The offscreen platform has no window manager to move windows: the dialog follows the pointer
// itself, and a press on a button gives its result rather than a drag.
TEST_F(CoolDialogTest, TheBackgroundDragsTheDialogWithoutAWindowManager) {
  WriteDisc();
  TCoolDialog dialog(paths_, settings_);
  QPoint before, during, after;
  const int result = ShowAndAct(dialog, QStringLiteral("Drag"), [&](TCoolDialog& d) {
    before = d.pos();
    QTest::mousePress(&d, Qt::LeftButton, {}, QPoint(5, 95));
    QTest::mouseMove(&d, QPoint(35, 115));
    during = d.pos();
    QTest::mouseRelease(&d, Qt::LeftButton, {}, QPoint(35, 115));
    // Released, the pointer moves without the window.
    QTest::mouseMove(&d, QPoint(60, 90));
    after = d.pos();
    QTest::mouseClick(&d, Qt::LeftButton, {}, Centre(d.CurrentButtonRects()[1]));
  });
  EXPECT_EQ(during, before + QPoint(30, 20));
  EXPECT_EQ(after, during);
  EXPECT_EQ(result, 7);
}

// After the first Tab the keyboard frames the buttons in reading order, and Enter or Space gives
// the framed button's result, not "yes".
TEST_F(CoolDialogTest, TheKeyboardFramesAButtonAndGivesItsResult) {
  WriteDisc();
  TCoolDialog dialog(paths_, settings_);
  struct Case {
    const char* what;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    int expected;
  };
  const Case cases[] = {
      {"Tab, Tab, Enter", {{Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Return, {}}}, 7},
      {"Shift+Tab, Enter", {{Qt::Key_Tab, Qt::ShiftModifier}, {Qt::Key_Return, {}}}, 2},
      {"Tab, Right, Space", {{Qt::Key_Tab, {}}, {Qt::Key_Right, {}}, {Qt::Key_Space, {}}}, 7},
      {"Tab, Esc", {{Qt::Key_Tab, {}}, {Qt::Key_Escape, {}}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QColor framed;
    const int result = ShowAndAct(dialog, QStringLiteral("Keys"), [&](TCoolDialog& d) {
      for (const auto& [key, modifiers] : c.keys) {
        if (key == Qt::Key_Tab && !framed.isValid()) {
          QTest::keyClick(&d, key, modifiers);
          // The first Tab draws the frame's dark outer ring over the first button's corner.
          const TDialogRect yes =
              d.CurrentButtonRects()[modifiers.testFlag(Qt::ShiftModifier) ? 2 : 0];
          framed = d.grab().toImage().pixelColor(yes.left, yes.top);
          continue;
        }
        QTest::keyClick(&d, key, modifiers);
      }
    });
    EXPECT_EQ(framed, QColor(Qt::black));
    EXPECT_EQ(result, c.expected);
  }
}

TEST_F(CoolDialogTest, AssistiveTechnologySeesTheButtonsNamedByTheirHints) {
  WriteDisc();
  TCoolDialog dialog(paths_, settings_);
  const int result = ShowAndAct(dialog, QStringLiteral("Named"), [](TCoolDialog& d) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&d);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->childCount(), 3);
    const char* const names[] = {"Yes", "No", "-"};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      QAccessibleInterface* button = window->child(i);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->role(), QAccessible::Button);
      EXPECT_EQ(button->text(QAccessible::Name), QString::fromLatin1(names[i]));
      const TDialogRect r = d.CurrentButtonRects()[static_cast<std::size_t>(i)];
      EXPECT_EQ(button->rect(), QRect(d.mapToGlobal(QPoint(r.left, r.top)),
                                      QSize(r.right - r.left, r.bottom - r.top)));
    }
    // Its press action is a click on the button.
    window->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  });
  EXPECT_EQ(result, 7);
}

TEST_F(CoolDialogTest, IsCentredOverTheMainWindow) {
  WriteDisc();
  QWidget main(nullptr, Qt::FramelessWindowHint);
  main.setGeometry(100, 50, 401, 301);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  const QRect frame = main.frameGeometry();
  TCoolDialog dialog(paths_, settings_, &main);
  QPoint shownAt;
  ShowAndAct(dialog, QStringLiteral("Centred"), [&](TCoolDialog& d) {
    shownAt = d.frameGeometry().topLeft();
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  // Halves round toward zero: 401 / 2 - 200 / 2 and 301 / 2 - 100 / 2.
  EXPECT_EQ(shownAt, frame.topLeft() + QPoint(200 - 100, 150 - 50));
}

TEST_F(CoolDialogTest, ButtonSoundPlaysOnlyWithTheWavSetting) {
  WriteDisc();
  for (bool wav : {true, false}) {
    SCOPED_TRACE(wav);
    settings_.Wav = wav;
    TCoolDialog dialog(paths_, settings_);
    QStringList played;
    SetClickSoundObserver([&](const QString& path) { played << path; });
    const int result = ShowAndAct(dialog, QStringLiteral("Sound"), [](TCoolDialog& d) {
      QTest::mouseClick(&d, Qt::LeftButton, {}, Centre(d.CurrentButtonRects()[0]));
    });
    EXPECT_EQ(result, 6);
    StopClickSound();
    SetClickSoundObserver({});
    if (wav) {
      ASSERT_EQ(played.size(), 1);
      EXPECT_EQ(QFileInfo(played[0]).canonicalFilePath(),
                QFileInfo(File("click.wav")).canonicalFilePath());
    } else {
      EXPECT_TRUE(played.isEmpty());
    }
  }
}

TEST_F(CoolDialogTest, WithAnimationTheFirstPaintRunsTheTransitionBeforeInputCounts) {
  WriteDisc();
  SetTransitionFailureMode(TransitionFailureMode::None);
  qint64 now = 0;
  SetTransitionClock([&] { return now += kTransitionMilliseconds / 2; });
  settings_.Animation = true;
  TCoolDialog dialog(paths_, settings_);
  // The first paint is watched as it arrives: the transition is still pending then, and a click
  // queued at that moment comes before the transition, which the paint queues after it.
  struct FirstPaint : QObject {
    TCoolDialog* dialog = nullptr;
    int paints = 0;
    bool pending = false;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() != QEvent::Paint || paints++ > 0) return false;
      pending = dialog->TransitionPending();
      QTimer::singleShot(0, dialog, [d = dialog] {
        QTest::mouseClick(d, Qt::LeftButton, {}, Centre(d->CurrentButtonRects()[0]));
      });
      return false;
    }
  } firstPaint;
  firstPaint.dialog = &dialog;
  dialog.installEventFilter(&firstPaint);
  // The yes click before the transition counts for nothing; the no click after it closes.
  const int result = ShowAndAct(dialog, QStringLiteral("Animated"), [](TCoolDialog& d) {
    QTest::mouseClick(&d, Qt::LeftButton, {}, Centre(d.CurrentButtonRects()[1]));
  });
  dialog.removeEventFilter(&firstPaint);
  EXPECT_EQ(result, 7);
  EXPECT_GT(firstPaint.paints, 0);
  EXPECT_TRUE(firstPaint.pending);
  EXPECT_EQ(TransitionImage().size(), QSize(kPictureWidth, kPictureHeight));
}

TEST_F(CoolDialogTest, NothingIsShownWithoutTheFileOrThePicture) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    int dialog;
  };
  const Case cases[] = {
      {"no Dialog.cfs", [] {}, 1},
      {"no picture file", [this] { WriteDisc(false); }, 1},
      {"a dialog without a picture line", [this] { WriteDisc(); }, 2},
      {"dialog 0", [this] { WriteDisc(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();  // the cases build on each other in the test's folder
    TCoolDialog dialog(paths_, settings_);
    bool shown = false;
    // A dialog that shows would block here: it is closed at once and reported.
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (dialog.isVisible()) {
        shown = true;
        dialog.done(0);
      }
    });
    watch.start();
    EXPECT_EQ(dialog.ShowDialog(c.dialog, QStringLiteral("Message")), 2);
    watch.stop();
    EXPECT_FALSE(shown);
  }
}

}  // namespace
}  // namespace discmenu
