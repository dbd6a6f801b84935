// The main window under the pointer: which element a point hits, how buttons and switches change
// their look and state, and which part of the window is repainted for it.
#include <gtest/gtest.h>

#include <QCursor>
#include <QExposeEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "core/menu/Commands.h"
#include "main_form_fixture.h"
#include "menu/ScreenPictures.h"
#include "platform/Busy.h"

namespace discmenu {
namespace {

using testing_support::Looks;
using testing_support::MainFormTest;

using MainFormPointerTest = MainFormTest;

// Every element kind, so that one table covers the hit test of each.
struct Kinds {
  Looks button, single, group;
};

Kinds OneOfEachKind(testing_support::MenuDisc& disc) {
  Kinds kinds;
  kinds.button = disc.Button(1, QRect(20, 20, 20, 20), "caseon");
  kinds.single = disc.Single(1, QRect(80, 20, 20, 20), false, "caseoff", "caseon");
  kinds.group = disc.Group(1, QRect(140, 20, 20, 20), false, 1, "caseon");
  // Another screen's element on the same spot as the button: never tested while screen 1 shows.
  disc.Single(2, QRect(20, 20, 20, 20), false, "caseon", "caseon");
  disc.Screen(1);
  disc.Screen(2);
  return kinds;
}

TEST_F(MainFormPointerTest, HitTestExcludesEveryEdge) {
  const Kinds kinds = OneOfEachKind(Disc());
  Start();
  struct Case {
    int dx, dy;  // from the rectangle's top-left corner; the rectangle is 20 x 20
    bool on;
    const char* what;
  };
  const Case cases[] = {
      {0, 10, false, "left edge"},      {1, 10, true, "just right of the left edge"},
      {19, 10, true, "last column"},    {20, 10, false, "right edge (vx + width)"},
      {10, 0, false, "top edge"},       {10, 1, true, "just below the top edge"},
      {10, 19, true, "last row"},       {10, 20, false, "bottom edge (vy + height)"},
      {0, 0, false, "top-left corner"}, {1, 1, true, "first inner pixel"},
  };
  auto highlighted = [&](int kind) {
    if (kind == 0) return Highlighted(ElementKind::Button, 0, 0);
    if (kind == 1) return Highlighted(ElementKind::SingleSwitch, 0, 0);
    return Highlighted(ElementKind::GroupSwitch, 0, 0);
  };
  const Looks* looks[] = {&kinds.button, &kinds.single, &kinds.group};
  for (int kind = 0; kind < 3; ++kind) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ": " << c.what);
      Leave();
      MoveTo(looks[kind]->rect.topLeft() + QPoint(c.dx, c.dy));
      EXPECT_EQ(highlighted(kind), c.on);
    }
  }

  // A press on an edge is a press on the background: nothing is pressed or flipped.
  Leave();
  Press(kinds.button.rect.topLeft() + QPoint(0, 10));
  EXPECT_FALSE(Pressed(0, 0));
  Press(kinds.single.rect.topLeft() + QPoint(20, 10));
  EXPECT_FALSE(SingleAt(0, 0).state);
  Press(kinds.group.rect.topLeft() + QPoint(10, 20));
  EXPECT_FALSE(GroupAt(0, 0).state);
  EXPECT_FALSE(CaseSensitive());

  // Only the current screen's elements are hit.
  Leave();
  MoveTo(kinds.button.Centre());
  Press(kinds.button.Centre());
  EXPECT_TRUE(Pressed(0, 0));
  Press(kinds.button.Centre());  // passes over the held button, finds no switch of screen 1
  EXPECT_FALSE(Highlighted(ElementKind::SingleSwitch, 1, 0));
  EXPECT_FALSE(SingleAt(1, 0).state);
  EXPECT_FALSE(CaseSensitive());
}

