/*
 * Runs the menu's own two passes over a description and indexes what they traced. The window pass
 * runs first because the element pass is handed the window it fills. The constructor then indexes
 * element blocks by head, screen and index, records each screen's first head line and last screen
 * line and the button copies a "_screen" line appends, and keeps the last window block of each
 * word. Block and WindowKeyLine answer from these maps, whose pointers point into trace.
 */
#include "core/check/MenuRead.h"

#include <algorithm>

#include "core/check/CheckFindings.h"

namespace discmenu::check {

TMenuRead::TMenuRead(const TDynamicStringArray& descriptionLines, const TBasePaths& basePaths)
    : lines(descriptionLines), paths(basePaths) {
  WindowSettingsPass(lines, paths, window, &trace);
  ElementPass(lines, window, paths, elements, &trace);
  for (const TBlockTrace& b : trace.elements) {
    // Heads without a screen number fill no record, so they are neither indexed nor counted for
    // their screen.
    if (b.screen < 0) continue;
    if (b.word == "_screen") {
      // A "_screen" line at index i stands for two buttons, i and i + 1.
      systemCopies[{b.screen, b.index}] = "minimize";
      systemCopies[{b.screen, b.index + 1}] = "close";
    } else {
      blocks_[{HeadIndex(b.word), b.screen, b.index}] = &b;
    }
    // try_emplace keeps the first head line of a screen, whereas lastScreenLine is overwritten so
    // the last one wins.
    firstOfScreen.try_emplace(b.screen, b.line);
    if (b.word == "_screen") lastScreenLine[b.screen] = b.line;
  }
  for (const TBlockTrace& b : trace.window) lastWindow[std::string(b.word)] = &b;
}

std::size_t TMenuRead::HeadIndex(std::string_view word) {
  // A word not in the list yields kElementHeads.size().
  return static_cast<std::size_t>(std::find(kElementHeads.begin(), kElementHeads.end(), word) -
                                  kElementHeads.begin());
}

const TKeyMatch* TMenuRead::Match(const TBlockTrace& b, std::string_view key) {
  for (const TKeyMatch& m : b.keys)
    if (m.key == key) return &m;
  return nullptr;
}

const TBlockTrace* TMenuRead::Block(std::string_view head, int32_t screen,
                                    std::size_t index) const {
  const auto it = blocks_.find({HeadIndex(head), screen, index});
  return it == blocks_.end() ? nullptr : it->second;
}

std::size_t TMenuRead::WindowKeyLine(std::string_view word, std::string_view key) const {
  std::size_t line = kNoLine;
  // Every block of that word is scanned, so the line found by the last one that has the key
  // stands.
  for (const TBlockTrace& b : trace.window)
    if (b.word == word)
      if (const TKeyMatch* m = Match(b, key)) line = m->line;
  return line;
}

}  // namespace discmenu::check
