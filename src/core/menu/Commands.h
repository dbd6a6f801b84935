// Classification of the command texts of buttons and switches: which of the dispatcher's tests a
// command matches, in the fixed order of those tests. No window is involved.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace discmenu {

// The dispatcher's vocabulary, in its fixed order. Some words (list, openpl, savepl, the song
// list words, nextsong, prevsong) belong to it although no test uses them: such a command plays
// its sound and does nothing else.
inline constexpr std::array<std::string_view, 32> kCommandVocabulary = {
    "run",     "about",       "minimize",   "exit",           "back",     "forward",
    "html",    "findnext",    "caseon",     "caseoff",        "bgsound",  "standartwin",
    "options", "help",        "unarc",      "list",           "openpl",   "savepl",
    "addsong", "addallsongs", "removesong", "removeallsongs", "play",     "stop",
    "pause",   "stepforward", "stepback",   "nextsong",       "prevsong", "clip",
    "nextpic", "prevpic"};

// The tests, in the order they are tried; the first that matches decides.
enum class CommandTest {
  Run = 1,
  About,
  Minimize,
  Exit,
  Back,
  Forward,
  Html,
  FindNext,
  CaseOn,
  CaseOff,
  BgSound,
  StandartWin,
  Options,
  Help,
  Unarc,
  Play,
  Stop,
  Pause,
  StepForward,
  StepBack,
  Clip,
  NextPic,
  PrevPic,
  InstallFonts,
  RunGame,
  DelGame,
  ScreenNumber,  // none of the above: a number in the text may name a screen
};

// The text before the first "="; empty when there is none.
std::string CommandWord(std::string_view command);

// Byte-exact, case-sensitive tests (descriptions are lower-cased when read).
CommandTest ClassifyCommand(std::string_view command);

}  // namespace discmenu
