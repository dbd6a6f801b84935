// The rules of the settings dialog that need no widget: what its controls show for the settings,
// which of its parts the menu lets the user touch, the slider's label, and what its OK button
// writes back. The dialog itself (dialogs/FormOptions.h) only moves values between these records
// and its controls.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/description/MenuModel.h"
#include "core/platform/SettingsStore.h"
#include "core/settings/Settings.h"

namespace discmenu {

// The slide show slider's range, in seconds.
inline constexpr int32_t kSlideShowTimeMin = 1;
inline constexpr int32_t kSlideShowTimeMax = 10;

// What the dialog's controls hold, in the settings' terms.
struct TOptionsValues {
  bool Clip = false;
  bool Wav = false;
  bool Animation = false;
  bool Hint = false;
  bool AutoStartPlayer = false;
  bool PlayingCyclic = false;
  std::array<std::string, 3> NamePlayList;  // windows-1251
  bool RunSlideShow = false;
  int32_t SlideShowTime = kSlideShowTimeMin;  // the slider's position
  int32_t ImageSequence = 0;                  // the chosen item: 0 forward, 1 reverse, -1 none
};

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

// What the controls show for the settings. A disabled clip or sound box stays unchecked whatever
// the setting; the slider cannot go outside its range and the two-item sequence group shows
// 2 and more as its last item and a negative value as no choice at all.
TOptionsValues OptionsShown(const TSettings& settings, const TOptionsStartState& state);

// "<n> секунда / секунды / секунд": the number with the Russian plural of "second" it takes.
QString SecondsLabel(int32_t seconds);

// Which settings OK changed.
struct TSettingsChanges {
  bool Clip = false;
  bool Wav = false;
  bool Animation = false;
  bool Hint = false;
  bool AutoStartPlayer = false;
  bool PlayingCyclic = false;
  std::array<bool, 3> NamePlayList{};
  bool RunSlideShow = false;
  bool SlideShowTime = false;
  bool ImageSequence = false;
};

// OK: every setting whose control differs from it takes the control's value and is written under
// its registry name; a setting that did not change is not written at all. The player's settings
// count only when `playerPresent`, the slide show's only when `picturesPresent`. A clip or sound
// box compares even when disabled (so an unchecked, disabled box turns its setting off). A write
// that fails is ignored: the setting keeps its new value for the run.
TSettingsChanges StoreChangedSettings(TSettings& settings, const TOptionsValues& shown,
                                      bool playerPresent, bool picturesPresent,
                                      SettingsStore& store, const std::string& menuTitleCp1251);

}  // namespace discmenu
