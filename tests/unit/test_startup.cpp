// Start-up without a display: from a program folder, its parameters and its files to the way the
// run goes on (the menu, the help viewer, or an end with or without messages).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/description/DescriptionReader.h"
#include "core/platform/Paths.h"
#include "core/platform/SettingsStore.h"
#include "core/platform/TextCodec.h"
#include "core/startup/Startup.h"
#include "test_support.h"

namespace discmenu {
namespace {

using testing_support::EnvScope;
using testing_support::KindLetter;

constexpr const char* kDescription =
    "title=мой диск\r\n"
    "icon=menu.ico\r\n"
    "1_screen=back.bmp\r\n"
    "1button;vx=1;vy=2;fn1=icons\\b1.bmp;fn2=b2.bmp;fn3=b3.bmp;go=2;hint=Далее;wav=no\r\n"
    "2_screen=back2.bmp\r\n";

using Outcome = TStartup::Outcome;

// A program folder (the disc) below a private temporary folder, which also holds the temp folder
// of the run (so the single-instance guard of every test is its own) and the settings store.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    ASSERT_TRUE(QDir(temp_.path()).mkpath("tmp"));
    env_.Set("TMPDIR", NativeFromQString(temp_.path()) + "/tmp");
    UseDisc(temp_.path() + "/disc");
  }

  void UseDisc(const QString& folder) {
    ASSERT_TRUE(QDir().mkpath(folder));
    disc_ = NativeFromQString(folder);
    env_.Set("DISCMENU_DRIVE_ROOT", disc_);
  }
  std::string Registry() const { return NativeFromQString(temp_.path()) + "/registry"; }
  std::string PrivateTemp() const {
    return NativeFromQString(temp_.path()) + "/tmp/discmenu-" + std::to_string(::getuid());
  }

  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream out(disc_ + "/" + name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << name;
  }
  void PutDescription(const std::string& utf8 = kDescription) {
    Put("Struct.cfs", EncodeDescription(Cp1251Text(utf8)));
  }

  TStartup Start(const std::vector<std::string>& parameters = {}) {
    const std::string argv0 = disc_ + "/discmenu";
    return RunStartup(argv0.c_str(), parameters, Registry());
  }

  QTemporaryDir temp_;
  EnvScope env_;
  std::string disc_;
};

