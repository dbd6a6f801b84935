/*
 * Works out what the settings dialog shows and what its OK stores, with the settings table as the
 * single list of settings. OptionsStartState fixes once which controls are enabled, from the
 * load's presence flags and the menu's files. OptionsShown turns the settings and that state into
 * the controls' values. StoreChangedSettings compares those values back against the settings and
 * writes each difference. SecondsLabel builds the slider's caption.
 */
#include "core/settings/OptionsRules.h"

#include <algorithm>
#include <cstdlib>

#include "core/description/ValueParsers.h"

namespace discmenu {

namespace {}  // namespace

TOptionsStartState OptionsStartState(const TLoadedSettings& loaded,
                                     const std::string& startClipFile,
                                     const std::vector<TDynamicBtnArray>& buttonsByScreen) {
  TOptionsStartState state;
  state.ClipEnabled = NamesFile(startClipFile);
  // True as soon as any button on any screen names a sound; no screens, or screens without
  // buttons, give false.
  state.WavEnabled =
      std::any_of(buttonsByScreen.begin(), buttonsByScreen.end(), [](const auto& buttons) {
        return std::any_of(buttons.begin(), buttons.end(),
                           [](const RBtn& button) { return NamesFile(button.wav); });
      });
  state.PlayerPresent = loaded.PlayerPresent;
  state.PicturesPresent = loaded.PicturesPresent;
  return state;
}

bool SettingOffered(const TSettingSpec& spec, const TOptionsStartState& state) {
  switch (spec.offer) {
    case SettingOffer::Always:
      return true;
    case SettingOffer::StartClip:
      return state.ClipEnabled;
    case SettingOffer::ClickSound:
      return state.WavEnabled;
  }
  // Reached only for an offer value outside the enum.
  return false;
}

TSettings OptionsShown(const TSettings& settings, const TOptionsStartState& state) {
  TSettings shown = settings;
  for (const TSettingSpec& spec : kSettingsTable) {
    // Settings without a control keep the value copied from `settings`.
    if (spec.control == SettingControl::None) continue;
    if (std::holds_alternative<bool TSettings::*>(spec.field)) {
      // Checked only when the setting is on and its control is enabled: Clip true with no start
      // clip shows false.
      SettingField<bool>(shown, spec) =
          SettingField<bool>(settings, spec) && SettingOffered(spec, state);
    } else if (std::holds_alternative<int32_t TSettings::*>(spec.field)) {
      // For example, SlideShowTime 30 shows as 10 and 0 as 1; ImageSequence 5 shows as 1 and -3 as
      // -1. String fields pass through unchanged.
      SettingField<int32_t>(shown, spec) =
          std::clamp(SettingField<int32_t>(settings, spec), spec.range.min, spec.range.max);
    }
  }
  return shown;
}

QString SecondsLabel(int32_t seconds) {
  // Russian takes the singular after 1, 21, 31 ... (not 11), the paucal after 2-4, 22-24 ...
  // (not 12-14) and the genitive plural after everything else.
  const int64_t n = std::llabs(static_cast<int64_t>(seconds));
  // n is widened before llabs so the most negative int32 cannot overflow. For 21: last 1, lastTwo
  // 21, so секунда; for 12: last 2, lastTwo 12, so секунд; for 23: секунды.
  const int64_t last = n % 10;
  const int64_t lastTwo = n % 100;
  const char* word = "секунд";
  if (last == 1 && lastTwo != 11)
    word = "секунда";
  else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
    word = "секунды";
  // The number keeps its sign; only the choice of word uses the absolute value.
  return QString::number(seconds) + QLatin1Char(' ') + QString::fromUtf8(word);
}

TSettingsChanges StoreChangedSettings(TSettings& settings, const TSettings& shown,
                                      bool playerPresent, bool picturesPresent,
                                      SettingsStore& store, const std::string& menuTitleCp1251) {
  TSettingsChanges changes;
  for (const TSettingSpec& spec : kSettingsTable) {
    // Nothing is written for a setting without a control, one of an absent part, or one whose
    // value did not change.
    if (spec.control == SettingControl::None ||
        !SettingPresent(spec, playerPresent, picturesPresent) || SameSetting(settings, shown, spec))
      continue;
    // The record takes the new value before the write, so it keeps that value in memory even if
    // the write fails.
    CopySetting(settings, shown, spec);
    WriteSetting(store, menuTitleCp1251, settings, spec.id);
    // Marked as changed whether or not the write succeeded.
    changes.Add(spec.id);
  }
  return changes;
}

}  // namespace discmenu
