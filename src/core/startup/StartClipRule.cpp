#include "core/startup/StartClipRule.h"

#include <algorithm>

#include "core/description/ValueParsers.h"

namespace discmenu {

bool StartClipWanted(const std::string& startClipFile, bool clipSetting) {
  return clipSetting && NamesFile(startClipFile);
}

bool StartClipOnBackdrop(const std::string& startClipBackdrop) {
  return NamesFile(startClipBackdrop);
}

int StartClipExtent(int reported) { return std::max(reported, 0); }

TClipRect FramedStartClipWindow(int sw, int sh, int w, int h) {
  w = StartClipExtent(w);
  h = StartClipExtent(h);
  return {sw / 2 - w / 2 - 2 * kStartClipBorder, sh / 2 - h / 2 - 2 * kStartClipBorder,
          w + 2 * kStartClipBorder, h + 2 * kStartClipBorder};
}

TClipRect BackdropStartClipPicture(int sw, int sh, int w, int h) {
  w = StartClipExtent(w);
  h = StartClipExtent(h);
  return {sw / 2 - w / 2, sh / 2 - h / 2, w, h};
}

}  // namespace discmenu
