// The window settings pass and the element pass over Struct.cfs lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/description/MenuPasses.h"
#include "core/platform/Paths.h"
#include "core/platform/TextCodec.h"

namespace discmenu {
namespace {

// Lines as start-up sees them: UTF-8 source text in windows-1251, cut at CR LF, lower-cased.
TDynamicStringArray Lines(const std::vector<std::string>& utf8Lines) {
  // Runs WindowSettingsPass and ElementPass over description lines built as start-up builds them
  // and checks what each fills in. Lines joins UTF-8 source lines with CR LF, converts them to
  // windows-1251 and splits them lower-cased; W converts expected text the same way. PassTest
  // gives both passes fixed base paths and hands ElementPass a window whose minimize and close
  // buttons carry known hints. The cases pin down how the passes match: keys found anywhere in a
  // line, blocks that read their keys from later lines in a fixed order, and head words matched
  // inside other words.
  std::string text;
  for (std::size_t i = 0; i < utf8Lines.size(); ++i) {
    // CR LF goes only between lines, so the text ends right after the last line.
    if (i) text += "\r\n";
    text += utf8Lines[i];
  }
  return SplitDescriptionLines(Cp1251Text(text), true);
}

// Expected text goes through the same conversion as the input, so comparisons are byte for byte in
// windows-1251.
std::string W(const char* utf8) { return Cp1251Text(utf8); }

class PassTest : public ::testing::Test {
 protected:
  // ProgramDir is joined to picture names and DriveRoot replaces <cd>: fn1=min1.bmp becomes
  // /disc/min1.bmp, fn=<cd>Help\index.htm becomes /media/cd/help\index.htm with its backslash
  // kept.
  TBasePaths Paths() const {
    TBasePaths paths;
    paths.ProgramDir = "/disc/";
    paths.DriveRoot = "/media/cd/";
    return paths;
  }
  TWindowSettings Window(const std::vector<std::string>& utf8Lines) {
    TWindowSettings window;
    WindowSettingsPass(Lines(utf8Lines), Paths(), window);
    return window;
  }
  // ElementPass also gets system_, whose minimize and close buttons it copies onto a screen where
  // that screen's _screen line is read.
  TMenuElements Elements(const std::vector<std::string>& utf8Lines) {
    TMenuElements elements;
    ElementPass(Lines(utf8Lines), system_, Paths(), elements);
    return elements;
  }