TEST_F(MainFormPointerTest, ButtonLightsUpUnderThePointerAndReturnsToNormalWhenLeft) {
  const Looks b = Disc().Button(1, QRect(30, 30, 20, 20), "caseon");
  Disc().Screen(1);
  Start();
  EXPECT_EQ(WindowPixel(b.Centre()), b.fn[0]);

  MoveTo(b.Centre());
  EXPECT_TRUE(Highlighted(ElementKind::Button, 0, 0));
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(b.Centre()), b.fn[1]);
  EXPECT_EQ(RepaintPixel(b.Centre()), b.fn[1]);
  // The look is drawn on the window only; the screen picture keeps the normal one.
  EXPECT_EQ(ScreenPixel(b.Centre()), b.fn[0]);

  // A move inside the button changes nothing.
  MoveTo(b.Centre() + QPoint(3, 3));
  EXPECT_TRUE(Highlighted(ElementKind::Button, 0, 0));

  // A child window reports the pointer at (-1, -1): the button returns to normal.
  Leave();
  EXPECT_FALSE(Highlighted(ElementKind::Button, 0, 0));
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(b.Centre()), b.fn[0]);
  EXPECT_EQ(RepaintPixel(b.Centre()), b.fn[0]);
  EXPECT_FALSE(CaseSensitive());
}

TEST_F(MainFormPointerTest, SwitchLookFollowsPointerAndState) {
  struct Case {
    const char* what;
    Looks looks;
    bool single;
    std::size_t index;
    bool on;
  };
  std::vector<Case> cases;
  cases.push_back(
      {"single off", Disc().Single(1, QRect(10, 10, 20, 20), false, "", ""), true, 0, false});
  cases.push_back(
      {"single on", Disc().Single(1, QRect(50, 10, 20, 20), true, "", ""), true, 1, true});
  cases.push_back(
      {"group off", Disc().Group(1, QRect(90, 10, 20, 20), false, 1, ""), false, 0, false});
  cases.push_back(
      {"group on", Disc().Group(1, QRect(130, 10, 20, 20), true, 2, ""), false, 1, true});
  Disc().Screen(1);
  Start();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool on = c.on;
    EXPECT_EQ(c.single ? SingleAt(0, c.index).state : GroupAt(0, c.index).state, on);
    const QRgb resting = on ? c.looks.fn[3] : c.looks.fn[0];
    const QRgb hovered = on ? c.looks.fn[2] : c.looks.fn[1];
    EXPECT_EQ(WindowPixel(c.looks.Centre()), resting);
    MoveTo(c.looks.Centre());
    ASSERT_TRUE(WaitForPaint());
    EXPECT_EQ(WindowPixel(c.looks.Centre()), hovered);
    EXPECT_EQ(RepaintPixel(c.looks.Centre()), hovered);
    Leave();
    ASSERT_TRUE(WaitForPaint());
    EXPECT_EQ(WindowPixel(c.looks.Centre()), resting);
    EXPECT_EQ(RepaintPixel(c.looks.Centre()), resting);
    // Whatever the state, the screen picture holds fn1.
    EXPECT_EQ(ScreenPixel(c.looks.Centre()), c.looks.fn[0]);
  }
}

TEST_F(MainFormPointerTest, LeavingAHeldButtonCancelsThePress) {
  const Looks b = Disc().Button(1, QRect(30, 30, 20, 20), "2");
  Disc().Screen(1);
  Disc().Screen(2);
  Start();

  MoveTo(b.Centre());
  Press(b.Centre());
  EXPECT_TRUE(Pressed(0, 0));
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(b.Centre()), b.fn[2]);

  MoveTo(QPoint(150, 120));
  EXPECT_FALSE(Pressed(0, 0));
  EXPECT_FALSE(Highlighted(ElementKind::Button, 0, 0));
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(b.Centre()), b.fn[0]);

  // Back over it and released: the press is gone, nothing runs, and the button shows fn1 although
  // the pointer is over it.
  MoveTo(b.Centre());
  EXPECT_TRUE(Highlighted(ElementKind::Button, 0, 0));
  ASSERT_TRUE(WaitForPaint());
  Release(b.Centre());
  EXPECT_EQ(Current(), 0);
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(b.Centre()), b.fn[0]);
}

