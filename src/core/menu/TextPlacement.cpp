#include "core/menu/TextPlacement.h"

#include <array>

namespace discmenu {

namespace {

bool Holds(const RClickable& element, int x, int y) {
  return element.vx <= x && x <= element.right && element.vy <= y && y <= element.bottom;
}

template <typename Array>
void LastHolding(const Array& elements, PlacementKind kind, int x, int y, TTextPlacement& found) {
  for (std::size_t i = 0; i < elements.size(); ++i)
    if (Holds(elements[i], x, y)) found = {kind, i};
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

std::optional<ElementKind> TTextPlacement::Element() const {
  switch (kind) {
    case PlacementKind::Button:
      return ElementKind::Button;
    case PlacementKind::SingleSwitch:
      return ElementKind::SingleSwitch;
    case PlacementKind::GroupSwitch:
      return ElementKind::GroupSwitch;
    case PlacementKind::None:
      break;
  }
  return std::nullopt;
}

TTextPlacement PlaceText(const TMenuScreens& screens, int screen, int x, int y) {
  TTextPlacement found;
  LastHolding(screens.Buttons(screen), PlacementKind::Button, x, y, found);
  LastHolding(screens.SingleSwitches(screen), PlacementKind::SingleSwitch, x, y, found);
  LastHolding(screens.GroupSwitches(screen), PlacementKind::GroupSwitch, x, y, found);
  return found;
}

std::optional<int> CaptionPicture(int pic, ElementKind kind) {
  // Indexed by pic - 1.
  constexpr std::array<int, 4> kButton = {0, 1, 1, 2};
  constexpr std::array<int, 4> kSwitch = {0, 1, 2, 3};
  if (pic < 1 || pic > 4) return std::nullopt;
  const auto row = static_cast<std::size_t>(pic - 1);
  return kind == ElementKind::Button ? kButton[row] : kSwitch[row];
}

TCaptionStyle CaptionStyle(std::string_view style) {
  return {Contains(style, "italic"), Contains(style, "bold"), Contains(style, "underline"),
          Contains(style, "strikeout")};
}

std::string CaptionValue(const RText& text, const TSettings& settings) {
  if (text.idenf == "playlist1") return settings.NamePlayList1;
  if (text.idenf == "playlist2") return settings.NamePlayList2;
  if (text.idenf == "playlist3") return settings.NamePlayList3;
  return text.value;
}

TCaptionList::TCaptionList(const TDynamicTextArray& texts, const TSettings& settings) {
  captions_.reserve(texts.size());
  for (const RText& text : texts) captions_.push_back({text, CaptionValue(text, settings), {}});
}

void TCaptionList::PlaceScreen(const TMenuScreens& screens, int screen) {
  for (TCaption& caption : captions_)
    if (caption.element.screen == screen && !caption.placement)
      caption.placement = PlaceText(screens, screen, caption.element.vx, caption.element.vy);
}

std::vector<std::size_t> TCaptionList::Drawn(int screen) const {
  std::vector<std::size_t> drawn;
  for (std::size_t i = 0; i < captions_.size(); ++i) {
    const TCaption& caption = captions_[i];
    if (caption.element.screen == screen && caption.placement &&
        caption.placement->kind != PlacementKind::None)
      drawn.push_back(i);
  }
  return drawn;
}

std::optional<std::size_t> TCaptionList::SetTextByTag(const std::string& text,
                                                      const std::string& tag) {
  std::optional<std::size_t> first;
  for (std::size_t i = 0; i < captions_.size(); ++i) {
    if (!Contains(captions_[i].element.idenf, tag)) continue;
    captions_[i].value = text;
    if (!first) first = i;
  }
  return first;
}

}  // namespace discmenu
