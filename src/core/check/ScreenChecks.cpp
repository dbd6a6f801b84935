#include "core/check/ScreenChecks.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/description/ValueParsers.h"
#include "core/menu/Commands.h"

namespace discmenu::check {
namespace {

class ScreenChecker {
 public:
  ScreenChecker(const TMenuRead& menu, FileChecks& files, Findings& findings)
      : menu_(menu),
        paths_(menu.paths),
        window_(menu.window),
        elements_(menu.elements),
        trace_(menu.trace),
        files_(files),
        findings_(findings) {}

  void Run() {
    WindowFiles();
    ElementFiles();
    Screens();
    Commands();
    Groups();
    Placement();
  }

 private:
  void SystemButtonFiles(const char* word, const RBtn& button) {
    static constexpr std::array<const char*, 3> kPictures = {"fn1", "fn2", "fn3"};
    for (std::size_t i = 0; i < kPictures.size(); ++i) {
      const std::size_t line = menu_.WindowKeyLine(word, kPictures[i]);
      if (line == kNoLine) continue;
      files_.Picture(line, Role(kPictures[i], word, kNoLine), button.fn[i], i == 0);
    }
    const std::size_t wav = menu_.WindowKeyLine(word, "wav");
    if (wav != kNoLine) files_.Sound(wav, Role("wav", word, kNoLine), button.wav);
  }

  void WindowFiles() {
    std::size_t icon = 0;
    for (const TBlockTrace& b : trace_.window) {
      if (b.word == "icon" && icon < window_.Icons.size()) {
        const std::string& name = window_.Icons[icon++];
        files_.File(b.line, "icon", "icon", paths_.ProgramDir + name);
      }
    }
    if (const auto it = menu_.lastWindow.find("rolic"); it != menu_.lastWindow.end()) {
      const std::string& clip = window_.StartClipFile;
      if (NamesFile(clip))
        files_.File(it->second->line, "rolic", "start clip", paths_.ProgramDir + clip);
    }
    if (const auto it = menu_.lastWindow.find("bgsounddef"); it != menu_.lastWindow.end()) {
      for (const std::string& song : window_.BackgroundMusicList)
        files_.File(it->second->line, "bgsounddef", "music", paths_.ProgramDir + song);
    }
    if (const std::size_t line = menu_.WindowKeyLine("helpwin", "fn");
        line != kNoLine && !window_.HelpFile.empty()) {
      const std::string& help = window_.HelpFile;
      if (!paths_.DisplayName(help).startsWith(QLatin1Char('/'))) {
        findings_.Add(line, CheckSeverity::Warning, "help-relative",
                      "help page " + files_.Shown(help) +
                          " is not written with <cd>: the menu looks for it in the folder it was "
                          "started from, which need not be the disc's");
        files_.File(line, "help window", "page", paths_.ProgramDir + help);
      } else {
        files_.File(line, "help window", "page", help);
      }
    }
    SystemButtonFiles("minimize", window_.MinimizeButton);
    SystemButtonFiles("close", window_.CloseButton);
  }

  template <typename Element>
  void ClickableFiles(const TBlockTrace& b, const Element& e, std::size_t pictures) {
    static constexpr std::array<const char*, 4> kPictures = {"fn1", "fn2", "fn3", "fn4"};
    for (std::size_t i = 0; i < pictures; ++i)
      if (const TKeyMatch* m = TMenuRead::Match(b, kPictures[i]))
        files_.Picture(m->line, Role(kPictures[i], b.word, b.line), e.fn[i], i == 0);
    if (const TKeyMatch* m = TMenuRead::Match(b, "wav"))
      files_.Sound(m->line, Role("wav", b.word, b.line), e.wav);
  }

