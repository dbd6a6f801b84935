// The two passes over the decoded, lower-cased lines of Struct.cfs: the window settings pass and
// the element pass. Both read only text: no picture is loaded and no setting is read, so the
// authors' dump tool and the menu see exactly the same model.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "core/description/MenuModel.h"
#include "core/platform/Paths.h"

namespace discmenu {

// Screens beyond this index are not built: a head line with a larger number is passed over (the
// arrays would otherwise be grown to any number a description happens to contain).
inline constexpr int32_t kMaxScreenIndex = 4095;

// Where the passes found what they read, for the authors' check of a disc (the menu passes no
// trace). Lines are indices into the description's lines, positions 1-based as the parsers
// count them. Recording changes nothing the passes read.
struct TKeyMatch {
  std::string_view key;
  std::size_t line = 0;
  std::size_t pos = 0;
};

// One window key met by the window settings pass, or one element head met by the element pass,
// with the keys its block found.
struct TBlockTrace {
  std::string_view word;  // the window key or head word
  std::size_t line = 0;
  std::size_t pos = 0;
  // Elements: the screen index, or -1 for a head that names no screen and is passed over.
  int32_t screen = -1;
  // Elements: the record's index in its screen's array or in its list; for a screen line the
  // index of its copy of the minimize button (the close button follows it).
  std::size_t index = 0;
  std::vector<TKeyMatch> keys;
  // The first key of the block that was not found before the lines ran out.
  std::string_view missing;
  // The line where the pass went on after the block; lines.size() when its keys ran out.
  std::size_t next = 0;
};

struct TPassTrace {
  std::vector<TBlockTrace> window;
  std::vector<TBlockTrace> elements;
};

// The window keys in the fixed order the window settings pass tries them on every line.
inline constexpr std::array<std::string_view, 10> kWindowKeys = {
    "title", "codec",      "rolic",  "helpwin",  "background",
    "icon",  "bgsounddef", "vertex", "minimize", "close"};

// The keys whose values the passes read as numbers: such a value ends at its last digit, so a
// key written after it and a blank is read as a key. Every other value runs to the next ";" or
// the end of the line. The passes read no number under a key missing here.
inline constexpr std::array<std::string_view, 9> kNumberKeys = {
    "vx", "vy", "vw", "vh", "number", "group", "size", "pic", "html"};

constexpr bool IsNumberKey(std::string_view key) {
  return std::find(kNumberKeys.begin(), kNumberKeys.end(), key) != kNumberKeys.end();
}

// Every line, and on it each of the ten window keys in their fixed order. File names get
// paths.ProgramDir in front, "<cd>" becomes paths.DriveRoot.
void WindowSettingsPass(const TDynamicStringArray& lines, const TBasePaths& paths,
                        TWindowSettings& window, TPassTrace* trace = nullptr);

// Every element head with its block of keys; screen lines append copies of the window's
// minimize and close buttons.
void ElementPass(const TDynamicStringArray& lines, const TWindowSettings& window,
                 const TBasePaths& paths, TMenuElements& elements, TPassTrace* trace = nullptr);

// The head words of the element pass, in the order they are tried: the first one a line
// contains opens an element.
inline constexpr std::array<std::string_view, 10> kElementHeads = {
    "button", "switchone", "switchgrp", "_html",  "_findtxt",
    "_path",  "_clip",     "_text",     "_image", "_screen"};

// The name under which a stored switch state lives: prefix + screen index + switch index, with no
// separator (so screen 1 / switch 12 and screen 11 / switch 2 share "SwOne112": the stored
// format).
std::string SwitchStateName(const char* prefix, std::size_t screen, std::size_t index);

}  // namespace discmenu
