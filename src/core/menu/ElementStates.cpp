#include "core/menu/ElementStates.h"

namespace discmenu {

void TElementStates::Reset() {
  // Every element of every screen gets its marks now: the arrays never change afterwards, so
  // references into them stay valid while commands run.
  for (ElementKind kind :
       {ElementKind::Button, ElementKind::SingleSwitch, ElementKind::GroupSwitch}) {
    auto& byScreen = marks_[static_cast<int>(kind)];
    byScreen.assign(screens_.ScreenCount(), {});
    const std::size_t arrays = kind == ElementKind::Button ? screens_.ButtonsByScreen.size()
                               : kind == ElementKind::SingleSwitch
                                   ? screens_.SingleSwitchesByScreen.size()
                                   : screens_.GroupSwitchesByScreen.size();
    if (byScreen.size() < arrays) byScreen.resize(arrays);
    for (std::size_t s = 0; s < byScreen.size(); ++s)
      byScreen[s].assign(screens_.Count(kind, static_cast<int>(s)), {});
  }
}

std::vector<TElementStates::Marks>& TElementStates::MarksOf(ElementKind kind, int screen) {
  auto& byScreen = marks_[static_cast<int>(kind)];
  if (screen < 0 || static_cast<std::size_t>(screen) >= byScreen.size()) {
    none_.clear();
    return none_;
  }
  return byScreen[static_cast<std::size_t>(screen)];
}

const TElementStates::Marks* TElementStates::MarksOf(ElementKind kind, int screen,
                                                     std::size_t index) const {
  const auto& byScreen = marks_[static_cast<int>(kind)];
  if (screen < 0 || static_cast<std::size_t>(screen) >= byScreen.size()) return nullptr;
  const auto& marks = byScreen[static_cast<std::size_t>(screen)];
  return index < marks.size() ? &marks[index] : nullptr;
}

bool TElementStates::Highlighted(ElementKind kind, int screen, std::size_t index) const {
  const Marks* marks = MarksOf(kind, screen, index);
  return marks && marks->highlighted;
}

bool TElementStates::Pressed(int screen, std::size_t index) const {
  const Marks* marks = MarksOf(ElementKind::Button, screen, index);
  return marks && marks->pressed;
}

ElementPicture TElementStates::SwitchLook(bool highlighted, bool on) {
  if (highlighted) return on ? ElementPicture::Pressed : ElementPicture::Highlighted;
  return on ? ElementPicture::OnNotHighlighted : ElementPicture::Normal;
}

void TElementStates::Draw(ElementKind kind, std::size_t index, ElementPicture picture) {
  const int screen = screens_.CurrentScreen;
  sink_.DrawElement(kind, index, picture, screens_.Rect(kind, screen, index));
}

void TElementStates::MouseMove(int x, int y) {
  const int screen = screens_.CurrentScreen;
  const auto& buttons = screens_.Buttons(screen);
  auto& buttonMarks = MarksOf(ElementKind::Button, screen);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    Marks& m = buttonMarks[i];
    const bool on = TMenuScreens::Hit(buttons[i], x, y);
    if (on && !m.highlighted) {
      Draw(ElementKind::Button, i, ElementPicture::Highlighted);
      m.highlighted = true;
    } else if (!on && m.highlighted) {
      // Leaving a held button cancels its press.
      Draw(ElementKind::Button, i, ElementPicture::Normal);
      m.highlighted = false;
      m.pressed = false;
    }
  }
  auto track = [&](ElementKind kind, const auto& switches) {
    auto& marks = MarksOf(kind, screen);
    for (std::size_t i = 0; i < switches.size(); ++i) {
      Marks& m = marks[i];
      const bool on = TMenuScreens::Hit(switches[i], x, y);
      if (on && !m.highlighted) {
        Draw(kind, i, SwitchLook(true, switches[i].state));
        m.highlighted = true;
      } else if (!on && m.highlighted) {
        Draw(kind, i, SwitchLook(false, switches[i].state));
        m.highlighted = false;
      }
    }
  };
  track(ElementKind::SingleSwitch, screens_.SingleSwitches(screen));
  track(ElementKind::GroupSwitch, screens_.GroupSwitches(screen));
}

