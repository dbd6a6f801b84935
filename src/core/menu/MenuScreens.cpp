/*
 * Keeps the per-screen element arrays taken over from the element pass and gives checked access to
 * them by screen, kind and index, so a screen out of range reads as empty and a missing element
 * reads as null with an empty rectangle. The three kinds are reached through their common
 * RClickable record, from which rectangles are built. Switches marked store read their state from
 * the settings at start-up and write it back at shut-down, each under a name built from its
 * prefix, screen and index.
 */
#include "core/menu/MenuScreens.h"

#include "core/description/MenuPasses.h"
#include "core/settings/Settings.h"

namespace discmenu {

namespace {

// A screen out of range gets the spare empty array, cleared on each such call so that anything
// written through an earlier returned reference does not show.
template <typename Array>
Array& ScreenArray(std::vector<Array>& byScreen, int screen, Array& none) {
  if (screen < 0 || static_cast<std::size_t>(screen) >= byScreen.size()) {
    none.clear();
    return none;
  }
  return byScreen[static_cast<std::size_t>(screen)];
}

// The const form hands back the spare array as it is, without clearing it.
template <typename Array>
const Array& ScreenArray(const std::vector<Array>& byScreen, int screen, const Array& none) {
  if (screen < 0 || static_cast<std::size_t>(screen) >= byScreen.size()) return none;
  return byScreen[static_cast<std::size_t>(screen)];
}

template <typename Switch>
void Restore(std::vector<std::vector<Switch>>& byScreen, const char* prefix,
             const TStoredValues& stored) {
  for (std::size_t s = 0; s < byScreen.size(); ++s) {
    for (std::size_t i = 0; i < byScreen[s].size(); ++i) {
      Switch& w = byScreen[s][i];
      // Switches without store keep the description's state and are never looked up.
      if (!w.store) continue;
      // A stored state that is missing or unreadable leaves the description's.
      if (auto state = StoredBool(stored, SwitchStateName(prefix, s, i))) w.state = *state;
    }
  }
}

template <typename Switch>
void Save(const std::vector<std::vector<Switch>>& byScreen, const char* prefix,
          TStoredValues& stored, SettingsStore& store, const std::string& title) {
  for (std::size_t s = 0; s < byScreen.size(); ++s) {
    for (std::size_t i = 0; i < byScreen[s].size(); ++i) {
      if (!byScreen[s][i].store) continue;
      const std::string name = SwitchStateName(prefix, s, i);
      // A value that holds the state already is left alone: every write is a transaction that
      // waits for the disk, and a menu closed without a change should not pay for one.
      if (StoredBool(stored, name) == std::optional<bool>(byScreen[s][i].state)) continue;
      WriteStoredBool(store, title, stored, name, byScreen[s][i].state);
    }
  }
}

}  // namespace

// The caller's four vectors are moved from; their contents must not be relied on afterwards.
TMenuScreens::TMenuScreens(TMenuElements& elements)
    : ButtonsByScreen(std::move(elements.ButtonsByScreen)),
      SingleSwitchesByScreen(std::move(elements.SingleSwitchesByScreen)),
      GroupSwitchesByScreen(std::move(elements.GroupSwitchesByScreen)),
      BackgroundByScreen(std::move(elements.BackgroundByScreen)) {}

// A screen exists when it has a background entry; the element accessors check their own arrays'
// sizes separately.
bool TMenuScreens::HasScreen(int screen) const {
  return screen >= 0 && static_cast<std::size_t>(screen) < ScreenCount();
}

TDynamicBtnArray& TMenuScreens::Buttons(int screen) {
  return ScreenArray(ButtonsByScreen, screen, noButtons_);
}
TDynamicSwthOneArray& TMenuScreens::SingleSwitches(int screen) {
  return ScreenArray(SingleSwitchesByScreen, screen, noSingles_);
}
TDynamicSwthGrpArray& TMenuScreens::GroupSwitches(int screen) {
  return ScreenArray(GroupSwitchesByScreen, screen, noGroups_);
}
const TDynamicBtnArray& TMenuScreens::Buttons(int screen) const {
  return ScreenArray(ButtonsByScreen, screen, noButtons_);
}
const TDynamicSwthOneArray& TMenuScreens::SingleSwitches(int screen) const {
  return ScreenArray(SingleSwitchesByScreen, screen, noSingles_);
}
const TDynamicSwthGrpArray& TMenuScreens::GroupSwitches(int screen) const {
  return ScreenArray(GroupSwitchesByScreen, screen, noGroups_);
}

// Going through the accessors makes a screen out of range count 0; the last return covers values
// outside the enum.
std::size_t TMenuScreens::Count(ElementKind kind, int screen) const {
  switch (kind) {
    case ElementKind::Button:
      return Buttons(screen).size();
    case ElementKind::SingleSwitch:
      return SingleSwitches(screen).size();
    case ElementKind::GroupSwitch:
      return GroupSwitches(screen).size();
  }
  return 0;
}

RClickable* TMenuScreens::Element(ElementKind kind, int screen, std::size_t index) {
  // The const overload does the lookup; the cast only restores the constness this non-const object
  // already had.
  return const_cast<RClickable*>(std::as_const(*this).Element(kind, screen, index));
}

const RClickable* TMenuScreens::Element(ElementKind kind, int screen, std::size_t index) const {
  // Checking the index against Count first keeps the subscripts below in range: on a screen out of
  // range the count is 0, so every index gives null.
  if (index >= Count(kind, screen)) return nullptr;
  switch (kind) {
    case ElementKind::Button:
      return &Buttons(screen)[index];
    case ElementKind::SingleSwitch:
      return &SingleSwitches(screen)[index];
    case ElementKind::GroupSwitch:
      return &GroupSwitches(screen)[index];
  }
  return nullptr;
}

TElementRect TMenuScreens::Rect(ElementKind kind, int screen, std::size_t index) const {
  const RClickable* element = Element(kind, screen, index);
  // No element gives {0,0,0,0}, which Empty() reports as empty.
  if (!element) return {};
  return {element->vx, element->vy, element->right, element->bottom};
}

void TMenuScreens::RestoreSwitchStates(SettingsStore& store, const std::string& menuTitle) {
  // One read of the stored values serves both kinds.
  const TStoredValues stored = ReadStoredValues(store, menuTitle);
  Restore(SingleSwitchesByScreen, "SwOne", stored);
  Restore(GroupSwitchesByScreen, "SwGrp", stored);
}

void TMenuScreens::SaveSwitchStates(SettingsStore& store, const std::string& menuTitle) const {
  // Later screens overwrite earlier ones where their names coincide: what they wrote must be
  // compared with, not what was stored before.
  TStoredValues stored = ReadStoredValues(store, menuTitle);
  Save(SingleSwitchesByScreen, "SwOne", stored, store, menuTitle);
  Save(GroupSwitchesByScreen, "SwGrp", stored, store, menuTitle);
}

}  // namespace discmenu