TEST_F(MainFormPointerTest, ReleaseOverThePressedButtonRunsItsCommandAndHighlightsItAgain) {
  const Looks b = Disc().Button(1, QRect(30, 30, 20, 20), "caseon");
  Disc().Screen(1);
  Start();

  MoveTo(b.Centre());
  Press(b.Centre());
  EXPECT_FALSE(CaseSensitive()) << "a button acts at the release, not at the press";
  Release(b.Centre());
  EXPECT_TRUE(CaseSensitive());
  EXPECT_FALSE(Pressed(0, 0));
  EXPECT_TRUE(Highlighted(ElementKind::Button, 0, 0));
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(b.Centre()), b.fn[1]);

  // A release over the button without a press on it runs nothing and shows fn1.
  SetCaseSensitive(false);
  Release(b.Centre());
  EXPECT_FALSE(CaseSensitive());
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(b.Centre()), b.fn[0]);
}

TEST_F(MainFormPointerTest, SingleSwitchFlipsOnEveryPressAndShiftRunsNoCommand) {
  const Looks w = Disc().Single(1, QRect(40, 40, 20, 20), false, "caseoff", "caseon");
  Disc().Screen(1);
  Start();

  struct Step {
    Qt::KeyboardModifiers shift;
    bool stateAfter;
  };
  const Step steps[] = {
      {Qt::NoModifier, true},
      {Qt::NoModifier, false},
      {Qt::ShiftModifier, true},
      {Qt::ShiftModifier, false},
      {Qt::ShiftModifier | Qt::ControlModifier, true},
  };
  MoveTo(w.Centre());
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "shift " << step.shift.testFlag(Qt::ShiftModifier)
                                    << ", turning " << (step.stateAfter ? "on" : "off"));
    // godown ("caseon") runs when it goes on, goup ("caseoff") when it goes off; the flag starts
    // at the other value so that a command that runs shows.
    const bool commandValue = step.stateAfter;
    SetCaseSensitive(!commandValue);
    Press(w.Centre(), step.shift);
    EXPECT_EQ(SingleAt(0, 0).state, step.stateAfter);
    const bool silent = step.shift.testFlag(Qt::ShiftModifier);
    EXPECT_EQ(CaseSensitive(), silent ? !commandValue : commandValue);
    ASSERT_TRUE(WaitForPaint());
    // The new state's highlighted look: fn3 when on, fn2 when off.
    EXPECT_EQ(WindowPixel(w.Centre()), step.stateAfter ? w.fn[2] : w.fn[1]);
    Release(w.Centre(), step.shift);
    EXPECT_TRUE(Highlighted(ElementKind::SingleSwitch, 0, 0));
    EXPECT_EQ(SingleAt(0, 0).state, step.stateAfter) << "the release does not flip";
    Settle();
    EXPECT_EQ(WindowPixel(w.Centre()), step.stateAfter ? w.fn[2] : w.fn[1]);
  }
  // Last state on: away from the pointer it shows fn4 on the window and fn1 in ScreenBitmap.
  Leave();
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(w.Centre()), w.fn[3]);
  EXPECT_EQ(RepaintPixel(w.Centre()), w.fn[3]);
  EXPECT_EQ(ScreenPixel(w.Centre()), w.fn[0]);
}

