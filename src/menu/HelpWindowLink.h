// The menu's link to its help window: a second copy of the program, started with the help page
// as its parameter, whose window is titled "Помощь".
#pragma once

#include <QString>
#include <string>

#include "core/platform/Paths.h"

namespace discmenu {

// The help window's title.
inline constexpr char16_t kHelpWindowTitle[] = u"Помощь";
QString HelpWindowTitle();

// F1: shows the help window in its normal state and brings it to the front when it is open;
// otherwise, when the help file exists, starts the help copy of the program with the size the
// description asks for. Nothing happens without a help file.
void ShowHelpWindow(const TBasePaths& paths, const std::string& programPath,
                    const std::string& helpFile, int width, int height);

// Shut-down: the help window started with F1 closes with the menu (waited for, bounded).
void CloseHelpWindow();

// The help copy's first window takes the size the menu asked for; it reaches the copy through
// this environment variable (the stand-in for the process start-up information).
inline constexpr char kHelpSizeVariable[] = "DISCMENU_HELP_SIZE";

}  // namespace discmenu
