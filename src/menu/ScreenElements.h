// The buttons and switches of every screen at run time: the description's records with their
// pictures and hint areas, prepared once at start-up. Screens are zero-based indices.
#pragma once

#include "core/description/MenuModel.h"

#include <QPixmap>
#include <QRect>
#include <QString>

#include <array>
#include <vector>

namespace discmenu {

class SettingsStore;

enum class ElementKind { Button = 0, SingleSwitch = 1, GroupSwitch = 2 };

// The windowless area over an element that carries its hint and receives the pointer over it.
struct TMyControl {
  QRect bounds;
  QString hint;
};

// A button's or switch's pictures (fn1..fn4; buttons use three) and its control.
struct TElementVisual {
  std::array<QPixmap, 4> images;
  TMyControl control;
};

class TScreenElements {
 public:
  // Takes the element pass's per-screen arrays (the other element lists stay with the caller).
  void Assign(TMenuElements& elements);

  // Start-up preparation: pictures of every button and switch, rectangles from fn1, controls,
  // the marks cleared, and the stored states of switches marked store read from the store.
  void Prepare(SettingsStore* store, const std::string& menuTitle);
  // Writes the states of the switches marked store (shut-down). Later screens overwrite earlier
  // ones where their value names coincide, as the stored format has it.
  void SaveSwitchStates(SettingsStore* store, const std::string& menuTitle) const;

  std::size_t ScreenCount() const { return BackgroundByScreen.size(); }
  bool HasScreen(int screen) const;

  // The screen's picture: its background (a failure keeps `bitmap` as it was), then the fn1
  // picture of every button, single switch and grouped switch in that order.
  void BuildScreenImage(int screen, QPixmap& bitmap) const;

  // Elements of one screen (empty when the screen has none of that kind).
  TDynamicBtnArray& Buttons(int screen);
  TDynamicSwthOneArray& SingleSwitches(int screen);
  TDynamicSwthGrpArray& GroupSwitches(int screen);
  const TElementVisual* Visual(ElementKind kind, int screen, std::size_t index) const;

  // An element's rectangle: (vx, vy) to (right, bottom).
  static QRect Rect(int vx, int vy, int right, int bottom) { return QRect(QPoint(vx, vy), QPoint(right - 1, bottom - 1)); }
  QRect ElementRect(ElementKind kind, int screen, std::size_t index) const;
  // The strict hit test: left < x < right and top < y < bottom.
  static bool Hit(int vx, int vy, int right, int bottom, int x, int y) {
    return vx < x && x < right && vy < y && y < bottom;
  }
  // The hint of the control under a point of the screen, empty when none.
  QString HintAt(int screen, QPoint point, QRect* area) const;

  std::vector<TDynamicBtnArray> ButtonsByScreen;
  std::vector<TDynamicSwthOneArray> SingleSwitchesByScreen;
  std::vector<TDynamicSwthGrpArray> GroupSwitchesByScreen;
  std::vector<std::string> BackgroundByScreen;

 private:
  template <typename Switch>
  void PrepareSwitches(std::vector<std::vector<Switch>>& byScreen,
                       std::vector<std::vector<TElementVisual>>& visuals, const char* statePrefix,
                       SettingsStore* store, const std::string& menuTitle);

  std::vector<std::vector<TElementVisual>> buttonVisuals_;
  std::vector<std::vector<TElementVisual>> singleVisuals_;
  std::vector<std::vector<TElementVisual>> groupVisuals_;
  TDynamicBtnArray noButtons_;
  TDynamicSwthOneArray noSingles_;
  TDynamicSwthGrpArray noGroups_;
};

// Loads a picture named in the description (a Windows-style name); a null picture on failure.
QPixmap LoadDescriptionPicture(const std::string& name);

}  // namespace discmenu
