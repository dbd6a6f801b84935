// The two passes over the decoded, lower-cased lines of Struct.cfs: the window settings pass and
// the element pass. Both read only text: no picture is loaded and no setting is read, so the
// authors' dump tool and the menu see exactly the same model.
#pragma once

#include "core/description/MenuModel.h"
#include "core/platform/Paths.h"

namespace discmenu {

// Screens beyond this index are not built: a head line with a larger number is passed over (the
// arrays would otherwise be grown to any number a description happens to contain).
inline constexpr int32_t kMaxScreenIndex = 4095;

// Every line, and on it each of the ten window keys in their fixed order. File names get
// paths.ProgramDir in front, "<cd>" becomes paths.DriveRoot.
void WindowSettingsPass(const TDynamicStringArray& lines, const TBasePaths& paths,
                        TWindowSettings& window);

// Every element head with its block of keys; screen lines append copies of the window's
// minimize and close buttons.
void ElementPass(const TDynamicStringArray& lines, const TWindowSettings& window,
                 const TBasePaths& paths, TMenuElements& elements);

// The name under which a stored switch state lives: prefix + screen index + switch index, with no
// separator (so screen 1 / switch 12 and screen 11 / switch 2 share "SwOne112": the stored
// format).
std::string SwitchStateName(const char* prefix, std::size_t screen, std::size_t index);

}  // namespace discmenu
