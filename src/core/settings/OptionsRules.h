// The rules of the settings dialog that need no widget: what its controls show for the settings,
// which of its parts the menu lets the user touch, the slider's label, and what its OK button
// writes back. The dialog itself (dialogs/FormOptions.h) only moves values between these records
// and its controls.
#pragma once

#include <QString>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "core/description/MenuModel.h"
#include "core/platform/SettingsStore.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsTable.h"

namespace discmenu {

// Which parts of the dialog the menu offers; fixed once the menu is built.
struct TOptionsStartState {
  bool ClipEnabled = false;      // the menu has a start clip to switch off
  bool WavEnabled = false;       // some button makes a click sound
  bool PlayerPresent = false;    // the menu has a music player: its tab shows, OK handles it
  bool PicturesPresent = false;  // the menu has a slide show: likewise
};

// The menu names a start clip (neither empty nor "no"); some button of some screen names a click
// sound (likewise); the tabs follow the presence flags of the load.
TOptionsStartState OptionsStartState(const TLoadedSettings& loaded,
                                     const std::string& startClipFile,
                                     const std::vector<TDynamicBtnArray>& buttonsByScreen);

// Whether the menu offers what the setting's control switches (an enabled control).
bool SettingOffered(const TSettingSpec& spec, const TOptionsStartState& state);

// The settings as the dialog's controls show them (the settings without a control as they are). A
// disabled clip or sound box stays unchecked whatever the setting; an int setting shows within its
// control's range: the slider cannot go outside it and the two-item sequence group shows 2 and
// more as its last item and a negative value as no choice at all (-1).
TSettings OptionsShown(const TSettings& settings, const TOptionsStartState& state);

// "<n> секунда / секунды / секунд": the number with the Russian plural of "second" it takes.
QString SecondsLabel(int32_t seconds);

// Which settings OK changed.
class TSettingsChanges {
 public:
  bool Has(SettingId id) const { return changed_.test(SettingIndex(id)); }
  bool Any() const { return changed_.any(); }
  void Add(SettingId id) { changed_.set(SettingIndex(id)); }

 private:
  std::bitset<kSettingCount> changed_;
};

// OK: every setting with a control that differs from it takes the control's value and is written
// under its registry name; a setting that did not change is not written at all. The player's
// settings count only when `playerPresent`, the slide show's only when `picturesPresent`. A clip or
// sound box compares even when disabled (so an unchecked, disabled box turns its setting off). A
// write that fails is ignored: the setting keeps its new value for the run.
TSettingsChanges StoreChangedSettings(TSettings& settings, const TSettings& shown,
                                      bool playerPresent, bool picturesPresent,
                                      SettingsStore& store, const std::string& menuTitleCp1251);

}  // namespace discmenu
