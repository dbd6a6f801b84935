// The help viewer's page from the program's parameters, and the one-page menu that shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/platform/Paths.h"
#include "core/platform/TextCodec.h"
#include "core/startup/HelpViewerMenu.h"

namespace discmenu {
namespace {

TEST(HelpPageFromParametersTest, QuotesGoAndSpacesAreTrimmed) {
  struct Case {
    std::vector<std::string> parameters;
    std::string page;
  };
  const Case cases[] = {
      {{"/disc/help.htm"}, "/disc/help.htm"},
      // A path with spaces: quoted as one parameter, split by a shell that removed the quotes,
      // or quoted and split (the quotes reached the program) all name the same page.
      {{"/my disc/help page.htm"}, "/my disc/help page.htm"},
      {{"/my", "disc/help", "page.htm"}, "/my disc/help page.htm"},
      {{"\"/my", "disc/help", "page.htm\""}, "/my disc/help page.htm"},
      {{"\"/my disc/help page.htm\""}, "/my disc/help page.htm"},
      // Quotes anywhere are removed; the spaces around a removed quote stay inside the page.
      {{"/di\"sc/he\"lp.htm"}, "/disc/help.htm"},
      {{"\" /disc/a b.htm \""}, "/disc/a b.htm"},
      {{"  ", "/disc/help.htm", " "}, "/disc/help.htm"},
      // Only quotes and spaces: no page at all.
      {{"\"\""}, ""},
      {{"\"", " ", "\""}, ""},
      {{" "}, ""},
      {{""}, ""},
      // Native bytes pass unchanged.
      {{"\"/\xD0\xB4\xD0\xB8\xD1\x81\xD0\xBA/\xE7\x94\xA8.htm\""},
       "/\xD0\xB4\xD0\xB8\xD1\x81\xD0\xBA/\xE7\x94\xA8.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(HelpPageFromParameters(c.parameters), c.page);
  }
}

class HelpViewerMenuTest : public ::testing::Test {
 protected:
  HelpViewerMenuTest() { paths_ = TBasePaths::ForDiscFolder("/media/disc/"); }
  TBasePaths paths_;
};

TEST_F(HelpViewerMenuTest, OneScreenOneFrameOneClipTitledHelp) {
  const auto menu =
      HelpViewerMenu(paths_, "/media/disc/discmenu", "/media/disc/docs/help.htm", "/home/u");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->CommandLineMode);
  EXPECT_EQ(menu->MenuTitle, Cp1251Text("Помощь"));
  EXPECT_EQ(menu->ProgramPath, "/media/disc/discmenu");

  const TMenuElements& e = menu->Elements;
  ASSERT_EQ(e.Html.size(), 1u);
  const RHTML& html = e.Html[0];
  EXPECT_EQ(html.fn, "/media/disc/docs/help.htm");
  EXPECT_EQ(std::vector<int>({html.vx, html.vy, html.vw, html.vh, html.number, html.screen}),
            std::vector<int>(6, 0));
  ASSERT_EQ(e.Clip.size(), 1u);
  const RClip& clip = e.Clip[0];
  EXPECT_EQ(std::vector<int>({clip.vx, clip.vy, clip.vw, clip.vh, clip.html, clip.screen,
                              static_cast<int>(clip.bgcolor)}),
            std::vector<int>(7, 0));

  // One screen without a picture, buttons or switches; nothing else.
  EXPECT_EQ(e.BackgroundByScreen, std::vector<std::string>{""});
  ASSERT_EQ(e.ButtonsByScreen.size(), 1u);
  EXPECT_TRUE(e.ButtonsByScreen[0].empty());
  ASSERT_EQ(e.SingleSwitchesByScreen.size(), 1u);
  EXPECT_TRUE(e.SingleSwitchesByScreen[0].empty());
  ASSERT_EQ(e.GroupSwitchesByScreen.size(), 1u);
  EXPECT_TRUE(e.GroupSwitchesByScreen[0].empty());
  EXPECT_TRUE(e.FindTxt.empty());
  EXPECT_TRUE(e.PathInput.empty());
  EXPECT_TRUE(e.Text.empty());
  EXPECT_TRUE(e.Image.empty());

  // No help window of its own, no music, no start clip; the settings stay at their defaults
  // (no animation, sounds or hints) and the store is never opened.
  EXPECT_TRUE(menu->Window.HelpFile.empty());
  EXPECT_TRUE(menu->Window.BackgroundMusicList.empty());
  EXPECT_TRUE(menu->Window.StartClipFile.empty());
  EXPECT_FALSE(menu->Settings.Settings.Animation);
  EXPECT_FALSE(menu->Settings.Settings.Wav);
  EXPECT_FALSE(menu->Settings.Settings.BGSound);
  ASSERT_NE(menu->Store, nullptr);
  EXPECT_FALSE(menu->Store->IsOpen());
}

TEST_F(HelpViewerMenuTest, PageFileAsTheFrameReadsIt) {
  // The frame reads its element's file as description names are read: windows-1251 after a
  // leading base path, whose bytes stay native. `shown` is the file the frame then opens (UTF-8).
  struct Case {
    std::string page;
    std::string currentFolder;
    std::string fn;
    std::string shown;
  };
  const std::string disk = "\xD0\xB4\xD0\xB8\xD1\x81\xD0\xBA";  // "диск" in UTF-8
  const Case cases[] = {
      {"/home/u/help.htm", "/tmp", "/home/u/help.htm", "/home/u/help.htm"},
      // A relative page is the shell's: taken from the folder the program was started in.
      {"docs/help.htm", "/home/u", "/home/u/docs/help.htm", "/home/u/docs/help.htm"},
      {"docs/help.htm", "/home/u/", "/home/u/docs/help.htm", "/home/u/docs/help.htm"},
      // Outside the base paths the name becomes windows-1251.
      {"/home/" + disk + "/a b.htm", "/", "/home/" + Cp1251Text("диск") + "/a b.htm",
       "/home/" + disk + "/a b.htm"},
      {"", "/home/u", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const auto menu = HelpViewerMenu(paths_, "/media/disc/discmenu", c.page, c.currentFolder);
    ASSERT_EQ(menu->Elements.Html.size(), 1u);
    EXPECT_EQ(menu->Elements.Html[0].fn, c.fn);
    EXPECT_EQ(paths_.DisplayName(c.fn), QString::fromUtf8(c.shown));
  }
}

TEST_F(HelpViewerMenuTest, BasePathKeepsItsNativeBytes) {
  // A disc folder whose name windows-1251 cannot write: the page below it still resolves.
  const std::string folder = "/media/\xE7\x94\xA8\xE6\x88\xB7/";
  const TBasePaths paths = TBasePaths::ForDiscFolder(folder);
  const std::string page = folder + "\xD0\xB4\xD0\xB8\xD1\x81\xD0\xBA.htm";
  const auto menu = HelpViewerMenu(paths, folder + "discmenu", page, "/");
  EXPECT_EQ(menu->Elements.Html[0].fn, folder + Cp1251Text("диск") + ".htm");
  EXPECT_EQ(paths.DisplayName(menu->Elements.Html[0].fn), QString::fromUtf8(page));
}

}  // namespace
}  // namespace discmenu