  void ElementFiles() {
    for (const TBlockTrace& b : trace_.elements) {
      if (b.screen < 0) continue;
      const auto s = static_cast<std::size_t>(b.screen);
      if (b.word == "button") {
        ClickableFiles(b, elements_.ButtonsByScreen[s][b.index], 3);
      } else if (b.word == "switchone") {
        ClickableFiles(b, elements_.SingleSwitchesByScreen[s][b.index], 4);
      } else if (b.word == "switchgrp") {
        ClickableFiles(b, elements_.GroupSwitchesByScreen[s][b.index], 4);
      } else if (b.word == "_html") {
        const RHTML& r = elements_.Html[b.index];
        if (const TKeyMatch* m = TMenuRead::Match(b, "fn"); m && !r.fn.empty())
          files_.File(m->line, Role("fn", b.word, b.line), "page", files_.FromProgramDir(r.fn));
      } else if (b.word == "_image") {
        const RImage& r = elements_.Image[b.index];
        if (const TKeyMatch* m = TMenuRead::Match(b, "dir"))
          files_.Folder(m->line, Role("dir", b.word, b.line), files_.FromProgramDir(r.dir));
      } else if (b.word == "_screen") {
        const std::string& background = elements_.BackgroundByScreen[s];
        // The last screen line of a screen gives its background.
        if (menu_.lastScreenLine.at(b.screen) == b.line)
          backgroundSize_[b.screen] = files_.Picture(
              b.line, "background of screen " + std::to_string(b.screen + 1), background);
      }
    }
  }

  std::size_t ScreenCount() const {
    std::size_t count =
        std::max({elements_.ButtonsByScreen.size(), elements_.SingleSwitchesByScreen.size(),
                  elements_.GroupSwitchesByScreen.size(), elements_.BackgroundByScreen.size()});
    for (const auto& [screen, line] : menu_.firstOfScreen)
      count = std::max(count, static_cast<std::size_t>(screen) + 1);
    return count;
  }

  bool HasBackground(std::size_t s) const {
    return s < elements_.BackgroundByScreen.size() && !elements_.BackgroundByScreen[s].empty();
  }

  void Screens() {
    if (elements_.BackgroundByScreen.empty()) {
      findings_.Add(
          kNoLine, CheckSeverity::Error, "no-background",
          "no screen has a background (a line such as \"1_screen=picture.bmp\"): the menu "
          "window has no picture and is never shown");
      return;
    }
    for (std::size_t s = 0; s < ScreenCount(); ++s) {
      if (HasBackground(s)) continue;
      const auto first = menu_.firstOfScreen.find(static_cast<int32_t>(s));
      const std::size_t line = first == menu_.firstOfScreen.end() ? kNoLine : first->second;
      std::string message = "screen " + std::to_string(s + 1) + " has no background (no \"" +
                            std::to_string(s + 1) + "_screen=\" line)";
      if (s == 0)
        message += ": the menu window has no picture and is never shown";
      else if (s >= elements_.BackgroundByScreen.size())
        message += ": no command can show it, so its elements are never seen";
      else
        message += ": shown, it keeps the picture of the screen before";
      findings_.Add(line, CheckSeverity::Error, "no-background", message);
    }
  }

