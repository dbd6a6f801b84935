#include "app/AppState.h"

namespace discmenu {
std::string MenuTitle;
bool DuplicateInstance = false;
bool ScreenActivation = false;
int CurrentScreen = 0;
}  // namespace discmenu
