#include "platform/TopWindows.h"

namespace discmenu {
bool FindTopWindow(const std::string&, TopWindowId&) { return false; }
bool ActivateTopWindow(TopWindowId) { return false; }
bool CloseTopWindow(TopWindowId) { return false; }
}  // namespace discmenu
