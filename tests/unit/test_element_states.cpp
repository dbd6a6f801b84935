// How buttons and switches answer the pointer: event sequences in, the pictures drawn and the
// commands run out (in their order), and what a repaint draws afterwards.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/menu/ElementStates.h"
#include "core/menu/MenuScreens.h"
#include "test_support.h"

namespace discmenu {
namespace {

using testing_support::EnvScope;
using testing_support::KindLetter;

std::string Look(ElementKind kind, std::size_t index, ElementPicture picture) {
  return KindLetter(kind) + std::to_string(index) + " fn" +
         std::to_string(static_cast<int>(picture) + 1);
}

// Records what the rules ask for, one line each: "B0 fn2" for a picture drawn, "run go wav B0"
// for a command. A command listed in `screenChanges` makes the screen current, as the
// dispatcher's change of screen would.
class RecordingSink : public TElementSink {
 public:
  explicit RecordingSink(TMenuScreens& screens) : screens_(screens) {}

  void DrawElement(ElementKind kind, std::size_t index, ElementPicture picture,
                   const TElementRect& rect) override {
    // Every picture is drawn into its element's own rectangle on the current screen.
    const TElementRect expected = screens_.Rect(kind, screens_.CurrentScreen, index);
    records.push_back(Look(kind, index, picture));
    if (rect != expected || rect.Empty()) records.push_back("wrong rectangle");
  }
  void RunElementCommand(const std::string& command, const std::string& sound, ElementKind kind,
                         std::size_t index) override {
    records.push_back("run " + command + " " + sound + " " + KindLetter(kind) +
                      std::to_string(index));
    if (auto change = screenChanges.find(command); change != screenChanges.end())
      screens_.CurrentScreen = change->second;
  }

  std::vector<std::string> records;
  std::map<std::string, int> screenChanges;

