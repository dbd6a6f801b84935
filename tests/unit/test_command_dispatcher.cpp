// The command dispatcher: which call of its target each command text makes, the click sound
// rules, the busy state, the background music toggle with its stored setting, screen numbers and
// the sender's marks.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "core/menu/CommandDispatcher.h"
#include "core/menu/ElementStates.h"
#include "core/menu/MenuScreens.h"
#include "core/platform/SettingsStore.h"
#include "core/platform/TextCodec.h"
#include "core/settings/Settings.h"
#include "test_support.h"

namespace discmenu {
namespace {

using testing_support::EnvScope;
using testing_support::KindLetter;

// Every call as one line.
class RecordingTarget : public TCommandTarget,
                        public TPlayerCommands,
                        public THtmlCommands,
                        public TSearchCommands,
                        public TGameCommands,
                        public TFontCommands,
                        public TSlideCommands {
 public:
  explicit RecordingTarget(TSettings& settings) : settings_(settings) {}

  bool IsBusy() const override { return busy; }
  void PlayClickSound(const std::string& file) override { calls.push_back("sound " + file); }
  void RunFile(const std::string& file, const std::string& parameters) override {
    calls.push_back("run " + file + " | " + parameters);
  }
  void Minimize() override { calls.push_back("minimize"); }
  void Exit() override { calls.push_back("exit"); }
  void Help() override { calls.push_back("help"); }
  void GoToScreen(int screen, ElementKind kind, std::size_t index) override {
    calls.push_back("screen " + std::to_string(screen) + " from " + KindLetter(kind) +
                    std::to_string(index));
  }
  void StartBackgroundMusic() override {
    calls.push_back("music start");
    // A player that cannot play sets the setting off again.
    if (musicFails) settings_.BGSound = false;
  }
  void StopBackgroundMusic(MusicStop stop) override {
    calls.push_back(stop == MusicStop::FadeOut ? "music stop fading" : "music stop");
  }
  void CloseDevice() override { calls.push_back("close player"); }
  void PlayLinked(const QString& file) override { calls.push_back("linked " + file.toStdString()); }
  void About() override { calls.push_back("about"); }
  void HistoryBack() override { calls.push_back("back"); }
  void HistoryForward() override { calls.push_back("forward"); }
  void ShowHtml(int frame, const std::string& file) override {
    calls.push_back("html " + std::to_string(frame) + " " + file);
  }
  void ShowElement(int frame, const std::string& file) override {
    calls.push_back("element " + std::to_string(frame) + " " + file);
  }
  void FindNext(int box) override { calls.push_back("findnext " + std::to_string(box)); }
  void EnterStandardWindow() override { calls.push_back("standard window"); }
  void ShowOptions() override { calls.push_back("options"); }
  void Unarc() override { calls.push_back("unarc"); }
  void Play() override { calls.push_back("play"); }
  void Stop() override { calls.push_back("stop"); }
  void Pause() override { calls.push_back("pause"); }
  void StepForward() override { calls.push_back("step forward"); }
  void StepBack() override { calls.push_back("step back"); }
  void PlayClip(const std::string& file, const std::string& page) override {
    calls.push_back("clip " + file + " | " + page);
  }
  void NextPicture() override { calls.push_back("next picture"); }
  void PreviousPicture() override { calls.push_back("previous picture"); }
  void InstallFonts() override { calls.push_back("install fonts"); }
  void RunGame(const std::string& command) override { calls.push_back("run game " + command); }
  void RemoveGame(const std::string& command) override {
    calls.push_back("remove game " + command);
  }

  bool busy = false;
  bool musicFails = false;
  std::vector<std::string> calls;

 private:
  TSettings& settings_;
};

class NoSink : public TElementSink {
 public:
  void DrawElement(ElementKind, std::size_t, ElementPicture, const TElementRect&) override {}
  void RunElementCommand(const std::string&, const std::string&, ElementKind,
                         std::size_t) override {}
};

// Three screens; screen 0 holds a button at (10,10)-(50,30) and a single switch at
// (10,40)-(50,60). The store is a real one in a temporary folder.
class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    ASSERT_TRUE(store_.Open(temp_.path().toStdString())) << store_.LastError();
    RBtn button;
    button.vx = 10;
    button.vy = 10;
    button.right = 50;
    button.bottom = 30;
    RSwthOne single;
    single.vx = 10;
    single.vy = 40;
    single.right = 50;
    single.bottom = 60;
    screens_.BackgroundByScreen = {"a", "b", "c"};
    screens_.ButtonsByScreen = {{button}};
    screens_.SingleSwitchesByScreen = {{single}};
    states_.Reset();
    settings_.Wav = true;
    dispatcher_.SetPlayer(&target_);
    dispatcher_.SetHtmlFrames(&target_);
    dispatcher_.SetTextSearch(&target_);
    dispatcher_.SetGames(&target_);
    dispatcher_.SetFontInstaller(&target_);
    dispatcher_.SetSlideShow(&target_);
  }

