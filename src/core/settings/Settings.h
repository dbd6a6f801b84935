// The user's settings of one menu and the other single values kept under the menu's key in the
// settings store (HKEY_CURRENT_USER, "SOFTWARE\Tovarin\" + the menu's title): booleans as DWORD
// 1 / 0, integers as DWORD, strings as REG_SZ. A store that cannot be used never shows: the
// settings take their defaults in memory and reads report nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/description/MenuModel.h"
#include "core/platform/SettingsStore.h"

namespace discmenu {

// Every field is one row of the settings table (core/settings/SettingsTable.h), which names its
// registry value and gives its default. Until LoadSettings fills it, and for the whole run when its
// presence flag keeps it from being read, a field is false, 0 or empty.
struct TSettings {
  bool Clip = false;
  bool Wav = false;
  bool BGSound = false;
  bool Animation = false;
  bool Hint = false;
  bool AutoStartPlayer = false;
  bool PlayingCyclic = false;
  std::string NamePlayList1;  // windows-1251, like every text of the description
  std::string NamePlayList2;
  std::string NamePlayList3;
  bool RunSlideShow = false;
  int32_t SlideShowTime = 0;  // seconds; no range check, the slide show takes it as stored
  int32_t ImageSequence = 0;  // 0 forward, 1 reverse, anything else random
};

// What the load gives: the record, the two presence flags and the default song list names, all
// fixed for the run.
struct TLoadedSettings {
  TSettings Settings;
  bool PicturesPresent = false;  // the description has at least one image element
  bool PlayerPresent = false;    // the main window handed over at least one list element
  // The names of song lists 1..3 computed from the text elements (only when PlayerPresent).
  std::array<std::string, 3> DefaultPlaylistNames;
};

// "SOFTWARE\Tovarin\" + the title, in UTF-8: the key under HKEY_CURRENT_USER.
std::string SettingsKeyPath(const std::string& menuTitleCp1251);

// The default name of song list n (1..3): the value of the last text element whose idenf is
// exactly "playlist<n>", with its first character upper-cased when it is an ASCII letter. Empty
// when no element carries the tag (or the last one has an empty value).
std::string PlaylistNameFromTexts(int n, const TDynamicTextArray& texts);
// Reads the settings from the store once at start-up: computes the presence flags and the
// default song list names and reads each value under its flag, writing the default back at once
// when the value is missing or of the wrong type (the key is created first when it is missing).
// A store that is not open, or fails on the way, leaves the remaining fields at their defaults,
// silently; a store that cannot be written still gives the values it holds.
TLoadedSettings LoadSettings(SettingsStore& store, const std::string& menuTitleCp1251,
                             std::size_t listElementCount, const TDynamicImageArray& images,
                             const TDynamicTextArray& texts);

// Single values under the menu's key, by their registry name (windows-1251, e.g. "Clip",
// SwitchStateName("SwOne", 0, 3), "PathInstall0"). A value that is missing, of the wrong type or
// unreadable (a text that windows-1251 cannot hold) reads as nothing. Writes report success; the
// settings dialog writes changed settings back with them.
// Every value under the menu's key in one read, by the case-folded form of its name; empty when
// the key is missing or the store fails. StoredBool looks one up as ReadStoredBool would.
using TStoredValues = std::map<std::string, RegValue>;
TStoredValues ReadStoredValues(SettingsStore& store, const std::string& menuTitleCp1251);
std::optional<bool> StoredBool(const TStoredValues& values, std::string_view name);
// Writes a boolean value and keeps the snapshot in step with the store.
bool WriteStoredBool(SettingsStore& store, const std::string& menuTitleCp1251,
                     TStoredValues& values, std::string_view name, bool value);

std::optional<bool> ReadStoredBool(SettingsStore& store, const std::string& menuTitleCp1251,
                                   std::string_view name);
std::optional<int32_t> ReadStoredInt(SettingsStore& store, const std::string& menuTitleCp1251,
                                     std::string_view name);
std::optional<std::string> ReadStoredString(SettingsStore& store,
                                            const std::string& menuTitleCp1251,
                                            std::string_view name);
bool WriteStoredBool(SettingsStore& store, const std::string& menuTitleCp1251,
                     std::string_view name, bool value);
bool WriteStoredInt(SettingsStore& store, const std::string& menuTitleCp1251, std::string_view name,
                    int32_t value);
bool WriteStoredString(SettingsStore& store, const std::string& menuTitleCp1251,
                       std::string_view name, const std::string& valueCp1251);

}  // namespace discmenu
