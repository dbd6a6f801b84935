// Whether a menu opens with its start clip, and how the clip is shown.
#pragma once

#include <string>

namespace discmenu {

// The description names a start clip (its rolic value is neither empty nor "no") and the user
// has not switched clips off in the settings.
bool StartClipWanted(const std::string& startClipFile, bool clipSetting);

// The clip plays on a full-screen black backdrop (the background value is neither empty nor
// "no"); otherwise in a framed window of its own size.
bool StartClipOnBackdrop(const std::string& startClipBackdrop);

}  // namespace discmenu
