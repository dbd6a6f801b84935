// The help viewer: the program started with a parameter shows that page, in a menu of one screen
// whose window opens straight into the standard window, titled "Помощь". Esc ends it.
#pragma once

#include <QSize>

namespace discmenu {

class TMainForm;

// The help viewer's first size: the one the menu asked for (DISCMENU_HELP_SIZE, "WxH"), else
// 640 x 480.
QSize HelpViewerSize();

// Opens the one-page menu's window as the help viewer: at its first size, where the window
// manager places it, in the standard window.
void OpenHelpViewer(TMainForm& form);

}  // namespace discmenu