  std::vector<std::string> Run(const std::string& command, const std::string& sound = "",
                               ClickSound click = ClickSound::Play,
                               ElementKind kind = ElementKind::Button, std::size_t index = 0) {
    target_.calls.clear();
    dispatcher_.RunCommand(command, sound, click, kind, index);
    return target_.calls;
  }

  static constexpr const char* kKey = "SOFTWARE\\Tovarin\\Меню";

  QTemporaryDir temp_;
  SettingsStore store_;
  TSettings settings_;
  TMenuScreens screens_;
  NoSink sink_;
  TElementStates states_{screens_, sink_};
  RecordingTarget target_{settings_};
  TCommandDispatcher dispatcher_{target_,  states_,      settings_, store_, Cp1251Text("Меню"),
                                 "/disc/", "/media/cd/", 3};
};

TEST_F(DispatcherTest, PlayerCommandsDoNothingWithoutAPlayer) {
  dispatcher_.SetPlayer(nullptr);
  for (const char* command :
       {"play", "stop", "pause", "stepforward", "stepback", "clip=a.avi=p.htm"})
    EXPECT_TRUE(Run(command).empty()) << command;
  settings_.BGSound = false;
  EXPECT_EQ(Run("bgsound"), (std::vector<std::string>{"music start"}));
}

TEST_F(DispatcherTest, ComponentCommandsDoNothingWithoutTheirComponents) {
  dispatcher_.SetHtmlFrames(nullptr);
  dispatcher_.SetTextSearch(nullptr);
  dispatcher_.SetGames(nullptr);
  dispatcher_.SetFontInstaller(nullptr);
  dispatcher_.SetSlideShow(nullptr);
  for (const char* command : {"back", "forward", "html=1=a.htm", "findnext1", "unarc",
                              "installfonts", "rungame=a=b", "delgame=b", "nextpic", "prevpic"})
    EXPECT_TRUE(Run(command).empty()) << command;
}

TEST_F(DispatcherTest, EachCommandReachesItsCall) {
  struct Case {
    std::string command;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"run=<cd>setup\\setup.exe=/s <cd>", {"run /media/cd/setup\\setup.exe | /s /media/cd/"}},
      {"run=readme.txt", {"run readme.txt | "}},
      {"about", {"about"}},
      {"minimize", {"minimize"}},
      {"exit", {"exit"}},
      {"back", {"back"}},
      {"forward", {"forward"}},
      {"html2=<cd>docs\\index.htm", {"html 2 /media/cd/docs\\index.htm"}},
      {"html=page.htm", {"html -1 page.htm"}},
      {"findnext3", {"findnext 3"}},
      {"findnext", {"findnext -1"}},
      {"standartwin", {"standard window"}},
      {"options", {"options"}},
      {"help", {"help"}},
      {"unarc", {"unarc"}},
      {"play", {"play"}},
      {"stop", {"stop"}},
      {"pause", {"pause"}},
      {"stepforward", {"step forward"}},
      {"stepback", {"step back"}},
      {"clip=<cd>intro.avi=page.htm", {"clip /media/cd/intro.avi | page.htm"}},
      {"nextpic", {"next picture"}},
      {"prevpic", {"previous picture"}},
      {"installfonts", {"install fonts"}},
      {"rungame=<cd>game", {"run game rungame=<cd>game"}},
      {"delgame=x", {"remove game delgame=x"}},
      // Words of the vocabulary without a test, and texts that name nothing, do nothing.
      {"openpl", {}},
      {"nextsong", {}},
      {"caseon", {}},
      {"caseoff", {}},
      {"", {}},
      {"ABOUT", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.command), c.calls) << c.command;
}

