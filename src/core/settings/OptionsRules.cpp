#include "core/settings/OptionsRules.h"

#include <algorithm>
#include <cstdlib>

#include "core/description/ValueParsers.h"

namespace discmenu {

namespace {

std::array<std::string*, 3> PlaylistNames(TSettings& settings) {
  return {&settings.NamePlayList1, &settings.NamePlayList2, &settings.NamePlayList3};
}

constexpr std::array<const char*, 3> kPlaylistValueNames = {"NamePlayList1", "NamePlayList2",
                                                            "NamePlayList3"};

// One setting compared with its control: a changed one takes the control's value and is written.
class ChangeWriter {
 public:
  ChangeWriter(SettingsStore& store, const std::string& title) : store_(store), title_(title) {}

  bool Bool(const char* name, bool& field, bool shown) {
    if (field == shown) return false;
    field = shown;
    WriteStoredBool(store_, title_, name, field);
    return true;
  }
  bool Int(const char* name, int32_t& field, int32_t shown) {
    if (field == shown) return false;
    field = shown;
    WriteStoredInt(store_, title_, name, field);
    return true;
  }
  bool String(const char* name, std::string& field, const std::string& shown) {
    if (field == shown) return false;
    field = shown;
    WriteStoredString(store_, title_, name, field);
    return true;
  }

 private:
  SettingsStore& store_;
  const std::string& title_;
};

}  // namespace

TOptionsStartState OptionsStartState(const TLoadedSettings& loaded,
                                     const std::string& startClipFile,
                                     const std::vector<TDynamicBtnArray>& buttonsByScreen) {
  TOptionsStartState state;
  state.ClipEnabled = NamesFile(startClipFile);
  state.WavEnabled =
      std::any_of(buttonsByScreen.begin(), buttonsByScreen.end(), [](const auto& buttons) {
        return std::any_of(buttons.begin(), buttons.end(),
                           [](const RBtn& button) { return NamesFile(button.wav); });
      });
  state.PlayerPresent = loaded.PlayerPresent;
  state.PicturesPresent = loaded.PicturesPresent;
  return state;
}

TOptionsValues OptionsShown(const TSettings& settings, const TOptionsStartState& state) {
  TOptionsValues shown;
  shown.Clip = state.ClipEnabled && settings.Clip;
  shown.Wav = state.WavEnabled && settings.Wav;
  shown.Animation = settings.Animation;
  shown.Hint = settings.Hint;
  shown.AutoStartPlayer = settings.AutoStartPlayer;
  shown.PlayingCyclic = settings.PlayingCyclic;
  shown.NamePlayList = {settings.NamePlayList1, settings.NamePlayList2, settings.NamePlayList3};
  shown.RunSlideShow = settings.RunSlideShow;
  shown.SlideShowTime = std::clamp(settings.SlideShowTime, kSlideShowTimeMin, kSlideShowTimeMax);
  shown.ImageSequence = std::clamp(settings.ImageSequence, int32_t{-1}, int32_t{1});
  return shown;
}

QString SecondsLabel(int32_t seconds) {
  // Russian takes the singular after 1, 21, 31 ... (not 11), the paucal after 2-4, 22-24 ...
  // (not 12-14) and the genitive plural after everything else.
  const int64_t n = std::llabs(static_cast<int64_t>(seconds));
  const int64_t last = n % 10;
  const int64_t lastTwo = n % 100;
  const char* word = "секунд";
  if (last == 1 && lastTwo != 11)
    word = "секунда";
  else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
    word = "секунды";
  return QString::number(seconds) + QLatin1Char(' ') + QString::fromUtf8(word);
}

TSettingsChanges StoreChangedSettings(TSettings& settings, const TOptionsValues& shown,
                                      bool playerPresent, bool picturesPresent,
                                      SettingsStore& store, const std::string& menuTitleCp1251) {
  ChangeWriter write(store, menuTitleCp1251);
  TSettingsChanges changes;
  changes.Clip = write.Bool("Clip", settings.Clip, shown.Clip);
  changes.Wav = write.Bool("Wav", settings.Wav, shown.Wav);
  changes.Animation = write.Bool("Animation", settings.Animation, shown.Animation);
  changes.Hint = write.Bool("Hint", settings.Hint, shown.Hint);
  if (playerPresent) {
    changes.AutoStartPlayer =
        write.Bool("AutoStartPlayer", settings.AutoStartPlayer, shown.AutoStartPlayer);
    changes.PlayingCyclic =
        write.Bool("PlayingCyclic", settings.PlayingCyclic, shown.PlayingCyclic);
    const std::array<std::string*, 3> names = PlaylistNames(settings);
    for (std::size_t i = 0; i < names.size(); ++i)
      changes.NamePlayList[i] =
          write.String(kPlaylistValueNames[i], *names[i], shown.NamePlayList[i]);
  }
  if (picturesPresent) {
    changes.RunSlideShow = write.Bool("RunSlideShow", settings.RunSlideShow, shown.RunSlideShow);
    changes.SlideShowTime = write.Int("SlideShowTime", settings.SlideShowTime, shown.SlideShowTime);
    changes.ImageSequence = write.Int("ImageSequence", settings.ImageSequence, shown.ImageSequence);
  }
  return changes;
}

}  // namespace discmenu
