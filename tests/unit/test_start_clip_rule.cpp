// When a menu opens with its start clip, and when the clip gets the black backdrop.
#include <gtest/gtest.h>

#include <string>

#include "core/startup/StartClipRule.h"

namespace discmenu {
namespace {

struct WantedCase {
  std::string file;
  bool clipSetting;
  bool wanted;
};

TEST(StartClipRule, ClipNamedAndSwitchedOn) {
  const WantedCase cases[] = {
      {"intro.avi", true, true}, {"intro.avi", false, false},  // Clip off in the settings
      {"no", true, false},                                     // the description's "none"
      {"", true, false},         {"No", true, true},           // only the exact word means none
      {"no.avi", true, true},
  };
  for (const WantedCase& c : cases) {
    EXPECT_EQ(StartClipWanted(c.file, c.clipSetting), c.wanted)
        << "file \"" << c.file << "\", clip setting " << c.clipSetting;
  }
}

TEST(StartClipRule, BackdropOnlyWhenNamed) {
  EXPECT_TRUE(StartClipOnBackdrop("on"));
  EXPECT_TRUE(StartClipOnBackdrop("black.bmp"));
  EXPECT_FALSE(StartClipOnBackdrop("no"));
  EXPECT_FALSE(StartClipOnBackdrop(""));
}

}  // namespace
}  // namespace discmenu
