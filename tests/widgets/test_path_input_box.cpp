// The install path boxes: each starts with the text stored for it under the menu's settings key or
// its default, every box is stored again when the component goes, the boxes come up with their
// screen, and the current screen's first box gives the target folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "core/platform/SettingsStore.h"
#include "core/platform/TextCodec.h"
#include "core/settings/Settings.h"
#include "setup/PathInputBox.h"

namespace discmenu {
namespace {

RPathInput Element(int left, int top, int screen, const char* pathdefUtf8) {
  RPathInput e;
  e.vx = left;
  e.vy = top;
  e.vw = left + 200;
  e.vh = top + 21;
  e.pathdef = Cp1251Text(pathdefUtf8);
  e.screen = screen;
  e.hint = Cp1251Text("Папка установки");
  return e;
}

class PathInputBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(store.Open(dir.path().toStdString()));
    paths = TBasePaths::ForDiscFolder(dir.path().toStdString());
    // Two boxes on the first screen, one on the second.
    elements = {Element(10, 10, 0, "C:\\Games\\"), Element(10, 40, 0, "D:\\Other\\"),
                Element(10, 10, 1, "C:\\Игры\\")};
  }

  std::unique_ptr<TPathInputBox> Make(int screen = 0) {
    return std::make_unique<TPathInputBox>(
        window, elements, paths, store, title, [] {}, screen);
  }
  std::optional<RegValue> Stored(int i) {
    return store.ReadValue(RegRoot::CurrentUser, SettingsKeyPath(title),
                           "PathInstall" + std::to_string(i));
  }

  QTemporaryDir dir;
  SettingsStore store;
  TBasePaths paths;
  QWidget window;
  TDynamicPathInputArray elements;
  const std::string title = Cp1251Text("Мой диск");
};

TEST_F(PathInputBoxTest, FirstRunShowsTheDefaultsAndStoresThemWhenItEnds) {
  auto boxes = Make();
  // Only the current screen's boxes are made: an edit box loads the system's fonts.
  EXPECT_EQ(window.findChildren<QLineEdit*>().size(), 2);
  EXPECT_EQ(boxes->Box(0)->text(), QStringLiteral("C:\\Games\\"));
  EXPECT_EQ(boxes->Box(1)->text(), QStringLiteral("D:\\Other\\"));
  EXPECT_EQ(boxes->Box(0)->toolTip(), QStringLiteral("Папка установки"));
  // Left, top, right, bottom; the text fills the height less one pixel.
  EXPECT_EQ(boxes->Box(1)->geometry(), QRect(10, 40, 200, 21));
  EXPECT_EQ(boxes->Box(1)->font().pixelSize(), 20);
  boxes.reset();

  // Every box is stored, the one whose screen never came up included.
  EXPECT_EQ(Stored(0), RegValue::FromString("C:\\Games\\"));
  EXPECT_EQ(Stored(1), RegValue::FromString("D:\\Other\\"));
  EXPECT_EQ(Stored(2), RegValue::FromString("C:\\Игры\\"));
  EXPECT_TRUE(window.findChildren<QLineEdit*>().isEmpty());
}

TEST_F(PathInputBoxTest, StoredTextsWinOverTheDefaults) {
  Make()->Box(1)->setText(QStringLiteral("/home/игрок/Games"));
  elements[1].pathdef = "e:\\changed\\";
  auto boxes = Make();
  EXPECT_EQ(boxes->Box(0)->text(), QStringLiteral("C:\\Games\\"));
  EXPECT_EQ(boxes->Box(1)->text(), QStringLiteral("/home/игрок/Games"));
}

TEST_F(PathInputBoxTest, ABoxWithoutAUsableStoredTextShowsItsDefault) {
  {
    auto boxes = Make();
    boxes->Box(0)->clear();
  }
  // The cleared box is stored empty.
  EXPECT_EQ(Stored(0), RegValue::FromString(""));
  // A value of another type counts as missing.
  ASSERT_TRUE(store.WriteValue(RegRoot::CurrentUser, SettingsKeyPath(title), "PathInstall1",
                               RegValue::FromDword(7)));
  auto boxes = Make();
  EXPECT_EQ(boxes->Box(0)->text(), QStringLiteral("C:\\Games\\"));
  EXPECT_EQ(boxes->Box(1)->text(), QStringLiteral("D:\\Other\\"));
}

TEST_F(PathInputBoxTest, BoxesAreShownWithTheirScreen) {
  window.show();
  auto boxes = Make();
  EXPECT_TRUE(boxes->Box(0)->isVisible());
  boxes->ScreenChanged(1);
  EXPECT_FALSE(boxes->Box(0)->isVisible());
  EXPECT_FALSE(boxes->Box(1)->isVisible());
  EXPECT_TRUE(boxes->Box(2)->isVisible());
  boxes->HideScreenControls(kHideControls);
  EXPECT_FALSE(boxes->Box(2)->isVisible());
}

TEST_F(PathInputBoxTest, CurrentPathIsTheFirstBoxOfTheScreenAsAFolder) {
  const QString home = QDir::homePath();
  struct Case {
    QString typed;
    QString expected;
  };
  const Case cases[] = {
      {QStringLiteral("C:\\Games\\X"), QStringLiteral("C:/Games/X/")},
      {QStringLiteral("/opt/games/"), QStringLiteral("/opt/games/")},
      {QString(), QStringLiteral("/")},
      {QStringLiteral("~"), home + QStringLiteral("/")},
      {QStringLiteral("~\\Игры"), home + QStringLiteral("/Игры/")},
      // Only a leading "~" stands for the home folder.
      {QStringLiteral("/tmp/~x"), QStringLiteral("/tmp/~x/")},
  };
  auto boxes = Make();
  boxes->Box(1)->setText(QStringLiteral("/second/"));
  for (const Case& c : cases) {
    boxes->Box(0)->setText(c.typed);
    EXPECT_EQ(boxes->CurrentPath(), c.expected) << c.typed.toStdString();
  }
  boxes->ScreenChanged(1);
  EXPECT_EQ(boxes->CurrentPath(), QStringLiteral("C:/Игры/"));
  boxes->ScreenChanged(2);
  EXPECT_EQ(boxes->CurrentPath(), QString());
}

}  // namespace
}  // namespace discmenu
