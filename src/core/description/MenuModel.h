// The menu as Struct.cfs describes it: the window settings and the elements of every screen.
// Plain data, filled by the two passes of MenuPasses.h; the main window turns it into pictures
// and components.
#pragma once

#include "core/description/ValueParsers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace discmenu {

// A picture button. Images, the hint area and the run-time marks belong to the window; the
// record holds what the description says plus the rectangle computed from fn1.
struct RBtn {
  int32_t vx = 0;
  int32_t vy = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  std::string align;  // message dialog buttons only
  std::string fn1, fn2, fn3;
  std::string go;
  bool link = false;  // about box link entries only
  std::string hint;
  std::string wav;
  bool hovered = false;
  bool highlighted = false;
  bool pressed = false;
};

struct RSwthOne {
  int32_t vx = 0;
  int32_t vy = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  std::string fn1, fn2, fn3, fn4;
  bool store = false;
  std::string goup;
  std::string godown;
  std::string hint;
  std::string wav;
  bool hovered = false;
  bool highlighted = false;
  bool state = false;
};

struct RSwthGrp {
  int32_t vx = 0;
  int32_t vy = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  std::string fn1, fn2, fn3, fn4;
  bool store = false;
  int32_t group = 0;
  std::string go;
  std::string hint;
  std::string wav;
  bool hovered = false;
  bool highlighted = false;
  bool state = false;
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
  std::string Icon;  // the value as written; the icon is loaded from ProgramDir + Icon
  bool IconGiven = false;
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