  void Command(std::size_t line, const TBlockTrace& b, const char* key,
               const std::string& command) {
    const Role role(key, b.word, b.line);
    switch (ClassifyCommand(command)) {
      case CommandTest::Html: {
        const std::string page = FirstArgument(command, paths_.DriveRoot);
        if (!page.empty()) files_.File(line, role, "page", files_.FromProgramDir(page));
        const int32_t frame = ReadNumber(command, 5);
        const bool known = std::any_of(elements_.Html.begin(), elements_.Html.end(),
                                       [&](const RHTML& r) { return r.number == frame; });
        if (!known)
          findings_.Add(line, CheckSeverity::Warning, "no-frame",
                        role.Text() + ": command " + Quoted(command) + " shows its page in frame " +
                            std::to_string(frame) + ", and no HTML frame has that number");
        break;
      }
      case CommandTest::Clip: {
        const std::string clip = FirstArgument(command, paths_.DriveRoot);
        if (!clip.empty()) files_.File(line, role, "clip", files_.FromProgramDir(clip));
        break;
      }
      case CommandTest::ScreenNumber: {
        const int32_t n = ReadNumber(command, 1);
        if (n < 0) {
          const bool vocabulary = std::find(kCommandVocabulary.begin(), kCommandVocabulary.end(),
                                            CommandWord(command).empty()
                                                ? std::string_view(command)
                                                : CommandWord(command)) != kCommandVocabulary.end();
          if (!command.empty() && !vocabulary)
            findings_.Add(line, CheckSeverity::Warning, "unknown-command",
                          role.Text() + ": command " + Quoted(command) +
                              " is no command the menu knows and holds no screen number: it does "
                              "nothing");
          break;
        }
        const auto s = static_cast<std::size_t>(n);
        if (n >= 1 && s <= elements_.BackgroundByScreen.size() && HasBackground(s - 1)) break;
        std::string message = role.Text() + ": command " + Quoted(command) + " names screen " +
                              std::to_string(n) + ", which has no background";
        if (n < 1 || s > elements_.BackgroundByScreen.size())
          message += "; the menu ignores the command";
        findings_.Add(line, CheckSeverity::Error, "no-screen", message);
        break;
      }
      default:
        break;
    }
  }

  void Commands() {
    for (const TBlockTrace& b : trace_.elements) {
      if (b.screen < 0) continue;
      const auto s = static_cast<std::size_t>(b.screen);
      const auto run = [&](const char* key, const std::string& command) {
        if (const TKeyMatch* m = TMenuRead::Match(b, key)) Command(m->line, b, key, command);
      };
      if (b.word == "button") {
        run("go", elements_.ButtonsByScreen[s][b.index].go);
      } else if (b.word == "switchone") {
        const RSwthOne& w = elements_.SingleSwitchesByScreen[s][b.index];
        run("goup", w.goup);
        run("godown", w.godown);
      } else if (b.word == "switchgrp") {
        run("go", elements_.GroupSwitchesByScreen[s][b.index].go);
      }
    }
  }

  void Groups() {
    for (std::size_t s = 0; s < elements_.GroupSwitchesByScreen.size(); ++s) {
      const TDynamicSwthGrpArray& switches = elements_.GroupSwitchesByScreen[s];
      std::map<int32_t, std::pair<std::size_t, bool>> groups;  // first switch, one is on
      for (std::size_t i = 0; i < switches.size(); ++i) {
        auto [it, fresh] = groups.try_emplace(switches[i].group, i, false);
        it->second.second = it->second.second || switches[i].state;
      }
      for (const auto& [group, first] : groups) {
        if (first.second) continue;
        const TBlockTrace* block = menu_.Block("switchgrp", static_cast<int32_t>(s), first.first);
        findings_.Add(block ? block->line : kNoLine, CheckSeverity::Warning, "group-none-on",
                      "no switch of group " + std::to_string(group) + " on screen " +
                          std::to_string(s + 1) + " is on (\"state=on\"): none is chosen at first");
      }
    }
  }

  // The edges are 64 bits wide: a description's place may be anything up to 2147483647, and the
  // far edge of an element there lies beyond what 32 bits hold.
  void Outside(int32_t screen, std::size_t line, const std::string& what, int64_t left, int64_t top,
               int64_t right, int64_t bottom) {
    const auto it = backgroundSize_.find(screen);
    if (it == backgroundSize_.end() || !it->second) return;
    const TPictureSize& size = *it->second;
    if (left >= 0 && top >= 0 && right <= size.width && bottom <= size.height) return;
    findings_.Add(line, CheckSeverity::Warning, "outside-picture",
                  what + " at " + std::to_string(left) + "," + std::to_string(top) + "–" +
                      std::to_string(right) + "," + std::to_string(bottom) +
                      " lies outside the picture of screen " + std::to_string(screen + 1) + " (" +
                      std::to_string(size.width) + "×" + std::to_string(size.height) + ")");
  }

