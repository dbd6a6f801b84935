// Click sounds, the fonts beside the program and broken picture files of the main window.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>

#include "core/platform/SettingsStore.h"
#include "core/settings/Settings.h"
#include "dialogs/Transitions.h"
#include "main_form_fixture.h"
#include "media/ClickSound.h"

namespace discmenu::testing_support {
namespace {

class MainFormMediaTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    SetClickSoundObserver([this](const QString& path) { played.push_back(path); });
  }
  void TearDown() override {
    SetClickSoundObserver({});
    MainFormTest::TearDown();
  }
  // A short, valid sound file in the disc folder.
  void WriteSound(const std::string& name) {
    QFile file(QString::fromStdString(Disc().Folder() + "/" + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A 44-byte PCM header with no samples: 22050 Hz, mono, 16 bits.
    QByteArray wave;
    auto put32 = [&](quint32 v) {
      for (int i = 0; i < 4; ++i) wave.append(char((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&](quint16 v) {
      wave.append(char(v & 0xFF));
      wave.append(char(v >> 8));
    };
    wave.append("RIFF");
    put32(36);
    wave.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(22050);
    put32(44100);
    put16(2);
    put16(16);
    wave.append("data");
    put32(0);
    file.write(wave);
  }
  void SetStored(const char* name, bool value) {
    SettingsStore store;
    ASSERT_TRUE(store.Open(registryDir_ + "/"));
    ASSERT_TRUE(WriteStoredBool(store, StoredTitle(), name, value));
  }
  std::vector<QString> played;
};

TEST_F(MainFormMediaTest, ClickSoundsFollowTheWavSettingTheSoundNameAndShift) {
  struct Case {
    const char* name;
    bool wavSetting;
    const char* wav;
    Qt::KeyboardModifiers shift;
    bool onSwitch;
    bool expectSound;
  };
  const Case cases[] = {
      {"button click plays", true, "click.wav", {}, false, true},
      {"setting off", false, "click.wav", {}, false, false},
      {"sound named no", true, "no", {}, false, false},
      {"sound empty", true, "", {}, false, false},
      {"missing file", true, "absent.wav", {}, false, false},
      {"switch flip plays", true, "click.wav", {}, true, true},
      {"shift flip is silent", true, "click.wav", Qt::ShiftModifier, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewDisc();
    Disc().Screen(1);
    WriteSound("click.wav");
    const QRect rect(20, 20, 30, 30);
    if (c.onSwitch)
      Disc().Single(1, rect, false, "caseoff", "caseon", false, c.wav);
    else
      Disc().Button(1, rect, "caseon", c.wav);
    SetStored("Wav", c.wavSetting);
    Start();
    played.clear();
    Click(rect.center(), c.shift);
    if (c.expectSound) {
      ASSERT_EQ(played.size(), 1u);
      EXPECT_TRUE(played[0].endsWith(QStringLiteral("/click.wav"))) << played[0].toStdString();
    } else {
      EXPECT_TRUE(played.empty());
    }
  }
}

TEST_F(MainFormMediaTest, TheReplayOfSwitchCommandsIsSilent) {
  Disc().Screen(1);
  Disc().Screen(2);
  WriteSound("click.wav");
  Disc().Button(1, QRect(10, 10, 20, 20), "2");
  Disc().Single(2, QRect(40, 40, 20, 20), true, "caseoff", "caseon", false, "click.wav");
  Start();
  played.clear();
  Click(QPoint(20, 20));
  EXPECT_EQ(Current(), 1);
  EXPECT_TRUE(CaseSensitive()) << "the replay ran godown";
  EXPECT_TRUE(played.empty());
}

TEST_F(MainFormMediaTest, FontsBesideTheProgramAreAddedForTheRunAndRemovedAtTheEnd) {
  const QString font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_TRUE(QFile::exists(font)) << "prerequisite missing: fonts-dejavu-core (scripts/setup.sh)";
  Disc().Screen(1);
  ASSERT_TRUE(QFile::copy(font, QString::fromStdString(Disc().Folder() + "/Menu.TTF")));
  ASSERT_TRUE(QFile::copy(font, QString::fromStdString(Disc().Folder() + "/not-a-font.txt")));
  Start();
  ASSERT_EQ(Form().LoadedFonts().size(), 1u) << "the one *.ttf (any case) beside the program";
  const int id = Form().LoadedFonts()[0];
  EXPECT_FALSE(QFontDatabase::applicationFontFamilies(id).isEmpty());
  CloseForm();
  EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).isEmpty());
}

TEST_F(MainFormMediaTest, TruncatedAndWrongFormatPicturesAreSkippedWithoutHarm) {
  const QRgb background = Disc().Screen(1);                                // p1.bmp
  const Looks button = Disc().Button(1, QRect(30, 30, 40, 20), "caseon");  // p2..p4.bmp
  const QString folder = QString::fromStdString(Disc().Folder());
  // fn1 cut off inside its header, fn2 plain text under a picture's name.
  QFile first(folder + QStringLiteral("/p2.bmp"));
  ASSERT_TRUE(first.open(QIODevice::ReadWrite));
  ASSERT_TRUE(first.resize(20));
  first.close();
  QFile second(folder + QStringLiteral("/p3.bmp"));
  ASSERT_TRUE(second.open(QIODevice::WriteOnly | QIODevice::Truncate));
  second.write("not a picture at all");
  second.close();
  Start();
  // The button has no picture and so no area: it is neither drawn nor hit.
  EXPECT_EQ(ScreenPixel(button.rect.center()), background);
  MoveTo(button.rect.center());
  Click(button.rect.center());
  EXPECT_FALSE(CaseSensitive());
  EXPECT_EQ(WindowPixel(button.rect.center()), background);
}

// Every "icon" key is loaded in turn, and one that does not load leaves the icon before it: a
// later file name holding the word (icons\b1.bmp) must not take the menu's icon away.
TEST_F(MainFormMediaTest, AnIconThatDoesNotLoadLeavesTheOneBefore) {
  const QRgb colour = qRgb(10, 200, 30);
  QImage icon(16, 16, QImage::Format_RGB32);
  icon.fill(colour);
  ASSERT_TRUE(icon.save(QString::fromStdString(Disc().Folder() + "/menu.png")));
  Disc().Line("icon=menu.png");
  Disc().Line("hint=see icons\\b1.bmp");
  Disc().Screen(1);
  TMainForm& form = Start();
  ASSERT_EQ(form.Menu().Window.Icons.size(), 2u);
  const QImage shown = form.windowIcon().pixmap(16).toImage();
  ASSERT_FALSE(shown.isNull()) << "the menu has no icon";
  EXPECT_EQ(shown.pixel(8, 8) & 0xFFFFFF, colour & 0xFFFFFF);
}

// A FIFO where a font or the first background is expected must not hang start-up: opening one for
// reading waits for a writer for ever. Both are passed over like files that do not load.
TEST_F(MainFormMediaTest, FifosBesideTheProgramAreSkipped) {
  Disc().Screen(1);  // p1.bmp
  const Looks button = Disc().Button(1, QRect(30, 30, 40, 20), "caseon");
  const std::string folder = Disc().Folder();
  ASSERT_EQ(::mkfifo((folder + "/hang.ttf").c_str(), 0600), 0);
  Start();
  EXPECT_TRUE(Form().LoadedFonts().empty());
  Click(button.rect.center());
  EXPECT_TRUE(CaseSensitive()) << "the menu works";

  NewDisc();
  Disc().Screen(1);
  ASSERT_TRUE(QFile::remove(QString::fromStdString(Disc().Folder() + "/p1.bmp")));
  ASSERT_EQ(::mkfifo((Disc().Folder() + "/p1.bmp").c_str(), 0600), 0);
  TStartup startup = RunDiscStartup();
  ASSERT_EQ(startup.outcome, TStartup::Outcome::Menu);
  TMainForm form(std::move(startup.Menu), MenuFactories());
  form.ShowMainWindow();
  EXPECT_TRUE(form.ScreenPicture().isNull());
}

// A first screen without a picture gives a window of no size: it is not shown, and no opening
// transition is prepared or waited for.
TEST_F(MainFormMediaTest, AFirstScreenWithoutPictureShowsNothingAndDoesNotWait) {
  Disc().ScreenWithoutPicture(1);
  SetTransitionFailureMode(TransitionFailureMode::None);
  TStartup startup = RunDiscStartup();
  ASSERT_EQ(startup.outcome, TStartup::Outcome::Menu);
  TMainForm form(std::move(startup.Menu), MenuFactories());
  ASSERT_TRUE(form.Settings().Animation);
  const int attempts = ImagingLibraryLoadAttempts();
  form.ShowMainWindow();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.size(), QSize(0, 0));
  EXPECT_FALSE(form.TransitionPending);
  EXPECT_EQ(ImagingLibraryLoadAttempts(), attempts) << "no transition is prepared";
}

}  // namespace
}  // namespace discmenu::testing_support