TEST_F(MainFormPointerTest, GroupedSwitchesActAsRadioButtonsWithinTheirGroupAndScreen) {
  const Looks a = Disc().Group(1, QRect(10, 10, 20, 20), true, 1, "caseoff");
  const Looks b = Disc().Group(1, QRect(40, 10, 20, 20), false, 1, "caseon");
  const Looks c = Disc().Group(1, QRect(70, 10, 20, 20), true, 2, "caseoff");
  const Looks d = Disc().Group(1, QRect(100, 10, 20, 20), false, 1, "caseon");
  Disc().Group(2, QRect(40, 10, 20, 20), true, 1, "caseoff");
  Disc().Screen(1);
  Disc().Screen(2);
  Start();
  SetCaseSensitive(false);

  MoveTo(b.Centre());
  Press(b.Centre());
  EXPECT_FALSE(GroupAt(0, 0).state) << "the other switch of group 1 goes off";
  EXPECT_TRUE(GroupAt(0, 1).state);
  EXPECT_TRUE(GroupAt(0, 2).state) << "group 2 is another set";
  EXPECT_FALSE(GroupAt(0, 3).state);
  EXPECT_TRUE(GroupAt(1, 0).state) << "the same group number on another screen is another set";
  EXPECT_TRUE(CaseSensitive()) << "the switch's go runs";
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(a.Centre()), a.fn[0]);
  EXPECT_EQ(WindowPixel(b.Centre()), b.fn[2]);
  EXPECT_EQ(WindowPixel(c.Centre()), c.fn[3]);
  Release(b.Centre());
  EXPECT_TRUE(Highlighted(ElementKind::GroupSwitch, 0, 1));

  // Pressing a switch that is on does nothing at all.
  SetCaseSensitive(false);
  Press(b.Centre());
  EXPECT_TRUE(GroupAt(0, 1).state);
  EXPECT_FALSE(GroupAt(0, 0).state);
  EXPECT_FALSE(CaseSensitive());

  // With Shift the switch changes (and its group with it) but its command does not run.
  MoveTo(d.Centre());
  Press(d.Centre(), Qt::ShiftModifier);
  EXPECT_TRUE(GroupAt(0, 3).state);
  EXPECT_FALSE(GroupAt(0, 1).state);
  EXPECT_FALSE(CaseSensitive());
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(b.Centre()), b.fn[0]);
  EXPECT_EQ(WindowPixel(d.Centre()), d.fn[2]);
}

TEST_F(MainFormPointerTest, OverlappingElementsOnlyTheFirstHitReactsToAPress) {
  // All three kinds on one spot; a single and a grouped switch on another; two buttons on a
  // third.
  const QRect all(20, 20, 20, 20), switches(80, 20, 20, 20), buttons(140, 20, 20, 20);
  Disc().Button(1, all, "caseon");
  Disc().Single(1, all, false, "caseoff", "caseoff");
  Disc().Group(1, all, false, 1, "caseoff");
  Disc().Single(1, switches, false, "", "");
  Disc().Group(1, switches, false, 2, "");
  Disc().Button(1, buttons, "caseon");
  Disc().Button(1, buttons, "2");
  Disc().Screen(1);
  Disc().Screen(2);
  Start();
  const QPoint spot = all.center();

  MoveTo(spot);
  Press(spot);
  EXPECT_TRUE(Pressed(0, 0));
  EXPECT_FALSE(SingleAt(0, 0).state);
  EXPECT_FALSE(GroupAt(0, 0).state);
  // A second press passes over the button that is already held: the single switch takes it.
  Press(spot);
  EXPECT_TRUE(SingleAt(0, 0).state);
  EXPECT_FALSE(GroupAt(0, 0).state);
  Release(spot);
  EXPECT_TRUE(CaseSensitive()) << "the held button ran at the release";

  // Buttons before switches are gone here: the single switch comes before the grouped one.
  MoveTo(switches.center());
  Press(switches.center());
  EXPECT_TRUE(SingleAt(0, 1).state);
  EXPECT_FALSE(GroupAt(0, 1).state);

  // Two buttons: only the first is pressed; at the release every button under the point is
  // handled, and the one not pressed runs nothing.
  SetCaseSensitive(false);
  MoveTo(buttons.center());
  Press(buttons.center());
  EXPECT_TRUE(Pressed(0, 1));
  EXPECT_FALSE(Pressed(0, 2));
  Release(buttons.center());
  EXPECT_TRUE(CaseSensitive());
  EXPECT_EQ(Current(), 0);
}

