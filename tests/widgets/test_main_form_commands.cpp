// The main window's command dispatcher: changes of screen with the rebuilt screen picture and the
// replay of the new screen's switches, screen numbers, and the commands the window carries out
// itself.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScreen>
#include <QTimer>
#include <functional>

#include "application_loop.h"
#include "core/menu/Commands.h"
#include "core/platform/SettingsStore.h"
#include "core/settings/Settings.h"
#include "main_form_fixture.h"
#include "media_files.h"

namespace discmenu {
namespace {

using testing_support::Looks;
using testing_support::MainFormTest;

using MainFormCommandTest = MainFormTest;

TEST_F(MainFormCommandTest, ElementThatChangesTheScreenLosesItsMarks) {
  enum class Sender { Button, Single, Group };
  for (Sender sender : {Sender::Button, Sender::Single, Sender::Group}) {
    SCOPED_TRACE(static_cast<int>(sender));
    NewDisc();
    const QRect spot(30, 30, 20, 20);
    if (sender == Sender::Button) Disc().Button(1, spot, "2");
    if (sender == Sender::Single) Disc().Single(1, spot, false, "", "2");
    if (sender == Sender::Group) Disc().Group(1, spot, false, 1, "2");
    Disc().Screen(1);
    const QRgb second = Disc().Screen(2);
    Start();

    Click(spot.center());
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(ScreenPixel(QPoint(150, 120)), second);
    switch (sender) {
      case Sender::Button:
        EXPECT_FALSE(Highlighted(ElementKind::Button, 0, 0));
        EXPECT_FALSE(Pressed(0, 0));
        break;
      case Sender::Single:
        EXPECT_FALSE(Highlighted(ElementKind::SingleSwitch, 0, 0));
        EXPECT_TRUE(SingleAt(0, 0).state) << "the state stays";
        break;
      case Sender::Group:
        EXPECT_FALSE(Highlighted(ElementKind::GroupSwitch, 0, 0));
        EXPECT_TRUE(GroupAt(0, 0).state) << "the state stays";
        break;
    }
    ASSERT_TRUE(WaitForPaint());
    EXPECT_EQ(WindowPixel(QPoint(150, 120)), second);
  }
}

TEST_F(MainFormCommandTest, NewScreenReplaysItsSwitchCommands) {
  struct Case {
    const char* what;
    void (*elements)(testing_support::MenuDisc&);
    bool expected;  // CaseSensitiveSearch afterwards; it is false before the change
  };
  const Case cases[] = {
      {"single off runs goup",
       [](testing_support::MenuDisc& d) {
         d.Single(2, QRect(10, 10, 20, 20), false, "caseon", "caseoff");
       },
       true},
      {"single on runs godown",
       [](testing_support::MenuDisc& d) {
         d.Single(2, QRect(10, 10, 20, 20), true, "caseoff", "caseon");
       },
       true},
      {"grouped on runs go",
       [](testing_support::MenuDisc& d) { d.Group(2, QRect(10, 10, 20, 20), true, 1, "caseon"); },
       true},
      {"grouped off runs nothing",
       [](testing_support::MenuDisc& d) { d.Group(2, QRect(10, 10, 20, 20), false, 1, "caseon"); },
       false},
      {"grouped switches after single switches",
       [](testing_support::MenuDisc& d) {
         d.Group(2, QRect(10, 10, 20, 20), true, 1, "caseon");
         d.Single(2, QRect(40, 10, 20, 20), false, "caseoff", "caseoff");
       },
       true},
      {"single switches in array order",
       [](testing_support::MenuDisc& d) {
         d.Single(2, QRect(10, 10, 20, 20), false, "caseoff", "caseoff");
         d.Single(2, QRect(40, 10, 20, 20), true, "caseoff", "caseon");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewDisc();
    const Looks go = Disc().Button(1, QRect(150, 100, 20, 20), "2");
    c.elements(Disc());
    Disc().Screen(1);
    Disc().Screen(2);
    Start();
    SetCaseSensitive(false);
    Click(go.Centre());
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(CaseSensitive(), c.expected);
  }
}

TEST_F(MainFormCommandTest, ReplayedScreenNumberShowsThatScreen) {
  // A single switch whose goup is 3 sends the menu on to screen 3 whenever its screen is entered
  // while it is off.
  const Looks go = Disc().Button(1, QRect(150, 100, 20, 20), "2");
  Disc().Single(2, QRect(10, 10, 20, 20), false, "3", "");
  Disc().Screen(1);
  Disc().Screen(2);
  const QRgb third = Disc().Screen(3);
  Start();
  Click(go.Centre());
  EXPECT_EQ(Current(), 2);
  EXPECT_EQ(ScreenPixel(QPoint(100, 120)), third);
}

TEST_F(MainFormCommandTest, ScreenPictureIsBackgroundThenFirstPicturesInKindOrder) {
  Disc().Screen(1);
  // Overlapping on purpose: a later kind covers an earlier one in the screen picture.
  const Looks button = Disc().Button(2, QRect(10, 10, 30, 30), "");
  const Looks single = Disc().Single(2, QRect(20, 20, 30, 30), false, "", "");
  const Looks singleOn = Disc().Single(2, QRect(100, 20, 20, 20), true, "", "");
  const Looks group = Disc().Group(2, QRect(25, 25, 30, 30), true, 1, "");
  const QRgb second = Disc().Screen(2);
  Start();

  Command("2");
  ASSERT_EQ(Current(), 1);
  EXPECT_EQ(ScreenPixel(QPoint(150, 120)), second);
  EXPECT_EQ(ScreenPixel(QPoint(12, 12)), button.fn[0]);
  EXPECT_EQ(ScreenPixel(QPoint(22, 22)), single.fn[0]) << "single switches over buttons";
  EXPECT_EQ(ScreenPixel(QPoint(30, 30)), group.fn[0]) << "grouped switches over single ones";
  EXPECT_EQ(ScreenPixel(singleOn.Centre()), singleOn.fn[0]) << "a switch that is on: fn1 too";
  EXPECT_EQ(ScreenPixel(QPoint(52, 52)), group.fn[0]);

  // The window shows the switches that are on with fn4 over that picture.
  ASSERT_TRUE(WaitForPaint());
  const std::function<QRgb(QPoint)> views[] = {[this](QPoint p) { return WindowPixel(p); },
                                               [this](QPoint p) { return RepaintPixel(p); }};
  for (const auto& pixel : views) {
    EXPECT_EQ(pixel(singleOn.Centre()), singleOn.fn[3]);
    EXPECT_EQ(pixel(QPoint(52, 52)), group.fn[3]);
    EXPECT_EQ(pixel(QPoint(22, 22)), single.fn[0]);
    EXPECT_EQ(pixel(QPoint(150, 120)), second);
  }
}

TEST_F(MainFormCommandTest, MissingBackgroundKeepsThePreviousPictureUnderTheNewElements) {
  const Looks first = Disc().Button(1, QRect(10, 10, 20, 20), "");
  const Looks next = Disc().Button(2, QRect(100, 50, 20, 20), "");
  const QRgb background = Disc().Screen(1);
  Disc().ScreenWithoutPicture(2);
  Start();

  Command("2");
  ASSERT_EQ(Current(), 1);
  EXPECT_EQ(ScreenPixel(QPoint(150, 120)), background);
  EXPECT_EQ(ScreenPixel(first.Centre()), first.fn[0]) << "the former picture stays as it was";
  EXPECT_EQ(ScreenPixel(next.Centre()), next.fn[0]);
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(next.Centre()), next.fn[0]);
  EXPECT_EQ(WindowPixel(QPoint(150, 120)), background);
}

TEST_F(MainFormCommandTest, WindowTakesTheFirstBackgroundsSizeForEveryScreen) {
  Disc().Screen(1, QSize(200, 150));
  Disc().Screen(2, QSize(300, 220));
  TMainForm& form = Start();
  EXPECT_EQ(form.size(), QSize(200, 150));
  const QRect desktop = form.screen()->geometry();
  EXPECT_LE((form.geometry().center() - desktop.center()).manhattanLength(), 2) << "centred";
  Command("2");
  ASSERT_EQ(Current(), 1);
  EXPECT_EQ(form.size(), QSize(200, 150));
}

TEST_F(MainFormCommandTest, StartUpReplaysTheFirstScreensSwitches) {
  // Single switches first (goup of one that is off), then grouped switches that are on (go).
  Disc().Single(1, QRect(10, 10, 20, 20), false, "caseon", "caseoff");
  Disc().Group(1, QRect(40, 10, 20, 20), true, 1, "2");
  Disc().Group(1, QRect(70, 10, 20, 20), false, 1, "3");
  Disc().Screen(1);
  const QRgb second = Disc().Screen(2);
  Disc().Screen(3);
  Start();
  EXPECT_TRUE(CaseSensitive());
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(ScreenPixel(QPoint(150, 120)), second);
  EXPECT_EQ(WindowPixel(QPoint(150, 120)), second);
}

TEST_F(MainFormCommandTest, StoredSwitchStatesAreRestoredAndWrittenBack) {
  Disc().Single(1, QRect(10, 10, 20, 20), false, "caseoff", "caseon", true);  // SwOne00
  Disc().Single(1, QRect(40, 10, 20, 20), false, "", "", false);              // not stored
  Disc().Group(1, QRect(70, 10, 20, 20), false, 1, "", true);                 // SwGrp00
  Disc().Group(1, QRect(100, 10, 20, 20), true, 2, "", true);                 // SwGrp01
  Disc().Single(2, QRect(10, 10, 20, 20), true, "", "", true);                // SwOne10
  Disc().Screen(1);
  Disc().Screen(2);
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(registryDir_));
    const std::string title = StoredTitle();
    ASSERT_TRUE(WriteStoredBool(store, title, "SwOne00", true));
    ASSERT_TRUE(WriteStoredBool(store, title, "SwOne01", true));
    ASSERT_TRUE(WriteStoredBool(store, title, "SwGrp00", true));
    ASSERT_TRUE(WriteStoredString(store, title, "SwGrp01", "1"));  // not a boolean: ignored
    ASSERT_TRUE(WriteStoredBool(store, title, "SwOne10", false));
  }
  Start();
  ASSERT_EQ(Form().Menu().MenuTitle, StoredTitle());
  EXPECT_TRUE(SingleAt(0, 0).state);
  EXPECT_TRUE(CaseSensitive()) << "the restored state is what the start-up replay sees";
  EXPECT_FALSE(SingleAt(0, 1).state) << "a switch without store ignores the stored value";
  EXPECT_TRUE(GroupAt(0, 0).state);
  EXPECT_TRUE(GroupAt(0, 1).state) << "an unreadable value leaves the description's state";
  EXPECT_FALSE(SingleAt(1, 0).state);

