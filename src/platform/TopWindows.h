// Top-level windows of the X11 desktop (the menu looks for its help window by title).
#pragma once

#include <cstdint>
#include <string>

namespace discmenu {

using TopWindowId = uint32_t;

// Walks the top-level windows from the top of the stacking order down, passing over invisible
// windows, windows that have an owner (transient) and windows without a title; compares each
// title, A-Z lower-cased, with `title` (windows-1251) exactly. Works with and without a window
// manager. False when there is no display.
bool FindTopWindow(const std::string& titleCp1251, TopWindowId& window);

// Shows the window in its normal state and brings it to the foreground.
bool ActivateTopWindow(TopWindowId window);

// Asks the window to close as its close button would (WM_DELETE_WINDOW).
bool CloseTopWindow(TopWindowId window);

}  // namespace discmenu