bool TElementStates::MouseDown(ShiftState shift, int x, int y) {
  const int screen = screens_.CurrentScreen;
  const bool silent = shift == ShiftState::Down;

  // Buttons: the first one under the point that is not held already.
  const auto& buttons = screens_.Buttons(screen);
  auto& buttonMarks = MarksOf(ElementKind::Button, screen);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (buttonAction_ == ButtonAction::AtPress && TMenuScreens::Hit(buttons[i], x, y)) {
      RunButton(i);
      return true;
    }
    if (TMenuScreens::Hit(buttons[i], x, y) && !buttonMarks[i].pressed) {
      Draw(ElementKind::Button, i, ElementPicture::Pressed);
      buttonMarks[i].pressed = true;
      return true;
    }
  }

  // Single switches flip on every press.
  const std::size_t singles = screens_.SingleSwitches(screen).size();
  for (std::size_t i = 0; i < singles; ++i) {
    if (!TMenuScreens::Hit(screens_.SingleSwitches(screen)[i], x, y)) continue;
    PressSingle(i, silent, true);
    return true;
  }

  // Grouped switches: turning one on turns the others of its group on this screen off; a switch
  // that is on stays on.
  const std::size_t groups = screens_.GroupSwitches(screen).size();
  for (std::size_t i = 0; i < groups; ++i) {
    if (!TMenuScreens::Hit(screens_.GroupSwitches(screen)[i], x, y)) continue;
    PressGroup(i, silent, true);
    return true;
  }
  return false;
}

void TElementStates::PressSingle(std::size_t index, bool silent, bool highlighted) {
  RSwthOne& w = screens_.SingleSwitches(screens_.CurrentScreen)[index];
  const bool wasOn = w.state;
  Draw(ElementKind::SingleSwitch, index, SwitchLook(highlighted, !wasOn));
  w.state = !wasOn;
  if (!silent) {
    // Copies: the command may change the screen, and the record must not be read afterwards.
    const std::string command = wasOn ? w.goup : w.godown;
    const std::string sound = w.wav;
    sink_.RunElementCommand(command, sound, ElementKind::SingleSwitch, index);
  }
}

void TElementStates::PressGroup(std::size_t index, bool silent, bool highlighted) {
  auto& groups = screens_.GroupSwitches(screens_.CurrentScreen);
  RSwthGrp& w = groups[index];
  if (w.state) return;
  Draw(ElementKind::GroupSwitch, index, SwitchLook(highlighted, true));
  for (std::size_t j = 0; j < groups.size(); ++j) {
    if (groups[j].group == w.group && groups[j].state) {
      Draw(ElementKind::GroupSwitch, j, ElementPicture::Normal);
      groups[j].state = false;
    }
  }
  w.state = true;
  if (!silent) {
    const std::string command = w.go;
    const std::string sound = w.wav;
    sink_.RunElementCommand(command, sound, ElementKind::GroupSwitch, index);
  }
}

bool TElementStates::KeyDown(ShiftState shift, ElementKind kind, std::size_t index) {
  const int screen = screens_.CurrentScreen;
  if (index >= screens_.Count(kind, screen)) return false;
  const bool silent = shift == ShiftState::Down;
  const bool highlighted = Highlighted(kind, screen, index);
  switch (kind) {
    case ElementKind::Button: {
      if (buttonAction_ == ButtonAction::AtPress) {
        RunButton(index);
        return false;
      }
      Marks& m = MarksOf(ElementKind::Button, screen)[index];
      if (m.pressed) return false;
      Draw(ElementKind::Button, index, ElementPicture::Pressed);
      m.pressed = true;
      return true;
    }
    case ElementKind::SingleSwitch:
      PressSingle(index, silent, highlighted);
      return false;
    case ElementKind::GroupSwitch:
      PressGroup(index, silent, highlighted);
      return false;
  }
  return false;
}

void TElementStates::KeyUp(std::size_t button) {
  const int screen = screens_.CurrentScreen;
  if (button >= screens_.Count(ElementKind::Button, screen)) return;
  Marks& m = MarksOf(ElementKind::Button, screen)[button];
  // The pointer left the button while the key was down: that cancelled the press.
  if (!m.pressed) return;
  m.pressed = false;
  // The release picture is the one the pointer gives the button: lit while it is over it.
  Draw(ElementKind::Button, button,
       m.highlighted ? ElementPicture::Highlighted : ElementPicture::Normal);
  const RBtn& b = screens_.Buttons(screen)[button];
  const std::string command = b.go;
  const std::string sound = b.wav;
  sink_.RunElementCommand(command, sound, ElementKind::Button, button);
}

