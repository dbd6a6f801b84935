// The menu window from the keyboard: the focus frame shows only after the first Tab, Enter and
// Space click the element under it through the window's own key events, and assistive
// technology sees the screen's buttons and switches.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "main_form_fixture.h"

namespace discmenu {
namespace {

using testing_support::Looks;
using testing_support::MainFormTest;

class KeyboardFocusTest : public MainFormTest {
 protected:
  // A key pressed and let go, through the window's event handling (Tab passes Qt's focus chain
  // there first).
  void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&Form(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(&Form(), &release);
  }
  QImage Repaint() {
    Settle(10);
    return Form().grab().toImage();
  }
};

constexpr QRgb kFrameOuter = 0x000000;
constexpr QRgb kFrameInner = 0xFFFFFF;

TEST_F(KeyboardFocusTest, TheFrameShowsOnlyAfterTheFirstTabAndFollowsIt) {
  const Looks b = Disc().Button(1, QRect(30, 30, 20, 20), "caseon");
  const Looks s = Disc().Single(1, QRect(80, 30, 20, 20), false, "", "");
  Disc().Screen(1);
  Start();
  const QImage untouched = Repaint();

  // Keys other than Tab do nothing before it: the window stays exactly as the skin draws it.
  for (int key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Return, Qt::Key_Space}) Key(key);
  EXPECT_FALSE(CaseSensitive());
  EXPECT_FALSE(SingleAt(0, 0).state);
  EXPECT_EQ(Repaint(), untouched);
  EXPECT_EQ(WindowPixel(b.rect.topLeft()), b.fn[0]);

  Key(Qt::Key_Tab);
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(b.rect.topLeft()), kFrameOuter);
  EXPECT_EQ(WindowPixel(b.rect.topLeft() + QPoint(1, 1)), kFrameInner);
  EXPECT_EQ(WindowPixel(b.rect.bottomRight()), kFrameOuter);
  EXPECT_EQ(WindowPixel(b.Centre()), b.fn[0]);
  EXPECT_EQ(RepaintPixel(b.rect.topLeft()), kFrameOuter);
  // The screen picture does not take the frame.
  EXPECT_EQ(ScreenPixel(b.rect.topLeft()), b.fn[0]);

  // Right arrow: the frame moves to the switch and leaves the button as it was.
  Key(Qt::Key_Right);
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(b.rect.topLeft()), b.fn[0]);
  EXPECT_EQ(WindowPixel(s.rect.topLeft()), kFrameOuter);
  // Tab wraps round to the button; Shift+Tab goes back to the switch.
  Key(Qt::Key_Tab);
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(b.rect.topLeft()), kFrameOuter);
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(s.rect.topLeft()), kFrameOuter);
  EXPECT_EQ(WindowPixel(b.rect.topLeft()), b.fn[0]);
}

TEST_F(KeyboardFocusTest, EnterRunsTheFocusedButtonAndSpaceFlipsTheFocusedSwitch) {
  const Looks b = Disc().Button(1, QRect(30, 30, 20, 20), "caseon");
  // Off, the switch's goup is replayed at start: the search starts case-insensitive.
  const Looks s = Disc().Single(1, QRect(80, 30, 20, 20), false, "caseoff", "caseon");
  Disc().Screen(1);
  Start();

  Key(Qt::Key_Tab);
  // The button acts when the key comes up, and shows its pressed picture while it is down.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(&Form(), &press);
  EXPECT_TRUE(Pressed(0, 0));
  EXPECT_FALSE(CaseSensitive());
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(b.Centre()), b.fn[2]);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(&Form(), &release);
  EXPECT_TRUE(CaseSensitive());
  EXPECT_FALSE(Pressed(0, 0));
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(b.Centre()), b.fn[0]);

  SetCaseSensitive(false);
  Key(Qt::Key_Tab);
  Key(Qt::Key_Space);
  EXPECT_TRUE(SingleAt(0, 0).state);
  EXPECT_TRUE(CaseSensitive()) << "turning the switch on runs its godown";
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(s.Centre()), s.fn[3]);
  EXPECT_EQ(WindowPixel(s.rect.topLeft()), kFrameOuter);
  Key(Qt::Key_Space);
  EXPECT_FALSE(SingleAt(0, 0).state);
  EXPECT_FALSE(CaseSensitive()) << "turning it off runs its goup";
}

TEST_F(KeyboardFocusTest, AScreenChangeMovesTheFrameToTheNewScreensFirstElement) {
  const Looks to2 = Disc().Button(1, QRect(30, 30, 20, 20), "2");
  const Looks back = Disc().Button(2, QRect(120, 80, 20, 20), "1");
  Disc().Screen(1);
  const QRgb second = Disc().Screen(2);
  Start();

  Key(Qt::Key_Tab);
  Key(Qt::Key_Return);
  EXPECT_EQ(Current(), 1);
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(back.rect.topLeft()), kFrameOuter);
  EXPECT_EQ(WindowPixel(to2.rect.topLeft()), second);
  Key(Qt::Key_Space);
  EXPECT_EQ(Current(), 0);
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(to2.rect.topLeft()), kFrameOuter);
}