TEST_F(StartupTest, AnyParameterMakesTheHelpViewer) {
  // Nothing of the menu matters then: the plain source beside it is not even looked at.
  PutDescription();
  Put("Struct.txt", "title=x");
  struct Case {
    std::vector<std::string> parameters;
    std::string page;
  };
  const Case cases[] = {
      // Words another library would take for itself are the page's as well.
      {{"-reverse", "--style=fusion", "-platform", "x"}, "-reverse --style=fusion -platform x"},
      {{"help\\index.htm"}, "help\\index.htm"},
      {{"a b", "c"}, "a b c"},
      {{"\xE7\x94\xA8\xE6\x88\xB7.htm"}, "\xE7\x94\xA8\xE6\x88\xB7.htm"},  // native bytes as given
      {{"\"/my docs/help.htm\""}, "/my docs/help.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const TStartup result = Start(c.parameters);
    EXPECT_EQ(result.outcome, Outcome::HelpViewer);
    EXPECT_EQ(result.HelpPage, c.page);
    ASSERT_NE(result.Menu, nullptr);
    EXPECT_TRUE(result.Menu->CommandLineMode);
    EXPECT_FALSE(result.Menu->Store->IsOpen());
    EXPECT_TRUE(result.Messages.empty());
  }
  // No guard was taken (the private temp folder was never made), no store opened.
  struct stat st {};
  EXPECT_NE(::lstat(PrivateTemp().c_str(), &st), 0);
  EXPECT_NE(::lstat(Registry().c_str(), &st), 0);
}

TEST_F(StartupTest, PlainSourcesBesideTheProgramAreRefused) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> messagesUtf8;
  };
  const Case cases[] = {
      {"source left behind", {"Struct.txt", "Struct.cfs"}, {"Файл Struct.txt не удален"}},
      {"source not encoded", {"Struct.txt"}, {"Файл Struct.txt не закодирован"}},
      {"coder alone", {"Struct.cfs", "Coder.exe"}, {"И зачем тут кодер лежит?"}},
      // Names are found without regard to case; the messages keep their fixed order.
      {"all of them",
       {"coder.exe", "dialog.cfs", "DIALOG.TXT", "about.txt", "Struct.cfs"},
       {"Файл About.txt не закодирован", "Файл Dialog.txt не удален", "И зачем тут кодер лежит?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(QString::fromStdString(disc_)).removeRecursively();
    UseDisc(QString::fromStdString(disc_));
    for (const std::string& file : c.files) {
      if (file == "Struct.cfs")
        PutDescription();
      else
        Put(file, "x");
    }
    const TStartup result = Start();
    EXPECT_EQ(result.outcome, Outcome::WarnThenEnd);
    std::vector<std::string> expected;
    for (const std::string& m : c.messagesUtf8) expected.push_back(Cp1251Text(m));
    EXPECT_EQ(result.Messages, expected);
    EXPECT_EQ(result.Menu, nullptr);
  }
}

TEST_F(StartupTest, WithoutAReadableDescriptionTheRunEndsSilently) {
  struct Case {
    const char* name;
    void (*make)(const std::string& disc);
  };
  const Case cases[] = {
      {"no description", [](const std::string&) {}},
      {"a folder of that name",
       [](const std::string& disc) {
         ASSERT_EQ(::mkdir((disc + "/Struct.cfs").c_str(), 0700), 0);
       }},
      {"a FIFO of that name",
       [](const std::string& disc) {
         ASSERT_EQ(::mkfifo((disc + "/Struct.cfs").c_str(), 0600), 0);
       }},
      {"a link to nothing",
       [](const std::string& disc) {
         ASSERT_EQ(::symlink("gone.cfs", (disc + "/Struct.cfs").c_str()), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(QString::fromStdString(disc_)).removeRecursively();
    UseDisc(QString::fromStdString(disc_));
    c.make(disc_);
    const TStartup result = Start();
    EXPECT_EQ(result.outcome, Outcome::EndSilently);
    EXPECT_FALSE(result.DuplicateInstance);
    EXPECT_TRUE(result.Messages.empty());
    EXPECT_EQ(result.Menu, nullptr);
  }
}

TEST_F(StartupTest, ADescriptionTooLargeEndsWithTheSizeMessage) {
  Put("Struct.cfs", std::string(kDescriptionBufferSize + 1, 'x'));
  const TStartup result = Start();
  EXPECT_EQ(result.outcome, Outcome::MessageThenEnd);
  EXPECT_EQ(result.Messages, std::vector<std::string>{DescriptionTooLargeMessage()});
  EXPECT_EQ(result.Menu, nullptr);
}

TEST_F(StartupTest, TheMenuIsBuiltFromTheDescription) {
  PutDescription();
  const TStartup result = Start();
  ASSERT_EQ(result.outcome, Outcome::Menu);
  ASSERT_NE(result.Menu, nullptr);
  const TStartedMenu& menu = *result.Menu;
  EXPECT_FALSE(result.DuplicateInstance);
  EXPECT_TRUE(result.Messages.empty());

  EXPECT_EQ(menu.Paths.ProgramDir, disc_ + "/");
  EXPECT_EQ(menu.Paths.DriveRoot, disc_ + "/");
  EXPECT_EQ(menu.ProgramPath, disc_ + "/discmenu");
  EXPECT_EQ(menu.MenuTitle, Cp1251Text("Мой диск"));
  EXPECT_EQ(menu.Window.MenuTitle, Cp1251Text("Мой диск"));
  // Every icon value in order: the picture in the "icons" folder holds the word too.
  EXPECT_EQ(menu.Window.Icons, (std::vector<std::string>{"menu.ico", "\\b1.bmp"}));
  EXPECT_EQ(menu.Elements.BackgroundByScreen,
            (std::vector<std::string>{disc_ + "/back.bmp", disc_ + "/back2.bmp"}));
  ASSERT_EQ(menu.Elements.ButtonsByScreen.size(), 2u);
  ASSERT_EQ(menu.Elements.ButtonsByScreen[0].size(), 3u);  // minimize, close, the button
  const RBtn& button = menu.Elements.ButtonsByScreen[0][2];
  EXPECT_EQ(button.fn[0], disc_ + "/icons\\b1.bmp");
  EXPECT_EQ(button.go, "2");
  EXPECT_EQ(button.hint, Cp1251Text("Далее"));

  // The store lives where it was asked to, holds the menu's key and gave the defaults.
  ASSERT_NE(menu.Store, nullptr);
  EXPECT_TRUE(menu.Store->IsOpen());
  EXPECT_TRUE(menu.Settings.Settings.Clip);
  EXPECT_TRUE(menu.Settings.Settings.BGSound);
  EXPECT_FALSE(menu.Settings.PlayerPresent);
  EXPECT_FALSE(menu.Settings.PicturesPresent);
  SettingsStore store;
  ASSERT_TRUE(store.Open(Registry())) << store.LastError();
  EXPECT_EQ(store.ReadValue(RegRoot::CurrentUser, "SOFTWARE\\Tovarin\\Мой диск", "Clip"),
            RegValue::FromDword(1));
}

TEST_F(StartupTest, StoredSettingsAreRead) {
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(Registry())) << store.LastError();
    ASSERT_TRUE(store.WriteValue(RegRoot::CurrentUser, "SOFTWARE\\Tovarin\\Мой диск", "BGSound",
                                 RegValue::FromDword(0)));
  }
  PutDescription();
  const TStartup result = Start();
  ASSERT_EQ(result.outcome, Outcome::Menu);
  EXPECT_FALSE(result.Menu->Settings.Settings.BGSound);
  EXPECT_TRUE(result.Menu->Settings.Settings.Clip);
}

TEST_F(StartupTest, ASecondCopyOfTheSameMenuEndsSilently) {
  PutDescription();
  const TStartup first = Start();
  ASSERT_EQ(first.outcome, Outcome::Menu);
  const TStartup second = Start();
  EXPECT_EQ(second.outcome, Outcome::EndSilently);
  EXPECT_TRUE(second.DuplicateInstance);
  EXPECT_EQ(second.Menu, nullptr);
  // Another title is another menu.
  PutDescription("title=другой диск\r\n1_screen=a.bmp\r\n");
  const TStartup other = Start();
  EXPECT_EQ(other.outcome, Outcome::Menu);
  EXPECT_FALSE(other.DuplicateInstance);
}

TEST_F(StartupTest, AProgramFolderWindows1251CannotWrite) {
  // This failed while base paths were kept in windows-1251. (Each folder gets a title of its
  // own: the first menu's guard is still held.)
  int n = 0;
  for (const QString& folder : {QStringLiteral("zoë"), QStringLiteral("用户")}) {
    SCOPED_TRACE(folder.toStdString());
    UseDisc(temp_.path() + "/" + folder + "/disc");
    PutDescription("title=диск " + std::to_string(++n) + "\r\n1_screen=back.bmp\r\n");
    const TStartup result = Start();
    ASSERT_EQ(result.outcome, Outcome::Menu);
    EXPECT_EQ(result.Menu->Paths.ProgramDir, disc_ + "/");
    EXPECT_EQ(result.Menu->Elements.BackgroundByScreen,
              std::vector<std::string>{disc_ + "/back.bmp"});
    EXPECT_EQ(result.Menu->Paths.NativePath(result.Menu->Elements.BackgroundByScreen[0]),
              QString::fromStdString(disc_) + "/back.bmp");
  }
}

TEST_F(StartupTest, AProgramFolderFromTheEnvironmentIsTheDisc) {
  // The program runs from elsewhere (an author's preview): the folder named in the environment is
  // read as the disc, while the help window is still started from the program that runs.
  PutDescription();
  env_.Set(kProgramDirVariable, disc_ + "/./");
  const std::string program = NativeFromQString(temp_.path()) + "/bin/discmenu";
  const TStartup result = RunStartup(program.c_str(), {}, Registry());
  ASSERT_EQ(result.outcome, Outcome::Menu);
  const TStartedMenu& menu = *result.Menu;
  EXPECT_EQ(menu.Paths.ProgramDir, disc_ + "/");
  EXPECT_EQ(menu.Paths.DriveRoot, disc_ + "/");
  EXPECT_EQ(menu.ProgramPath, program);
  EXPECT_EQ(menu.Elements.BackgroundByScreen,
            (std::vector<std::string>{disc_ + "/back.bmp", disc_ + "/back2.bmp"}));
}

TEST_F(StartupTest, AFolderParameterIsTheDisc) {
  // The installed program opens a disc folder (a mounted medium): the folder is the program
  // folder and the root, whatever the environment names, and the user's own store is used.
  const std::string program = NativeFromQString(temp_.path()) + "/bin/discmenu";
  env_.Set(kProgramDirVariable, NativeFromQString(temp_.path()) + "/bin");
  env_.Set("DISCMENU_DRIVE_ROOT", "/");
  struct Case {
    const char* name;
    QString folder;
    std::string cfsName;
    std::vector<std::string> parameters;  // "@" stands for the folder, "%" for the one above it
  };
  const Case cases[] = {
      {"the folder as it is", "Windows disc", "Struct.cfs", {"@"}},
      {"a description in capitals", "CAPITALS", "STRUCT.CFS", {"@/"}},
      {"quoted by a launcher", "quoted", "struct.cfs", {"\"@\""}},
      {"split by a shell at its spaces", "my  disc", "Struct.cfs", {"%/my", "", "disc"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseDisc(temp_.path() + "/media/" + c.folder);
    Put(c.cfsName, EncodeDescription(Cp1251Text("title=диск " + std::to_string(++n) +
                                                "\r\n1_screen=back.bmp\r\n")));
    std::vector<std::string> parameters;
    for (const std::string& p : c.parameters) {
      std::string parameter = p;
      if (const std::size_t at = parameter.find('@'); at != std::string::npos)
        parameter.replace(at, 1, disc_);
      if (const std::size_t at = parameter.find('%'); at != std::string::npos)
        parameter.replace(at, 1, NativeFromQString(temp_.path()) + "/media");
      parameters.push_back(parameter);
    }
    const TStartup result = RunStartup(program.c_str(), parameters, Registry());
    ASSERT_EQ(result.outcome, Outcome::Menu);
    const TStartedMenu& menu = *result.Menu;
    EXPECT_EQ(menu.Paths.ProgramDir, disc_ + "/");
    EXPECT_EQ(menu.Paths.DriveRoot, disc_ + "/");
    EXPECT_EQ(menu.ProgramPath, program);
    EXPECT_FALSE(menu.CommandLineMode);
    EXPECT_TRUE(menu.Store->IsOpen());
    EXPECT_EQ(menu.Elements.BackgroundByScreen, std::vector<std::string>{disc_ + "/back.bmp"});
  }
}

TEST_F(StartupTest, AFolderWithoutADescriptionIsNamedAndRefused) {
  UseDisc(temp_.path() + "/media/Не диск");
  Put("autorun.inf", "[autorun]\r\nopen=setup.exe\r\n");
  const TStartup result = Start({disc_});
  EXPECT_EQ(result.outcome, Outcome::RefuseThenEnd);
  EXPECT_EQ(result.Text, "The folder " + disc_ + "/ holds no menu: there is no Struct.cfs in it.");
  EXPECT_EQ(result.Menu, nullptr);
  // Nothing of a menu was begun: no guard, no store.
  struct stat st {};
  EXPECT_NE(::lstat(PrivateTemp().c_str(), &st), 0);
  EXPECT_NE(::lstat(Registry().c_str(), &st), 0);
}

TEST_F(StartupTest, VersionAndUsageArePrintedNeverAPage) {
  PutDescription();
  // A file of that very name does not make it a page.
  Put("--help", "<p>page</p>");
  const struct {
    std::vector<std::string> parameters;
    std::string begins;
  } cases[] = {
      {{"--version"}, "discmenu "},
      {{"--help"}, "Usage: discmenu [DISC-FOLDER | PAGE]\n"},
  };
  const QString current = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(disc_)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameters[0]);
    const TStartup result = Start(c.parameters);
    EXPECT_EQ(result.outcome, Outcome::PrintThenEnd);
    EXPECT_EQ(result.Text.rfind(c.begins, 0), 0u) << result.Text;
    EXPECT_EQ(result.Text.back(), '\n');
    EXPECT_EQ(result.Menu, nullptr);
  }
  ASSERT_TRUE(QDir::setCurrent(current));
  // Anywhere but first, it is a word of the page as before.
  EXPECT_EQ(Start({"page.htm", "--help"}).outcome, Outcome::HelpViewer);
}

TEST_F(StartupTest, TheVariablesOfAPreviewAreNotPassedOn) {
  // A program the menu starts (another menu of the disc, in a folder of its own) must not read
  // this menu's folder or start on its screen.
  PutDescription();
  env_.Set(kProgramDirVariable, disc_);
  env_.Set(kStartScreenVariable, "2");
  const TStartup result = Start();
  ASSERT_EQ(result.outcome, Outcome::Menu);
  EXPECT_EQ(result.Menu->StartScreen, 1);
  EXPECT_EQ(std::getenv(kProgramDirVariable), nullptr);
  EXPECT_EQ(std::getenv(kStartScreenVariable), nullptr);
}

TEST_F(StartupTest, TheStartScreenFromTheEnvironment) {
  PutDescription();  // two screens
  const std::map<std::optional<std::string>, std::optional<int>> cases = {
      {std::nullopt, std::nullopt},
      {"1", 0},
      {"2", 1},
      {"02", 1},
      {"3", std::nullopt},  // not in the description
      {"0", std::nullopt},  // screens count from 1
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"2x", std::nullopt},
      {" 2", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  int run = 0;
  for (const auto& [value, screen] : cases) {
    SCOPED_TRACE(value.value_or("(unset)"));
    env_.Set(kStartScreenVariable, value);
    // Each run its own title: the guard of the one before is still held.
    PutDescription("title=диск " + std::to_string(++run) +
                   "\r\n1_screen=a.bmp\r\n2_screen=b.bmp\r\n");
    const TStartup result = Start();
    ASSERT_EQ(result.outcome, Outcome::Menu);
    EXPECT_EQ(result.Menu->StartScreen, screen);
  }
}

TEST(StartupVariables, AnEmptyProgramFolderVariableNamesNone) {
  EXPECT_EQ(ProgramFolderFromVariable(nullptr), std::nullopt);
  EXPECT_EQ(ProgramFolderFromVariable(""), std::nullopt);
  EXPECT_EQ(ProgramFolderFromVariable("/media/disc"), "/media/disc/");
}

}  // namespace
}  // namespace discmenu
