// How the dispatcher recognises a command text: the first of its fixed tests that matches wins,
// words are compared byte for byte, and whatever matches nothing may still name a screen.
#include <gtest/gtest.h>

#include <string>

#include "core/menu/Commands.h"

namespace discmenu {
namespace {

struct ClassifyCase {
  std::string command;
  CommandTest expected;
  const char* why;
};

TEST(ClassifyCommand, FirstMatchingTestDecides) {
  using T = CommandTest;
  const ClassifyCase cases[] = {
      // "run" is the word before "=", nothing else.
      {"run=a=b", T::Run, "word run with two arguments"},
      {"run=<cd>setup\\setup.exe=/s", T::Run, "word run, drive prefix kept for later"},
      {"run=", T::Run, "word run, empty argument"},
      {"run", T::ScreenNumber, "no '=': the word is empty"},
      {"Run=x", T::ScreenNumber, "capital R: byte-exact comparison"},
      {"runx=a", T::ScreenNumber, "a longer word is not run"},
      {"xrun=a", T::ScreenNumber, "word run must match whole"},
      // Whole-text tests.
      {"about", T::About, ""},
      {"about=1", T::ScreenNumber, "about must be the whole text"},
      {"ABOUT", T::ScreenNumber, "upper case is another text"},
      {"minimize", T::Minimize, ""},
      {"exit", T::Exit, ""},
      {"exit ", T::ScreenNumber, "a trailing space makes another text"},
      {"back", T::Back, ""},
      {"forward", T::Forward, ""},
      // The word contains "html".
      {"html2=<cd>x", T::Html, "frame number in the word"},
      {"html=index.htm", T::Html, "no frame number"},
      {"xhtmly=1", T::Html, "html inside a longer word"},
      {"html2", T::ScreenNumber, "no '=': the word is empty, the digit names a screen"},
      {"run2=html", T::ScreenNumber, "html after the '=' is no word"},
      // The whole text contains "findnext".
      {"findnext3", T::FindNext, "no '=' needed"},
      {"findnext", T::FindNext, ""},
      {"xfindnext=1", T::FindNext, "inside a word"},
      {"go=findnext", T::FindNext, "after the '=' too"},
      {"caseon", T::CaseOn, ""},
      {"caseoff", T::CaseOff, ""},
      {"caseon=1", T::ScreenNumber, "caseon must be the whole text"},
      {"bgsound", T::BgSound, ""},
      {"standartwin", T::StandartWin, ""},
      {"options", T::Options, ""},
      {"help", T::Help, ""},
      {"unarc", T::Unarc, ""},
      {"play", T::Play, ""},
      {"stop", T::Stop, ""},
      {"pause", T::Pause, ""},
      {"stepforward", T::StepForward, ""},
      {"stepback", T::StepBack, ""},
      // The word contains "clip".
      {"clip=a=b", T::Clip, "file and page"},
      {"myclip=x", T::Clip, "clip inside a longer word"},
      {"clip", T::ScreenNumber, "no '=': the word is empty"},
      {"CLIP=x", T::ScreenNumber, "upper case word"},
      {"nextpic", T::NextPic, ""},
      {"prevpic", T::PrevPic, ""},
      {"installfonts", T::InstallFonts, ""},
      {"installfonts=1", T::ScreenNumber, "installfonts must be the whole text"},
      {"rungame=x", T::RunGame, ""},
      {"rungame=a=b", T::RunGame, ""},
      {"rungame", T::ScreenNumber, "no '=': the word is empty"},
      {"delgame=x", T::DelGame, ""},
      // Screen numbers, and the vocabulary words no test uses.
      {"3", T::ScreenNumber, ""},
      {"page2", T::ScreenNumber, ""},
      {"", T::ScreenNumber, "empty command"},
      {"openpl", T::ScreenNumber, "vocabulary word without a test"},
      {"list", T::ScreenNumber, "vocabulary word without a test"},
      {"nextsong", T::ScreenNumber, "vocabulary word without a test"},
      {"savepl", T::ScreenNumber, "vocabulary word without a test"},
      {"removeallsongs", T::ScreenNumber, "vocabulary word without a test"},
      // Precedence where a text matches several tests.
      {"htmlclip=x", T::Html, "html (7) before clip (21)"},
      {"cliphtml=x", T::Html, "html (7) before clip (21), whatever the order in the word"},
      {"htmlrun=x", T::Html, "not the word run, but contains html"},
      {"run=html=clip", T::Run, "run (1) comes first"},
      {"clip=findnext", T::FindNext, "findnext (8) in the whole text before clip (21)"},
      {"html=findnext", T::Html, "html (7) before findnext (8)"},
      {"rungameclip=x", T::Clip, "clip (21) before rungame (25); the word is not rungame"},
      {"rungame=clip", T::RunGame, "clip after the '=' is no word"},
      {"stopclip=x", T::Clip, "not the whole text stop; the word contains clip"},
  };
  for (const ClassifyCase& c : cases) {
    EXPECT_EQ(ClassifyCommand(c.command), c.expected) << '"' << c.command << "\" " << c.why;
  }
}

TEST(CommandWord, TextBeforeTheFirstEquals) {
  const std::pair<std::string, std::string> cases[] = {
      {"run=a=b", "run"},
      {"html2=<cd>docs\\index.htm", "html2"},
      {"about", ""},  // no "=": no word at all
      {"", ""},
      {"=x", ""},
      {"a=", "a"},
      {"a==b", "a"},
      {"Clip=x", "Clip"},                          // kept as written
      {"\xcf\xf3\xf1\xea=1", "\xcf\xf3\xf1\xea"},  // windows-1251 bytes pass untouched
  };
  for (const auto& [command, word] : cases) EXPECT_EQ(CommandWord(command), word) << command;
}

}  // namespace
}  // namespace discmenu
