// Element rectangles as the windows draw and hit them.
#pragma once

#include <QRect>

#include "core/menu/MenuScreens.h"

namespace discmenu {

// An element's rectangle on the window; empty for an element whose first picture did not load.
QRect ToQRect(const TElementRect& rect);

}  // namespace discmenu
