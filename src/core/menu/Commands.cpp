/*
 * Classifies command texts against the fixed vocabulary, trying each test in CommandTest order and
 * returning the first that matches. Most tests compare the whole text exactly; run, html and clip
 * look only at the word before "=", and findnext is searched for anywhere in the text.
 */
#include "core/menu/Commands.h"

namespace discmenu {

namespace {

// Position of a word in the vocabulary, or the vocabulary's size when absent; being constexpr, it
// lets the static_assert catch a misspelled test word at compile time.
constexpr std::size_t Word(std::string_view word) {
  for (std::size_t i = 0; i < kCommandVocabulary.size(); ++i)
    if (kCommandVocabulary[i] == word) return i;
  return kCommandVocabulary.size();
}

// Every word a test names must be in the vocabulary.
static_assert(Word("run") == 0 && Word("prevpic") == 31 && Word("clip") == 29);

bool Is(std::string_view text, std::string_view word) {
  return text == kCommandVocabulary[Word(word)];
}
// A substring test: any text containing the word matches, so a word "xhtml" counts as "html".
bool Holds(std::string_view text, std::string_view word) {
  return text.find(kCommandVocabulary[Word(word)]) != std::string_view::npos;
}

}  // namespace

// For example "run=setup.exe" gives "run", and "about", having no "=", gives an empty string.
std::string CommandWord(std::string_view command) {
  const std::size_t f = command.find('=');
  return f == std::string_view::npos ? std::string() : std::string(command.substr(0, f));
}

CommandTest ClassifyCommand(std::string_view c) {
  const std::string w = CommandWord(c);
  // A bare "run" without "=" has an empty word, fails here and falls through to ScreenNumber.
  if (Is(w, "run")) return CommandTest::Run;
  if (Is(c, "about")) return CommandTest::About;
  if (Is(c, "minimize")) return CommandTest::Minimize;
  if (Is(c, "exit")) return CommandTest::Exit;
  if (Is(c, "back")) return CommandTest::Back;
  if (Is(c, "forward")) return CommandTest::Forward;
  if (Holds(w, "html")) return CommandTest::Html;
  if (Holds(c, "findnext")) return CommandTest::FindNext;
  if (Is(c, "caseon")) return CommandTest::CaseOn;
  if (Is(c, "caseoff")) return CommandTest::CaseOff;
  if (Is(c, "bgsound")) return CommandTest::BgSound;
  if (Is(c, "standartwin")) return CommandTest::StandartWin;
  if (Is(c, "options")) return CommandTest::Options;
  if (Is(c, "help")) return CommandTest::Help;
  if (Is(c, "unarc")) return CommandTest::Unarc;
  if (Is(c, "play")) return CommandTest::Play;
  if (Is(c, "stop")) return CommandTest::Stop;
  if (Is(c, "pause")) return CommandTest::Pause;
  if (Is(c, "stepforward")) return CommandTest::StepForward;
  if (Is(c, "stepback")) return CommandTest::StepBack;
  if (Holds(w, "clip")) return CommandTest::Clip;
  if (Is(c, "nextpic")) return CommandTest::NextPic;
  if (Is(c, "prevpic")) return CommandTest::PrevPic;
  if (c == "installfonts") return CommandTest::InstallFonts;
  if (w == "rungame") return CommandTest::RunGame;
  if (w == "delgame") return CommandTest::DelGame;
  return CommandTest::ScreenNumber;
}

}  // namespace discmenu