  MoveTo(QPoint(20, 20));
  Press(QPoint(20, 20));  // SwOne00 goes off
  Release(QPoint(20, 20));
  MoveTo(QPoint(50, 20));
  Press(QPoint(50, 20));  // not stored: goes on but is not written
  const std::string title = Form().Menu().MenuTitle;
  NewDisc();  // closes the window: shut-down writes the stored states

  SettingsStore store;
  ASSERT_TRUE(store.Open(registryDir_));
  EXPECT_EQ(ReadStoredBool(store, title, "SwOne00"), std::optional<bool>(false));
  EXPECT_EQ(ReadStoredBool(store, title, "SwOne01"), std::optional<bool>(true)) << "untouched";
  EXPECT_EQ(ReadStoredBool(store, title, "SwGrp00"), std::optional<bool>(true));
  EXPECT_EQ(ReadStoredBool(store, title, "SwGrp01"), std::optional<bool>(true));
  EXPECT_EQ(ReadStoredBool(store, title, "SwOne10"), std::optional<bool>(false));
}

TEST_F(MainFormCommandTest, MinimizeClearsTheSendingButtonsMarksAndExitAsksToEnd) {
  const Looks b = Disc().Button(1, QRect(20, 20, 20, 20), "");
  Disc().Screen(1);
  TMainForm& form = Start();
  MoveTo(b.Centre());
  Press(b.Centre());
  ASSERT_TRUE(Pressed(0, 0));
  form.RunCommand("minimize", "no", ClickSound::Play, ElementKind::Button, 0);
  Settle();
  EXPECT_TRUE(form.isMinimized());
  EXPECT_FALSE(Highlighted(ElementKind::Button, 0, 0)) << "drawn normal when the window comes back";
  EXPECT_FALSE(Pressed(0, 0));
  form.showNormal();

  // From a switch the marks stay: only a button's are cleared.
  MoveTo(b.Centre());
  form.RunCommand("minimize", "no", ClickSound::Play, ElementKind::SingleSwitch, 0);
  EXPECT_TRUE(Highlighted(ElementKind::Button, 0, 0));
  form.showNormal();

  // "exit" ends the application's event loop (with status 0); a bound ends it otherwise.
  QTimer::singleShot(0, &form, [this] { Command("exit"); });
  QTimer::singleShot(5000, &form, [] { QCoreApplication::exit(7); });
  EXPECT_EQ(testing_support::RunApplicationLoop(), 0);
}

// The tests run one after another in one process: a menu that asks to end while the application
// loop does not run must leave the waits after it working.
TEST_F(MainFormCommandTest, AnExitOutsideTheApplicationLoopLeavesLaterWaitsWorking) {
  Disc().Screen(1);
  TMainForm& form = Start();
  Command("exit");
  form.close();
  CloseForm();
  Settle();
  bool fired = false;
  QTimer::singleShot(50, [&] { fired = true; });
  EXPECT_TRUE(testing_support::WaitUntil([&] { return fired; }, 5000))
      << "an event loop after the quit returned without turning";
}

TEST_F(MainFormCommandTest, ScreenNumbers) {
  Disc().Screen(1);
  Disc().Screen(2);
  Disc().Screen(3);
  Start();
  struct Case {
    std::string command;
    int screen;  // CurrentScreen afterwards, starting from 0
  };
  const Case cases[] = {
      {"3", 2},      {"1", 0},        {"0", 0},  // screens count from 1
      {"4", 0},                                  // past the last screen
      {"page2", 1},                              // matches no test, but holds a number
      {"2x7", 1},                                // the first digits count
      {"", 0},                                   // empty go
      {"frob", 0},                               // unknown word without digits
      {"openpl", 0},                             // words of the vocabulary that no test uses
      {"list", 0},   {"nextsong", 0}, {"99999999999", 0},  // too large to be a number
      {"-2", 1},                                           // there is no sign
  };
  for (const Case& c : cases) {
    Command("1");
    ASSERT_EQ(Current(), 0);
    Command(c.command);
    EXPECT_EQ(Current(), c.screen) << '"' << c.command << '"';
  }
}

TEST_F(MainFormCommandTest, ButtonsWithEmptyOrUnknownCommandsDoNothing) {
  const Looks empty = Disc().Button(1, QRect(10, 10, 20, 20), "");
  const Looks unknown = Disc().Button(1, QRect(40, 10, 20, 20), "frob");
  Disc().Screen(1);
  Disc().Screen(2);
  Start();
  for (const Looks* b : {&empty, &unknown}) {
    Click(b->Centre());
    EXPECT_EQ(Current(), 0);
    EXPECT_TRUE(Form().isVisible());
  }
  EXPECT_TRUE(Highlighted(ElementKind::Button, 0, 1)) << "the released button is highlighted again";
}

TEST_F(MainFormCommandTest, ScreensThatSendEachOtherOnDoNotHang) {
  // At start-up: the first screen's replay sends the menu to screen 2, whose replay sends it
  // back, and so on.
  Disc().Single(1, QRect(10, 10, 20, 20), false, "2", "");
  Disc().Single(2, QRect(10, 10, 20, 20), false, "1", "");
  const QRgb backgrounds[] = {Disc().Screen(1), Disc().Screen(2)};
  Start();
  // Each change asked for by a replay is made after it; the chain stops after eight changes:
  // 2, 1, 2, 1, 2, 1, 2, 1.
  ASSERT_EQ(Current(), 0);
  EXPECT_EQ(ScreenPixel(QPoint(150, 120)), backgrounds[0])
      << "the screen picture belongs to the screen shown";

  // From a click: screens 2 and 3 send each other on.
  NewDisc();
  const Looks go = Disc().Button(1, QRect(150, 100, 20, 20), "2");
  Disc().Single(2, QRect(10, 10, 20, 20), false, "3", "");
  Disc().Single(3, QRect(10, 10, 20, 20), false, "2", "");
  const QRgb more[] = {Disc().Screen(1), Disc().Screen(2), Disc().Screen(3)};
  Start();
  ASSERT_EQ(Current(), 0);
  Click(go.Centre());
  // The click's change to 2, then eight more: 3, 2, 3, 2, 3, 2, 3, 2.
  ASSERT_EQ(Current(), 1);
  EXPECT_EQ(ScreenPixel(QPoint(100, 120)), more[1]);
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(WindowPixel(QPoint(100, 120)), more[Current()]);
  // The window still answers.
  Command("1");
  EXPECT_EQ(Current(), 0);
}

TEST_F(MainFormCommandTest, CaseOnAndCaseOffSetTheSearchFlag) {
  const Looks on = Disc().Button(1, QRect(10, 10, 20, 20), "caseon");
  const Looks off = Disc().Button(1, QRect(40, 10, 20, 20), "caseoff");
  Disc().Screen(1);
  Start();
  ASSERT_FALSE(CaseSensitive());
  Click(on.Centre());
  EXPECT_TRUE(CaseSensitive());
  Click(on.Centre());
  EXPECT_TRUE(CaseSensitive()) << "caseon sets, it does not toggle";
  Click(off.Centre());
  EXPECT_FALSE(CaseSensitive());
}

TEST_F(MainFormCommandTest, BgSoundFromAButtonWritesTheSettingAndFromASwitchDoesNothing) {
  const Looks button = Disc().Button(1, QRect(10, 10, 20, 20), "bgsound");
  const Looks single = Disc().Single(1, QRect(40, 10, 20, 20), false, "bgsound", "bgsound");
  const Looks group = Disc().Group(1, QRect(70, 10, 20, 20), false, 1, "bgsound");
  Disc().Screen(1);
  Start();

  SettingsStore store;
  ASSERT_TRUE(store.Open(registryDir_));
  const std::string title = Form().Menu().MenuTitle;
  // Start-up wrote the default (on) into the store; in memory it is off without a song list.
  ASSERT_EQ(ReadStoredBool(store, title, "BGSound"), std::optional<bool>(true));
  // Music "playing": a switch leaves it alone.
  Form().Settings().BGSound = true;
  Click(single.Centre());
  Click(group.Centre());
  ASSERT_TRUE(SingleAt(0, 0).state);
  ASSERT_TRUE(GroupAt(0, 0).state);
  EXPECT_TRUE(Form().Settings().BGSound);
  EXPECT_EQ(ReadStoredBool(store, title, "BGSound"), std::optional<bool>(true));

  // A button turns it off and stores that.
  Click(button.Centre());
  EXPECT_FALSE(Form().Settings().BGSound);
  EXPECT_EQ(ReadStoredBool(store, title, "BGSound"), std::optional<bool>(false));
  // Again: the music is asked to start, which fails without a song list and turns the setting
  // off; that is what is stored.
  Click(button.Centre());
  EXPECT_FALSE(Form().Settings().BGSound);
  EXPECT_EQ(ReadStoredBool(store, title, "BGSound"), std::optional<bool>(false));
}

}  // namespace
}  // namespace discmenu