  // The hints min and close make the copied system buttons easy to spot in Hints output, as in
  // first, min, close, second.
  TWindowSettings system_ = [] {
    TWindowSettings w;
    w.MinimizeButton.go = "minimize";
    w.MinimizeButton.hint = "min";
    w.CloseButton.go = "exit";
    w.CloseButton.hint = "close";
    return w;
  }();
};

std::vector<std::string> Hints(const TDynamicBtnArray& buttons) {
  std::vector<std::string> hints;
  for (const auto& b : buttons) hints.push_back(b.hint);
  return hints;
}

// ---- window settings pass ----

TEST_F(PassTest, WindowPassReadsAllTenKeys) {
  // Keys may share a line split by semicolons or follow their block word on later lines, as the
  // close block's keys do. Latin letters come out lower-case while Cyrillic ones keep their case,
  // as the hints show; the title's first letter is raised again.
  const TWindowSettings w = Window({
      "title=мое меню",
      "codec=indeo5,mpegaudio",
      "rolic=Intro.avi",
      "helpwin",
      "vw=640;vh=480;fn=<cd>Help\\index.htm",
      "background=yes",
      "icon=menu.ico",
      "bgsounddef=[music\\a.mp3; <cd>music\\b.mp3]",
      "vertex",
      "xy0=0,0;xy1=100,0;xy2=100,50",
      "xy3=0,0",
      "minimize;vx=10;vy=20;fn1=min1.bmp;fn2=min2.bmp;fn3=min3.bmp;hint=Свернуть;wav=click.wav",
      "close",
      "vx=30;vy=40",
      "fn1=c1.bmp",
      "fn2=c2.bmp",
      "fn3=c3.bmp",
      "hint=Выход",
      "wav=no",
  });
  EXPECT_EQ(w.MenuTitle, W("Мое меню"));
  EXPECT_EQ(w.Codec, "indeo5,mpegaudio");
  EXPECT_EQ(w.StartClipFile, "intro.avi");
  EXPECT_EQ(w.HelpWidth, 640);
  EXPECT_EQ(w.HelpHeight, 480);
  EXPECT_EQ(w.HelpFile, "/media/cd/help\\index.htm");
  EXPECT_EQ(w.StartClipBackdrop, "yes");
  EXPECT_EQ(w.Icons, std::vector<std::string>{"menu.ico"});
  // The bracketed list is split on semicolons and trimmed; only the item holding <cd> gains the
  // drive root, the first stays relative.
  EXPECT_EQ(w.BackgroundMusicList,
            (std::vector<std::string>{"music\\a.mp3", "/media/cd/music\\b.mp3"}));
  // xy0 to xy3 are collected across two lines in index order.
  EXPECT_EQ(w.Outline, (TOutline{{0, 0}, {100, 0}, {100, 50}, {0, 0}}));

  const RBtn& min = w.MinimizeButton;
  EXPECT_EQ(min.go, "minimize");
  EXPECT_EQ(min.vx, 10);
  EXPECT_EQ(min.vy, 20);
  EXPECT_EQ(min.fn[0], "/disc/min1.bmp");
  EXPECT_EQ(min.fn[1], "/disc/min2.bmp");
  EXPECT_EQ(min.fn[2], "/disc/min3.bmp");
  EXPECT_EQ(min.hint, W("Свернуть"));
  EXPECT_EQ(min.wav, "click.wav");

  const RBtn& close = w.CloseButton;
  // go is exit, as minimize's is minimize, though neither block has a go key.
  EXPECT_EQ(close.go, "exit");
  EXPECT_EQ(close.vx, 30);
  EXPECT_EQ(close.vy, 40);
  EXPECT_EQ(close.fn[0], "/disc/c1.bmp");
  EXPECT_EQ(close.fn[1], "/disc/c2.bmp");
  EXPECT_EQ(close.fn[2], "/disc/c3.bmp");
  EXPECT_EQ(close.hint, W("Выход"));
  EXPECT_EQ(close.wav, "no");
}

// Neither line holds a window key, so every field keeps its default, vx 0 and empty go included.
TEST_F(PassTest, WindowPassWithoutKeysKeepsDefaults) {
  const TWindowSettings w = Window({"1_screen=back.bmp", "1button;vx=1;vy=2;go=2"});
  EXPECT_TRUE(w.MenuTitle.empty());
  EXPECT_TRUE(w.StartClipFile.empty());
  EXPECT_TRUE(w.Icons.empty());
  EXPECT_TRUE(w.BackgroundMusicList.empty());
  EXPECT_TRUE(w.Outline.empty());
  EXPECT_TRUE(w.MinimizeButton.go.empty());
  EXPECT_TRUE(w.CloseButton.go.empty());
  EXPECT_EQ(w.CloseButton.vx, 0);
}

// The value is trimmed and cut at the next semicolon, then its first letter is raised by locale, ё
// included; a leading digit is left and an empty value stays empty.
TEST_F(PassTest, TitleFirstLetterUpperCasedByLocale) {
  const std::pair<const char*, const char*> cases[] = {
      {"title=SETUP", "Setup"},  // lower-cased by the reader, first letter raised again
      {"title=меню", "Меню"},         {"title=ёлка", "Ёлка"},
      {"title=Мой Диск", "Мой Диск"}, {"title=  menu ;codec=x", "Menu"},
      {"title=1st", "1st"},           {"title=", ""},
  };
  for (const auto& [line, title] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Window({line}).MenuTitle, W(title));
  }
}

// Each occurrence is read again, so the last one wins even when it shares a line with another key.
TEST_F(PassTest, LaterOccurrenceOverwrites) {
  const TWindowSettings w = Window({"title=first", "rolic=a.avi", "title=second;rolic=no"});
  EXPECT_EQ(w.MenuTitle, "Second");
  EXPECT_EQ(w.StartClipFile, "no");
}

TEST_F(PassTest, HintContainingCloseFillsTheCloseButton) {
  // The hint of the first button holds the word "close": a close block starts there and takes
  // its keys from the lines that follow, i.e. from the second button.
  const TWindowSettings w = Window({
      "1button",
      "vx=10;vy=10",
      "fn1=b1.bmp;fn2=b2.bmp;fn3=b3.bmp",
      "go=2",
      "hint=close the door",
      "wav=no",
      "1button",
      "vx=50;vy=60",
      "fn1=n1.bmp;fn2=n2.bmp;fn3=n3.bmp",
      "go=3",
      "hint=next",
      "wav=s.wav",
  });
  // wav=no follows the hint line yet is not taken: keys are sought in order starting with vx, and
  // once vx is found in the second button the lines before it are passed over.
  const RBtn& close = w.CloseButton;
  EXPECT_EQ(close.go, "exit");
  EXPECT_EQ(close.vx, 50);
  EXPECT_EQ(close.vy, 60);
  EXPECT_EQ(close.fn[0], "/disc/n1.bmp");
  EXPECT_EQ(close.fn[2], "/disc/n3.bmp");
  EXPECT_EQ(close.hint, "next");
  EXPECT_EQ(close.wav, "s.wav");
  EXPECT_TRUE(w.MinimizeButton.go.empty());
}

// A button whose go is minimize fills MinimizeButton as a minimize block would, taking the head
// line's position, pictures and hint.
TEST_F(PassTest, CommandMinimizeIsReadAsAMinimizeBlock) {
  const TWindowSettings w = Window({
      "1button;vx=5;vy=6;fn1=m.bmp;fn2=m2.bmp;fn3=m3.bmp;go=minimize;hint=Свернуть;wav=no",
  });
  EXPECT_EQ(w.MinimizeButton.go, "minimize");
  EXPECT_EQ(w.MinimizeButton.vx, 5);
  EXPECT_EQ(w.MinimizeButton.fn[2], "/disc/m3.bmp");
  EXPECT_EQ(w.MinimizeButton.hint, W("Свернуть"));
}

TEST_F(PassTest, BlocksMoveTheCurrentLine) {
  // The helpwin block ends on its "fn" line: keys earlier in the order (title) are not sought
  // there, later ones (icon) are; the lines passed over (rolic) are not read at all.
  const TWindowSettings w = Window({
      "helpwin",
      "rolic=skipped.avi",
      "vw=300",
      "vh=200;fn=<cd>h.htm;title=lost;icon=i.ico",
      "bgsounddef=[a",
      "b];icon=lost.ico;vertex;xy0=1,1;xy1=1,1",
  });
  EXPECT_EQ(w.HelpWidth, 300);
  EXPECT_EQ(w.HelpHeight, 200);
  EXPECT_EQ(w.HelpFile, "/media/cd/h.htm");
  EXPECT_TRUE(w.StartClipFile.empty());
  EXPECT_TRUE(w.MenuTitle.empty());
  // icon=lost.ico is ignored because icon comes before bgsounddef in the order, while vertex,
  // which comes after, is still found on that same line.
  EXPECT_EQ(w.Icons, std::vector<std::string>{"i.ico"});
  EXPECT_EQ(w.BackgroundMusicList, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(w.Outline, (TOutline{{1, 1}, {1, 1}}));
}

TEST_F(PassTest, EveryIconValueIsKeptInOrder) {
  // The key is found anywhere in a line: a picture in an "icons" folder later in the file is
  // read as a second icon, from three characters past the word.
  const TWindowSettings w = Window({
      "icon=menu.ico",
      "1button;vx=1;vy=2",
      "fn1=icons\\b1.bmp",
  });
  EXPECT_EQ(w.Icons, (std::vector<std::string>{"menu.ico", "\\b1.bmp"}));
}

TEST_F(PassTest, BasePathsKeepTheirNativeBytes) {
  // ProgramDir and DriveRoot as a system gives them, in UTF-8 with characters windows-1251
  // cannot write: the values joined to them stay windows-1251 behind the native bytes.
  TBasePaths paths;
  paths.ProgramDir = "/home/zo\xC3\xAB/\xE7\x94\xA8\xE6\x88\xB7/";  // "zoë/用户"
  paths.DriveRoot = "/media/\xE7\x94\xA8\xE6\x88\xB7/";
  const TDynamicStringArray lines = Lines({
      "title=Меню",
      "helpwin;vw=1;vh=2;fn=<cd>справка.htm",
      "1_screen=фон.bmp",
      "1button;vx=1;vy=2;fn1=кнопка.bmp;fn2=b.bmp;fn3=c.bmp;go=run=<cd>игра.exe;hint=h;wav=w",
  });
  TWindowSettings window;
  WindowSettingsPass(lines, paths, window);
  EXPECT_EQ(window.HelpFile, paths.DriveRoot + W("справка.htm"));
  TMenuElements e;
  ElementPass(lines, window, paths, e);
  // Screen backgrounds are joined to ProgramDir, while the help file took DriveRoot through <cd>.
  EXPECT_EQ(e.BackgroundByScreen, std::vector<std::string>{paths.ProgramDir + W("фон.bmp")});
  ASSERT_EQ(e.ButtonsByScreen.size(), 1u);
  ASSERT_EQ(e.ButtonsByScreen[0].size(), 3u);  // minimize and close from the screen line first
  const RBtn& b = e.ButtonsByScreen[0][2];
  EXPECT_EQ(b.fn[0], paths.ProgramDir + W("кнопка.bmp"));
  // A button's command is kept as written; the dispatcher expands it.
  EXPECT_EQ(b.go, "run=<cd>" + W("игра.exe"));
}

// The search for vh runs past the last line, which ends the whole pass: the title line is never
// read and the values not found keep their defaults.
TEST_F(PassTest, HelpBlockRunningOutEndsThePass) {
  const TWindowSettings w = Window({"helpwin", "vw=5", "title=never"});
  EXPECT_EQ(w.HelpWidth, 5);
  EXPECT_EQ(w.HelpHeight, 0);
  EXPECT_TRUE(w.HelpFile.empty());
  EXPECT_TRUE(w.MenuTitle.empty());
}

// ---- element pass ----

TEST_F(PassTest, MinimizeAndCloseAppendedWhereTheScreenLineStands) {
  // The system buttons are appended to a screen's list where its _screen line stands, so buttons
  // listed before the line come first. Background names are trimmed, lower-cased and joined to
  // ProgramDir, and the switch arrays grow to two screens though no switch is given.
  const TMenuElements e = Elements({
      "1button;vx=1;vy=1;fn1=a.bmp;fn2=a2.bmp;fn3=a3.bmp;go=2;hint=first;wav=no",
      "1_screen=Back1.bmp",
      "1button;vx=2;vy=2;fn1=b.bmp;fn2=b2.bmp;fn3=b3.bmp;go=3;hint=second;wav=no",
      "2_screen= back2.bmp ",
  });
  ASSERT_EQ(e.ButtonsByScreen.size(), 2u);
  EXPECT_EQ(Hints(e.ButtonsByScreen[0]),
            (std::vector<std::string>{"first", "min", "close", "second"}));
  EXPECT_EQ(e.ButtonsByScreen[0][1].go, "minimize");
  EXPECT_EQ(e.ButtonsByScreen[0][2].go, "exit");
  EXPECT_EQ(Hints(e.ButtonsByScreen[1]), (std::vector<std::string>{"min", "close"}));
  EXPECT_EQ(e.BackgroundByScreen, (std::vector<std::string>{"/disc/back1.bmp", "/disc/back2.bmp"}));
  EXPECT_EQ(e.SingleSwitchesByScreen.size(), 2u);
  EXPECT_EQ(e.GroupSwitchesByScreen.size(), 2u);

  const RBtn& first = e.ButtonsByScreen[0][0];
  EXPECT_EQ(first.vx, 1);
  EXPECT_EQ(first.fn[0], "/disc/a.bmp");
  EXPECT_EQ(first.fn[1], "/disc/a2.bmp");
  EXPECT_EQ(first.fn[2], "/disc/a3.bmp");
  EXPECT_EQ(first.go, "2");
  EXPECT_EQ(first.wav, "no");
}

// A screen line alone sizes all four per-screen arrays up to its screen number, leaving earlier
// screens with no buttons and empty backgrounds.
TEST_F(PassTest, ScreenLineForScreenThreeAloneGivesEmptyEntries) {
  const TMenuElements e = Elements({"3_screen=c.bmp"});
  ASSERT_EQ(e.ButtonsByScreen.size(), 3u);
  ASSERT_EQ(e.BackgroundByScreen.size(), 3u);
  EXPECT_EQ(e.SingleSwitchesByScreen.size(), 3u);
  EXPECT_EQ(e.GroupSwitchesByScreen.size(), 3u);
  EXPECT_TRUE(e.ButtonsByScreen[0].empty());
  EXPECT_TRUE(e.ButtonsByScreen[1].empty());
  EXPECT_EQ(e.ButtonsByScreen[2].size(), 2u);
  EXPECT_EQ(e.BackgroundByScreen[0], "");
  EXPECT_EQ(e.BackgroundByScreen[1], "");
  EXPECT_EQ(e.BackgroundByScreen[2], "/disc/c.bmp");
}

// A button head grows only the button array, to its screen count.
TEST_F(PassTest, EachHeadGrowsOnlyItsOwnArray) {
  const TMenuElements e = Elements({"2button;vx=1;vy=1;fn1=a;fn2=b;fn3=c;go=x;hint=h;wav=w"});
  EXPECT_EQ(e.ButtonsByScreen.size(), 2u);
  EXPECT_TRUE(e.ButtonsByScreen[0].empty());
  EXPECT_EQ(e.ButtonsByScreen[1].size(), 1u);  // no screen line: no minimize, no close
  EXPECT_TRUE(e.SingleSwitchesByScreen.empty());
  EXPECT_TRUE(e.GroupSwitchesByScreen.empty());
  EXPECT_TRUE(e.BackgroundByScreen.empty());
}

// Head words are tried in a fixed order and the first one found anywhere in the line decides the
// element, so radiobuttons is a button, switchgrp_html a group switch and 1_path_clip a path box.
// The frame, search, path, clip, text, image and screen words count only with their leading
// underscore.
TEST_F(PassTest, HeadWordsMatchInsideOtherWordsInFixedOrder) {
  struct Case {
    const char* line;
    std::size_t buttons, singles, groups, html, findtxt, path, clip, text, image;
  };
  const Case cases[] = {
      {"1 radiobuttons", 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {"1_text;value=press the button", 1, 0, 0, 0, 0, 0, 0, 0, 0},  // "button" comes first
      {"1 myswitchones", 0, 1, 0, 0, 0, 0, 0, 0, 0},
      {"1 switchgrp_html", 0, 0, 1, 0, 0, 0, 0, 0, 0},
      {"1 x_htmlx", 0, 0, 0, 1, 0, 0, 0, 0, 0},
      {"1_findtxt_path", 0, 0, 0, 0, 1, 0, 0, 0, 0},
      {"1_path_clip", 0, 0, 0, 0, 0, 1, 0, 0, 0},
      {"1_clip_text", 0, 0, 0, 0, 0, 0, 1, 0, 0},
      {"1_text_image", 0, 0, 0, 0, 0, 0, 0, 1, 0},
      {"1_image_screen", 0, 0, 0, 0, 0, 0, 0, 0, 1},
      {"1 html image screen", 0, 0, 0, 0, 0, 0, 0, 0, 0},  // no underscore: no head
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const TMenuElements e = Elements({c.line});
    // Sums the elements over all screens for the arrays kept per screen.
    auto count = [](const auto& byScreen) {
      std::size_t n = 0;
      for (const auto& s : byScreen) n += s.size();
      return n;
    };
    EXPECT_EQ(count(e.ButtonsByScreen), c.buttons);
    EXPECT_EQ(count(e.SingleSwitchesByScreen), c.singles);
    EXPECT_EQ(count(e.GroupSwitchesByScreen), c.groups);
    EXPECT_EQ(e.Html.size(), c.html);
    EXPECT_EQ(e.FindTxt.size(), c.findtxt);
    EXPECT_EQ(e.PathInput.size(), c.path);
    EXPECT_EQ(e.Clip.size(), c.clip);
    EXPECT_EQ(e.Text.size(), c.text);
    EXPECT_EQ(e.Image.size(), c.image);
  }
}

TEST_F(PassTest, ScreenIndexIsTheFirstNumberOnTheHeadLine) {
  // "vx=3" comes before any other number: the button lands on screen 3 (index 2).
  const TMenuElements e = Elements({"button;vx=3;vy=4;fn1=a;fn2=b;fn3=c;go=1;hint=h;wav=w",
                                    "_html;vx=7;vy=8;vw=9;vh=10;fn=a;number=1"});
  ASSERT_EQ(e.ButtonsByScreen.size(), 3u);
  ASSERT_EQ(e.ButtonsByScreen[2].size(), 1u);
  EXPECT_EQ(e.ButtonsByScreen[2][0].vx, 3);
  EXPECT_EQ(e.ButtonsByScreen[2][0].vy, 4);
  ASSERT_EQ(e.Html.size(), 1u);
  // Frames store the screen zero-based as well: the line's first number, 7, becomes 6.
  EXPECT_EQ(e.Html[0].screen, 6);
}

TEST_F(PassTest, HeadLinesWithoutAUsableScreenNumberAreSkipped) {
  struct Case {
    const char* head;
    bool kept;
  };
  // Screen numbers run from 1 to 4096 and are stored one less, so 1button is index 0 and
  // 4096button index 4095.
  const Case cases[] = {
      {"button", false},             // no number: index -2
      {"0button", false},            // index -1
      {"99999999999button", false},  // beyond 2147483647: no number
      {"4097button", false},         // beyond the supported screens
      {"4096button", true},
      {"1button", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    // The skipped head's key line holds no head word and is passed over; the frame after it is
    // still read.
    const TMenuElements e =
        Elements({c.head, "hint=h", "2_html;vx=1;vy=2;vw=3;vh=4;fn=p;number=5"});
    std::size_t buttons = 0;
    for (const auto& s : e.ButtonsByScreen) buttons += s.size();
    EXPECT_EQ(buttons, c.kept ? 1u : 0u);
    if (!c.kept) {
      EXPECT_TRUE(e.ButtonsByScreen.empty());
      ASSERT_EQ(e.Html.size(), 1u);
      // The frame's head 2_html is stored as screen 1.
      EXPECT_EQ(e.Html[0].screen, 1);
      EXPECT_EQ(e.Html[0].number, 5);
    }
  }
}

// Heads numbered past the supported screens, up to 2147483647, are skipped without sizing any
// array, so only 1_screen leaves an entry in each.
TEST_F(PassTest, HugeScreenNumbersDoNotGrowTheArrays) {
  const TMenuElements e = Elements(
      {"2147483647_screen=a.bmp", "2000000000switchone", "999999_switchgrp", "1_screen=b.bmp"});
  EXPECT_EQ(e.ButtonsByScreen.size(), 1u);
  EXPECT_EQ(e.SingleSwitchesByScreen.size(), 1u);
  EXPECT_EQ(e.GroupSwitchesByScreen.size(), 1u);
  EXPECT_EQ(e.BackgroundByScreen, std::vector<std::string>{"/disc/b.bmp"});
}

TEST_F(PassTest, FileNameContainingGoStealsTheCommand) {
  // Keys are sought in order after the head, each from where the previous one was found; go turns
  // up inside fn3=logo.bmp before the real go line, and hint and wav are then found after it.
  const TMenuElements e = Elements({
      "1button",
      "vx=1;vy=2",
      "fn1=a.bmp",
      "fn2=b.bmp",
      "fn3=logo.bmp",
      "go=5",
      "hint=h",
      "wav=w",
  });
  ASSERT_EQ(e.ButtonsByScreen.size(), 1u);
  ASSERT_EQ(e.ButtonsByScreen[0].size(), 1u);
  const RBtn& b = e.ButtonsByScreen[0][0];
  EXPECT_EQ(b.fn[2], "/disc/logo.bmp");
  EXPECT_EQ(b.go, "bmp");  // "go" inside "logo", value three characters on
  EXPECT_EQ(b.hint, "h");
  EXPECT_EQ(b.wav, "w");
}

TEST_F(PassTest, MissingKeyIsTakenFromALaterElement) {
  // The first button has no go, hint or wav: they come from the second button's line, which is
  // then not read as a head.
  const TMenuElements e = Elements({
      "1button;vx=1;vy=2;fn1=a;fn2=b;fn3=c",
      "1button;vx=3;vy=4;fn1=d;fn2=e;fn3=f;go=9;hint=h;wav=w",
      "1button;vx=5;vy=6",
  });
  ASSERT_EQ(e.ButtonsByScreen.size(), 1u);
  ASSERT_EQ(e.ButtonsByScreen[0].size(), 2u);
  const RBtn& first = e.ButtonsByScreen[0][0];
  EXPECT_EQ(first.vx, 1);
  EXPECT_EQ(first.fn[2], "/disc/c");
  EXPECT_EQ(first.go, "9");
  EXPECT_EQ(first.hint, "h");
  EXPECT_EQ(first.wav, "w");
  // The last one runs out of keys: the rest keep their defaults.
  const RBtn& last = e.ButtonsByScreen[0][1];
  // The second button's line was used up by the first, so the third line is the second head; its
  // fn, go, hint and wav are never found.
  EXPECT_EQ(last.vx, 5);
  EXPECT_EQ(last.vy, 6);
  EXPECT_TRUE(last.fn[0].empty());
  EXPECT_TRUE(last.go.empty());
}

// state and store are set only when the trimmed value is on, in any case since the line is
// lower-cased: ON and a padded on count, yes, onx and empty do not. goup and godown have <cd>
// replaced wherever it stands, as in down /media/cd/x.
TEST_F(PassTest, SingleSwitchStateOnlyForOn) {
  const TMenuElements e = Elements({
      "1switchone;vx=1;vy=2;fn1=a;fn2=b;fn3=c;fn4=d;state=on;store=ON;goup=<cd>up.exe;"
      "godown=Down <cd>x;hint=Звук;wav=w",
      "1switchone;vx=1;vy=1;fn1=a;fn2=b;fn3=c;fn4=d;state=yes;store=onx;goup=u;godown=d;hint=h;wav="
      "w",
      "1switchone;vx=1;vy=1;fn1=a;fn2=b;fn3=c;fn4=d;state= on ;store=;goup=u;godown=d;hint=h;wav=w",
  });
  ASSERT_EQ(e.SingleSwitchesByScreen.size(), 1u);
  const auto& s = e.SingleSwitchesByScreen[0];
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].vx, 1);
  EXPECT_EQ(s[0].vy, 2);
  EXPECT_EQ(s[0].fn[0], "/disc/a");
  EXPECT_EQ(s[0].fn[3], "/disc/d");
  EXPECT_TRUE(s[0].state);
  EXPECT_TRUE(s[0].store);
  EXPECT_EQ(s[0].goup, "/media/cd/up.exe");
  EXPECT_EQ(s[0].godown, "down /media/cd/x");
  EXPECT_EQ(s[0].hint, W("Звук"));
  EXPECT_FALSE(s[1].state);
  EXPECT_FALSE(s[1].store);
  EXPECT_TRUE(s[2].state);  // the value is trimmed
  EXPECT_FALSE(s[2].store);
}

// A group switch reads the single switch's keys plus group, with one go in place of goup and
// godown; the head on screen 2 puts it at index 1.
TEST_F(PassTest, GroupSwitchFields) {
  const TMenuElements e = Elements({
      "2switchgrp;vx=5;vy=6;fn1=a;fn2=b;fn3=c;fn4=d;state=on;store=on;group=3;go=<cd>x.exe;hint=h;"
      "wav=w",
  });
  ASSERT_EQ(e.GroupSwitchesByScreen.size(), 2u);
  ASSERT_EQ(e.GroupSwitchesByScreen[1].size(), 1u);
  const RSwthGrp& g = e.GroupSwitchesByScreen[1][0];
  EXPECT_EQ(g.vx, 5);
  EXPECT_EQ(g.fn[3], "/disc/d");
  EXPECT_TRUE(g.state);
  EXPECT_TRUE(g.store);
  EXPECT_EQ(g.group, 3);
  EXPECT_EQ(g.go, "/media/cd/x.exe");
  EXPECT_EQ(g.hint, "h");
  EXPECT_EQ(g.wav, "w");
}

// The clip has no html key on its own line, so the value comes from the next frame head, the
// number after html there, 4.
TEST_F(PassTest, ClipWithoutHtmlTakesTheNextHtmlHead) {
  const TMenuElements e = Elements({
      "1_clip;vx=1;vy=2;vw=3;vh=4;bgcolor=0,128,255",
      "_html screen 4;vx=5;vy=6;vw=7;vh=8;fn=p.htm;number=2",
      "2_html;vx=9;vy=9;vw=9;vh=9;fn=<cd>q.htm;number=3",
  });
  ASSERT_EQ(e.Clip.size(), 1u);
  const RClip& c = e.Clip[0];
  EXPECT_EQ(c.screen, 0);
  EXPECT_EQ(c.vw, 3);
  EXPECT_EQ(c.vh, 4);
  // Channels are packed with red lowest: 0,128,255 gives 0 + 32768 + 16711680 = 16744448.
  EXPECT_EQ(c.bgcolor, 0u + 128u * 256u + 255u * 65536u);
  EXPECT_EQ(c.html, 4);
  // The frame line that gave the number is no head any more; only the next frame is read.
  ASSERT_EQ(e.Html.size(), 1u);
  EXPECT_EQ(e.Html[0].fn, "/media/cd/q.htm");
  EXPECT_EQ(e.Html[0].number, 3);
  EXPECT_EQ(e.Html[0].screen, 1);
}

// nofiles takes a bracketed list that may span lines, split on semicolons and trimmed, with <cd>
// expanded per item; a backslash before a semicolon does not escape it. number and hint are then
// found on the following line.
TEST_F(PassTest, FindTextBoxWithListOverLines) {
  const TMenuElements e = Elements({
      "1_findtxt;vx=1;vy=2;vw=3;vh=4;frame=Main;nofiles=[index.htm;",
      "<cd>skip\\;  other.htm]",
      "number=2;hint=Поиск",
      "1_path;vx=10;vy=20;vw=30;vh=40;pathdef=C:\\Games\\;hint=путь",
  });
  ASSERT_EQ(e.FindTxt.size(), 1u);
  const RFindTxt& f = e.FindTxt[0];
  EXPECT_EQ(f.vx, 1);
  EXPECT_EQ(f.vh, 4);
  EXPECT_EQ(f.frame, "main");
  EXPECT_EQ(f.nofiles, (std::vector<std::string>{"index.htm", "/media/cd/skip\\", "other.htm"}));
  EXPECT_EQ(f.number, 2);
  EXPECT_EQ(f.hint, W("Поиск"));
  ASSERT_EQ(e.PathInput.size(), 1u);
  const RPathInput& p = e.PathInput[0];
  EXPECT_EQ(p.vw, 30);
  EXPECT_EQ(p.pathdef, "c:\\games\\");  // as read, not drive-expanded
  EXPECT_EQ(p.hint, W("путь"));
}

TEST_F(PassTest, TextElementFields) {
  const TMenuElements e = Elements({
      "2_text;vx=10;vy=20;font=Arial;size=12;style=bold,italic;color=255,0,0;value=Привет, <cd>;"
      "pic=1;idenf=playlist1",
  });
  ASSERT_EQ(e.Text.size(), 1u);
  const RText& t = e.Text[0];
  // 2_text is stored zero-based as screen 1.
  EXPECT_EQ(t.screen, 1);
  EXPECT_EQ(t.vx, 10);
  EXPECT_EQ(t.vy, 20);
  EXPECT_EQ(t.font, "arial");
  EXPECT_EQ(t.size, 12);
  EXPECT_EQ(t.style, "bold,italic");
  // Red in the low byte again: 255,0,0 packs to 255.
  EXPECT_EQ(t.color, 255u);
  EXPECT_EQ(t.value, W("Привет, <cd>"));  // stored as read
  EXPECT_EQ(t.pic, 1);
  EXPECT_EQ(t.idenf, "playlist1");
}

// dir has <cd> expanded and gains a trailing backslash unless it already ends in one.
TEST_F(PassTest, PictureFolderGetsATrailingBackslash) {
  const TMenuElements e = Elements({
      "1_image;vx=1;vy=2;vw=3;vh=4;dir=<cd>Pics",
      "1_image;vx=1;vy=2;vw=3;vh=4;dir=pics\\",
      "1_image;vx=1;vy=2;vw=3;vh=4",
  });
  ASSERT_EQ(e.Image.size(), 3u);
  EXPECT_EQ(e.Image[0].dir, "/media/cd/pics\\");
  EXPECT_EQ(e.Image[0].vh, 4);
  EXPECT_EQ(e.Image[1].dir, "pics\\");
  EXPECT_EQ(e.Image[2].dir, "");  // no dir key: nothing to end
}

// The name is the prefix followed by both numbers in decimal with nothing between them.
TEST(SwitchStateName, NumbersJoinedWithoutSeparator) {
  EXPECT_EQ(SwitchStateName("SwOne", 0, 3), "SwOne03");
  EXPECT_EQ(SwitchStateName("SwGrp", 2, 0), "SwGrp20");
  // The stored format cannot tell these apart.
  EXPECT_EQ(SwitchStateName("SwOne", 1, 12), "SwOne112");
  EXPECT_EQ(SwitchStateName("SwOne", 11, 2), "SwOne112");
}

}  // namespace
}  // namespace discmenu
