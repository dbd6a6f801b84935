// The user's settings, one row each: the registry value that keeps it, the field of TSettings that
// holds it, its default, the part of the menu it belongs to and the control of the settings dialog
// that shows it. The load, the dialog's OK and every single write of a setting go through this
// table, so a setting is named and typed in one place only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/platform/SettingsStore.h"
#include "core/settings/Settings.h"

namespace discmenu {

// Every setting, in the order of the table (the order the load and OK write them in).
enum class SettingId {
  Clip,
  Wav,
  BGSound,
  Animation,
  Hint,
  AutoStartPlayer,
  PlayingCyclic,
  NamePlayList1,
  NamePlayList2,
  NamePlayList3,
  RunSlideShow,
  SlideShowTime,
  ImageSequence,
};
inline constexpr std::size_t kSettingCount = 13;

constexpr std::size_t SettingIndex(SettingId id) { return static_cast<std::size_t>(id); }

// The field a setting lives in. Its type is the stored type: a bool is a DWORD 1 / 0 (any non-zero
// DWORD reads as true), an int32_t a DWORD, a std::string (windows-1251) a REG_SZ.
using TSettingField =
    std::variant<bool TSettings::*, int32_t TSettings::*, std::string TSettings::*>;

// Which part of the menu a setting belongs to: a setting of the music player is read, shown and
// written only when the menu has a player, one of the slide show only when it has pictures.
enum class SettingPart { Always, Player, Pictures };

// The dialog's control for a setting; None: the dialog neither shows nor writes it.
enum class SettingControl { None, CheckBox, LineEdit, Slider, Choice };

// What the menu must have for the control to be enabled. A disabled check box shows unchecked
// whatever the setting.
enum class SettingOffer { Always, StartClip, ClickSound };

// The values a control can show; an int setting outside them shows (and OK writes) the nearest.
struct TSettingRange {
  int32_t min = 0;
  int32_t max = 0;
};

struct TSettingSpec {
  SettingId id;
  std::string_view name;  // the registry value's name, byte for byte: stored files rely on it
  TSettingField field;
  SettingPart part = SettingPart::Always;
  // The default of a bool (0 / 1) or an int. A song list name's default is the name the menu's
  // texts give song list `playlist`.
  int32_t fallback = 0;
  int playlist = 0;  // 1..3 for the name of that song list, else 0
  SettingControl control = SettingControl::None;
  std::string_view controlName = {};  // the control's object name in the dialog
  SettingOffer offer = SettingOffer::Always;
  TSettingRange range = {};  // int settings with a control only
};

// The slide show slider's range, in seconds.
inline constexpr int32_t kSlideShowTimeMin = 1;
inline constexpr int32_t kSlideShowTimeMax = 10;

// clang-format off
inline constexpr std::array<TSettingSpec, kSettingCount> kSettingsTable = {{
    {.id = SettingId::Clip, .name = "Clip", .field = &TSettings::Clip, .fallback = 1,
     .control = SettingControl::CheckBox, .controlName = "CheckBoxClip",
     .offer = SettingOffer::StartClip},
    {.id = SettingId::Wav, .name = "Wav", .field = &TSettings::Wav, .fallback = 1,
     .control = SettingControl::CheckBox, .controlName = "CheckBoxWav",
     .offer = SettingOffer::ClickSound},
    // Background music is switched by its own command, never by the dialog.
    {.id = SettingId::BGSound, .name = "BGSound", .field = &TSettings::BGSound, .fallback = 1},
    {.id = SettingId::Animation, .name = "Animation", .field = &TSettings::Animation,
     .fallback = 1, .control = SettingControl::CheckBox, .controlName = "CheckBoxAnimation"},
    {.id = SettingId::Hint, .name = "Hint", .field = &TSettings::Hint, .fallback = 1,
     .control = SettingControl::CheckBox, .controlName = "CheckBoxHint"},
    {.id = SettingId::AutoStartPlayer, .name = "AutoStartPlayer",
     .field = &TSettings::AutoStartPlayer, .part = SettingPart::Player, .fallback = 1,
     .control = SettingControl::CheckBox, .controlName = "CheckBoxAutoStartPlayer"},
    {.id = SettingId::PlayingCyclic, .name = "PlayingCyclic", .field = &TSettings::PlayingCyclic,
     .part = SettingPart::Player, .fallback = 1, .control = SettingControl::CheckBox,
     .controlName = "CheckBoxPlayingCyclic"},
    {.id = SettingId::NamePlayList1, .name = "NamePlayList1", .field = &TSettings::NamePlayList1,
     .part = SettingPart::Player, .playlist = 1, .control = SettingControl::LineEdit,
     .controlName = "EditNamePlayList1"},
    {.id = SettingId::NamePlayList2, .name = "NamePlayList2", .field = &TSettings::NamePlayList2,
     .part = SettingPart::Player, .playlist = 2, .control = SettingControl::LineEdit,
     .controlName = "EditNamePlayList2"},
    {.id = SettingId::NamePlayList3, .name = "NamePlayList3", .field = &TSettings::NamePlayList3,
     .part = SettingPart::Player, .playlist = 3, .control = SettingControl::LineEdit,
     .controlName = "EditNamePlayList3"},
    {.id = SettingId::RunSlideShow, .name = "RunSlideShow", .field = &TSettings::RunSlideShow,
     .part = SettingPart::Pictures, .fallback = 0, .control = SettingControl::CheckBox,
     .controlName = "CheckBoxRunSlideShow"},
    // The load takes any stored time; only the slider keeps to its range.
    {.id = SettingId::SlideShowTime, .name = "SlideShowTime", .field = &TSettings::SlideShowTime,
     .part = SettingPart::Pictures, .fallback = 5, .control = SettingControl::Slider,
     .controlName = "TrackBarSlideShow", .range = {kSlideShowTimeMin, kSlideShowTimeMax}},
    // 0 forward, 1 reverse; the two-item group shows 2 and more as its last item and a negative
    // value as no choice (-1).
    {.id = SettingId::ImageSequence, .name = "ImageSequence", .field = &TSettings::ImageSequence,
     .part = SettingPart::Pictures, .fallback = 0, .control = SettingControl::Choice,
     .controlName = "RadioGroupImageSequence", .range = {-1, 1}},
}};
// clang-format on

// Each row stands at its id's place, so SettingSpec is a lookup.
constexpr bool TableFollowsIds() {
  for (std::size_t i = 0; i < kSettingsTable.size(); ++i)
    if (SettingIndex(kSettingsTable[i].id) != i) return false;
  return true;
}
static_assert(TableFollowsIds(), "the settings table must list the settings in SettingId order");

constexpr const TSettingSpec& SettingSpec(SettingId id) { return kSettingsTable[SettingIndex(id)]; }

// The field of a setting in a record; T must be the setting's type.
template <class T>
T& SettingField(TSettings& settings, const TSettingSpec& spec) {
  return settings.*std::get<T TSettings::*>(spec.field);
}
template <class T>
const T& SettingField(const TSettings& settings, const TSettingSpec& spec) {
  return settings.*std::get<T TSettings::*>(spec.field);
}

// Whether the menu has the part the setting belongs to.
bool SettingPresent(const TSettingSpec& spec, bool playerPresent, bool picturesPresent);

// Whether the setting holds the same value in both records.
bool SameSetting(const TSettings& a, const TSettings& b, const TSettingSpec& spec);
// Takes the setting's value from `from`.
void CopySetting(TSettings& to, const TSettings& from, const TSettingSpec& spec);

// Writes the setting's value from the record under its registry name, as its type is stored.
bool WriteSetting(SettingsStore& store, const std::string& menuTitleCp1251,
                  const TSettings& settings, SettingId id);

}  // namespace discmenu