TEST_F(MainFormPointerTest, ButtonWithoutItsFirstPictureIsNeverHit) {
  const Looks b = Disc().ButtonWithoutFirstPicture(1, QRect(30, 30, 20, 20), "2", "lost");
  const QRgb background = Disc().Screen(1);
  Disc().Screen(2);
  Start();
  EXPECT_EQ(ButtonAt(0, 0).right, 0);
  EXPECT_EQ(ButtonAt(0, 0).bottom, 0);

  for (QPoint p : {b.Centre(), QPoint(1, 1), QPoint(0, 0)}) {
    MoveTo(p);
    EXPECT_FALSE(Highlighted(ElementKind::Button, 0, 0)) << p.x() << "," << p.y();
    Press(p);
    EXPECT_FALSE(Pressed(0, 0)) << p.x() << "," << p.y();
    Release(p);
  }
  EXPECT_EQ(Current(), 0);
  Settle();
  EXPECT_EQ(WindowPixel(b.Centre()), background);
  EXPECT_EQ(RepaintPixel(b.Centre()), background);
}

// A description may place a button anywhere up to 2147483647: one whose picture reaches past
// that gets its far edges at the largest number instead of wrapping round to the window's
// corner, and the window's rectangles, hints, pointer and keys handle it (the sanitizer build
// stops on an overflow).
TEST_F(MainFormPointerTest, ButtonPlacedNearTheLargestNumberEndsThere) {
  const Looks near = Disc().Button(1, QRect(30, 30, 20, 20), "caseon");
  QImage far(20, 20, QImage::Format_RGB32);
  far.fill(Qt::red);
  ASSERT_TRUE(far.save(QString::fromStdString(Disc().Folder() + "/far.bmp"), "BMP"));
  Disc().Line(
      "1 button vx=2147483637;vy=2147483637;fn1=far.bmp;fn2=far.bmp;fn3=far.bmp;go=2;"
      "hint=far;wav=no");
  Disc().Screen(1);
  Disc().Screen(2);
  Start();
  const RBtn& button = ButtonAt(0, 1);
  ASSERT_EQ(button.vx, 2147483637);
  EXPECT_EQ(button.right, 2147483647);
  EXPECT_EQ(button.bottom, 2147483647);
  EXPECT_EQ(ToQRect(Form().Screens().Rect(ElementKind::Button, 0, 1)),
            QRect(2147483637, 2147483637, 10, 10));
  EXPECT_EQ(ButtonAt(0, 0).right, 50);

  // Nothing near the window's corner belongs to the far button; keys walk over the buttons.
  for (QPoint p : {QPoint(0, 0), QPoint(5, 5), near.Centre()}) {
    MoveTo(p);
    EXPECT_FALSE(Highlighted(ElementKind::Button, 0, 1)) << p.x() << "," << p.y();
  }
  Click(near.Centre());
  EXPECT_TRUE(CaseSensitive());
  for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up})
    QTest::keyClick(&Form(), key);
  Settle();
  EXPECT_EQ(Current(), 0);
}

// The hint area over such a button must have no usable area either: neither its nominal place
// nor the corner between the window's origin and its (vx, vy) may show its hint or count as an
// element for a double click.
TEST_F(MainFormPointerTest, ButtonWithoutItsFirstPictureHasNoHintArea) {
  const Looks b = Disc().ButtonWithoutFirstPicture(1, QRect(30, 30, 20, 20), "2", "lost");
  Disc().Screen(1);
  TMainForm& form = Start();
  for (QPoint p : {b.Centre(), QPoint(5, 5), QPoint(0, 0), QPoint(29, 29)}) {
    QRect area;
    const QString hint = form.Pictures().HintAt(0, p, &area);
    EXPECT_TRUE(hint.isEmpty()) << p.x() << "," << p.y();
    EXPECT_TRUE(area.isNull()) << p.x() << "," << p.y();
  }
}