 private:
  TMenuScreens& screens_;
};

template <typename Element>
Element At(int left, int top, int right, int bottom) {
  Element e;
  e.vx = left;
  e.vy = top;
  e.right = right;
  e.bottom = bottom;
  return e;
}

RBtn Button(int left, int top, int right, int bottom, const char* go, const char* wav) {
  RBtn b = At<RBtn>(left, top, right, bottom);
  b.go = go;
  b.wav = wav;
  return b;
}

RSwthOne Single(int left, int top, int right, int bottom, bool on, const char* goup,
                const char* godown) {
  RSwthOne s = At<RSwthOne>(left, top, right, bottom);
  s.state = on;
  s.goup = goup;
  s.godown = godown;
  s.wav = "s.wav";
  return s;
}

RSwthGrp Grouped(int left, int top, int right, int bottom, int group, bool on, const char* go) {
  RSwthGrp g = At<RSwthGrp>(left, top, right, bottom);
  g.group = group;
  g.state = on;
  g.go = go;
  g.wav = "g.wav";
  return g;
}

// Screen 0: two buttons, a single switch off and one on, and two groups of two grouped switches
// with the first of each on. Screen 1: two buttons and a single switch overlapping at (45, 45).
// Screen 2: a button whose command changes to screen 0.
//
//   B0 (10,10)-(50,30) centre (30,20)     B1 (60,10)-(100,30) centre (80,20)
//   S0 (10,40)-(50,60) centre (30,50) off S1 (60,40)-(100,60) centre (80,50) on
//   G0 (10,70)-(50,90) group 1, on        G1 (60,70)-(100,90) group 1
//   G2 (110,70)-(150,90) group 2, on      G3 (160,70)-(200,90) group 2
TMenuScreens Screens() {
  TMenuScreens screens;
  screens.BackgroundByScreen = {"bg0", "bg1", "bg2"};
  screens.ButtonsByScreen = {
      {Button(10, 10, 50, 30, "b0", "b0.wav"), Button(60, 10, 100, 30, "b1", "no")},
      {Button(10, 10, 50, 50, "ob0", ""), Button(30, 30, 70, 70, "ob1", "")},
      {Button(10, 10, 50, 50, "tofirst", ""), Button(30, 30, 70, 70, "under", "")}};
  screens.SingleSwitchesByScreen = {{Single(10, 40, 50, 60, false, "s0up", "s0down"),
                                     Single(60, 40, 100, 60, true, "s1up", "s1down")},
                                    {Single(40, 40, 80, 80, false, "os0up", "os0down")}};
  screens.GroupSwitchesByScreen = {
      {Grouped(10, 70, 50, 90, 1, true, "g0"), Grouped(60, 70, 100, 90, 1, false, "g1"),
       Grouped(110, 70, 150, 90, 2, true, "g2"), Grouped(160, 70, 200, 90, 2, false, "g3")}};
  return screens;
}

struct Step {
  enum Op { Move, Down, ShiftDown, Up } op;
  int x;
  int y;
};
Step Move(int x, int y) { return {Step::Move, x, y}; }
Step Down(int x, int y) { return {Step::Down, x, y}; }
Step ShiftDown(int x, int y) { return {Step::ShiftDown, x, y}; }
Step Up(int x, int y) { return {Step::Up, x, y}; }

struct Case {
  const char* name;
  int screen;
  std::vector<Step> steps;
  std::vector<std::string> records;  // "(background)": a press no element took
  std::vector<std::string> looks;    // RepaintLooks of the screen afterwards
  bool actAtPress = false;           // buttons act at the press (a message or about box's)
};

// What screen 0 looks like untouched: the switches that are on.
const std::vector<std::string> kOnSwitches = {"S1 fn4", "G0 fn4", "G2 fn4"};

std::vector<std::string> With(std::vector<std::string> first,
                              const std::vector<std::string>& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

class ElementStatesTable : public ::testing::TestWithParam<Case> {};

TEST_P(ElementStatesTable, DrawsAndRunsInOrder) {
  const Case& c = GetParam();
  TMenuScreens screens = Screens();
  screens.CurrentScreen = c.screen;
  RecordingSink sink(screens);
  sink.screenChanges = {{"tofirst", 0}};
  TElementStates states(screens, sink);
  if (c.actAtPress) states.SetButtonAction(TElementStates::ButtonAction::AtPress);
  for (const Step& step : c.steps) {
    switch (step.op) {
      case Step::Move:
        states.MouseMove(step.x, step.y);
        break;
      case Step::Down:
      case Step::ShiftDown:
        if (!states.MouseDown(step.op == Step::ShiftDown ? ShiftState::Down : ShiftState::Up,
                              step.x, step.y))
          sink.records.push_back("(background)");
        break;
      case Step::Up:
        states.MouseUp(step.x, step.y);
        break;
    }
  }
  EXPECT_EQ(sink.records, c.records);
  std::vector<std::string> looks;
  for (const TElementLook& look : states.RepaintLooks(c.screen))
    looks.push_back(Look(look.kind, look.index, look.picture));
  EXPECT_EQ(looks, c.looks);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ElementStatesTable,
    ::testing::Values(
        Case{"Untouched", 0, {}, {}, kOnSwitches},
        // Buttons.
        Case{"HoverAndLeaveButton",
             0,
             {Move(30, 20), Move(31, 21), Move(5, 5)},
             {"B0 fn2", "B0 fn1"},
             kOnSwitches},
        Case{"HoverButton", 0, {Move(30, 20)}, {"B0 fn2"}, With({"B0 fn2"}, kOnSwitches)},
        Case{"EdgeIsOutside",
             0,
             {Move(10, 20), Move(30, 30), Down(50, 20)},
             {"(background)"},
             kOnSwitches},
        Case{"ClickButton",
             0,
             {Move(30, 20), Down(30, 20), Up(30, 20)},
             {"B0 fn2", "B0 fn3", "B0 fn2", "run b0 b0.wav B0"},
             With({"B0 fn2"}, kOnSwitches)},
        // Shift changes nothing for a button.
        Case{"ShiftClickButton",
             0,
             {Move(80, 20), ShiftDown(80, 20), Up(80, 20)},
             {"B1 fn2", "B1 fn3", "B1 fn2", "run b1 no B1"},
             With({"B1 fn2"}, kOnSwitches)},
        // A held button is repainted highlighted, not pressed.
        Case{"HeldButton",
             0,
             {Move(30, 20), Down(30, 20)},
             {"B0 fn2", "B0 fn3"},
             With({"B0 fn2"}, kOnSwitches)},
        Case{"LeavingAHeldButtonCancels",
             0,
             {Move(30, 20), Down(30, 20), Move(5, 5), Up(5, 5)},
             {"B0 fn2", "B0 fn3", "B0 fn1"},
             kOnSwitches},
        // Back over the button the press is gone: the release draws it normal, nothing runs.
        Case{"LeavingAndComingBack",
             0,
             {Move(30, 20), Down(30, 20), Move(5, 5), Move(30, 20), Up(30, 20)},
             {"B0 fn2", "B0 fn3", "B0 fn1", "B0 fn2", "B0 fn1"},
             With({"B0 fn2"}, kOnSwitches)},
        // Child windows report their moves as (-1, -1): outside everything.
        Case{"ChildWindowMoveLeaves",
             0,
             {Move(30, 20), Down(30, 20), Move(-1, -1), Up(30, 20)},
             {"B0 fn2", "B0 fn3", "B0 fn1", "B0 fn1"},
             kOnSwitches},
        Case{"PressBeganOnTheBackground",
             0,
             {Down(5, 5), Move(30, 20), Up(30, 20)},
             {"(background)", "B0 fn2", "B0 fn1"},
             With({"B0 fn2"}, kOnSwitches)},
        Case{"ReleasedOverAnotherButton",
             0,
             {Move(30, 20), Down(30, 20), Move(80, 20), Up(80, 20)},
             {"B0 fn2", "B0 fn3", "B0 fn1", "B1 fn2", "B1 fn1"},
             With({"B1 fn2"}, kOnSwitches)},
        // A second press while the button is held finds it held: nothing is drawn or run.
        Case{"SecondPressWhileHeld",
             0,
             {Move(30, 20), Down(30, 20), Down(30, 20), Up(30, 20)},
             {"B0 fn2", "B0 fn3", "(background)", "B0 fn2", "run b0 b0.wav B0"},
             With({"B0 fn2"}, kOnSwitches)},
        Case{"DoubleClickRunsTwice",
             0,
             {Move(30, 20), Down(30, 20), Up(30, 20), Down(30, 20), Up(30, 20)},
             {"B0 fn2", "B0 fn3", "B0 fn2", "run b0 b0.wav B0", "B0 fn3", "B0 fn2",
              "run b0 b0.wav B0"},
             With({"B0 fn2"}, kOnSwitches)},
        // Single switches flip on every press and run goup or godown; the release shows the new
        // state highlighted.
        Case{"SingleSwitchOn",
             0,
             {Move(30, 50), Down(30, 50), Up(30, 50)},
             {"S0 fn2", "S0 fn3", "run s0down s.wav S0", "S0 fn3"},
             {"S0 fn3", "S1 fn4", "G0 fn4", "G2 fn4"}},
        Case{"SingleSwitchOff",
             0,
             {Move(80, 50), Down(80, 50), Up(80, 50)},
             {"S1 fn3", "S1 fn2", "run s1up s.wav S1", "S1 fn2"},
             {"S1 fn2", "G0 fn4", "G2 fn4"}},
        Case{"SingleSwitchOnAndLeave",
             0,
             {Move(30, 50), Down(30, 50), Up(30, 50), Move(5, 5)},
             {"S0 fn2", "S0 fn3", "run s0down s.wav S0", "S0 fn3", "S0 fn4"},
             {"S0 fn4", "S1 fn4", "G0 fn4", "G2 fn4"}},
        Case{"SingleSwitchTwice",
             0,
             {Move(30, 50), Down(30, 50), Up(30, 50), Down(30, 50), Up(30, 50)},
             {"S0 fn2", "S0 fn3", "run s0down s.wav S0", "S0 fn3", "S0 fn2", "run s0up s.wav S0",
              "S0 fn2"},
             With({"S0 fn2"}, kOnSwitches)},
        // With Shift the switch changes without running its command.
        Case{"ShiftSingleSwitch",
             0,
             {Move(30, 50), ShiftDown(30, 50), Up(30, 50)},
             {"S0 fn2", "S0 fn3", "S0 fn3"},
             {"S0 fn3", "S1 fn4", "G0 fn4", "G2 fn4"}},
        // Grouped switches: turning one on turns the one of its group off; the other group
        // stays as it is.
        Case{"GroupedSwitchOn",
             0,
             {Move(80, 80), Down(80, 80), Up(80, 80)},
             {"G1 fn2", "G1 fn3", "G0 fn1", "run g1 g.wav G1", "G1 fn3"},
             {"S1 fn4", "G1 fn3", "G2 fn4"}},
        Case{"GroupedSwitchAlreadyOn",
             0,
             {Move(30, 80), Down(30, 80), Up(30, 80)},
             {"G0 fn3", "G0 fn3"},
             {"S1 fn4", "G0 fn3", "G2 fn4"}},
        Case{"ShiftGroupedSwitch",
             0,
             {ShiftDown(80, 80), Up(80, 80)},
             {"G1 fn3", "G0 fn1", "G1 fn3"},
             {"S1 fn4", "G1 fn3", "G2 fn4"}},
        Case{"TwoGroupsOnOneScreen",
             0,
             {Down(180, 80), Up(180, 80), Move(5, 5), Down(80, 80), Up(80, 80), Move(5, 5)},
             {"G3 fn3", "G2 fn1", "run g3 g.wav G3", "G3 fn3", "G3 fn4", "G1 fn3", "G0 fn1",
              "run g1 g.wav G1", "G1 fn3", "G1 fn4"},
             {"S1 fn4", "G1 fn4", "G3 fn4"}},
        // Overlapping elements: every one under the pointer lights up; a press goes to the first
        // button not held; the release runs the held one and draws the other normal.
        Case{"OverlapHover",
             1,
             {Move(45, 45)},
             {"B0 fn2", "B1 fn2", "S0 fn2"},
             {"B0 fn2", "B1 fn2", "S0 fn2"}},
        Case{"OverlapClick",
             1,
             {Move(45, 45), Down(45, 45), Up(45, 45)},
             {"B0 fn2", "B1 fn2", "S0 fn2", "B0 fn3", "B0 fn2", "run ob0  B0", "B1 fn1", "S0 fn2"},
             {"B0 fn2", "B1 fn2", "S0 fn2"}},
        // Pressed again and again without a release: the next button, then the switch.
        Case{"OverlapRepeatedPresses",
             1,
             {Move(45, 45), Down(45, 45), Down(45, 45), Down(45, 45), Down(45, 45)},
             {"B0 fn2", "B1 fn2", "S0 fn2", "B0 fn3", "B1 fn3", "S0 fn3", "run os0down s.wav S0",
              "S0 fn2", "run os0up s.wav S0"},
             {"B0 fn2", "B1 fn2", "S0 fn2"}},
        Case{"OverlapReleaseRunsEveryHeldButton",
             1,
             {Move(45, 45), Down(45, 45), Down(45, 45), Up(45, 45)},
             {"B0 fn2", "B1 fn2", "S0 fn2", "B0 fn3", "B1 fn3", "B0 fn2", "run ob0  B0", "B1 fn2",
              "run ob1  B1", "S0 fn2"},
             {"B0 fn2", "B1 fn2", "S0 fn2"}},
        // A command that changes the screen: the release goes on with the buttons of the
        // screen it began on but draws none of them on the new screen, where the switch under
        // the pointer lights up.
        Case{"CommandChangesTheScreen",
             2,
             {Move(45, 45), Down(45, 45), Up(45, 45)},
             {"B0 fn2", "B1 fn2", "B0 fn3", "B0 fn2", "run tofirst  B0", "S0 fn2"},
             {"B0 fn2", "B1 fn2"}},
        // Buttons that act at the press: the command runs on the press, with no pressed look,
        // the highlight stays, and the release runs nothing; of overlapping buttons only the
        // first acts, and a press again acts again.
        Case{"AtPressRunsOnThePress",
             0,
             {Move(30, 20), Down(30, 20), Up(30, 20), Down(30, 20)},
             {"B0 fn2", "run b0 b0.wav B0", "run b0 b0.wav B0"},
             With({"B0 fn2"}, kOnSwitches),
             true},
        Case{"AtPressOverlapRunsTheFirstOnly",
             1,
             {Move(45, 45), Down(45, 45), Up(45, 45)},
             {"B0 fn2", "B1 fn2", "S0 fn2", "run ob0  B0", "S0 fn2"},
             {"B0 fn2", "B1 fn2", "S0 fn2"},
             true},
        Case{"AtPressBackground", 0, {Down(5, 5), Up(5, 5)}, {"(background)"}, kOnSwitches, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ElementStates, MarksSurviveAScreenChangeAndClearForTheSender) {
  TMenuScreens screens = Screens();
  RecordingSink sink(screens);
  TElementStates states(screens, sink);
  states.MouseMove(30, 20);
  ASSERT_TRUE(states.MouseDown(ShiftState::Up, 30, 20));
  states.MouseMove(30, 50);  // leaves B0 (cancelling its press), highlights S0
  states.MouseMove(30, 21);
  ASSERT_TRUE(states.MouseDown(ShiftState::Up, 30, 21));
  EXPECT_TRUE(states.Highlighted(ElementKind::Button, 0, 0));
  EXPECT_TRUE(states.Pressed(0, 0));

  screens.CurrentScreen = 1;
  states.MouseMove(45, 45);
  EXPECT_TRUE(states.Highlighted(ElementKind::Button, 0, 0));
  EXPECT_TRUE(states.Pressed(0, 0));
  EXPECT_TRUE(states.Highlighted(ElementKind::Button, 1, 0));

  // The sender's marks are those of the current screen.
  states.ClearSenderMarks(ElementKind::Button, 0);
  EXPECT_FALSE(states.Highlighted(ElementKind::Button, 1, 0));
  EXPECT_TRUE(states.Highlighted(ElementKind::Button, 0, 0));
  screens.CurrentScreen = 0;
  states.ClearSenderMarks(ElementKind::Button, 0);
  EXPECT_FALSE(states.Highlighted(ElementKind::Button, 0, 0));
  EXPECT_FALSE(states.Pressed(0, 0));

  // A switch loses its highlight, keeps its state.
  states.MouseMove(80, 50);
  ASSERT_TRUE(states.Highlighted(ElementKind::SingleSwitch, 0, 1));
  states.ClearSenderMarks(ElementKind::SingleSwitch, 1);
  EXPECT_FALSE(states.Highlighted(ElementKind::SingleSwitch, 0, 1));
  EXPECT_TRUE(screens.SingleSwitches(0)[1].state);

  // Indices and screens that do not exist are no element.
  states.ClearSenderMarks(ElementKind::GroupSwitch, 99);
  EXPECT_FALSE(states.Highlighted(ElementKind::Button, 7, 0));
  EXPECT_FALSE(states.Pressed(-1, 0));
  EXPECT_TRUE(states.RepaintLooks(7).empty());

  states.Reset();
  EXPECT_EQ(
      states.RepaintLooks(0),
      (std::vector<TElementLook>{{ElementKind::SingleSwitch, 1, ElementPicture::OnNotHighlighted},
                                 {ElementKind::GroupSwitch, 0, ElementPicture::OnNotHighlighted},
                                 {ElementKind::GroupSwitch, 2, ElementPicture::OnNotHighlighted}}));
}

TEST(ElementStates, AKeyOnAButtonThatActsAtThePressRunsItAtOnceAndHoldsNothing) {
  TMenuScreens screens = Screens();
  RecordingSink sink(screens);
  TElementStates states(screens, sink);
  states.SetButtonAction(TElementStates::ButtonAction::AtPress);
  EXPECT_FALSE(states.KeyDown(ShiftState::Up, ElementKind::Button, 1));
  EXPECT_FALSE(states.Pressed(0, 1));
  states.KeyUp(1);
  EXPECT_EQ(sink.records, (std::vector<std::string>{"run b1 no B1"}));
}

TEST(ElementStates, OnAnyElementUsesTheStrictHitTest) {
  TMenuScreens screens = Screens();
  RecordingSink sink(screens);
  TElementStates states(screens, sink);
  const struct {
    int x, y;
    bool on;
  } cases[] = {{30, 20, true},  {11, 11, true},  {10, 20, false}, {50, 20, false},
               {30, 10, false}, {30, 30, false}, {30, 50, true},  {180, 80, true},
               {5, 5, false},   {-1, -1, false}, {55, 20, false}};
  for (const auto& c : cases) EXPECT_EQ(states.OnAnyElement(c.x, c.y), c.on) << c.x << "," << c.y;
  // Nothing of it drew anything.
  EXPECT_TRUE(sink.records.empty());
}

}  // namespace
}  // namespace discmenu
