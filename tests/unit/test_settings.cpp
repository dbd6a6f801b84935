#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <tuple>

#include "core/description/MenuPasses.h"
#include "core/platform/TextCodec.h"
#include "core/settings/OptionsRules.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsTable.h"

namespace discmenu {
namespace {

constexpr RegRoot HKCU = RegRoot::CurrentUser;

RText TextElement(const std::string& idenf, const std::string& valueUtf8) {
  RText text;
  text.idenf = idenf;
  text.value = Cp1251Text(valueUtf8);
  return text;
}

using Stored = std::vector<std::pair<std::string, RegValue>>;

RegValue Dword(uint32_t v) { return RegValue::FromDword(v); }
RegValue Sz(const char* utf8) { return RegValue::FromString(utf8); }

// Every field of the record, so that two records compare without the table's help.
auto Fields(const TSettings& s) {
  return std::tie(s.Clip, s.Wav, s.BGSound, s.Animation, s.Hint, s.AutoStartPlayer, s.PlayingCyclic,
                  s.NamePlayList1, s.NamePlayList2, s.NamePlayList3, s.RunSlideShow,
                  s.SlideShowTime, s.ImageSequence);
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    ASSERT_TRUE(store_.Open(temp_.path().toStdString())) << store_.LastError();
    title_ = Cp1251Text("Моё меню");
    images_.push_back(RImage{});
    texts_ = {TextElement("playlist1", "песни"), TextElement("playlist2", "rock"),
              TextElement("playlist3", "jazz")};
  }

  // The key as the program writes it: UTF-8, below HKEY_CURRENT_USER.
  static constexpr const char* kKey = "SOFTWARE\\Tovarin\\Моё меню";

  Stored StoredValues() { return store_.Values(HKCU, kKey); }
  void Put(const char* name, const RegValue& value) {
    ASSERT_TRUE(store_.WriteValue(HKCU, kKey, name, value)) << store_.LastError();
  }
  void Load(std::size_t lists, bool pictures) {
    loaded_ =
        LoadSettings(store_, title_, lists, pictures ? images_ : TDynamicImageArray{}, texts_);
  }

