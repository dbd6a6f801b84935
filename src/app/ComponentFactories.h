// What the program builds its menu window with: a component for each kind of element the menu
// has, and the settings dialog wired to those components.
#pragma once

#include <memory>

#include "menu/MainForm.h"

namespace discmenu {

// The factories of the components that exist (none yet for kinds still to come).
TComponentFactories DefaultComponentFactories();
// The settings dialog of the window's menu, with what the menu offers in it and wired to the
// components that apply its changes (all but the hints, which the window applies itself).
std::unique_ptr<TFormOptions> MakeOptionsDialog(TMainForm& window);
// The program's window is made with `components` and the settings dialog above.
TMenuFactories MenuFactories(TComponentFactories components = DefaultComponentFactories());

}  // namespace discmenu