  template <typename Element>
  void ClickableOutside(int32_t screen, std::size_t line, const std::string& what,
                        const Element& e) {
    if (e.fn[0].empty()) return;
    const auto& size = files_.Files().Size(e.fn[0]);
    if (!size) return;
    Outside(screen, line, what, e.vx, e.vy, int64_t{e.vx} + size->width,
            int64_t{e.vy} + size->height);
  }

  template <typename Element>
  void FrameOutside(const std::vector<Element>& list, std::string_view head) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      const TBlockTrace* b = menu_.Block(head, list[i].screen, i);
      if (!b) continue;
      const Element& r = list[i];
      Outside(r.screen, b->line, "the " + KindName(head), r.vx, r.vy, r.vw, r.vh);
    }
  }

  void Placement() {
    for (std::size_t s = 0; s < elements_.ButtonsByScreen.size(); ++s) {
      const auto screen = static_cast<int32_t>(s);
      const TDynamicBtnArray& buttons = elements_.ButtonsByScreen[s];
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (const auto copy = menu_.systemCopies.find({screen, i});
            copy != menu_.systemCopies.end()) {
          const std::size_t line = menu_.WindowKeyLine(copy->second, "vx");
          if (line != kNoLine)
            ClickableOutside(screen, line, "the " + std::string(copy->second) + " button",
                             buttons[i]);
        } else if (const TBlockTrace* b = menu_.Block("button", screen, i)) {
          ClickableOutside(screen, b->line, "the button", buttons[i]);
        }
      }
    }
    for (std::size_t s = 0; s < elements_.SingleSwitchesByScreen.size(); ++s)
      for (std::size_t i = 0; i < elements_.SingleSwitchesByScreen[s].size(); ++i)
        if (const TBlockTrace* b = menu_.Block("switchone", static_cast<int32_t>(s), i))
          ClickableOutside(static_cast<int32_t>(s), b->line, "the single switch",
                           elements_.SingleSwitchesByScreen[s][i]);
    for (std::size_t s = 0; s < elements_.GroupSwitchesByScreen.size(); ++s)
      for (std::size_t i = 0; i < elements_.GroupSwitchesByScreen[s].size(); ++i)
        if (const TBlockTrace* b = menu_.Block("switchgrp", static_cast<int32_t>(s), i))
          ClickableOutside(static_cast<int32_t>(s), b->line, "the grouped switch",
                           elements_.GroupSwitchesByScreen[s][i]);
    FrameOutside(elements_.Html, "_html");
    FrameOutside(elements_.FindTxt, "_findtxt");
    FrameOutside(elements_.PathInput, "_path");
    FrameOutside(elements_.Clip, "_clip");
    FrameOutside(elements_.Image, "_image");
    for (std::size_t i = 0; i < elements_.Text.size(); ++i) {
      const RText& t = elements_.Text[i];
      const TBlockTrace* b = menu_.Block("_text", t.screen, i);
      if (!b) continue;
      // A text is placed by its starting point only.
      Outside(t.screen, b->line, "the text's starting point", t.vx, t.vy, int64_t{t.vx} + 1,
              int64_t{t.vy} + 1);
    }
  }

  const TMenuRead& menu_;
  const TBasePaths& paths_;
  const TWindowSettings& window_;
  const TMenuElements& elements_;
  const TPassTrace& trace_;
  FileChecks& files_;
  Findings& findings_;
  // The size of each screen's picture, where it can be told.
  std::map<int32_t, std::optional<TPictureSize>> backgroundSize_;
};

}  // namespace

void CheckScreens(const TMenuRead& menu, FileChecks& files, Findings& findings) {
  ScreenChecker(menu, files, findings).Run();
}

}  // namespace discmenu::check