  QTemporaryDir temp_;
  SettingsStore store_;
  std::string title_;
  TDynamicImageArray images_;
  TDynamicTextArray texts_;
  TLoadedSettings loaded_;
};

TEST_F(SettingsTest, FirstStartWritesTheDefaultsUnderTheirFlags) {
  struct Case {
    std::size_t lists;
    bool pictures;
    Stored expected;
  };
  const Stored always = {{"Clip", Dword(1)},
                         {"Wav", Dword(1)},
                         {"BGSound", Dword(1)},
                         {"Animation", Dword(1)},
                         {"Hint", Dword(1)}};
  const Stored player = {{"AutoStartPlayer", Dword(1)},
                         {"PlayingCyclic", Dword(1)},
                         {"NamePlayList1", Sz("песни")},
                         {"NamePlayList2", Sz("Rock")},
                         {"NamePlayList3", Sz("Jazz")}};
  const Stored pictures = {
      {"RunSlideShow", Dword(0)}, {"SlideShowTime", Dword(5)}, {"ImageSequence", Dword(0)}};
  auto join = [](std::initializer_list<Stored> parts) {
    Stored all;
    for (const Stored& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const Case cases[] = {
      {0, false, always},
      {0, true, join({always, pictures})},
      {2, false, join({always, player})},
      {1, true, join({always, player, pictures})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lists " << c.lists << " pictures " << c.pictures);
    store_.DeleteKey(HKCU, "SOFTWARE");
    Load(c.lists, c.pictures);
    EXPECT_EQ(StoredValues(), c.expected);
    EXPECT_EQ(loaded_.PlayerPresent, c.lists > 0);
    EXPECT_EQ(loaded_.PicturesPresent, c.pictures);
    EXPECT_TRUE(loaded_.Settings.Clip && loaded_.Settings.Wav && loaded_.Settings.BGSound &&
                loaded_.Settings.Animation && loaded_.Settings.Hint);
    // Fields left unread by their flag stay at zero.
    EXPECT_EQ(loaded_.Settings.AutoStartPlayer, c.lists > 0);
    EXPECT_EQ(loaded_.Settings.PlayingCyclic, c.lists > 0);
    EXPECT_EQ(loaded_.Settings.NamePlayList2, c.lists > 0 ? "Rock" : "");
    EXPECT_FALSE(loaded_.Settings.RunSlideShow);
    EXPECT_EQ(loaded_.Settings.SlideShowTime, c.pictures ? 5 : 0);
    EXPECT_EQ(loaded_.Settings.ImageSequence, 0);
  }
}

TEST_F(SettingsTest, StoredValuesAreUsedAsTheyAre) {
  Put("Clip", Dword(0));
  Put("Wav", Dword(7));  // any non-zero DWORD is true
  Put("Animation", Dword(0));
  Put("RunSlideShow", Dword(2));
  Put("SlideShowTime", Dword(42));           // no range check
  Put("ImageSequence", Dword(0xFFFFFFFBu));  // -5
  Put("NamePlayList1", Sz("Мои песни"));
  Put("AutoStartPlayer", Dword(0));
  const Stored before = StoredValues();

  Load(1, true);
  EXPECT_FALSE(loaded_.Settings.Clip);
  EXPECT_TRUE(loaded_.Settings.Wav);
  EXPECT_TRUE(loaded_.Settings.BGSound);
  EXPECT_FALSE(loaded_.Settings.Animation);
  EXPECT_TRUE(loaded_.Settings.RunSlideShow);
  EXPECT_EQ(loaded_.Settings.SlideShowTime, 42);
  EXPECT_EQ(loaded_.Settings.ImageSequence, -5);
  EXPECT_FALSE(loaded_.Settings.AutoStartPlayer);
  EXPECT_EQ(loaded_.Settings.NamePlayList1, Cp1251Text("Мои песни"));
  EXPECT_EQ(loaded_.Settings.NamePlayList2, "Rock");
  // The default names stay what the description gives, whatever the store holds.
  EXPECT_EQ(loaded_.DefaultPlaylistNames[0], Cp1251Text("песни"));
  // Present values were not rewritten.
  const Stored after = StoredValues();
  ASSERT_GE(after.size(), before.size());
  EXPECT_EQ(Stored(after.begin(), after.begin() + static_cast<long>(before.size())), before);
}

TEST_F(SettingsTest, MistypedOrEmptyValuesAreReplacedByTheirDefaults) {
  Put("Clip", Sz("0"));
  Put("Hint", RegValue::FromBinary(std::string(4, '\0')));
  Put("SlideShowTime", Sz("9"));
  Put("ImageSequence", RegValue::FromBinary("\x01"));
  Put("NamePlayList1", Dword(1));
  Put("NamePlayList2", Sz(""));
  Put("NamePlayList3", Sz("日本の歌"));  // windows-1251 cannot hold it: unreadable

  Load(1, true);
  EXPECT_TRUE(loaded_.Settings.Clip);
  EXPECT_TRUE(loaded_.Settings.Hint);
  EXPECT_EQ(loaded_.Settings.SlideShowTime, 5);
  EXPECT_EQ(loaded_.Settings.ImageSequence, 0);
  EXPECT_EQ(loaded_.Settings.NamePlayList1, Cp1251Text("песни"));
  EXPECT_EQ(loaded_.Settings.NamePlayList2, "Rock");
  EXPECT_EQ(loaded_.Settings.NamePlayList3, "Jazz");

  const std::pair<const char*, RegValue> written[] = {
      {"Clip", Dword(1)},
      {"Hint", Dword(1)},
      {"SlideShowTime", Dword(5)},
      {"ImageSequence", Dword(0)},
      {"NamePlayList1", Sz("песни")},
      {"NamePlayList2", Sz("Rock")},
      {"NamePlayList3", Sz("Jazz")},
  };
  for (const auto& [name, value] : written)
    EXPECT_EQ(store_.ReadValue(HKCU, kKey, name), value) << name;
}

TEST_F(SettingsTest, AStoreThatCannotBeUsedGivesTheDefaultsSilently) {
  auto expectDefaults = [](const TLoadedSettings& loaded) {
    const TSettings& s = loaded.Settings;
    EXPECT_TRUE(s.Clip && s.Wav && s.BGSound && s.Animation && s.Hint && s.AutoStartPlayer &&
                s.PlayingCyclic);
    EXPECT_EQ(s.NamePlayList2, "Rock");
    EXPECT_FALSE(s.RunSlideShow);
    EXPECT_EQ(s.SlideShowTime, 5);
    EXPECT_EQ(s.ImageSequence, 0);
  };
  SettingsStore closed;
  expectDefaults(LoadSettings(closed, title_, 1, images_, texts_));

  // A store file that is no database: opening fails and the file stays as it is.
  QTemporaryDir other;
  const std::string file = other.path().toStdString() + "/registry.db";
  const std::string junk = "not a database at all, only text\n";
  std::ofstream(file, std::ios::binary) << junk;
  SettingsStore broken;
  EXPECT_FALSE(broken.Open(other.path().toStdString()));
  expectDefaults(LoadSettings(broken, title_, 1, images_, texts_));
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
}

TEST_F(SettingsTest, EachLoadStartsFromZeroFields) {
  Load(1, true);
  ASSERT_TRUE(loaded_.Settings.AutoStartPlayer);
  Load(0, false);
  EXPECT_FALSE(loaded_.Settings.AutoStartPlayer);
  EXPECT_EQ(loaded_.Settings.NamePlayList1, "");
  EXPECT_EQ(loaded_.Settings.SlideShowTime, 0);
  EXPECT_EQ(loaded_.DefaultPlaylistNames[0], "");
}

TEST_F(SettingsTest, StoredValuesAreReadWhileAnotherProgramHoldsTheStore) {
  // Another program (the help viewer, a second menu) is in the middle of a write. Reading needs
  // no write: the user's values come back although nothing can be written meanwhile, and the
  // write of a missing value that fails does not end the reading of the others.
  Put("Wav", Dword(0));
  Put("BGSound", Dword(0));
  Put("Animation", Dword(0));
  Put("Hint", Dword(0));  // "Clip", read first, is missing

  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open((temp_.path().toStdString() + "/registry.db").c_str(), &holder),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(holder);

  Load(0, false);
  const TSettings& s = loaded_.Settings;
  EXPECT_TRUE(s.Clip);  // the default, its write refused
  EXPECT_FALSE(s.Wav);
  EXPECT_FALSE(s.BGSound);
  EXPECT_FALSE(s.Animation);
  EXPECT_FALSE(s.Hint);

  ASSERT_EQ(sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(holder);
  // The holder did keep the write out: the missing value was not written.
  EXPECT_EQ(store_.ReadValue(HKCU, kKey, "Clip"), std::nullopt);
  EXPECT_TRUE(store_.LastError().empty()) << store_.LastError();
}

TEST_F(SettingsTest, AMissingKeyIsCreatedWithTheDefaults) {
  ASSERT_FALSE(store_.KeyExists(HKCU, "SOFTWARE\\Tovarin"));
  Load(0, false);
  EXPECT_TRUE(store_.KeyExists(HKCU, kKey));
  EXPECT_EQ(StoredValues(), (Stored{{"Clip", Dword(1)},
                                    {"Wav", Dword(1)},
                                    {"BGSound", Dword(1)},
                                    {"Animation", Dword(1)},
                                    {"Hint", Dword(1)}}));
}

TEST(PlaylistNames, ComeFromTheLastTaggedTextWithAnAsciiCapital) {
  struct Case {
    const char* what;
    TDynamicTextArray texts;
    int n;
    const char* expectedUtf8;
  };
  const Case cases[] = {
      {"ascii first letter", {TextElement("playlist1", "my songs")}, 1, "My songs"},
      {"cyrillic stays", {TextElement("playlist2", "песни")}, 2, "песни"},
      {"digit stays", {TextElement("playlist3", "1st list")}, 3, "1st list"},
      {"last one wins",
       {TextElement("playlist1", "first"), TextElement("other", "x"),
        TextElement("playlist1", "second")},
       1,
       "Second"},
      {"exact tag only",
       {TextElement("playlist10", "no"), TextElement("playlist", "no"),
        TextElement("Playlist1", "no")},
       1,
       ""},
      {"none", {}, 2, ""},
      {"empty value", {TextElement("playlist1", "")}, 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlaylistNameFromTexts(c.n, c.texts), Cp1251Text(c.expectedUtf8)) << c.what;
}

TEST_F(SettingsTest, StoredSwitchStatesAndSingleValues) {
  const std::string name = SwitchStateName("SwOne", 0, 3);
  EXPECT_FALSE(ReadStoredBool(store_, title_, name));
  ASSERT_TRUE(WriteStoredBool(store_, title_, name, true));
  EXPECT_EQ(store_.ReadValue(HKCU, kKey, "SwOne03"), Dword(1));
  EXPECT_EQ(ReadStoredBool(store_, title_, "swone03"), true);
  ASSERT_TRUE(WriteStoredBool(store_, title_, name, false));
  EXPECT_EQ(ReadStoredBool(store_, title_, name), false);

  Put("SwGrp12", Sz("1"));  // wrong type reads as missing
  EXPECT_FALSE(ReadStoredBool(store_, title_, SwitchStateName("SwGrp", 1, 2)));
  Put("SwGrp13", Dword(5));
  EXPECT_EQ(ReadStoredBool(store_, title_, "SwGrp13"), true);

  ASSERT_TRUE(WriteStoredInt(store_, title_, "BGSoundPos", -2));
  EXPECT_EQ(store_.ReadValue(HKCU, kKey, "BGSoundPos"), Dword(0xFFFFFFFEu));
  EXPECT_EQ(ReadStoredInt(store_, title_, "BGSoundPos"), -2);
  EXPECT_FALSE(ReadStoredInt(store_, title_, "SwGrp12"));

  ASSERT_TRUE(WriteStoredString(store_, title_, "PathInstall0", Cp1251Text("c:\\Игры\\")));
  EXPECT_EQ(store_.ReadValue(HKCU, kKey, "PathInstall0"), Sz("c:\\Игры\\"));
  EXPECT_EQ(ReadStoredString(store_, title_, "PathInstall0"), Cp1251Text("c:\\Игры\\"));
  EXPECT_FALSE(ReadStoredString(store_, title_, "BGSoundPos"));

  SettingsStore closed;
  EXPECT_FALSE(ReadStoredBool(closed, title_, name));
  EXPECT_FALSE(WriteStoredBool(closed, title_, name, true));
}

// The names are those of the stores users already have: a renamed or retyped setting would lose
// the user's choice.
TEST_F(SettingsTest, EverySettingIsWrittenUnderItsOldNameAndTypeAndReadBack) {
  TSettings written;
  written.Clip = written.BGSound = written.Hint = written.PlayingCyclic = true;
  written.NamePlayList1 = Cp1251Text("Песни");
  written.NamePlayList2 = "Rock";
  written.NamePlayList3 = "Jazz";
  written.SlideShowTime = 7;
  written.ImageSequence = 1;
  for (const TSettingSpec& spec : kSettingsTable)
    ASSERT_TRUE(WriteSetting(store_, title_, written, spec.id)) << spec.name;

  const Stored expected = {
      {"Clip", Dword(1)},
      {"Wav", Dword(0)},
      {"BGSound", Dword(1)},
      {"Animation", Dword(0)},
      {"Hint", Dword(1)},
      {"AutoStartPlayer", Dword(0)},
      {"PlayingCyclic", Dword(1)},
      {"NamePlayList1", Sz("Песни")},
      {"NamePlayList2", Sz("Rock")},
      {"NamePlayList3", Sz("Jazz")},
      {"RunSlideShow", Dword(0)},
      {"SlideShowTime", Dword(7)},
      {"ImageSequence", Dword(1)},
  };
  EXPECT_EQ(StoredValues(), expected);
  Load(1, true);
  EXPECT_EQ(Fields(loaded_.Settings), Fields(written));
  EXPECT_EQ(StoredValues(), expected) << "a complete store is read without a write";
}

// A first start: the defaults go into the store, and the dialog, shown them and closed with OK,
// finds nothing to write.
TEST_F(SettingsTest, DefaultsGoThroughTheStoreAndTheDialogUnchanged) {
  TSettings defaults;
  defaults.Clip = defaults.Wav = defaults.BGSound = defaults.Animation = defaults.Hint = true;
  defaults.AutoStartPlayer = defaults.PlayingCyclic = true;
  // The menu's texts, their first letter a capital where it is an ASCII letter.
  defaults.NamePlayList1 = Cp1251Text("песни");
  defaults.NamePlayList2 = "Rock";
  defaults.NamePlayList3 = "Jazz";
  defaults.SlideShowTime = 5;

  Load(1, true);
  TSettings settings = loaded_.Settings;
  EXPECT_EQ(Fields(settings), Fields(defaults));
  Load(1, true);
  EXPECT_EQ(Fields(loaded_.Settings), Fields(defaults)) << "read back as written";

  const Stored before = StoredValues();
  const TSettings shown = OptionsShown(settings, {true, true, true, true});
  EXPECT_FALSE(StoreChangedSettings(settings, shown, true, true, store_, title_).Any());
  EXPECT_EQ(StoredValues(), before);
}

// Stored values the dialog cannot show are taken as they are by the load, shown within their
// control's range and written back as shown by OK; a value of the wrong type gives way to the
// default. Values the table does not know stay untouched, and a name stored in other capitals is
// the setting's own.
TEST_F(SettingsTest, UnexpectedStoredValues) {
  struct Case {
    const char* what;
    const char* name;
    RegValue stored;
    int32_t loaded;    // SlideShowTime or ImageSequence after the load
    RegValue afterOk;  // the value in the store after OK
  };
  const Case cases[] = {
      {"time below the slider", "SlideShowTime", Dword(0), 0, Dword(1)},
      {"negative time", "SlideShowTime", Dword(0xFFFFFFFFu), -1, Dword(1)},
      {"time above the slider", "SlideShowTime", Dword(99), 99, Dword(10)},
      {"time of the wrong type", "SlideShowTime", Sz("7"), 5, Dword(5)},
      {"sequence past the last item", "ImageSequence", Dword(7), 7, Dword(1)},
      {"negative sequence", "ImageSequence", Dword(0xFFFFFFFBu), -5, Dword(0xFFFFFFFFu)},
      {"sequence in range", "ImageSequence", Dword(1), 1, Dword(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(store_.DeleteKey(HKCU, kKey) || store_.LastError().empty());
    Put(c.name, c.stored);
    Put("Volume", Dword(3));
    Put("HINT", Dword(0));

    Load(1, true);
    TSettings settings = loaded_.Settings;
    const bool time = std::string(c.name) == "SlideShowTime";
    EXPECT_EQ(time ? settings.SlideShowTime : settings.ImageSequence, c.loaded);
    EXPECT_FALSE(settings.Hint);

    const TSettings shown = OptionsShown(settings, {true, true, true, true});
    StoreChangedSettings(settings, shown, true, true, store_, title_);
    EXPECT_EQ(store_.ReadValue(HKCU, kKey, c.name), c.afterOk);
    EXPECT_EQ(store_.ReadValue(HKCU, kKey, "Volume"), Dword(3));
    // One value under the name, spelled as it was stored.
    Stored hints;
    for (const auto& value : StoredValues())
      if (value.first == "HINT" || value.first == "Hint") hints.push_back(value);
    EXPECT_EQ(hints, (Stored{{"HINT", Dword(0)}}));
  }
}

}  // namespace
}  // namespace discmenu
