// Colours as descriptions give them: a Windows colour value, red in the low byte, then green,
// then blue.
#pragma once

#include <QColor>
#include <cstdint>

namespace discmenu {

inline QColor QColorFromWindows(uint32_t color) {
  return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                static_cast<int>((color >> 16) & 0xFFu));
}

}  // namespace discmenu
