// The menu as Struct.cfs describes it: the window settings and the elements of every screen.
// Plain data, filled by the two passes of MenuPasses.h; the main window turns it into pictures
// and components.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/description/ValueParsers.h"

namespace discmenu {

// What buttons and both kinds of switch have in common: a place, pictures (fn1..fn4; buttons use
// the first three), a hint and a click sound. `right` and `bottom` are computed from the fn1
// picture when the pictures are prepared; until then (and when fn1 does not load) they stay 0.
// Run-time marks (under the pointer, held down) are not part of the description: the element
// states keep them.
struct RClickable {
  int32_t vx = 0;
  int32_t vy = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  std::array<std::string, 4> fn;  // ProgramDir + value: normal, under the pointer, pressed / on
  std::string hint;
  std::string wav;  // a file name relative to ProgramDir; "no" or empty for none
};

// A picture button.
struct RBtn : RClickable {
  std::string align;  // message dialog buttons only
  std::string go;     // as written
  bool link = false;  // about box link entries only
};

// What both kinds of switch share besides the looks: whether they are on and whether that is
// kept between runs.
struct RSwitch : RClickable {
  bool store = false;
  bool state = false;
};

struct RSwthOne : RSwitch {
  std::string goup;    // drive-expanded; run when the switch goes off
  std::string godown;  // drive-expanded; run when it goes on
};

struct RSwthGrp : RSwitch {
  int32_t group = 0;
  std::string go;  // drive-expanded; run when the switch is turned on
};

struct RHTML {
  int32_t vx = 0, vy = 0, vw = 0, vh = 0;
  std::string fn;
  int32_t number = 0;
  int32_t screen = 0;
};

struct RFindTxt {
  int32_t vx = 0, vy = 0, vw = 0, vh = 0;
  std::string frame;
  std::vector<std::string> nofiles;
  int32_t number = 0;
  int32_t screen = 0;
  std::string hint;
};

struct RPathInput {
  int32_t vx = 0, vy = 0, vw = 0, vh = 0;
  std::string pathdef;
  int32_t screen = 0;
  std::string hint;
};

struct RClip {
  int32_t vx = 0, vy = 0, vw = 0, vh = 0;
  uint32_t bgcolor = 0;
  int32_t html = 0;
  int32_t screen = 0;
};

struct RText {
  int32_t vx = 0, vy = 0;
  int32_t vw = 0;  // message dialog texts only
  std::string font;
  int32_t size = 0;
  std::string style;
  uint32_t color = 0;
  std::string value;
  int32_t pic = 0;
  std::string idenf;
  int32_t screen = 0;
};

struct RImage {
  int32_t vx = 0, vy = 0, vw = 0, vh = 0;
  std::string dir;
  int32_t screen = 0;
};

using TDynamicBtnArray = std::vector<RBtn>;
using TDynamicSwthOneArray = std::vector<RSwthOne>;
using TDynamicSwthGrpArray = std::vector<RSwthGrp>;
using TDynamicHtmlArray = std::vector<RHTML>;
using TDynamicFindTxtArray = std::vector<RFindTxt>;
using TDynamicPathInputArray = std::vector<RPathInput>;
using TDynamicClipArray = std::vector<RClip>;
using TDynamicTextArray = std::vector<RText>;
using TDynamicImageArray = std::vector<RImage>;

// What the window settings pass reads.
struct TWindowSettings {
  std::string MenuTitle;
  std::string Codec;
  std::string StartClipFile;
  int32_t HelpWidth = 0;
  int32_t HelpHeight = 0;
  std::string HelpFile;
  std::string StartClipBackdrop;
  // Every value of an "icon" key in the order met (a file name relative to ProgramDir). Each is
  // loaded in turn; one that does not load leaves the icon the earlier ones gave.
  std::vector<std::string> Icons;
  std::vector<std::string> BackgroundMusicList;
  TOutline Outline;  // empty: the window stays rectangular
  RBtn MinimizeButton;
  RBtn CloseButton;
};

// What the element pass reads.
struct TMenuElements {
  std::vector<TDynamicBtnArray> ButtonsByScreen;
  std::vector<TDynamicSwthOneArray> SingleSwitchesByScreen;
  std::vector<TDynamicSwthGrpArray> GroupSwitchesByScreen;
  // Grown by screen lines only; a screen below the highest one that has no screen line of its
  // own holds an empty name.
  std::vector<std::string> BackgroundByScreen;
  TDynamicHtmlArray Html;
  TDynamicFindTxtArray FindTxt;
  TDynamicPathInputArray PathInput;
  TDynamicClipArray Clip;
  TDynamicTextArray Text;
  TDynamicImageArray Image;
};

}  // namespace discmenu
