// Top-level windows of the X11 desktop (the menu looks for its help window by title).
#pragma once

#include <cstdint>
#include <string>

namespace discmenu {

// An X11 window id.
using TopWindowId = uint32_t;

// Walks the top-level windows from the top of the stacking order down, passing over invisible
// windows, windows that have an owner (transient) and windows without a title; compares each
// title (at most 127 characters, in windows-1251, A-Z lower-cased) with `titleCp1251`: equal, or
// the title followed by three spaces and more (the caption of that application's standard window,
// which shows its page after the title). The first match gives true and the window. A minimised
// window counts as visible. Works with a window manager (its client stacking list) and without one
// (the root's children). False when there is no display.
bool FindTopWindow(const std::string& titleCp1251, TopWindowId& window);

// Shows the window in its normal state (a minimised or unmapped window is mapped again) and
// brings it to the foreground: through the window manager when one runs, else by raising it
// and giving it the input focus. False when there is no display or no such window.
bool ActivateTopWindow(TopWindowId window);

// Asks the window to close as its close button would (WM_DELETE_WINDOW). False when there is no
// display, no such window, or the window does not take that request. With waitMs > 0 it then
// waits up to that long for the window to be destroyed or hidden; the answer is still true when
// the owner takes longer.
bool CloseTopWindow(TopWindowId window, int waitMs = 0);

}  // namespace discmenu