TEST_F(KeyboardFocusTest, ChildWindowsKeepTheirKeysAndTabGoesRoundElementsAndChildren) {
  const Looks b = Disc().Button(1, QRect(30, 30, 20, 20), "caseon");
  const Looks last = Disc().Button(1, QRect(80, 30, 20, 20), "");
  Disc().Screen(1);
  Start();
  // A search box of the screen: a child that takes the focus by Tab as well.
  auto* box = new QLineEdit(&Form());
  box->setGeometry(20, 100, 120, 20);
  box->show();
  QApplication::setActiveWindow(&Form());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form())) << "the window must take the keyboard";
  const TFocusTarget first{ElementKind::Button, 0};
  const TFocusTarget second{ElementKind::Button, 1};

  // Tab on the window itself is the frame's, not Qt's way into the box.
  Key(Qt::Key_Tab);
  EXPECT_EQ(Form().KeyboardFocus()->Focus(), first);
  EXPECT_FALSE(box->hasFocus());
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(b.rect.topLeft()), kFrameOuter);

  box->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), box);
  // Enter in the box comes on to the window (the box does not take it): no click. The arrows
  // are the box's too.
  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClick(box, Qt::Key_Right);
  EXPECT_FALSE(CaseSensitive());
  EXPECT_FALSE(Pressed(0, 0));
  EXPECT_EQ(Form().KeyboardFocus()->Focus(), first);

  // Tab in the last child window comes back to the first element; Tab on the last element goes
  // on to the first child window, and the frame leaves the elements.
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), &Form());
  EXPECT_EQ(Form().KeyboardFocus()->Focus(), first);
  Key(Qt::Key_Tab);
  EXPECT_EQ(Form().KeyboardFocus()->Focus(), second);
  Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), box);
  EXPECT_EQ(Form().KeyboardFocus()->Focus(), std::nullopt);
  EXPECT_EQ(RepaintPixel(last.rect.topLeft()), last.fn[0]);
  // Shift+Tab goes back the same way: from the box to the last element.
  QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), &Form());
  EXPECT_EQ(Form().KeyboardFocus()->Focus(), second);
  EXPECT_EQ(RepaintPixel(last.rect.topLeft()), kFrameOuter);
}

// A button with a hint of its own, written as the description has it (windows-1251).
Looks HintedButton(testing_support::MenuDisc& disc, QRect rect, const std::string& go,
                   const std::string& hint) {
  Looks looks;
  looks.rect = rect;
  std::string files;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "kb" + std::to_string(i + 1) + ".bmp";
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(QColor(40 + 60 * i, 90, 160));
    EXPECT_TRUE(image.save(QString::fromStdString(disc.Folder() + "/" + name), "BMP"));
    files += ";fn" + std::to_string(i + 1) + "=" + name;
  }
  disc.Line("1 button vx=" + std::to_string(rect.x()) + ";vy=" + std::to_string(rect.y()) + files +
            ";go=" + go + ";hint=" + hint + ";wav=no");
  return looks;
}

TEST_F(KeyboardFocusTest, AssistiveTechnologySeesTheScreensButtonsAndSwitches) {
  // "пуск" in windows-1251.
  const Looks b = HintedButton(Disc(), QRect(30, 30, 20, 20), "caseon", "\xEF\xF3\xF1\xEA");
  Disc().Single(1, QRect(80, 30, 20, 20), false, "", "");
  Disc().Group(1, QRect(130, 30, 20, 20), true, 1, "");
  // Absent: no first picture, so it is neither drawn nor offered.
  Disc().ButtonWithoutFirstPicture(1, QRect(30, 80, 20, 20), "");
  Disc().Screen(1);
  Start();

  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&Form());
  ASSERT_NE(window, nullptr);
  ASSERT_GE(window->childCount(), 3);
  struct Expected {
    QAccessible::Role role;
    bool checkable;
    bool checked;
  };
  const Expected expected[] = {{QAccessible::Button, false, false},
                               {QAccessible::CheckBox, true, false},
                               {QAccessible::RadioButton, true, true}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    QAccessibleInterface* element = window->child(i);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), expected[i].role);
    EXPECT_EQ(bool(element->state().checkable), expected[i].checkable);
    EXPECT_EQ(bool(element->state().checked), expected[i].checked);
    EXPECT_EQ(element->parent(), window);
    EXPECT_EQ(window->indexOfChild(element), i);
    // The same element keeps its interface.
    EXPECT_EQ(window->child(i), element);
  }
  // The button without its picture is not offered.
  EXPECT_EQ(Form().KeyboardFocus()->Order().size(), 3u);

  QAccessibleInterface* button = window->child(0);
  EXPECT_EQ(button->text(QAccessible::Name), QString::fromUtf8("пуск"));
  EXPECT_EQ(button->rect(), QRect(Form().mapToGlobal(b.rect.topLeft()), b.rect.size()));
  EXPECT_EQ(window->childAt(button->rect().center().x(), button->rect().center().y()), button);

  // The press action clicks: the button runs its command, the switch flips.
  QAccessibleActionInterface* press = button->actionInterface();
  ASSERT_NE(press, nullptr);
  ASSERT_TRUE(press->actionNames().contains(QAccessibleActionInterface::pressAction()));
  press->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(CaseSensitive());
  window->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(SingleAt(0, 0).state);
  EXPECT_TRUE(window->child(1)->state().checked);

  // The keyboard focus is what assistive technology reads as the focused child.
  EXPECT_FALSE(button->state().focused);
  Key(Qt::Key_Tab);
  Key(Qt::Key_Right);
  EXPECT_EQ(window->focusChild(), window->child(1));
  EXPECT_TRUE(window->child(1)->state().focused);
  EXPECT_FALSE(button->state().focused);
}

}  // namespace
}  // namespace discmenu