void TElementStates::CancelKeyPress(int screen, std::size_t button) {
  if (button >= screens_.Count(ElementKind::Button, screen)) return;
  Marks& m = MarksOf(ElementKind::Button, screen)[button];
  if (!m.pressed) return;
  m.pressed = false;
  if (screen == screens_.CurrentScreen)
    Draw(ElementKind::Button, button,
         m.highlighted ? ElementPicture::Highlighted : ElementPicture::Normal);
}

void TElementStates::RunButton(std::size_t index) {
  // The marks stay: whoever the command closes clears them, and a link that leaves its box open
  // keeps its highlight while the pointer is over it.
  const RBtn& b = screens_.Buttons(screens_.CurrentScreen)[index];
  const std::string command = b.go;
  const std::string sound = b.wav;
  sink_.RunElementCommand(command, sound, ElementKind::Button, index);
}

void TElementStates::MouseUp(int x, int y) {
  // Buttons of the screen that was current when the release came: the loop goes on with them
  // even when a command changed the screen. Buttons that acted at the press have nothing left.
  const int screen = screens_.CurrentScreen;
  const std::size_t count =
      buttonAction_ == ButtonAction::AtPress ? 0 : screens_.Buttons(screen).size();
  for (std::size_t i = 0; i < count; ++i) {
    const RBtn& b = screens_.Buttons(screen)[i];
    if (!TMenuScreens::Hit(b, x, y)) continue;
    Marks& m = MarksOf(ElementKind::Button, screen)[i];
    if (m.pressed) {
      m.pressed = false;
      m.highlighted = false;
      MouseMove(x, y);
      const std::string command = b.go;
      const std::string sound = b.wav;
      sink_.RunElementCommand(command, sound, ElementKind::Button, i);
    } else if (screen == screens_.CurrentScreen) {
      // The press began elsewhere: the button shows its normal picture and nothing runs. (After
      // a change of screen it is not on the window any more, and nothing is drawn.)
      Draw(ElementKind::Button, i, ElementPicture::Normal);
    }
  }
  // Switches under the point are highlighted again with the picture of their new state.
  auto rehighlight = [&](ElementKind kind) {
    const int current = screens_.CurrentScreen;
    const std::size_t n = screens_.Count(kind, current);
    for (std::size_t i = 0; i < n; ++i) {
      if (!TMenuScreens::Hit(*screens_.Element(kind, current, i), x, y)) continue;
      MarksOf(kind, current)[i].highlighted = false;
      MouseMove(x, y);
    }
  };
  rehighlight(ElementKind::SingleSwitch);
  rehighlight(ElementKind::GroupSwitch);
}

bool TElementStates::OnAnyElement(int x, int y) const {
  const int screen = screens_.CurrentScreen;
  for (ElementKind kind :
       {ElementKind::Button, ElementKind::SingleSwitch, ElementKind::GroupSwitch}) {
    const std::size_t n = screens_.Count(kind, screen);
    for (std::size_t i = 0; i < n; ++i)
      if (TMenuScreens::Hit(*screens_.Element(kind, screen, i), x, y)) return true;
  }
  return false;
}

void TElementStates::ClearSenderMarks(ElementKind kind, std::size_t index) {
  const int screen = screens_.CurrentScreen;
  if (index >= screens_.Count(kind, screen)) return;
  Marks& m = MarksOf(kind, screen)[index];
  m.highlighted = false;
  if (kind == ElementKind::Button) m.pressed = false;
}

std::vector<TElementLook> TElementStates::RepaintLooks(int screen) const {
  std::vector<TElementLook> looks;
  const std::size_t buttons = screens_.Count(ElementKind::Button, screen);
  for (std::size_t i = 0; i < buttons; ++i)
    if (Highlighted(ElementKind::Button, screen, i))
      looks.push_back({ElementKind::Button, i, ElementPicture::Highlighted});
  auto switches = [&](ElementKind kind, const auto& array) {
    for (std::size_t i = 0; i < array.size(); ++i) {
      const ElementPicture look = SwitchLook(Highlighted(kind, screen, i), array[i].state);
      if (look != ElementPicture::Normal) looks.push_back({kind, i, look});
    }
  };
  switches(ElementKind::SingleSwitch, screens_.SingleSwitches(screen));
  switches(ElementKind::GroupSwitch, screens_.GroupSwitches(screen));
  return looks;
}

}  // namespace discmenu