TEST_F(MainFormPointerTest, WindowEventsReachTheHandlersAndADoubleClickCountsAsTwoPresses) {
  const Looks b = Disc().Button(1, QRect(20, 20, 20, 20), "caseon");
  const Looks w = Disc().Single(1, QRect(80, 20, 20, 20), false, "caseoff", "caseon");
  Disc().Screen(1);
  Start();

  SendMouse(QEvent::MouseMove, b.Centre());
  EXPECT_TRUE(Highlighted(ElementKind::Button, 0, 0));
  SendMouse(QEvent::MouseButtonPress, b.Centre(), Qt::RightButton);
  EXPECT_TRUE(Pressed(0, 0)) << "any mouse button presses";
  SendMouse(QEvent::MouseButtonRelease, b.Centre(), Qt::RightButton);
  EXPECT_TRUE(CaseSensitive());

  // Press, release, double click, release: the switch flips twice and runs godown, then goup.
  SendMouse(QEvent::MouseMove, w.Centre());
  SendMouse(QEvent::MouseButtonPress, w.Centre());
  EXPECT_TRUE(SingleAt(0, 0).state);
  EXPECT_TRUE(CaseSensitive());
  SendMouse(QEvent::MouseButtonRelease, w.Centre());
  SendMouse(QEvent::MouseButtonDblClick, w.Centre());
  EXPECT_FALSE(SingleAt(0, 0).state);
  EXPECT_FALSE(CaseSensitive());
  SendMouse(QEvent::MouseButtonRelease, w.Centre());
  EXPECT_FALSE(SingleAt(0, 0).state);
  EXPECT_TRUE(Highlighted(ElementKind::SingleSwitch, 0, 0));
}

TEST_F(MainFormPointerTest, OnlyTheLeftButtonsDoubleClickOnTheBackgroundIsTheWindows) {
  const Looks b = Disc().Button(1, QRect(20, 20, 20, 20), "");
  Disc().Screen(1);
  TMainForm& form = Start();
  QSignalSpy doubleClicks(&form, &TMainForm::BackgroundDoubleClicked);
  const QPoint background(120, 100);
  struct Case {
    Qt::MouseButton button;
    QPoint point;
    int windowDoubleClicks;
  };
  const Case cases[] = {
      {Qt::RightButton, background, 0},   // a second press only
      {Qt::MiddleButton, background, 0},  // likewise
      {Qt::LeftButton, b.Centre(), 0},    // on an element: a second press of the element
      {Qt::LeftButton, background, 1},
  };
  for (const Case& c : cases) {
    doubleClicks.clear();
    QCursor::setPos(form.mapToGlobal(c.point));
    SendMouse(QEvent::MouseButtonPress, c.point, c.button);
    SendMouse(QEvent::MouseButtonRelease, c.point, c.button);
    SendMouse(QEvent::MouseButtonDblClick, c.point, c.button);
    SendMouse(QEvent::MouseButtonRelease, c.point, c.button);
    EXPECT_EQ(doubleClicks.count(), c.windowDoubleClicks)
        << "button " << int(c.button) << " at " << c.point.x() << "," << c.point.y();
  }
}

TEST_F(MainFormPointerTest, WhileBusyCommandsAreDroppedButPicturesFollowThePointer) {
  const Looks b = Disc().Button(1, QRect(20, 20, 20, 20), "caseon");
  const Looks w = Disc().Single(1, QRect(80, 20, 20, 20), false, "caseon", "caseon");
  Disc().Screen(1);
  Start();
  SetCaseSensitive(false);
  Busy = true;
  Click(b.Centre());
  Click(w.Centre());
  Busy = false;
  EXPECT_FALSE(CaseSensitive());
  EXPECT_TRUE(SingleAt(0, 0).state) << "the switch still flips";
  EXPECT_TRUE(Highlighted(ElementKind::SingleSwitch, 0, 0));
  EXPECT_FALSE(Highlighted(ElementKind::Button, 0, 0));
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(w.Centre()), w.fn[2]);
  EXPECT_EQ(WindowPixel(b.Centre()), b.fn[0]);
}

