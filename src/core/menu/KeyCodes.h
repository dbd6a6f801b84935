// The Windows virtual-key codes the menu's key handling is written in.
#pragma once

namespace discmenu {

inline constexpr int kVkReturn = 13;
inline constexpr int kVkEscape = 27;
inline constexpr int kVkInsert = 45;
inline constexpr int kVkF1 = 112;
inline constexpr int kVkF9 = 120;

}  // namespace discmenu
