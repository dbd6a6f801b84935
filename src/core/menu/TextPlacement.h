// The rules of captions that need no pixels: which button or switch a caption lies on, which of
// its pictures receives the caption, the caption's text and style, and which captions a change of
// a tagged text touches. A caption is drawn into the pictures of its element, so it follows the
// element's states exactly as the pictures do.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/description/MenuModel.h"
#include "core/menu/MenuScreens.h"
#include "core/settings/Settings.h"

namespace discmenu {

// The element a caption lies on. The values are those the description's authors know: 0 none,
// 1 button, 2 single switch, 3 grouped switch.
enum class PlacementKind { None = 0, Button = 1, SingleSwitch = 2, GroupSwitch = 3 };

struct TTextPlacement {
  PlacementKind kind = PlacementKind::None;
  std::size_t index = 0;  // in the element's array on the caption's screen
  bool operator==(const TTextPlacement&) const = default;
  // The element's kind; nothing for a caption that lies on no element.
  std::optional<ElementKind> Element() const;
};

// The element of `screen` whose rectangle holds (x, y), borders included (unlike the pointer's
// hit test): buttons in array order, then single switches, then grouped switches, the last match
// winning. The rectangles must be known (the screen's pictures loaded).
TTextPlacement PlaceText(const TMenuScreens& screens, int screen, int x, int y);

// Which picture of an element (0-based: fn1 is 0) a caption with this `pic` is drawn on; nothing
// for a `pic` that names none. A button has no fn4: its pressed picture fn3 takes `pic` 4 and
// its highlight fn2 takes both 2 and 3.
std::optional<int> CaptionPicture(int pic, ElementKind kind);
// A caption on the normal picture also goes onto the screen's picture, which holds the normal
// pictures already.
inline bool CaptionOnScreenPicture(int pic) { return pic == 1; }

struct TCaptionStyle {
  bool italic = false;
  bool bold = false;
  bool underline = false;
  bool strikeOut = false;
  bool operator==(const TCaptionStyle&) const = default;
};
// Plain substring tests: "bolditalic" gives both.
TCaptionStyle CaptionStyle(std::string_view style);

// What a caption shows when the menu starts: its value, or the song list's name for a caption
// whose tag is exactly "playlist1", "playlist2" or "playlist3".
std::string CaptionValue(const RText& text, const TSettings& settings);

// One caption of the menu (windows-1251 texts).
struct TCaption {
  RText element;
  std::string value;
  // Known once the caption's screen has its rectangles; computed once.
  std::optional<TTextPlacement> placement;
};

// Every caption of a menu in description order.
class TCaptionList {
 public:
  TCaptionList(const TDynamicTextArray& texts, const TSettings& settings);

  // Places the captions of a screen whose rectangles are known; later calls change nothing.
  void PlaceScreen(const TMenuScreens& screens, int screen);
  // The captions drawn on a screen: those placed on an element. Captions on no element are never
  // drawn.
  std::vector<std::size_t> Drawn(int screen) const;

  // Gives every caption whose tag contains `tag` the new value and returns the first of them in
  // description order (the one whose element has its pictures reloaded); nothing when no caption
  // carries the tag.
  std::optional<std::size_t> SetTextByTag(const std::string& text, const std::string& tag);

  const TCaption& operator[](std::size_t i) const { return captions_[i]; }
  std::size_t size() const { return captions_.size(); }

 private:
  std::vector<TCaption> captions_;
};

}  // namespace discmenu
