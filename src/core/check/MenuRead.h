// A menu description as the check reads it: the model the menu's own passes build, the trace of
// where they found each block and key, and the blocks indexed by the record they filled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/description/MenuPasses.h"

namespace discmenu::check {

struct TMenuRead {
  // Runs both passes over the decoded, lower-cased lines. The lines and paths are kept by
  // reference: they outlive the reading.
  TMenuRead(const TDynamicStringArray& descriptionLines, const TBasePaths& basePaths);
  // The index points into the trace.
  TMenuRead(const TMenuRead&) = delete;
  TMenuRead& operator=(const TMenuRead&) = delete;

  // The index of an element head word in kElementHeads.
  static std::size_t HeadIndex(std::string_view word);
  // The key a block found, or null.
  static const TKeyMatch* Match(const TBlockTrace& b, std::string_view key);

  // The element block that filled a record: its head's word, screen and index there; null when
  // no head line stands for the record.
  const TBlockTrace* Block(std::string_view head, int32_t screen, std::size_t index) const;
  // The line where a window block's key was last found, for the values that stand; kNoLine when
  // none was.
  std::size_t WindowKeyLine(std::string_view word, std::string_view key) const;

  const TDynamicStringArray& lines;
  const TBasePaths& paths;
  TWindowSettings window;
  TMenuElements elements;
  TPassTrace trace;

  // The buttons a screen line appends (copies of the window's minimize and close buttons), by
  // screen and index: the window key they copy.
  std::map<std::pair<int32_t, std::size_t>, const char*> systemCopies;
  // The line where each screen's first element head stands.
  std::map<int32_t, std::size_t> firstOfScreen;
  // The window blocks whose values stand: the last one of each key.
  std::map<std::string, const TBlockTrace*> lastWindow;
  // The last screen line of each screen: it gives the screen its background.
  std::map<int32_t, std::size_t> lastScreenLine;

 private:
  using Key = std::tuple<std::size_t, int32_t, std::size_t>;  // head, screen, index
  std::map<Key, const TBlockTrace*> blocks_;
};

}  // namespace discmenu::check
