// Changes of screen: the order of the window's steps, the replay of the new screen's switches
// through a real dispatcher, screen changes asked for during a replay, the bound on chained
// changes, and what an exception leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/menu/CommandDispatcher.h"
#include "core/menu/ElementStates.h"
#include "core/menu/MenuScreens.h"
#include "core/menu/ScreenNavigator.h"
#include "core/platform/SettingsStore.h"
#include "core/settings/Settings.h"

namespace discmenu {
namespace {

class NoSink : public TElementSink {
 public:
  void DrawElement(ElementKind, std::size_t, ElementPicture, const TElementRect&) override {}
  void RunElementCommand(const std::string&, const std::string&, ElementKind,
                         std::size_t) override {}
};

// One log for the window's steps and the target's calls. Each line carries the navigator's
// state at the time: " [activation]" while ScreenActivation is set, " [replay]" while Replaying.
struct Log {
  const TScreenNavigator* navigator = nullptr;
  std::vector<std::string> lines;

  void Add(const std::string& what) {
    std::string line = what;
    if (navigator->ScreenActivation()) line += " [activation]";
    if (navigator->Replaying()) line += " [replay]";
    lines.push_back(line);
  }
  std::vector<int> Built() const {
    std::vector<int> screens;
    for (const std::string& line : lines)
      if (line.rfind("build ", 0) == 0) screens.push_back(std::stoi(line.substr(6)));
    return screens;
  }
  long Count(const std::string& line) const { return std::count(lines.begin(), lines.end(), line); }
};

class RecordingHost : public TScreenHost {
 public:
  explicit RecordingHost(Log& log) : log_(log) {}
  void BeginScreenChange() override { log_.Add("begin"); }
  void EndScreenChange() override { log_.Add("end"); }
  void BuildScreenImage(int screen) override { log_.Add("build " + std::to_string(screen)); }
  void ComponentsScreenChanged(int screen) override {
    log_.Add("components " + std::to_string(screen));
  }
  void HtmlFramesScreenChanged(int screen) override { log_.Add("html " + std::to_string(screen)); }
  void PaintScreen() override { log_.Add("paint"); }

 private:
  Log& log_;
};

// The window as a command target: a change of screen goes to the navigator; files are logged.
// A file or screen named in `throwOn...` throws instead.
class NavigatingTarget : public TCommandTarget {
 public:
  NavigatingTarget(Log& log, TScreenNavigator& navigator) : log_(log), navigator_(navigator) {}
  bool IsBusy() const override { return false; }
  void PlayClickSound(const std::string& file) override { log_.Add("sound " + file); }
  void RunFile(const std::string& file, const std::string&) override {
    if (file == throwOnFile) throw std::runtime_error("cannot run " + file);
    log_.Add("run " + file);
  }
  void Minimize() override {}
  void Exit() override {}
  void Help() override {}
  void GoToScreen(int screen, ElementKind kind, std::size_t index) override {
    if (screen == throwOnScreen) throw std::runtime_error("cannot show the screen");
    navigator_.GoToScreen(screen, kind, index);
  }
  void StartBackgroundMusic() override {}
  void StopBackgroundMusic(MusicStop) override {}

  std::string throwOnFile;
  int throwOnScreen = -1;

 private:
  Log& log_;
  TScreenNavigator& navigator_;
};

RSwthOne Single(const std::string& goup) {
  RSwthOne s;
  s.goup = goup;
  s.godown = "run=never";
  s.wav = "s.wav";
  return s;
}

// A menu of screens with a real dispatcher between the navigator and the window.
struct Menu {
  explicit Menu(TMenuScreens menuScreens)
      : screens(std::move(menuScreens)),
        states(screens, sink),
        host(log),
        navigator(screens, states, host),
        target(log, navigator),
        dispatcher(target, states, settings, store, "Menu", "/disc/", "/media/cd/",
                   screens.ScreenCount()) {
    log.navigator = &navigator;
    navigator.SetDispatcher(&dispatcher);
    // Click sounds are on: a replay must still be silent.
    settings.Wav = true;
  }

