// The help viewer: the program started with a parameter shows that page in an ordinary window
// titled "Помощь". Esc ends it.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace discmenu {

// Until the help viewer proper exists, the window names the page it was asked for. Its first size
// is the one the menu asked for (DISCMENU_HELP_SIZE), else 480 x 120.
std::unique_ptr<QWidget> CreateHelpViewer(const QString& page);

}  // namespace discmenu
