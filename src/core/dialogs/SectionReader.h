// Reading one section of a dialog description (Dialog.cfs, About.cfs): its keys in their fixed
// order. Keys are sought in the lower-cased lines; values come from the lines as written
// (lower-casing keeps every position).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/description/ValueParsers.h"
#include "core/platform/TextCodec.h"

namespace discmenu {

class SectionReader {
 public:
  SectionReader(const TDynamicStringArray& written, const TDynamicStringArray& lowered,
                std::size_t header)
      : written_(written), scan_(lowered, header) {}

  void Number(std::string_view key, int32_t& field) {
    if (auto hit = scan_.Find(key)) field = ReadNumber(written_[hit->line], hit->pos);
  }
  // Text values start one character after the key, which skips its "=".
  void Value(std::string_view key, std::string& field, bool lower = false) {
    if (auto hit = scan_.Find(key)) {
      field = ReadValue(written_[hit->line], hit->pos + key.size() + 1);
      if (lower) AsciiLowerInPlace(field);
    }
  }
  void Color(std::string_view key, uint32_t& field) {
    if (auto hit = scan_.Find(key))
      field = ReadColor(written_[hit->line], hit->pos + key.size() + 1);
  }
  // The line where classification goes on: the one after the last key's, or past the end when
  // the keys ran out of lines.
  std::size_t NextLine() const { return scan_.Exhausted() ? written_.size() : scan_.Line() + 1; }

 private:
  const TDynamicStringArray& written_;
  OrderedKeyScan scan_;
};

}  // namespace discmenu
