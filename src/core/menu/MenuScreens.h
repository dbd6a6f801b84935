// The screens of a running menu: the buttons and switches of every screen (the description's
// records, with their rectangles once the pictures are prepared), every screen's background, and
// which screen is shown. Screens are zero-based indices.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/description/MenuModel.h"

namespace discmenu {

class SettingsStore;

enum class ElementKind { Button = 0, SingleSwitch = 1, GroupSwitch = 2 };

// An element's rectangle, from (left, top) to (right, bottom), right and bottom exclusive.
struct TElementRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  bool operator==(const TElementRect&) const = default;
};

class TMenuScreens {
 public:
  TMenuScreens() = default;
  // Takes the element pass's per-screen arrays; the other element lists stay with the caller.
  explicit TMenuScreens(TMenuElements& elements);

  std::size_t ScreenCount() const { return BackgroundByScreen.size(); }
  bool HasScreen(int screen) const;

  // Elements of one screen (empty when the screen has none of that kind).
  TDynamicBtnArray& Buttons(int screen);
  TDynamicSwthOneArray& SingleSwitches(int screen);
  TDynamicSwthGrpArray& GroupSwitches(int screen);
  const TDynamicBtnArray& Buttons(int screen) const;
  const TDynamicSwthOneArray& SingleSwitches(int screen) const;
  const TDynamicSwthGrpArray& GroupSwitches(int screen) const;
  std::size_t Count(ElementKind kind, int screen) const;
  // What every kind shares; null when there is no such element.
  RClickable* Element(ElementKind kind, int screen, std::size_t index);
  const RClickable* Element(ElementKind kind, int screen, std::size_t index) const;
  TElementRect Rect(ElementKind kind, int screen, std::size_t index) const;

  // The strict hit test: left < x < right and top < y < bottom.
  static bool Hit(const RClickable& element, int x, int y) {
    return element.vx < x && x < element.right && element.vy < y && y < element.bottom;
  }

  // Stored switch states: a switch marked store takes the value stored under its name, when
  // there is one; at shut-down every such switch writes its state back (later screens overwrite
  // earlier ones where their names coincide, as the stored format has it).
  void RestoreSwitchStates(SettingsStore& store, const std::string& menuTitle);
  void SaveSwitchStates(SettingsStore& store, const std::string& menuTitle) const;

  std::vector<TDynamicBtnArray> ButtonsByScreen;
  std::vector<TDynamicSwthOneArray> SingleSwitchesByScreen;
  std::vector<TDynamicSwthGrpArray> GroupSwitchesByScreen;
  std::vector<std::string> BackgroundByScreen;
  int CurrentScreen = 0;

 private:
  // Returned for screens without elements of a kind; never filled.
  TDynamicBtnArray noButtons_;
  TDynamicSwthOneArray noSingles_;
  TDynamicSwthGrpArray noGroups_;
};

}  // namespace discmenu