TEST_F(DispatcherTest, ScreenNumbersInsideTheDescriptionOnly) {
  struct Case {
    std::string command;
    ElementKind kind;
    std::size_t index;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"1", ElementKind::Button, 0, {"screen 0 from B0"}},
      {"3", ElementKind::SingleSwitch, 4, {"screen 2 from S4"}},
      {"page2", ElementKind::GroupSwitch, 1, {"screen 1 from G1"}},
      {"0", ElementKind::Button, 0, {}},
      {"4", ElementKind::Button, 0, {}},
      {"99999999999", ElementKind::Button, 0, {}},
      {"list", ElementKind::Button, 0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Run(c.command, "", ClickSound::Play, c.kind, c.index), c.calls) << c.command;
}

TEST_F(DispatcherTest, ClickSoundRules) {
  struct Case {
    const char* name;
    bool wav;
    std::string sound;
    ClickSound click;
    std::string command;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      // The sound plays first, whatever the command turns out to be.
      {"plays before the command",
       true,
       "click.wav",
       ClickSound::Play,
       "exit",
       {"sound /disc/click.wav", "exit"}},
      {"plays for a command that does nothing",
       true,
       "sounds\\c.wav",
       ClickSound::Play,
       "openpl",
       {"sound /disc/sounds\\c.wav"}},
      {"plays for a screen that does not exist",
       true,
       "c.wav",
       ClickSound::Play,
       "9",
       {"sound /disc/c.wav"}},
      {"sounds off in the settings", false, "click.wav", ClickSound::Play, "exit", {"exit"}},
      {"no sound", true, "no", ClickSound::Play, "exit", {"exit"}},
      {"empty sound", true, "", ClickSound::Play, "exit", {"exit"}},
      {"silent replay", true, "click.wav", ClickSound::Silent, "exit", {"exit"}},
  };
  for (const Case& c : cases) {
    settings_.Wav = c.wav;
    EXPECT_EQ(Run(c.command, c.sound, c.click), c.calls) << c.name;
  }
}

TEST_F(DispatcherTest, BusyDropsEverythingSoundIncluded) {
  target_.busy = true;
  settings_.BGSound = true;
  for (const char* command : {"exit", "run=x", "2", "bgsound", "caseon", "minimize"})
    EXPECT_EQ(Run(command, "click.wav"), std::vector<std::string>{}) << command;
  EXPECT_FALSE(dispatcher_.CaseSensitiveSearch());
  EXPECT_TRUE(settings_.BGSound);
  EXPECT_TRUE(store_.Values(RegRoot::CurrentUser, kKey).empty());
  target_.busy = false;
  EXPECT_EQ(Run("exit", "click.wav"), (std::vector<std::string>{"sound /disc/click.wav", "exit"}));
}

TEST_F(DispatcherTest, CaseOnAndOffSetTheSearchMode) {
  EXPECT_FALSE(dispatcher_.CaseSensitiveSearch());
  Run("caseon");
  EXPECT_TRUE(dispatcher_.CaseSensitiveSearch());
  Run("caseon");
  EXPECT_TRUE(dispatcher_.CaseSensitiveSearch());
  Run("caseoff");
  EXPECT_FALSE(dispatcher_.CaseSensitiveSearch());
}