// Pointer input repaints the element whose look changed, never the whole window.
TEST_F(MainFormPointerTest, PointerInputRepaintsOnlyTheChangedElements) {
  const Looks b = Disc().Button(1, QRect(20, 20, 20, 20), "caseon");
  const Looks s = Disc().Single(1, QRect(80, 20, 20, 20), false, "", "");
  const Looks g1 = Disc().Group(1, QRect(20, 80, 20, 20), true, 1, "");
  const Looks g2 = Disc().Group(1, QRect(80, 80, 20, 20), false, 1, "");
  Disc().Screen(1);
  TMainForm& form = Start();
  ASSERT_EQ(form.LastPaintedRegion().boundingRect(), form.rect()) << "first paint is whole";

  auto expectOnly = [&](const QRegion& allowed, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(WaitForPaint());
    const QRegion painted = form.LastPaintedRegion();
    EXPECT_FALSE(painted.isEmpty());
    EXPECT_TRUE((painted - allowed).isEmpty())
        << "painted " << painted.boundingRect().x() << "," << painted.boundingRect().y() << " "
        << painted.boundingRect().width() << "x" << painted.boundingRect().height();
  };

  MoveTo(b.Centre());
  expectOnly(QRegion(b.rect), "hover on a button");
  EXPECT_EQ(form.LastPaintedRegion(), QRegion(b.rect));

  Press(b.Centre());
  expectOnly(QRegion(b.rect), "press on a button");

  MoveTo(s.Centre());
  expectOnly(QRegion(b.rect) + QRegion(s.rect), "from the button onto the switch");

  Press(s.Centre());
  expectOnly(QRegion(s.rect), "flipping the single switch");

  MoveTo(g2.Centre());
  Settle();
  Press(g2.Centre());
  expectOnly(QRegion(g1.rect) + QRegion(g2.rect), "turning a grouped switch on");
}

TEST_F(MainFormPointerTest, HeldButtonShowsFn2AfterAWholeRepaint) {
  const Looks b = Disc().Button(1, QRect(30, 30, 20, 20), "caseon");
  Disc().Screen(1);
  TMainForm& form = Start();

  MoveTo(b.Centre());
  Press(b.Centre());
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(b.Centre()), b.fn[2]);

  form.FormPaint();
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(form.LastPaintedRegion().boundingRect(), form.rect());
  EXPECT_EQ(WindowPixel(b.Centre()), b.fn[1]);
  EXPECT_EQ(RepaintPixel(b.Centre()), b.fn[1]);
  EXPECT_TRUE(Pressed(0, 0)) << "the repaint changes the look, not the state";
}

// A hint's window closing over the menu exposes the part it covered. Only that part is painted
// again from the states; what the pointer rules drew directly elsewhere stays as it was drawn.
TEST_F(MainFormPointerTest, AnExposeRepaintsOnlyItsRegionAndKeepsWhatWasDrawnDirectly) {
  const QRect corner(150, 100, 40, 40);  // where the hint was, away from every element
  struct Case {
    const char* what;
    bool paintedFirst;   // the press is on the screen before the expose comes
    bool overTheButton;  // the expose covers the held button too
    int buttonPicture;   // what the held button shows afterwards
  };
  const Case cases[] = {
      {"the press painted, then a hint closes elsewhere", true, false, 2},
      {"a hint closes before the press is painted", false, false, 2},
      {"a hint closes over the held button", true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewDisc();
    const Looks b = Disc().Button(1, QRect(30, 30, 20, 20), "caseon");
    const Looks s = Disc().Single(1, QRect(80, 30, 20, 20), true, "", "");
    const QRgb background = Disc().Screen(1);
    TMainForm& form = Start();
    MoveTo(b.Centre());
    ASSERT_TRUE(WaitForPaint());
    Press(b.Centre());
    if (c.paintedFirst) {
      ASSERT_TRUE(WaitForPaint());
      ASSERT_EQ(WindowPixel(b.Centre()), b.fn[2]);
    }
    const QRegion exposed = c.overTheButton ? QRegion(corner) + QRegion(b.rect) : QRegion(corner);
    QExposeEvent expose(exposed);
    QCoreApplication::sendEvent(form.windowHandle(), &expose);
    Settle();
    EXPECT_TRUE((form.LastPaintedRegion() - exposed - QRegion(b.rect)).isEmpty())
        << "painted beyond the exposed region";
    EXPECT_EQ(WindowPixel(b.Centre()), b.fn[c.buttonPicture]);
    EXPECT_EQ(WindowPixel(s.Centre()), s.fn[3]);
    EXPECT_EQ(WindowPixel(corner.center()), background);
    EXPECT_TRUE(Pressed(0, 0));
  }
}

}  // namespace
}  // namespace discmenu
