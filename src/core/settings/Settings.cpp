#include "core/settings/Settings.h"

#include <array>

#include "core/platform/TextCodec.h"

namespace discmenu {

TSettings Settings;
bool PicturesPresent = false;
bool PlayerPresent = false;

namespace {

std::array<std::string, 3> defaultPlaylistNames;

constexpr RegRoot kRoot = RegRoot::CurrentUser;

std::optional<RegValue> ReadRaw(SettingsStore& store, const std::string& title,
                                std::string_view name) {
  return store.ReadValue(kRoot, SettingsKeyPath(title), Utf8FromCp1251(name));
}

bool WriteRaw(SettingsStore& store, const std::string& title, std::string_view name,
              const RegValue& value) {
  return store.WriteValue(kRoot, SettingsKeyPath(title), Utf8FromCp1251(name), value);
}

std::optional<int32_t> AsInt(const std::optional<RegValue>& value) {
  if (!value) return std::nullopt;
  std::optional<uint32_t> number = value->AsDword();
  if (!number) return std::nullopt;
  return static_cast<int32_t>(*number);
}

std::optional<std::string> AsCp1251Text(const std::optional<RegValue>& value) {
  if (!value || value->type != RegType::String) return std::nullopt;
  return Cp1251FromUtf8(value->data);
}

// One load: reads each value and writes its default back when it is missing or mistyped. The
// first failure of the store itself (as opposed to a value that is simply absent) ends the use
// of the store for this load, so a store held by another program costs one wait, not one per
// setting.
class SettingsLoad {
 public:
  SettingsLoad(SettingsStore& store, const std::string& title) : store_(store), title_(title) {
    usable_ = store.IsOpen() && store.CreateKey(kRoot, SettingsKeyPath(title));
  }

  bool Bool(const char* name, bool fallback) {
    if (std::optional<int32_t> stored = Read(name, AsInt)) return *stored != 0;
    Write(name, RegValue::FromDword(fallback ? 1 : 0));
    return fallback;
  }

  int32_t Int(const char* name, int32_t fallback) {
    if (std::optional<int32_t> stored = Read(name, AsInt)) return *stored;
    Write(name, RegValue::FromDword(static_cast<uint32_t>(fallback)));
    return fallback;
  }

  // An empty text counts as absent: the field (the default name) is written and kept.
  void String(const char* name, std::string& field) {
    std::optional<std::string> stored = Read(name, AsCp1251Text);
    if (stored && !stored->empty()) {
      field = *stored;
      return;
    }
    Write(name, RegValue::FromString(Utf8FromCp1251(field)));
  }

 private:
  template <class Convert>
  auto Read(const char* name, Convert convert) -> decltype(convert(std::optional<RegValue>())) {
    if (!usable_) return std::nullopt;
    std::optional<RegValue> value = ReadRaw(store_, title_, name);
    if (!value && !store_.LastError().empty()) usable_ = false;
    return convert(value);
  }

  void Write(const char* name, const RegValue& value) {
    if (usable_ && !WriteRaw(store_, title_, name, value)) usable_ = false;
  }

  SettingsStore& store_;
  const std::string& title_;
  bool usable_ = false;
};

}  // namespace

std::string SettingsKeyPath(const std::string& menuTitleCp1251) {
  return "SOFTWARE\\Tovarin\\" + Utf8FromCp1251(menuTitleCp1251);
}

std::string PlaylistNameFromTexts(int n, const TDynamicTextArray& texts) {
  const std::string tag = "playlist" + std::to_string(n);
  std::string name;
  for (const RText& text : texts) {
    if (text.idenf != tag) continue;
    name = text.value;
    if (!name.empty()) name[0] = AsciiUpper(name[0]);
  }
  return name;
}

const std::string& DefaultPlaylistName(int n) {
  static const std::string none;
  if (n < 1 || n > 3) return none;
  return defaultPlaylistNames[static_cast<std::size_t>(n - 1)];
}

void LoadSettings(SettingsStore& store, const std::string& menuTitleCp1251,
                  std::size_t listElementCount, const TDynamicImageArray& images,
                  const TDynamicTextArray& texts) {
  PlayerPresent = listElementCount > 0;
  PicturesPresent = !images.empty();
  Settings = TSettings{};
  defaultPlaylistNames = {};
  if (PlayerPresent) {
    for (int n = 1; n <= 3; ++n)
      defaultPlaylistNames[static_cast<std::size_t>(n - 1)] = PlaylistNameFromTexts(n, texts);
    Settings.NamePlayList1 = defaultPlaylistNames[0];
    Settings.NamePlayList2 = defaultPlaylistNames[1];
    Settings.NamePlayList3 = defaultPlaylistNames[2];
  }

  SettingsLoad load(store, menuTitleCp1251);
  Settings.Clip = load.Bool("Clip", true);
  Settings.Wav = load.Bool("Wav", true);
  Settings.BGSound = load.Bool("BGSound", true);
  Settings.Animation = load.Bool("Animation", true);
  Settings.Hint = load.Bool("Hint", true);
  if (PlayerPresent) {
    Settings.AutoStartPlayer = load.Bool("AutoStartPlayer", true);
    Settings.PlayingCyclic = load.Bool("PlayingCyclic", true);
    load.String("NamePlayList1", Settings.NamePlayList1);
    load.String("NamePlayList2", Settings.NamePlayList2);
    load.String("NamePlayList3", Settings.NamePlayList3);
  }
  if (PicturesPresent) {
    Settings.RunSlideShow = load.Bool("RunSlideShow", false);
    Settings.SlideShowTime = load.Int("SlideShowTime", 5);
    Settings.ImageSequence = load.Int("ImageSequence", 0);
  }
}

std::optional<bool> ReadStoredBool(SettingsStore& store, const std::string& menuTitleCp1251,
                                   std::string_view name) {
  std::optional<int32_t> number = AsInt(ReadRaw(store, menuTitleCp1251, name));
  if (!number) return std::nullopt;
  return *number != 0;
}

std::optional<int32_t> ReadStoredInt(SettingsStore& store, const std::string& menuTitleCp1251,
                                     std::string_view name) {
  return AsInt(ReadRaw(store, menuTitleCp1251, name));
}

std::optional<std::string> ReadStoredString(SettingsStore& store,
                                            const std::string& menuTitleCp1251,
                                            std::string_view name) {
  return AsCp1251Text(ReadRaw(store, menuTitleCp1251, name));
}

bool WriteStoredBool(SettingsStore& store, const std::string& menuTitleCp1251,
                     std::string_view name, bool value) {
  return WriteRaw(store, menuTitleCp1251, name, RegValue::FromDword(value ? 1 : 0));
}

bool WriteStoredInt(SettingsStore& store, const std::string& menuTitleCp1251, std::string_view name,
                    int32_t value) {
  return WriteRaw(store, menuTitleCp1251, name, RegValue::FromDword(static_cast<uint32_t>(value)));
}

bool WriteStoredString(SettingsStore& store, const std::string& menuTitleCp1251,
                       std::string_view name, const std::string& valueCp1251) {
  return WriteRaw(store, menuTitleCp1251, name, RegValue::FromString(Utf8FromCp1251(valueCp1251)));
}

}  // namespace discmenu
