// State shared by the whole run, fixed during start-up.
#pragma once

#include <string>

namespace discmenu {

// The description's title: application title, window caption, guard name and the last component
// of the settings key.
extern std::string MenuTitle;
// Another copy with the same title runs; shut-down skips its closing animation.
extern bool DuplicateInstance;
// True while a screen is being brought up (components created, switch commands replayed).
extern bool ScreenActivation;
extern int CurrentScreen;

}  // namespace discmenu
