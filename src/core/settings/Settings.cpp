#include "core/settings/Settings.h"

#include <array>
#include <map>

#include "core/platform/RegistryNames.h"
#include "core/platform/TextCodec.h"
#include "core/settings/SettingsTable.h"

namespace discmenu {

namespace {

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

// One load: reads each value and writes its default back when it is missing or mistyped. Reading
// comes first and needs no write: the key's values are read in one query (the load runs before
// the window's first paint), and the key is created only when it is missing, so a store that is
// read-only or held by another program still gives the user's values. A failed read leaves every
// value absent; the first failed write ends the writing, so a store held by another program costs
// one wait, not one per setting.
// The case-folded form under which the store compares a value name (windows-1251 here).
std::optional<std::string> FoldedName(std::string_view nameCp1251) {
  std::string error;
  return FoldedValueName(Utf8FromCp1251(nameCp1251), error);
}

std::optional<RegValue> Lookup(const TStoredValues& values, std::string_view nameCp1251) {
  const std::optional<std::string> folded = FoldedName(nameCp1251);
  if (!folded) return std::nullopt;
  const auto found = values.find(*folded);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

class SettingsLoad {
 public:
  SettingsLoad(SettingsStore& store, const std::string& title) : store_(store), title_(title) {
    writable_ = store.IsOpen();
    if (!writable_) return;
    const std::string key = SettingsKeyPath(title);
    if (store.KeyExists(kRoot, key)) {
      values_ = ReadStoredValues(store, title);
      // Values that could not be read must not be overwritten with defaults.
      if (!store.LastError().empty()) writable_ = false;
      return;
    }
    if (!store.LastError().empty()) {
      writable_ = false;
      return;
    }
    writable_ = store.CreateKey(kRoot, key);
  }

  bool Bool(std::string_view name, bool fallback) {
    if (std::optional<int32_t> stored = Read(name, AsInt)) return *stored != 0;
    Write(name, RegValue::FromDword(fallback ? 1 : 0));
    return fallback;
  }

  int32_t Int(std::string_view name, int32_t fallback) {
    if (std::optional<int32_t> stored = Read(name, AsInt)) return *stored;
    Write(name, RegValue::FromDword(static_cast<uint32_t>(fallback)));
    return fallback;
  }

  // An empty text counts as absent: the field (the default name) is written and kept.
  void String(std::string_view name, std::string& field) {
    std::optional<std::string> stored = Read(name, AsCp1251Text);
    if (stored && !stored->empty()) {
      field = *stored;
      return;
    }
    Write(name, RegValue::FromString(Utf8FromCp1251(field)));
  }

 private:
  template <class Convert>
  auto Read(std::string_view name, Convert convert)
      -> decltype(convert(std::optional<RegValue>())) {
    return convert(Lookup(values_, name));
  }

  void Write(std::string_view name, const RegValue& value) {
    if (writable_ && !WriteRaw(store_, title_, name, value)) writable_ = false;
  }

  SettingsStore& store_;
  const std::string& title_;
  TStoredValues values_;
  bool writable_ = false;
};

// One setting of the table into its field, by its type. A song list name falls back on the name
// the menu's texts give its list.
struct LoadSetting {
  SettingsLoad& load;
  TSettings& settings;
  const TSettingSpec& spec;
  const std::array<std::string, 3>& defaultNames;

  void operator()(bool TSettings::*field) const {
    settings.*field = load.Bool(spec.name, spec.fallback != 0);
  }
  void operator()(int32_t TSettings::*field) const {
    settings.*field = load.Int(spec.name, spec.fallback);
  }
  void operator()(std::string TSettings::*field) const {
    settings.*field = defaultNames.at(static_cast<std::size_t>(spec.playlist - 1));
    load.String(spec.name, settings.*field);
  }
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

TLoadedSettings LoadSettings(SettingsStore& store, const std::string& menuTitleCp1251,
                             std::size_t listElementCount, const TDynamicImageArray& images,
                             const TDynamicTextArray& texts) {
  TLoadedSettings loaded;
  loaded.PlayerPresent = listElementCount > 0;
  loaded.PicturesPresent = !images.empty();
  if (loaded.PlayerPresent) {
    for (int n = 1; n <= 3; ++n)
      loaded.DefaultPlaylistNames[static_cast<std::size_t>(n - 1)] =
          PlaylistNameFromTexts(n, texts);
  }

  SettingsLoad load(store, menuTitleCp1251);
  TSettings& settings = loaded.Settings;
  for (const TSettingSpec& spec : kSettingsTable)
    if (SettingPresent(spec, loaded.PlayerPresent, loaded.PicturesPresent))
      std::visit(LoadSetting{load, settings, spec, loaded.DefaultPlaylistNames}, spec.field);
  return loaded;
}

TStoredValues ReadStoredValues(SettingsStore& store, const std::string& menuTitleCp1251) {
  TStoredValues values;
  std::string error;
  for (auto& [name, value] : store.Values(kRoot, SettingsKeyPath(menuTitleCp1251)))
    if (std::optional<std::string> folded = FoldedValueName(name, error))
      values.emplace(std::move(*folded), std::move(value));
  return values;
}

std::optional<bool> StoredBool(const TStoredValues& values, std::string_view name) {
  std::optional<int32_t> number = AsInt(Lookup(values, name));
  if (!number) return std::nullopt;
  return *number != 0;
}

bool WriteStoredBool(SettingsStore& store, const std::string& menuTitleCp1251,
                     TStoredValues& values, std::string_view name, bool value) {
  if (!WriteStoredBool(store, menuTitleCp1251, name, value)) return false;
  if (std::optional<std::string> folded = FoldedName(name))
    values[*folded] = RegValue::FromDword(value ? 1 : 0);
  return true;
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