  TMenuScreens screens;
  NoSink sink;
  TElementStates states;
  Log log;
  RecordingHost host;
  TScreenNavigator navigator;
  NavigatingTarget target;
  TSettings settings;
  SettingsStore store;  // closed: nothing here is stored
  TCommandDispatcher dispatcher;
};

TMenuScreens ScreensWithSingles(std::vector<std::vector<RSwthOne>> singles) {
  TMenuScreens screens;
  screens.BackgroundByScreen.assign(singles.size(), "bg");
  screens.SingleSwitchesByScreen = std::move(singles);
  return screens;
}

TEST(ScreenNavigator, OneChangeInOrder) {
  TMenuScreens screens;
  screens.BackgroundByScreen = {"a", "b", "c"};
  RBtn button;
  button.vx = 10, button.vy = 10, button.right = 50, button.bottom = 30;
  screens.ButtonsByScreen = {{button}};
  RSwthOne on = Single("run=not-this");
  on.state = true;
  on.godown = "run=b";
  screens.SingleSwitchesByScreen = {{}, {Single("run=a"), on}};
  RSwthGrp off;
  off.go = "run=never";
  RSwthGrp grouped;
  grouped.state = true;
  grouped.go = "run=c";
  grouped.wav = "g.wav";
  screens.GroupSwitchesByScreen = {{}, {off, grouped}};
  Menu menu(std::move(screens));

  // The sender is held under the pointer.
  menu.states.MouseMove(30, 20);
  ASSERT_TRUE(menu.states.MouseDown(ShiftState::Up, 30, 20));

  menu.navigator.GoToScreen(1, ElementKind::Button, 0);
  // Each switch's command for its state, without a sound, while the screen is activated; the
  // HTML frames learn of the change inside the activation too, the other steps outside it.
  EXPECT_EQ(menu.log.lines,
            (std::vector<std::string>{"begin", "build 1", "components 1", "html 1 [activation]",
                                      "run a [activation] [replay]", "run b [activation] [replay]",
                                      "run c [activation] [replay]", "paint", "end"}));
  EXPECT_EQ(menu.screens.CurrentScreen, 1);
  EXPECT_FALSE(menu.navigator.ScreenActivation());
  EXPECT_FALSE(menu.navigator.Replaying());
  EXPECT_FALSE(menu.states.Highlighted(ElementKind::Button, 0, 0));
  EXPECT_FALSE(menu.states.Pressed(0, 0));
}

TEST(ScreenNavigator, TheSenderLosesItsMarksOnlyItself) {
  TMenuScreens screens;
  screens.BackgroundByScreen = {"a", "b"};
  RBtn left;
  left.vx = 10, left.vy = 10, left.right = 50, left.bottom = 50;
  RBtn right = left;
  right.vx = 30, right.right = 70;  // overlaps: both lit at (40, 20)
  screens.ButtonsByScreen = {{left, right}};
  Menu menu(std::move(screens));
  menu.states.MouseMove(40, 20);
  ASSERT_TRUE(menu.states.MouseDown(ShiftState::Up, 40, 20));
  menu.navigator.GoToScreen(1, ElementKind::Button, 0);
  EXPECT_FALSE(menu.states.Highlighted(ElementKind::Button, 0, 0));
  EXPECT_FALSE(menu.states.Pressed(0, 0));
  EXPECT_TRUE(menu.states.Highlighted(ElementKind::Button, 0, 1));
}

TEST(ScreenNavigator, ScreensOutsideTheDescriptionAreIgnored) {
  Menu menu(ScreensWithSingles({{Single("run=a")}, {}}));
  for (int screen : {-1, 2, 1000}) menu.navigator.GoToScreen(screen, ElementKind::Button, 0);
  EXPECT_TRUE(menu.log.lines.empty());
  EXPECT_EQ(menu.screens.CurrentScreen, 0);
}

TEST(ScreenNavigator, StartUpActivatesTheFirstScreenAndFollowsItsRequest) {
  Menu menu(ScreensWithSingles({{Single("run=first"), Single("2")}, {Single("run=second")}}));
  menu.navigator.ActivateFirstScreen([&] { menu.log.Add("create components"); });
  EXPECT_EQ(menu.log.lines, (std::vector<std::string>{
                                "create components [activation]", "run first [activation] [replay]",
                                "begin", "build 1", "components 1", "html 1 [activation]",
                                "run second [activation] [replay]", "paint", "end"}));
  EXPECT_EQ(menu.screens.CurrentScreen, 1);
  EXPECT_FALSE(menu.navigator.ScreenActivation());
}

TEST(ScreenNavigator, AChangeAskedForDuringAReplayFollowsItAndTheLastOneWins) {
  Menu menu(ScreensWithSingles(
      {{}, {Single("3"), Single("4"), Single("run=after-the-requests")}, {}, {}}));
  menu.navigator.GoToScreen(1, ElementKind::Button, 0);
  EXPECT_EQ(menu.log.lines,
            (std::vector<std::string>{"begin", "build 1", "components 1", "html 1 [activation]",
                                      "run after-the-requests [activation] [replay]", "paint",
                                      "end", "begin", "build 3", "components 3",
                                      "html 3 [activation]", "paint", "end"}));
  EXPECT_EQ(menu.screens.CurrentScreen, 3);
}

TEST(ScreenNavigator, ChainsOfChangesAreCut) {
  struct Case {
    const char* name;
    std::vector<std::vector<RSwthOne>> singles;
    std::vector<int> built;
  };
  std::vector<std::vector<RSwthOne>> chain;
  for (int s = 0; s < 12; ++s) chain.push_back({Single(std::to_string(s + 2))});
  const Case cases[] = {
      // Every screen names the next: the first change and eight chained ones.
      {"chain", chain, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      // Two screens naming each other would go on for ever.
      {"cycle", {{Single("2")}, {Single("1")}}, {1, 0, 1, 0, 1, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(kMaxChainedScreenChanges, 8);
    Menu menu(ScreensWithSingles(c.singles));
    menu.navigator.GoToScreen(1, ElementKind::Button, 0);
    EXPECT_EQ(menu.log.Built(), c.built);
    EXPECT_EQ(menu.screens.CurrentScreen, c.built.back());
    EXPECT_EQ(menu.log.Count("begin"), menu.log.Count("end"));
    // The cut request is dropped: the next change is the user's own.
    menu.log.lines.clear();
    menu.navigator.GoToScreen(1, ElementKind::Button, 0);
    EXPECT_EQ(menu.log.Built().front(), 1);
  }
}

TEST(ScreenNavigator, ScreensFullOfScreenChangingSwitchesCostABoundedCount) {
  // Three screens, each with three switches naming screens 1, 2 and 3 and one whose command is
  // counted. Followed at once, every replay would start three changes, each replaying again.
  // Deferred, each replay asks for screen 3 last: the first change plus eight chained ones, one
  // counted command each.
  std::vector<RSwthOne> screen = {Single("1"), Single("2"), Single("3"), Single("run=count")};
  Menu menu(ScreensWithSingles({screen, screen, screen}));
  menu.navigator.GoToScreen(1, ElementKind::Button, 0);
  EXPECT_EQ(menu.log.Count("run count [activation] [replay]"), 9);
  EXPECT_EQ(menu.log.Built(), (std::vector<int>{1, 2, 2, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(menu.screens.CurrentScreen, 2);
}

TEST(ScreenNavigator, AnExceptionDuringAReplayLeavesNothingHalfDone) {
  struct Case {
    const char* name;
    std::vector<RSwthOne> screen1;
    std::string throwOnFile;
    int throwOnScreen;
  };
  const Case cases[] = {
      {"run throws", {Single("run=boom")}, "boom", -1},
      {"change throws", {Single("4")}, "", 3},
      // A change was asked for before the exception: it must not outlive the failed change.
      {"run throws after a request", {Single("3"), Single("run=boom")}, "boom", -1},
      {"change throws after a request", {Single("3"), Single("4")}, "", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Menu menu(ScreensWithSingles({{}, c.screen1, {}, {}}));
    menu.target.throwOnFile = c.throwOnFile;
    menu.target.throwOnScreen = c.throwOnScreen;
    EXPECT_THROW(menu.navigator.GoToScreen(1, ElementKind::Button, 0), std::runtime_error);
    EXPECT_EQ(menu.log.lines, (std::vector<std::string>{"begin", "build 1", "components 1",
                                                        "html 1 [activation]", "end"}));
    EXPECT_FALSE(menu.navigator.ScreenActivation());
    EXPECT_FALSE(menu.navigator.Replaying());

    // The next change is made as asked, and only that one.
    menu.log.lines.clear();
    menu.navigator.GoToScreen(0, ElementKind::Button, 0);
    EXPECT_EQ(menu.log.lines, (std::vector<std::string>{"begin", "build 0", "components 0",
                                                        "html 0 [activation]", "paint", "end"}));
    EXPECT_EQ(menu.screens.CurrentScreen, 0);
  }
}

TEST(ScreenNavigator, AnExceptionDuringStartUpLeavesNothingHalfDone) {
  Menu menu(ScreensWithSingles({{Single("2"), Single("run=boom")}, {}, {}}));
  menu.target.throwOnFile = "boom";
  EXPECT_THROW(menu.navigator.ActivateFirstScreen(nullptr), std::runtime_error);
  EXPECT_TRUE(menu.log.lines.empty());
  EXPECT_FALSE(menu.navigator.ScreenActivation());
  EXPECT_FALSE(menu.navigator.Replaying());

  menu.navigator.GoToScreen(2, ElementKind::Button, 0);
  EXPECT_EQ(menu.log.Built(), std::vector<int>{2});
}

}  // namespace
}  // namespace discmenu
