/*
 * Implements the per-setting helpers that the load, the dialog's OK and single writes share:
 * whether a setting's part is present, and comparing, copying and writing one setting. Each helper
 * dispatches with std::visit on the type of the field's member pointer, so one code path serves
 * bool, int and string settings alike.
 */
#include "core/settings/SettingsTable.h"

namespace discmenu {

bool SettingPresent(const TSettingSpec& spec, bool playerPresent, bool picturesPresent) {
  switch (spec.part) {
    case SettingPart::Always:
      return true;
    case SettingPart::Player:
      return playerPresent;
    case SettingPart::Pictures:
      return picturesPresent;
  }
  // Reached only for a part value outside the enum.
  return false;
}

bool SameSetting(const TSettings& a, const TSettings& b, const TSettingSpec& spec) {
  // The lambda is instantiated once per variant alternative; string fields compare byte for byte.
  return std::visit([&](auto field) { return a.*field == b.*field; }, spec.field);
}

void CopySetting(TSettings& to, const TSettings& from, const TSettingSpec& spec) {
  std::visit([&](auto field) { to.*field = from.*field; }, spec.field);
}

bool WriteSetting(SettingsStore& store, const std::string& menuTitleCp1251,
                  const TSettings& settings, SettingId id) {
  const TSettingSpec& spec = SettingSpec(id);
  // Each overload calls the typed store write that matches the field's type; the result reports
  // whether the store accepted the value.
  struct Write {
    SettingsStore& store;
    const std::string& title;
    const TSettings& settings;
    std::string_view name;
    bool operator()(bool TSettings::*field) const {
      return WriteStoredBool(store, title, name, settings.*field);
    }
    bool operator()(int32_t TSettings::*field) const {
      return WriteStoredInt(store, title, name, settings.*field);
    }
    bool operator()(std::string TSettings::*field) const {
      return WriteStoredString(store, title, name, settings.*field);
    }
  };
  return std::visit(Write{store, menuTitleCp1251, settings, spec.name}, spec.field);
}

}  // namespace discmenu
