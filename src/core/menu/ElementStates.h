// How buttons and switches answer the pointer, without a window: pointer events come in, the
// pictures to draw (with their rectangles) and the commands to run go out through a sink, in the
// order the rules produce them (a command may change the screen before the next picture is
// drawn, so the order matters).
//
// Buttons light up under the pointer, show their pressed picture while held and run their command
// when released over them; leaving a held button cancels the press. Single switches flip on every
// press. Grouped switches act as radio buttons within their group on one screen. Pictures are
// numbered 0..3 for fn1..fn4.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/menu/MenuScreens.h"

namespace discmenu {

// The pictures of an element by the look they give.
enum class ElementPicture {
  Normal = 0,            // fn1: button or switch off
  Highlighted = 1,       // fn2: button under the pointer, switch off under the pointer
  Pressed = 2,           // fn3: button held down, switch on under the pointer
  OnNotHighlighted = 3,  // fn4: switch on
};

class TElementSink {
 public:
  virtual ~TElementSink() = default;
  // Copy a picture of an element of the current screen into its rectangle on the window.
  virtual void DrawElement(ElementKind kind, std::size_t index, ElementPicture picture,
                           const TElementRect& rect) = 0;
  // Run an element's command with its click sound (never silent: the user acted).
  virtual void RunElementCommand(const std::string& command, const std::string& sound,
                                 ElementKind kind, std::size_t index) = 0;
};

// A press or release with Shift held changes a switch without running its command.
enum class ShiftState { Up, Down };

// A picture the paint handler draws over the screen picture.
struct TElementLook {
  ElementKind kind;
  std::size_t index;
  ElementPicture picture;
  bool operator==(const TElementLook&) const = default;
};

class TElementStates {
 public:
  // The screens' arrays must be complete (they never change afterwards); every mark starts
  // cleared.
  TElementStates(TMenuScreens& screens, TElementSink& sink) : screens_(screens), sink_(sink) {
    Reset();
  }

  // Clears every mark. Marks are kept for every element of every screen: they survive screen
  // changes.
  void Reset();

  // How buttons answer: a menu's run their command when released over them; a message box's or
  // an about box's act at once on the press (pointer or key), without a pressed look, and a
  // release over them does nothing.
  enum class ButtonAction { AtRelease, AtPress };
  void SetButtonAction(ButtonAction action) { buttonAction_ = action; }

  // Pointer input on the current screen, in window coordinates. Child windows report their
  // pointer moves as a move to (-1, -1), which lies outside every element.
  void MouseMove(int x, int y);
  // True when an element took the press; false when the press fell on the bare background.
  bool MouseDown(ShiftState shift, int x, int y);
  void MouseUp(int x, int y);
  // Whether the point is on any button or switch of the current screen.
  bool OnAnyElement(int x, int y) const;

  // The keyboard's click on one element of the current screen (Enter or Space on the focused
  // one), without a pointer position. A switch acts at the key's press as at the pointer's, and
  // keeps the highlight the pointer gave it; a button is marked pressed and shows fn3 until
  // KeyUp, which runs its command unless the pointer cancelled the press meanwhile (it left the
  // button). KeyDown is true when it left a button held (never for buttons that act at the
  // press: theirs runs at once).
  bool KeyDown(ShiftState shift, ElementKind kind, std::size_t index);
  void KeyUp(std::size_t button);
  // A held button goes back to its look without running anything (the focus moved on, the window
  // lost the keyboard). `screen` is the screen of the press.
  void CancelKeyPress(int screen, std::size_t button);

  // The sender of a command loses its marks: a button its highlight and press, a switch its
  // highlight (a change of screen, a minimise).
  void ClearSenderMarks(ElementKind kind, std::size_t index);

  bool Highlighted(ElementKind kind, int screen, std::size_t index) const;
  bool Pressed(int screen, std::size_t index) const;

  // What the paint handler draws over the screen picture of a screen, in order: every
  // highlighted button's fn2, then every switch whose look is not fn1 (single switches, then
  // grouped switches). A held button is painted highlighted: its pressed look lasts only until
  // the next repaint.
  std::vector<TElementLook> RepaintLooks(int screen) const;

 private:
  struct Marks {
    bool highlighted = false;
    bool pressed = false;
  };
  std::vector<Marks>& MarksOf(ElementKind kind, int screen);
  const Marks* MarksOf(ElementKind kind, int screen, std::size_t index) const;
  void Draw(ElementKind kind, std::size_t index, ElementPicture picture);
  // Runs a button of the current screen that acts at the press.
  void RunButton(std::size_t index);
  // A press on a switch of the current screen; `highlighted` is whether it is drawn under the
  // pointer.
  void PressSingle(std::size_t index, bool silent, bool highlighted);
  void PressGroup(std::size_t index, bool silent, bool highlighted);
  static ElementPicture SwitchLook(bool highlighted, bool on);

  TMenuScreens& screens_;
  TElementSink& sink_;
  ButtonAction buttonAction_ = ButtonAction::AtRelease;
  // [kind][screen][index]
  std::vector<std::vector<Marks>> marks_[3];
  std::vector<Marks> none_;
};

}  // namespace discmenu
