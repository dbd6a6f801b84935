// Captions without pixels: the element a caption lands on, the picture it is drawn on, its style
// and value, and which captions a change of a tagged text reaches.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/menu/TextPlacement.h"

namespace discmenu {
namespace {

template <typename Element>
Element At(int left, int top, int right, int bottom) {
  Element element;
  element.vx = left;
  element.vy = top;
  element.right = right;
  element.bottom = bottom;
  return element;
}

// Screen index 1 (screen 0 has nothing): two overlapping buttons, a single switch overlapping the
// second button, a grouped switch overlapping the single switch.
TMenuScreens Overlapping() {
  TMenuElements elements;
  elements.BackgroundByScreen.resize(2);
  elements.ButtonsByScreen.resize(2);
  elements.SingleSwitchesByScreen.resize(2);
  elements.GroupSwitchesByScreen.resize(2);
  elements.ButtonsByScreen[1] = {At<RBtn>(10, 10, 50, 30), At<RBtn>(40, 20, 80, 40)};
  elements.SingleSwitchesByScreen[1] = {At<RSwthOne>(70, 35, 90, 50)};
  elements.GroupSwitchesByScreen[1] = {At<RSwthGrp>(85, 45, 100, 60)};
  return TMenuScreens(elements);
}

TEST(PlaceText, BordersCountAndTheLastMatchInButtonSingleGroupOrderWins) {
  const TMenuScreens screens = Overlapping();
  struct Case {
    int screen, x, y;
    TTextPlacement expected;
  };
  const Case cases[] = {
      {1, 20, 15, {PlacementKind::Button, 0}},        // inside the first button only
      {1, 10, 10, {PlacementKind::Button, 0}},        // its top-left corner
      {1, 30, 30, {PlacementKind::Button, 0}},        // its bottom edge
      {1, 50, 15, {PlacementKind::Button, 0}},        // its right edge
      {1, 51, 15, {}},                                // one past the right edge
      {1, 20, 31, {}},                                // one past the bottom edge
      {1, 45, 25, {PlacementKind::Button, 1}},        // both buttons: the later one
      {1, 75, 38, {PlacementKind::SingleSwitch, 0}},  // button 1 and the single switch
      {1, 80, 40, {PlacementKind::SingleSwitch, 0}},  // button 1's corner, inside the switch
      {1, 88, 48, {PlacementKind::GroupSwitch, 0}},   // single and grouped switch
      {1, 100, 60, {PlacementKind::GroupSwitch, 0}},  // the grouped switch's far corner
      {1, 5, 5, {}},                                  // on no element
      {0, 20, 15, {}},                                // the same point on a screen without them
      {7, 20, 15, {}},                                // a screen the menu does not have
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "screen " << c.screen << " at " << c.x << "," << c.y);
    EXPECT_EQ(PlaceText(screens, c.screen, c.x, c.y), c.expected);
  }
}

TEST(CaptionPicture, ButtonsShareTheirHighlightAndSwitchesUseAllFour) {
  struct Case {
    int pic;
    std::optional<int> button;
    std::optional<int> switchPicture;
  };
  const Case cases[] = {
      {0, std::nullopt, std::nullopt},
      {1, 0, 0},
      {2, 1, 1},
      {3, 1, 2},
      {4, 2, 3},
      {5, std::nullopt, std::nullopt},
      {-1, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pic);
    EXPECT_EQ(CaptionPicture(c.pic, ElementKind::Button), c.button);
    EXPECT_EQ(CaptionPicture(c.pic, ElementKind::SingleSwitch), c.switchPicture);
    EXPECT_EQ(CaptionPicture(c.pic, ElementKind::GroupSwitch), c.switchPicture);
  }
}

TEST(CaptionStyle, EachWordFoundAnywhereAddsItsStyle) {
  struct Case {
    const char* style;
    TCaptionStyle expected;
  };
  const Case cases[] = {
      {"", {}},
      {"italic", {true, false, false, false}},
      {"bolditalic", {true, true, false, false}},
      {"underline,strikeout", {false, false, true, true}},
      {"semibold", {false, true, false, false}},
      {"Bold", {}},  // descriptions are lower-cased when read; the test is exact
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(CaptionStyle(c.style), c.expected);
  }
}

TEST(CaptionValue, OnlyTheExactSongListTagsShowTheSongListNames) {
  TSettings settings;
  settings.NamePlayList1 = "first";
  settings.NamePlayList2 = "second";
  settings.NamePlayList3 = "";
  struct Case {
    const char* idenf;
    std::string expected;
  };
  const Case cases[] = {
      {"playlist1", "first"},
      {"playlist2", "second"},
      {"playlist3", ""},  // an empty name replaces
                          // the value all the same
      {"playlist1x", "own"},
      {"xplaylist2", "own"},
      {"playlist4", "own"},
      {"", "own"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.idenf);
    RText text;
    text.value = "own";
    text.idenf = c.idenf;
    EXPECT_EQ(CaptionValue(text, settings), c.expected);
  }
}

RText Caption(int screen, int x, int y, const std::string& idenf, const std::string& value) {
  RText text;
  text.screen = screen;
  text.vx = x;
  text.vy = y;
  text.idenf = idenf;
  text.value = value;
  return text;
}

TEST(CaptionList, ScreensArePlacedWhenAskedAndCaptionsOnNoElementAreNotDrawn) {
  const TMenuScreens screens = Overlapping();
  TCaptionList captions({Caption(1, 20, 15, "", "a"), Caption(1, 5, 5, "", "b"),
                         Caption(0, 20, 15, "", "c"), Caption(1, 88, 48, "", "d")},
                        TSettings{});
  // Before its rectangles are known a screen draws nothing.
  EXPECT_TRUE(captions.Drawn(1).empty());
  captions.PlaceScreen(screens, 1);
  EXPECT_EQ(captions.Drawn(1), (std::vector<std::size_t>{0, 3}));
  EXPECT_EQ(captions[3].placement, (TTextPlacement{PlacementKind::GroupSwitch, 0}));
  EXPECT_EQ(captions[1].placement, TTextPlacement{});
  // The caption of screen 0 waits for its own screen.
  EXPECT_FALSE(captions[2].placement.has_value());
  captions.PlaceScreen(screens, 0);
  EXPECT_TRUE(captions.Drawn(0).empty());
}

TEST(CaptionList, ATagReachesEveryCaptionContainingItAndNamesTheFirst) {
  struct Case {
    const char* tag;
    std::optional<std::size_t> first;
    std::vector<std::string> values;
  };
  const Case cases[] = {
      {"playlist1", 1, {"keep", "new", "keep", "new"}},
      {"list", 1, {"keep", "new", "new", "new"}},
      {"playlist3", std::nullopt, {"keep", "keep", "keep", "keep"}},
  };
  TSettings settings;
  settings.NamePlayList1 = settings.NamePlayList2 = "keep";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    TCaptionList captions(
        {Caption(0, 0, 0, "version", "keep"), Caption(0, 0, 0, "playlist1", "keep"),
         Caption(0, 0, 0, "playlist2", "keep"), Caption(1, 0, 0, "my-playlist1", "keep")},
        settings);
    EXPECT_EQ(captions.SetTextByTag("new", c.tag), c.first);
    for (std::size_t i = 0; i < captions.size(); ++i)
      EXPECT_EQ(captions[i].value, c.values[i]) << i;
  }
}

}  // namespace
}  // namespace discmenu
