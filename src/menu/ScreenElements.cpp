/*
 * Keeps the run-time pictures of every screen's buttons and switches. It sizes elements from their
 * first picture, restores and saves switch states through a settings store, composes a screen's
 * picture and answers hint lookups. Assign takes the per-screen arrays first. Prepare must run
 * before BuildScreenImage, Visual or HintAt can find anything, because it fills three visual
 * tables in step with the element arrays: one TElementVisual at the same screen and index as each
 * element. Out-of-range accessors return empty values or null instead of failing.
 */
#include "menu/ScreenElements.h"

#include "core/description/MenuPasses.h"
#include "core/settings/Settings.h"
#include "core/platform/Paths.h"
#include "core/platform/SettingsStore.h"
#include "core/platform/TextCodec.h"

#include <QPainter>

#include <algorithm>

namespace discmenu {

QPixmap LoadDescriptionPicture(const std::string& name) {
  QPixmap picture;
  // An empty name returns a null picture without touching the file system.
  if (!name.empty()) picture.load(NativePath(name));
  return picture;
}

namespace {

// An element whose first picture did not load keeps right and bottom at 0: its area is empty (a
// negative size would make a rectangle reaching back to the window's corner).
TMyControl MakeControl(int vx, int vy, int right, int bottom, const std::string& hint) {
  // For example, vx 10 with right left at 0 gives width max(0, -10) = 0 instead of a negative
  // width.
  return TMyControl{QRect(vx, vy, std::max(0, right - vx), std::max(0, bottom - vy)),
                    QStringFromCp1251(hint)};
}

}  // namespace

void TScreenElements::Assign(TMenuElements& elements) {
  // The caller's arrays are moved from and should not be used for their contents afterwards.
  ButtonsByScreen = std::move(elements.ButtonsByScreen);
  SingleSwitchesByScreen = std::move(elements.SingleSwitchesByScreen);
  GroupSwitchesByScreen = std::move(elements.GroupSwitchesByScreen);
  BackgroundByScreen = std::move(elements.BackgroundByScreen);
}

bool TScreenElements::HasScreen(int screen) const {
  // Screens are counted by background entries, so a screen exists only if it has one, whatever the
  // element arrays hold.
  return screen >= 0 && static_cast<std::size_t>(screen) < ScreenCount();
}

void TScreenElements::Prepare(SettingsStore* store, const std::string& menuTitle) {
  // Resetting to one empty list per screen makes a second Prepare rebuild the visuals instead of
  // appending to them.
  buttonVisuals_.assign(ButtonsByScreen.size(), {});
  for (std::size_t s = 0; s < ButtonsByScreen.size(); ++s) {
    for (RBtn& b : ButtonsByScreen[s]) {
      TElementVisual& v = buttonVisuals_[s].emplace_back();
      v.images[0] = LoadDescriptionPicture(b.fn1);
      v.images[1] = LoadDescriptionPicture(b.fn2);
      v.images[2] = LoadDescriptionPicture(b.fn3);
      // A button whose first picture fails keeps the description's right and bottom. A switch in
      // the same case is shrunk to no size.
      if (!v.images[0].isNull()) {
        b.right = b.vx + v.images[0].width();
        b.bottom = b.vy + v.images[0].height();
      }
      v.control = MakeControl(b.vx, b.vy, b.right, b.bottom, b.hint);
      // Marks are cleared so no button starts hovered, highlighted or pressed.
      b.hovered = b.highlighted = b.pressed = false;
    }
  }

  // The prefix keeps single and grouped switches in separate value names in the store.
  PrepareSwitches(SingleSwitchesByScreen, singleVisuals_, "SwOne", store, menuTitle);
  PrepareSwitches(GroupSwitchesByScreen, groupVisuals_, "SwGrp", store, menuTitle);
}

template <typename Switch>
void TScreenElements::PrepareSwitches(std::vector<std::vector<Switch>>& byScreen,
                                      std::vector<std::vector<TElementVisual>>& visuals,
                                      const char* statePrefix, SettingsStore* store,
                                      const std::string& menuTitle) {
  visuals.assign(byScreen.size(), {});
  for (std::size_t s = 0; s < byScreen.size(); ++s) {
    for (std::size_t i = 0; i < byScreen[s].size(); ++i) {
      Switch& w = byScreen[s][i];
      TElementVisual& v = visuals[s].emplace_back();
      v.images[0] = LoadDescriptionPicture(w.fn1);
      v.images[1] = LoadDescriptionPicture(w.fn2);
      v.images[2] = LoadDescriptionPicture(w.fn3);
      v.images[3] = LoadDescriptionPicture(w.fn4);
      // An empty first picture gives the switch no size.
      w.right = w.vx + v.images[0].width();
      w.bottom = w.vy + v.images[0].height();
      w.hovered = w.highlighted = false;
      // A stored state that is missing or unreadable leaves the description's.
      if (w.store && store) {
        // The value name is built from the prefix, screen and index, so a state belongs to one
        // position in the description.
        if (auto stored = ReadStoredBool(*store, menuTitle, SwitchStateName(statePrefix, s, i)))
          w.state = *stored;
      }
      v.control = MakeControl(w.vx, w.vy, w.right, w.bottom, w.hint);
    }
  }
}

void TScreenElements::SaveSwitchStates(SettingsStore* store, const std::string& menuTitle) const {
  // With no store nothing is written; singles are written before groups.
  if (!store) return;
  for (std::size_t s = 0; s < SingleSwitchesByScreen.size(); ++s)
    for (std::size_t i = 0; i < SingleSwitchesByScreen[s].size(); ++i)
      if (SingleSwitchesByScreen[s][i].store)
        WriteStoredBool(*store, menuTitle, SwitchStateName("SwOne", s, i), SingleSwitchesByScreen[s][i].state);
  for (std::size_t s = 0; s < GroupSwitchesByScreen.size(); ++s)
    for (std::size_t i = 0; i < GroupSwitchesByScreen[s].size(); ++i)
      if (GroupSwitchesByScreen[s][i].store)
        WriteStoredBool(*store, menuTitle, SwitchStateName("SwGrp", s, i), GroupSwitchesByScreen[s][i].state);
}

void TScreenElements::BuildScreenImage(int screen, QPixmap& bitmap) const {
  if (!HasScreen(screen)) return;
  // The background is read from disk on every call rather than kept.
  QPixmap background = LoadDescriptionPicture(BackgroundByScreen[screen]);
  if (!background.isNull()) bitmap = background;
  // When both the background and the passed bitmap are null, there is nothing to paint on.
  if (bitmap.isNull()) return;
  QPainter painter(&bitmap);
  // Only the part of fn1 that fits the rectangle is copied. For example, a 40x20 picture in a
  // 30x20 rectangle draws its left 30 columns.
  auto copyFirst = [&](const std::vector<std::vector<TElementVisual>>& visuals, std::size_t s, QRect rect, std::size_t i) {
    if (s >= visuals.size() || i >= visuals[s].size()) return;
    const QPixmap& image = visuals[s][i].images[0];
    // An element with no size (right equal to vx) gives an invalid rectangle and is skipped.
    if (!image.isNull() && rect.isValid()) painter.drawPixmap(rect.topLeft(), image, QRect(QPoint(0, 0), rect.size()));
  };
  const auto s = static_cast<std::size_t>(screen);
  if (s < ButtonsByScreen.size())
    for (std::size_t i = 0; i < ButtonsByScreen[s].size(); ++i)
      copyFirst(buttonVisuals_, s, ElementRect(ElementKind::Button, screen, i), i);
  if (s < SingleSwitchesByScreen.size())
    for (std::size_t i = 0; i < SingleSwitchesByScreen[s].size(); ++i)
      copyFirst(singleVisuals_, s, ElementRect(ElementKind::SingleSwitch, screen, i), i);
  if (s < GroupSwitchesByScreen.size())
    for (std::size_t i = 0; i < GroupSwitchesByScreen[s].size(); ++i)
      copyFirst(groupVisuals_, s, ElementRect(ElementKind::GroupSwitch, screen, i), i);
}

TDynamicBtnArray& TScreenElements::Buttons(int screen) {
  // Out of range returns a member that is emptied on every such call. Anything written into it is
  // lost at the next out-of-range call.
  if (screen < 0 || static_cast<std::size_t>(screen) >= ButtonsByScreen.size()) return noButtons_ = {};
  return ButtonsByScreen[screen];
}

TDynamicSwthOneArray& TScreenElements::SingleSwitches(int screen) {
  if (screen < 0 || static_cast<std::size_t>(screen) >= SingleSwitchesByScreen.size()) return noSingles_ = {};
  return SingleSwitchesByScreen[screen];
}

TDynamicSwthGrpArray& TScreenElements::GroupSwitches(int screen) {
  if (screen < 0 || static_cast<std::size_t>(screen) >= GroupSwitchesByScreen.size()) return noGroups_ = {};
  return GroupSwitchesByScreen[screen];
}

const TElementVisual* TScreenElements::Visual(ElementKind kind, int screen, std::size_t index) const {
  // Any kind other than Button or SingleSwitch selects the grouped-switch table.
  const auto& visuals = kind == ElementKind::Button         ? buttonVisuals_
                        : kind == ElementKind::SingleSwitch ? singleVisuals_
                                                            : groupVisuals_;
  if (screen < 0 || static_cast<std::size_t>(screen) >= visuals.size()) return nullptr;
  if (index >= visuals[screen].size()) return nullptr;
  return &visuals[screen][index];
}

QRect TScreenElements::ElementRect(ElementKind kind, int screen, std::size_t index) const {
  if (screen < 0) return {};
  const auto s = static_cast<std::size_t>(screen);
  switch (kind) {
    case ElementKind::Button:
      if (s < ButtonsByScreen.size() && index < ButtonsByScreen[s].size()) {
        const RBtn& b = ButtonsByScreen[s][index];
        // Rect turns the exclusive far edges into a QRect. For example, vx 10 and right 50 give
        // width 40.
        return Rect(b.vx, b.vy, b.right, b.bottom);
      }
      break;
    case ElementKind::SingleSwitch:
      if (s < SingleSwitchesByScreen.size() && index < SingleSwitchesByScreen[s].size()) {
        const RSwthOne& w = SingleSwitchesByScreen[s][index];
        return Rect(w.vx, w.vy, w.right, w.bottom);
      }
      break;
    case ElementKind::GroupSwitch:
      if (s < GroupSwitchesByScreen.size() && index < GroupSwitchesByScreen[s].size()) {
        const RSwthGrp& w = GroupSwitchesByScreen[s][index];
        return Rect(w.vx, w.vy, w.right, w.bottom);
      }
      break;
  }
  // A negative screen or an index past the arrays gives an empty rectangle.
  return {};
}

QString TScreenElements::HintAt(int screen, QPoint point, QRect* area) const {
  // The control created last lies on top, as windowless controls stack in creation order:
  // grouped switches over single switches over buttons.
  for (const auto* visuals : {&groupVisuals_, &singleVisuals_, &buttonVisuals_}) {
    // Each table is bounds-checked on its own, since a screen may have visuals of one kind only.
    if (screen < 0 || static_cast<std::size_t>(screen) >= visuals->size()) continue;
    const auto& list = (*visuals)[screen];
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      // QRect::contains counts the edge pixels, so this test differs from the strict Hit.
      if (it->control.bounds.contains(point)) {
        // area is optional; when given, it receives the matched control's bounds.
        if (area) *area = it->control.bounds;
        return it->control.hint;
      }
    }
  }
  return {};
}

}  // namespace discmenu
