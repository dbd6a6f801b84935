// The table of settings against the store: the names and types older stores hold, a record going
// through the store and back, and stored values the table does not expect.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <tuple>

#include "core/platform/TextCodec.h"
#include "core/settings/OptionsRules.h"
#include "core/settings/SettingsTable.h"

namespace discmenu {
namespace {

constexpr RegRoot HKCU = RegRoot::CurrentUser;
using Stored = std::vector<std::pair<std::string, RegValue>>;

// Every field of the record, so that two records compare without the table's help.
auto Fields(const TSettings& s) {
  return std::tie(s.Clip, s.Wav, s.BGSound, s.Animation, s.Hint, s.AutoStartPlayer, s.PlayingCyclic,
                  s.NamePlayList1, s.NamePlayList2, s.NamePlayList3, s.RunSlideShow,
                  s.SlideShowTime, s.ImageSequence);
}

class SettingsTableTest : public ::testing::Test {
 protected:
  static constexpr const char* kKey = "SOFTWARE\\Tovarin\\Таблица";

  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    ASSERT_TRUE(store_.Open(temp_.path().toStdString())) << store_.LastError();
    title_ = Cp1251Text("Таблица");
    images_.push_back(RImage{});
    RText text;
    text.idenf = "playlist2";
    text.value = "rock";
    texts_.push_back(text);
  }
  // A menu with a player and a slide show: every setting is read.
  TSettings Load() { return LoadSettings(store_, title_, 1, images_, texts_).Settings; }
  void Put(const char* name, const RegValue& value) {
    ASSERT_TRUE(store_.WriteValue(HKCU, kKey, name, value)) << store_.LastError();
  }
  Stored Values() { return store_.Values(HKCU, kKey); }

  QTemporaryDir temp_;
  SettingsStore store_;
  std::string title_;
  TDynamicImageArray images_;
  TDynamicTextArray texts_;
};

// The names are those of the stores users already have: a renamed or retyped setting would lose
// the user's choice.
TEST_F(SettingsTableTest, EverySettingIsWrittenUnderItsOldNameAndTypeAndReadBack) {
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
      {"Clip", RegValue::FromDword(1)},
      {"Wav", RegValue::FromDword(0)},
      {"BGSound", RegValue::FromDword(1)},
      {"Animation", RegValue::FromDword(0)},
      {"Hint", RegValue::FromDword(1)},
      {"AutoStartPlayer", RegValue::FromDword(0)},
      {"PlayingCyclic", RegValue::FromDword(1)},
      {"NamePlayList1", RegValue::FromString("Песни")},
      {"NamePlayList2", RegValue::FromString("Rock")},
      {"NamePlayList3", RegValue::FromString("Jazz")},
      {"RunSlideShow", RegValue::FromDword(0)},
      {"SlideShowTime", RegValue::FromDword(7)},
      {"ImageSequence", RegValue::FromDword(1)},
  };
  EXPECT_EQ(Values(), expected);
  const TSettings loaded = Load();
  EXPECT_EQ(Fields(loaded), Fields(written));
  EXPECT_EQ(Values(), expected) << "a complete store is read without a write";
}

// A first start: the defaults go into the store, and the dialog, shown them and closed with OK,
// finds nothing to write.
TEST_F(SettingsTableTest, DefaultsGoThroughTheStoreAndTheDialogUnchanged) {
  TSettings defaults;
  defaults.Clip = defaults.Wav = defaults.BGSound = defaults.Animation = defaults.Hint = true;
  defaults.AutoStartPlayer = defaults.PlayingCyclic = true;
  defaults.NamePlayList2 = "Rock";  // the menu's text, its first letter a capital
  defaults.SlideShowTime = 5;

  TSettings settings = Load();
  EXPECT_EQ(Fields(settings), Fields(defaults));
  EXPECT_EQ(Fields(Load()), Fields(defaults)) << "read back as written";

  const Stored before = Values();
  const TSettings shown = OptionsShown(settings, {true, true, true, true});
  EXPECT_FALSE(StoreChangedSettings(settings, shown, true, true, store_, title_).Any());
  EXPECT_EQ(Values(), before);
}

// Stored values the dialog cannot show are taken as they are by the load, shown within their
// control's range and written back as shown by OK; a value of the wrong type gives way to the
// default. Values the table does not know stay untouched, and a name stored in other capitals is
// the setting's own.
TEST_F(SettingsTableTest, UnexpectedStoredValues) {
  struct Case {
    const char* what;
    const char* name;
    RegValue stored;
    int32_t loaded;    // SlideShowTime or ImageSequence after the load
    RegValue afterOk;  // the value in the store after OK
  };
  const Case cases[] = {
      {"time below the slider", "SlideShowTime", RegValue::FromDword(0), 0, RegValue::FromDword(1)},
      {"negative time", "SlideShowTime", RegValue::FromDword(0xFFFFFFFFu), -1,
       RegValue::FromDword(1)},
      {"time above the slider", "SlideShowTime", RegValue::FromDword(99), 99,
       RegValue::FromDword(10)},
      {"time of the wrong type", "SlideShowTime", RegValue::FromString("7"), 5,
       RegValue::FromDword(5)},
      {"sequence past the last item", "ImageSequence", RegValue::FromDword(7), 7,
       RegValue::FromDword(1)},
      {"negative sequence", "ImageSequence", RegValue::FromDword(0xFFFFFFFBu), -5,
       RegValue::FromDword(0xFFFFFFFFu)},
      {"sequence in range", "ImageSequence", RegValue::FromDword(1), 1, RegValue::FromDword(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(store_.DeleteKey(HKCU, kKey) || store_.LastError().empty());
    Put(c.name, c.stored);
    Put("Volume", RegValue::FromDword(3));
    Put("HINT", RegValue::FromDword(0));

    TSettings settings = Load();
    const bool time = std::string(c.name) == "SlideShowTime";
    EXPECT_EQ(time ? settings.SlideShowTime : settings.ImageSequence, c.loaded);
    EXPECT_FALSE(settings.Hint);

    const TSettings shown = OptionsShown(settings, {true, true, true, true});
    StoreChangedSettings(settings, shown, true, true, store_, title_);
    EXPECT_EQ(store_.ReadValue(HKCU, kKey, c.name), c.afterOk);
    EXPECT_EQ(store_.ReadValue(HKCU, kKey, "Volume"), RegValue::FromDword(3));
    // One value under the name, spelled as it was stored.
    Stored hints;
    for (const auto& value : Values())
      if (value.first == "HINT" || value.first == "Hint") hints.push_back(value);
    EXPECT_EQ(hints, (Stored{{"HINT", RegValue::FromDword(0)}}));
  }
}

}  // namespace
}  // namespace discmenu
