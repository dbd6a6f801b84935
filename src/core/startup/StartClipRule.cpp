#include "core/startup/StartClipRule.h"

namespace discmenu {

namespace {

// "no" and an empty value both mean that the description names nothing.
bool Names(const std::string& value) { return !value.empty() && value != "no"; }

}  // namespace

bool StartClipWanted(const std::string& startClipFile, bool clipSetting) {
  return clipSetting && Names(startClipFile);
}

bool StartClipOnBackdrop(const std::string& startClipBackdrop) { return Names(startClipBackdrop); }

}  // namespace discmenu
