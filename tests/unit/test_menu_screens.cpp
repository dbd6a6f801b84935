// Stored switch states: restored at start-up and written at shut-down under names that do not
// separate screen and switch index.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/menu/MenuScreens.h"
#include "core/platform/SettingsStore.h"
#include "core/settings/Settings.h"

namespace discmenu {
namespace {

constexpr char kTitle[] = "Menu";

// Screen index 1 with switch index 12 and screen index 11 with switch index 2 share the name
// SwOne112.
TMenuScreens CollidingSwitches(bool firstState, bool secondState) {
  TMenuElements elements;
  elements.SingleSwitchesByScreen.resize(12);
  elements.SingleSwitchesByScreen[1].resize(13);
  elements.SingleSwitchesByScreen[11].resize(3);
  RSwthOne& first = elements.SingleSwitchesByScreen[1][12];
  first.store = true;
  first.state = firstState;
  RSwthOne& second = elements.SingleSwitchesByScreen[11][2];
  second.store = true;
  second.state = secondState;
  elements.BackgroundByScreen.resize(12);
  return TMenuScreens(elements);
}

TEST(StoredSwitchStates, TheLaterScreenWinsASharedNameWhateverWasStoredBefore) {
  struct Case {
    bool storedBefore;
    bool screen1Switch12;
    bool screen11Switch2;
  };
  const Case cases[] = {
      {true, false, true},  // the earlier switch changes the value, the later one puts it back
      {false, true, false},
      {true, true, false},
      {false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.storedBefore << c.screen1Switch12 << c.screen11Switch2);
    QTemporaryDir dir;
    SettingsStore store;
    ASSERT_TRUE(store.Open(dir.path().toStdString())) << store.LastError();
    ASSERT_TRUE(WriteStoredBool(store, kTitle, "SwOne112", c.storedBefore));
    CollidingSwitches(c.screen1Switch12, c.screen11Switch2).SaveSwitchStates(store, kTitle);
    EXPECT_EQ(ReadStoredBool(store, kTitle, "SwOne112"), std::optional<bool>(c.screen11Switch2));
  }
}

TEST(StoredSwitchStates, BothSwitchesOfASharedNameReadItBackAndUnstoredOnesKeepTheirs) {
  QTemporaryDir dir;
  SettingsStore store;
  ASSERT_TRUE(store.Open(dir.path().toStdString())) << store.LastError();
  ASSERT_TRUE(WriteStoredBool(store, kTitle, "swone112", true));  // names ignore case
  TMenuScreens screens = CollidingSwitches(false, false);
  screens.SingleSwitchesByScreen[11][0].state = true;  // not stored: SwOne110 is not read
  ASSERT_TRUE(WriteStoredBool(store, kTitle, "SwOne110", false));
  screens.RestoreSwitchStates(store, kTitle);
  EXPECT_TRUE(screens.SingleSwitchesByScreen[1][12].state);
  EXPECT_TRUE(screens.SingleSwitchesByScreen[11][2].state);
  EXPECT_TRUE(screens.SingleSwitchesByScreen[11][0].state);
}

}  // namespace
}  // namespace discmenu
