// Keyboard use of a screen: the reading order of its elements, where the arrows go, and what Tab,
// the arrows, Enter and Space do to the focus, the pictures and the commands.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/menu/ElementStates.h"
#include "core/menu/KeyNavigation.h"
#include "core/menu/MenuScreens.h"
#include "test_support.h"

namespace discmenu {
namespace {

using testing_support::KindLetter;

std::string Name(const TFocusTarget& target) {
  return KindLetter(target.kind) + std::to_string(target.index);
}

std::string Name(const std::optional<TFocusTarget>& target) {
  return target ? Name(*target) : "none";
}

TFocusBox Box(std::size_t index, int left, int top, int right, int bottom) {
  return {{ElementKind::Button, index}, {left, top, right, bottom}};
}

std::vector<std::string> Names(const std::vector<TFocusBox>& boxes) {
  std::vector<std::string> names;
  for (const TFocusBox& box : boxes) names.push_back(Name(box.target));
  return names;
}

struct OrderCase {
  const char* name;
  std::vector<TFocusBox> boxes;  // in array order
  std::vector<std::string> order;
};

class ReadingOrderTable : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ReadingOrderTable, TopToBottomThenLeftToRight) {
  EXPECT_EQ(Names(ReadingOrder(GetParam().boxes)), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ReadingOrderTable,
    ::testing::Values(
        OrderCase{"Empty", {}, {}},
        // Given bottom-up and right-to-left: the order comes from the places alone.
        OrderCase{"Grid",
                  {Box(0, 60, 40, 100, 60), Box(1, 10, 40, 50, 60), Box(2, 60, 10, 100, 30),
                   Box(3, 10, 10, 50, 30)},
                  {"B3", "B2", "B1", "B0"}},
        // The right one sits 8 pixels higher: still one row, read left to right.
        OrderCase{
            "OverlappingRow", {Box(0, 10, 18, 50, 38), Box(1, 60, 10, 100, 30)}, {"B0", "B1"}},
        // B1 begins exactly at B0's bottom edge: no overlap, a row of its own.
        OrderCase{
            "TouchingIsANewRow", {Box(0, 60, 10, 100, 30), Box(1, 10, 30, 50, 50)}, {"B0", "B1"}},
        // The row is the opener's extent, not the union: B2 overlaps B1 but not B0, the opener.
        OrderCase{"RowsDoNotChain",
                  {Box(0, 100, 0, 140, 20), Box(1, 50, 10, 90, 30), Box(2, 0, 25, 40, 45)},
                  {"B1", "B0", "B2"}},
        // A tall element on the left gathers the column beside it into its row.
        OrderCase{"TallElementGathersItsNeighbours",
                  {Box(0, 60, 50, 100, 70), Box(1, 60, 10, 100, 30), Box(2, 10, 10, 50, 100),
                   Box(3, 10, 120, 50, 140)},
                  {"B2", "B1", "B0", "B3"}},
        // Same place: array order.
        OrderCase{"SamePlaceKeepsArrayOrder",
                  {Box(0, 10, 10, 50, 30), Box(1, 10, 10, 50, 30)},
                  {"B0", "B1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A plus sign around a centre element, with a near-diagonal element to test the weighting.
//
//          B1 (50,0)-(70,20)
//   B2 (0,40)  B0 (50,40)-(70,60)  B3 (100,40)-(120,60)   B5 (90,70)-(110,90)
//          B4 (50,100)-(70,120)
std::vector<TFocusBox> Plus() {
  return ReadingOrder({Box(0, 50, 40, 70, 60), Box(1, 50, 0, 70, 20), Box(2, 0, 40, 20, 60),
                       Box(3, 100, 40, 120, 60), Box(4, 50, 100, 70, 120),
                       Box(5, 90, 70, 110, 90)});
}

struct DirectionCase {
  const char* name;
  TElementRect from;
  FocusDirection direction;
  std::string expected;
};

class NearestTable : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(NearestTable, PicksTheWeightedNearestOnThatSide) {
  const DirectionCase& c = GetParam();
  EXPECT_EQ(Name(NearestInDirection(Plus(), c.from, c.direction)), c.expected);
}

constexpr TElementRect kCentre{50, 40, 70, 60};

INSTANTIATE_TEST_SUITE_P(
    Moves, NearestTable,
    ::testing::Values(
        DirectionCase{"Up", kCentre, FocusDirection::Up, "B1"},
        DirectionCase{"Left", kCentre, FocusDirection::Left, "B2"},
        // B5 lies nearer along the way (40 against B3's 50) and as near in a straight line, but
        // 30 pixels off it: the weighting prefers B3 (50) over B5 (40 + 2 * 30).
        DirectionCase{"RightPrefersTheAlignedOne", kCentre, FocusDirection::Right, "B3"},
        // Down: B5 (30 + 2 * 40 = 110) against B4 (60 + 0 = 60).
        DirectionCase{"Down", kCentre, FocusDirection::Down, "B4"},
        DirectionCase{"NothingFurtherLeft", {0, 40, 20, 60}, FocusDirection::Left, "none"},
        DirectionCase{"NothingFurtherUp", {50, 0, 70, 20}, FocusDirection::Up, "none"},
        // From B1, down: B0 (40) beats B3 (40 + 2 * 50).
        DirectionCase{"DownFromTheTop", {50, 0, 70, 20}, FocusDirection::Down, "B0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NearestInDirection, TiesGoToTheEarlierInReadingOrder) {
  // B1 and B2 lie the same distance above and beside the centre, on either side.
  const std::vector<TFocusBox> boxes =
      ReadingOrder({Box(0, 50, 50, 70, 70), Box(1, 80, 10, 100, 30), Box(2, 20, 10, 40, 30)});
  EXPECT_EQ(Name(NearestInDirection(boxes, {50, 50, 70, 70}, FocusDirection::Up)), "B2");
}

// ---------------------------------------------------------------------------------------------
// The focus on a running menu

// Records pictures ("B0 fn3") and commands ("run b0 B0"); a command in `screenChanges` makes that
// screen current and tells the focus, as the window's change of screen does.
class Sink : public TElementSink {
 public:
  explicit Sink(TMenuScreens& screens) : screens_(screens) {}
  void DrawElement(ElementKind kind, std::size_t index, ElementPicture picture,
                   const TElementRect&) override {
    records.push_back(KindLetter(kind) + std::to_string(index) + " fn" +
                      std::to_string(static_cast<int>(picture) + 1));
  }
  void RunElementCommand(const std::string& command, const std::string&, ElementKind kind,
                         std::size_t index) override {
    records.push_back("run " + command + " " + KindLetter(kind) + std::to_string(index));
    if (auto change = screenChanges.find(command); change != screenChanges.end()) {
      screens_.CurrentScreen = change->second;
      if (navigation) navigation->ScreenChanged();
    }
  }
  std::vector<std::string> records;
  std::map<std::string, int> screenChanges = {{"toempty", 1}, {"tofirst", 0}};
  TKeyNavigation* navigation = nullptr;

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

RBtn Button(int left, int top, int right, int bottom, const char* go) {
  RBtn b = At<RBtn>(left, top, right, bottom);
  b.go = go;
  return b;
}

RSwthOne Single(int left, int top, int right, int bottom, const char* goup, const char* godown) {
  RSwthOne s = At<RSwthOne>(left, top, right, bottom);
  s.goup = goup;
  s.godown = godown;
  return s;
}

RSwthGrp Grouped(int left, int top, int right, int bottom, bool on, const char* go) {
  RSwthGrp g = At<RSwthGrp>(left, top, right, bottom);
  g.group = 1;
  g.state = on;
  g.go = go;
  return g;
}

// The window is 200 x 150. Screen 0:
//   B0 (60,12)-(100,32) "b0"        B1 (10,10)-(50,30) "toempty"   (one row: B1, B0)
//   B2 without its picture          B3 (300,10)-(340,30), off the window
//   S0 (10,40)-(50,60) off          G0 (60,40)-(100,60) off   G1 (110,40)-(150,60) on
// Screen 1 has no elements; screen 2 one button back to the first screen.
// Reading order of screen 0: B1, B0, S0, G0, G1.
TMenuScreens Screens() {
  TMenuScreens screens;
  screens.BackgroundByScreen = {"bg0", "bg1", "bg2"};
  screens.ButtonsByScreen = {{Button(60, 12, 100, 32, "b0"), Button(10, 10, 50, 30, "toempty"),
                              Button(20, 70, 20, 70, "absent"), Button(300, 10, 340, 30, "off")},
                             {},
                             {Button(10, 10, 50, 30, "tofirst")}};
  screens.SingleSwitchesByScreen = {{Single(10, 40, 50, 60, "s0up", "s0down")}};
  screens.GroupSwitchesByScreen = {
      {Grouped(60, 40, 100, 60, false, "g0"), Grouped(110, 40, 150, 60, true, "g1")}};
  return screens;
}

constexpr TElementRect kWindow{0, 0, 200, 150};

TEST(FocusableElements, SkipsElementsWithoutPictureAndOffTheWindow) {
  const TMenuScreens screens = Screens();
  EXPECT_EQ(Names(ReadingOrder(FocusableElements(screens, 0, kWindow))),
            (std::vector<std::string>{"B1", "B0", "S0", "G0", "G1"}));
  EXPECT_TRUE(FocusableElements(screens, 1, kWindow).empty());
}

// Keys: "tab", "back", "left", "right", "up", "down", "enter" (down and up), "press" (down only),
// "release" (up only), "shift+enter". Each key adds "focus X" when the focus changed.
struct KeyCase {
  const char* name;
  std::vector<std::string> keys;
  std::vector<std::string> records;
  bool shown = true;
};

class KeyNavigationTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyNavigationTable, MovesTheFocusAndClicks) {
  const KeyCase& c = GetParam();
  TMenuScreens screens = Screens();
  Sink sink(screens);
  TElementStates states(screens, sink);
  TKeyNavigation navigation(screens, states, kWindow);
  sink.navigation = &navigation;
  const std::map<std::string, NavigationKey> keys = {
      {"tab", NavigationKey::Tab},       {"back", NavigationKey::BackTab},
      {"left", NavigationKey::Left},     {"right", NavigationKey::Right},
      {"up", NavigationKey::Up},         {"down", NavigationKey::Down},
      {"press", NavigationKey::Activate}};
  for (const std::string& key : c.keys) {
    const std::optional<TFocusTarget> before = navigation.Focus();
    if (key == "enter" || key == "shift+enter") {
      const ShiftState shift = key == "enter" ? ShiftState::Up : ShiftState::Down;
      EXPECT_TRUE(navigation.KeyDown(NavigationKey::Activate, shift)) << key;
      navigation.KeyUp(NavigationKey::Activate);
    } else if (key == "release") {
      navigation.KeyUp(NavigationKey::Activate);
    } else if (!navigation.KeyDown(keys.at(key))) {
      sink.records.push_back("(not taken)");
    }
    if (navigation.Focus() != before) sink.records.push_back("focus " + Name(navigation.Focus()));
  }
  EXPECT_EQ(sink.records, c.records);
  EXPECT_EQ(navigation.Shown(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyNavigationTable,
    ::testing::Values(
        // Before the first Tab the keys belong to the pointer user: nothing moves or runs.
        KeyCase{"NothingBeforeTheFirstTab",
                {"right", "down", "press", "release"},
                {"(not taken)", "(not taken)", "(not taken)"},
                false},
        KeyCase{"TabWalksTheReadingOrderAndWraps",
                {"tab", "tab", "tab", "tab", "tab", "tab"},
                {"focus B1", "focus B0", "focus S0", "focus G0", "focus G1", "focus B1"}},
        KeyCase{"ShiftTabStartsAtTheLastAndWrapsBack",
                {"back", "back", "tab", "tab"},
                {"focus G1", "focus G0", "focus G1", "focus B1"}},
        KeyCase{
            "ArrowsMoveToTheNearestAndStopAtTheEdge",
            {"tab", "right", "down", "right", "right", "down", "left", "left", "left", "up"},
            {"focus B1", "focus B0", "focus G0", "focus G1", "focus G0", "focus S0", "focus B1"}},
        // A button shows fn3 while the key is down and runs its command when it comes up; the
        // pointer is elsewhere, so it goes back to fn1.
        KeyCase{"EnterClicksTheFocusedButtonOnRelease",
                {"tab", "right", "press", "release"},
                {"focus B1", "focus B0", "B0 fn3", "B0 fn1", "run b0 B0"}},
        // The key's auto-repeat presses nothing more.
        KeyCase{"AutoRepeatRunsOnce",
                {"tab", "right", "press", "press", "press", "release"},
                {"focus B1", "focus B0", "B0 fn3", "B0 fn1", "run b0 B0"}},
        // Tab while the key holds a button: the press ends without a click.
        KeyCase{"MovingOnCancelsTheHeldButton",
                {"tab", "right", "press", "tab", "release"},
                {"focus B1", "focus B0", "B0 fn3", "B0 fn1", "focus S0"}},
        KeyCase{"SpaceFlipsASingleSwitchBothWays",
                {"tab", "tab", "tab", "enter", "enter"},
                {"focus B1", "focus B0", "focus S0", "S0 fn4", "run s0down S0", "S0 fn1",
                 "run s0up S0"}},
        KeyCase{"ShiftFlipsASwitchSilently",
                {"tab", "tab", "tab", "shift+enter"},
                {"focus B1", "focus B0", "focus S0", "S0 fn4"}},
        // A grouped switch turns the one of its group off; on a switch that is on nothing runs.
        KeyCase{"GroupedSwitchActsAsARadioButton",
                {"back", "enter", "back", "enter"},
                {"focus G1", "focus G0", "G0 fn4", "G1 fn1", "run g0 G0"}},
        // A command that changes the screen: the new screen has no element, so no focus; Tab
        // there is taken and finds nothing.
        KeyCase{"EmptyScreenHasNoFocus",
                {"tab", "enter", "tab", "back", "right"},
                {"focus B1", "B1 fn3", "B1 fn1", "run toempty B1", "focus none"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyNavigation, AScreenChangeFocusesTheNewScreensFirstElement) {
  TMenuScreens screens = Screens();
  Sink sink(screens);
  TElementStates states(screens, sink);
  TKeyNavigation navigation(screens, states, kWindow);
  sink.navigation = &navigation;

  // Before the first Tab a change of screen gives no focus.
  screens.CurrentScreen = 2;
  navigation.ScreenChanged();
  EXPECT_EQ(Name(navigation.Focus()), "none");

  ASSERT_TRUE(navigation.KeyDown(NavigationKey::Tab));
  EXPECT_EQ(Name(navigation.Focus()), "B0");
  EXPECT_EQ(navigation.FocusRect(), (TElementRect{10, 10, 50, 30}));
  // Its command goes back to the first screen: the focus lands on that screen's first element.
  navigation.KeyDown(NavigationKey::Activate);
  navigation.KeyUp(NavigationKey::Activate);
  EXPECT_EQ(screens.CurrentScreen, 0);
  EXPECT_EQ(Name(navigation.Focus()), "B1");
  EXPECT_EQ(navigation.FocusRect(), (TElementRect{10, 10, 50, 30}));
}

TEST(KeyNavigation, APointerThatLeavesTheHeldButtonCancelsTheKeysClick) {
  TMenuScreens screens = Screens();
  Sink sink(screens);
  TElementStates states(screens, sink);
  TKeyNavigation navigation(screens, states, kWindow);
  navigation.KeyDown(NavigationKey::Tab);
  navigation.KeyDown(NavigationKey::Right);  // B0
  states.MouseMove(80, 20);                  // the pointer comes over it...
  navigation.KeyDown(NavigationKey::Activate);
  states.MouseMove(5, 5);  // ...and leaves it while the key is down
  navigation.KeyUp(NavigationKey::Activate);
  EXPECT_EQ(sink.records, (std::vector<std::string>{"B0 fn2", "B0 fn3", "B0 fn1"}));
  EXPECT_FALSE(states.Pressed(0, 0));

  // With the pointer over it, the release shows the lit picture, as a pointer release does.
  sink.records.clear();
  states.MouseMove(80, 20);
  navigation.KeyDown(NavigationKey::Activate);
  navigation.KeyUp(NavigationKey::Activate);
  EXPECT_EQ(sink.records, (std::vector<std::string>{"B0 fn2", "B0 fn3", "B0 fn2", "run b0 B0"}));
}

TEST(KeyNavigation, TheEndsOfTheRingAndAClearedFocus) {
  TMenuScreens screens = Screens();
  Sink sink(screens);
  TElementStates states(screens, sink);
  TKeyNavigation navigation(screens, states, kWindow);
  EXPECT_FALSE(navigation.AtEnd(NavigationKey::Tab)) << "nothing has the focus yet";
  navigation.KeyDown(NavigationKey::Tab);  // B1, the first
  EXPECT_TRUE(navigation.AtEnd(NavigationKey::BackTab));
  EXPECT_FALSE(navigation.AtEnd(NavigationKey::Tab));
  navigation.KeyDown(NavigationKey::BackTab);  // round to G1, the last
  EXPECT_TRUE(navigation.AtEnd(NavigationKey::Tab));
  EXPECT_FALSE(navigation.AtEnd(NavigationKey::Right)) << "only Tab and Shift+Tab have ends";

  // The keyboard went to a child window and comes back: Tab starts at the first element again,
  // Shift+Tab at the last.
  navigation.ClearFocus();
  EXPECT_EQ(Name(navigation.Focus()), "none");
  EXPECT_TRUE(navigation.Shown());
  navigation.KeyDown(NavigationKey::Tab);
  EXPECT_EQ(Name(navigation.Focus()), "B1");
  navigation.ClearFocus();
  navigation.KeyDown(NavigationKey::BackTab);
  EXPECT_EQ(Name(navigation.Focus()), "G1");
}

TEST(KeyNavigation, KeyboardLostEndsTheHeldPressWithoutAClick) {
  TMenuScreens screens = Screens();
  Sink sink(screens);
  TElementStates states(screens, sink);
  TKeyNavigation navigation(screens, states, kWindow);
  navigation.KeyDown(NavigationKey::Tab);  // B1
  navigation.KeyDown(NavigationKey::Activate);
  navigation.KeyboardLost();
  EXPECT_FALSE(navigation.KeyUp(NavigationKey::Activate));
  EXPECT_EQ(sink.records, (std::vector<std::string>{"B1 fn3", "B1 fn1"}));
  EXPECT_FALSE(states.Pressed(0, 1));
}

}  // namespace
}  // namespace discmenu