TEST_F(DispatcherTest, BackgroundMusicTogglesOnlyFromAButtonAndIsStored) {
  const std::vector<std::pair<std::string, RegValue>> stored0 = {
      {"BGSound", RegValue::FromDword(0)}};
  const std::vector<std::pair<std::string, RegValue>> stored1 = {
      {"BGSound", RegValue::FromDword(1)}};

  settings_.BGSound = true;
  EXPECT_EQ(Run("bgsound", "", ClickSound::Play, ElementKind::Button, 0),
            std::vector<std::string>{"music stop fading"});
  EXPECT_FALSE(settings_.BGSound);
  EXPECT_EQ(store_.Values(RegRoot::CurrentUser, kKey), stored0);

  EXPECT_EQ(Run("bgsound", "", ClickSound::Play, ElementKind::Button, 0),
            (std::vector<std::string>{"close player", "music start"}));
  EXPECT_TRUE(settings_.BGSound);
  EXPECT_EQ(store_.Values(RegRoot::CurrentUser, kKey), stored1);

  // Music that cannot be played leaves the setting off, and off is what is stored.
  target_.musicFails = true;
  settings_.BGSound = false;
  EXPECT_EQ(Run("bgsound", "", ClickSound::Play, ElementKind::Button, 0),
            (std::vector<std::string>{"close player", "music start"}));
  EXPECT_FALSE(settings_.BGSound);
  EXPECT_EQ(store_.Values(RegRoot::CurrentUser, kKey), stored0);

  // A switch's "bgsound" does nothing at all.
  for (ElementKind kind : {ElementKind::SingleSwitch, ElementKind::GroupSwitch}) {
    settings_.BGSound = true;
    EXPECT_EQ(Run("bgsound", "", ClickSound::Play, kind, 0), std::vector<std::string>{});
    EXPECT_TRUE(settings_.BGSound);
    EXPECT_EQ(store_.Values(RegRoot::CurrentUser, kKey), stored0);
  }
}

TEST_F(DispatcherTest, AStoreThatCannotBeWrittenStillToggles) {
  store_.Close();
  settings_.BGSound = true;
  EXPECT_EQ(Run("bgsound"), std::vector<std::string>{"music stop fading"});
  EXPECT_FALSE(settings_.BGSound);
}

TEST_F(DispatcherTest, MinimizeClearsTheButtonsMarks) {
  states_.MouseMove(30, 20);
  ASSERT_TRUE(states_.MouseDown(ShiftState::Up, 30, 20));
  ASSERT_TRUE(states_.Highlighted(ElementKind::Button, 0, 0));
  ASSERT_TRUE(states_.Pressed(0, 0));
  EXPECT_EQ(Run("minimize", "", ClickSound::Play, ElementKind::Button, 0),
            std::vector<std::string>{"minimize"});
  EXPECT_FALSE(states_.Highlighted(ElementKind::Button, 0, 0));
  EXPECT_FALSE(states_.Pressed(0, 0));

  // A switch that minimises keeps its highlight.
  states_.MouseMove(30, 50);
  ASSERT_TRUE(states_.Highlighted(ElementKind::SingleSwitch, 0, 0));
  EXPECT_EQ(Run("minimize", "", ClickSound::Play, ElementKind::SingleSwitch, 0),
            std::vector<std::string>{"minimize"});
  EXPECT_TRUE(states_.Highlighted(ElementKind::SingleSwitch, 0, 0));

  // Other commands leave the marks alone.
  states_.MouseMove(30, 20);
  ASSERT_TRUE(states_.Highlighted(ElementKind::Button, 0, 0));
  Run("exit", "", ClickSound::Play, ElementKind::Button, 0);
  EXPECT_TRUE(states_.Highlighted(ElementKind::Button, 0, 0));
}

}  // namespace
}  // namespace discmenu
