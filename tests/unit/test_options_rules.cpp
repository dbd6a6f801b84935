// The settings dialog's rules: the slider's label, what the controls show, what the menu offers,
// and what OK writes to the real store.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/platform/TextCodec.h"
#include "core/settings/OptionsRules.h"

namespace discmenu {
namespace {

constexpr RegRoot HKCU = RegRoot::CurrentUser;
using Stored = std::vector<std::pair<std::string, RegValue>>;

TEST(SecondsLabelTest, TakesTheRussianPluralOfItsNumber) {
  struct Case {
    int seconds;
    const char* label;
  };
  const Case cases[] = {
      {1, "1 секунда"},    {2, "2 секунды"},     {4, "4 секунды"},  {5, "5 секунд"},
      {10, "10 секунд"},   {11, "11 секунд"},    {12, "12 секунд"}, {14, "14 секунд"},
      {21, "21 секунда"},  {22, "22 секунды"},   {25, "25 секунд"}, {111, "111 секунд"},
      {112, "112 секунд"}, {101, "101 секунда"}, {0, "0 секунд"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SecondsLabel(c.seconds).toStdString(), c.label) << c.seconds;
}

TEST(OptionsShownTest, ControlsShowWhatTheyCan) {
  struct Case {
    const char* name;
    int32_t time, sequence;
    int32_t shownTime, shownSequence;
  };
  const Case cases[] = {
      {"in range", 7, 1, 7, 1},
      {"below the slider", 0, 0, 1, 0},
      {"above the slider, sequence past the last item", 25, 2, 10, 1},
      {"negative sequence chooses nothing", -3, -5, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSettings settings;
    settings.SlideShowTime = c.time;
    settings.ImageSequence = c.sequence;
    const TSettings shown = OptionsShown(settings, {});
    EXPECT_EQ(shown.SlideShowTime, c.shownTime);
    EXPECT_EQ(shown.ImageSequence, c.shownSequence);
  }
}

TEST(OptionsShownTest, DisabledClipAndSoundBoxesStayUnchecked) {
  TSettings settings;
  settings.Clip = settings.Wav = true;
  TOptionsStartState state;
  EXPECT_FALSE(OptionsShown(settings, state).Clip);
  EXPECT_FALSE(OptionsShown(settings, state).Wav);
  state.ClipEnabled = state.WavEnabled = true;
  EXPECT_TRUE(OptionsShown(settings, state).Clip);
  EXPECT_TRUE(OptionsShown(settings, state).Wav);
}

TEST(OptionsStartStateTest, OffersWhatTheMenuHas) {
  auto button = [](const char* wav) {
    RBtn b;
    b.wav = wav;
    return b;
  };
  struct Case {
    const char* name;
    std::string clip;
    std::vector<TDynamicBtnArray> buttons;
    bool clipEnabled, wavEnabled;
  };
  const Case cases[] = {
      {"nothing named", "", {{button(""), button("no")}}, false, false},
      {"\"no\" clip", "no", {}, false, false},
      {"clip, sound on a later screen",
       "intro.avi",
       {{button("no")}, {}, {button("c.wav")}},
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLoadedSettings loaded;
    loaded.PicturesPresent = true;
    const TOptionsStartState state = OptionsStartState(loaded, c.clip, c.buttons);
    EXPECT_EQ(state.ClipEnabled, c.clipEnabled);
    EXPECT_EQ(state.WavEnabled, c.wavEnabled);
    EXPECT_FALSE(state.PlayerPresent);
    EXPECT_TRUE(state.PicturesPresent);
  }
}

// OK against a real store: settings as loaded (every value stored), then the dialog's values.
class StoreChangedSettingsTest : public ::testing::Test {
 protected:
  static constexpr const char* kKey = "SOFTWARE\\Tovarin\\Диск";

  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    ASSERT_TRUE(store_.Open(temp_.path().toStdString())) << store_.LastError();
    title_ = Cp1251Text("Диск");
    settings_.Clip = settings_.Wav = settings_.Animation = settings_.Hint = true;
    settings_.AutoStartPlayer = settings_.PlayingCyclic = true;
    settings_.NamePlayList1 = Cp1251Text("Песни");
    settings_.SlideShowTime = 5;
    Put("Clip", RegValue::FromDword(1));
    Put("SlideShowTime", RegValue::FromDword(5));
    shown_ = OptionsShown(settings_, {true, true, true, true});
  }
  void Put(const char* name, const RegValue& value) {
    ASSERT_TRUE(store_.WriteValue(HKCU, kKey, name, value)) << store_.LastError();
  }
  Stored Values() { return store_.Values(HKCU, kKey); }
  TSettingsChanges Ok(bool player = true, bool pictures = true) {
    return StoreChangedSettings(settings_, shown_, player, pictures, store_, title_);
  }

  QTemporaryDir temp_;
  SettingsStore store_;
  std::string title_;
  TSettings settings_;
  TSettings shown_;
};

TEST_F(StoreChangedSettingsTest, NothingChangedWritesNothing) {
  const Stored before = Values();
  const TSettingsChanges changes = Ok();
  EXPECT_EQ(Values(), before);
  EXPECT_FALSE(changes.Any());
}

TEST_F(StoreChangedSettingsTest, WritesOnlyTheChangedValues) {
  shown_.Hint = false;
  shown_.NamePlayList2 = Cp1251Text("Рок");
  shown_.SlideShowTime = 8;
  const TSettingsChanges changes = Ok();

  const Stored expected = {{"Clip", RegValue::FromDword(1)},
                           {"SlideShowTime", RegValue::FromDword(8)},
                           {"Hint", RegValue::FromDword(0)},
                           {"NamePlayList2", RegValue::FromString("Рок")}};
  EXPECT_EQ(Values(), expected);
  EXPECT_TRUE(changes.Has(SettingId::Hint));
  EXPECT_TRUE(changes.Has(SettingId::NamePlayList2));
  EXPECT_TRUE(changes.Has(SettingId::SlideShowTime));
  EXPECT_FALSE(changes.Has(SettingId::Clip));
  EXPECT_FALSE(settings_.Hint);
  EXPECT_EQ(settings_.NamePlayList2, Cp1251Text("Рок"));
  EXPECT_EQ(settings_.SlideShowTime, 8);
}

TEST_F(StoreChangedSettingsTest, AbsentPlayerAndPicturesAreNeitherComparedNorWritten) {
  shown_.AutoStartPlayer = false;
  shown_.NamePlayList1 = "x";
  shown_.RunSlideShow = true;
  shown_.ImageSequence = 1;
  const Stored before = Values();
  const TSettingsChanges changes = Ok(false, false);
  EXPECT_EQ(Values(), before);
  EXPECT_FALSE(changes.Any());
  EXPECT_TRUE(settings_.AutoStartPlayer);
  EXPECT_FALSE(settings_.RunSlideShow);
}

// A disabled clip box (no start clip) shows unchecked: OK then turns a true Clip off. A stored
// time or sequence outside what the controls show is replaced by what they show.
TEST_F(StoreChangedSettingsTest, ValuesTheControlsCannotShowAreReplacedByWhatTheyShow) {
  settings_.SlideShowTime = 30;
  settings_.ImageSequence = -5;
  Put("SlideShowTime", RegValue::FromDword(30));
  shown_ = OptionsShown(settings_, {false, true, true, true});
  const TSettingsChanges changes = Ok();
  EXPECT_TRUE(changes.Has(SettingId::Clip));
  EXPECT_FALSE(settings_.Clip);
  EXPECT_EQ(store_.ReadValue(HKCU, kKey, "Clip"), RegValue::FromDword(0));
  EXPECT_EQ(store_.ReadValue(HKCU, kKey, "SlideShowTime"), RegValue::FromDword(10));
  EXPECT_EQ(store_.ReadValue(HKCU, kKey, "ImageSequence"), RegValue::FromDword(0xFFFFFFFF));
  EXPECT_EQ(settings_.ImageSequence, -1);
}

TEST_F(StoreChangedSettingsTest, FailedWriteKeepsTheNewValueInMemory) {
  store_.Close();
  shown_.Animation = false;
  EXPECT_TRUE(Ok().Has(SettingId::Animation));
  EXPECT_FALSE(settings_.Animation);
}

}  // namespace
}  // namespace discmenu
