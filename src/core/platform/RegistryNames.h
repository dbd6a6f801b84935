// Key paths and value names of the settings store: checking them and the case-folded form under
// which they are compared. Windows compares registry names without regard to case in every
// script, so "Настройки" and "НАСТРОЙКИ" name the same key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace discmenu {

// A key path split into its segments. folded[i] and spelled[i] are the path up to and including
// segment i, joined with '\': case-folded for lookups, as written for display.
struct RegistryPath {
  std::vector<std::string> folded;
  std::vector<std::string> spelled;

  bool IsRoot() const { return folded.empty(); }
  const std::string& Folded() const;  // "" for the root itself
};

// Splits a UTF-8 key path on '\'. One trailing '\' is ignored; an empty path is the root. Empty
// segments, invalid UTF-8, NUL characters and segments longer than 255 characters are refused
// (error receives why).
std::optional<RegistryPath> ParseRegistryPath(std::string_view utf8, std::string& error);

// The case-folded, normalised form of a value name, or nothing (with error) when the name is not
// valid UTF-8, holds a NUL character or is longer than 16383 characters.
std::optional<std::string> FoldedValueName(std::string_view utf8, std::string& error);

bool IsValidUtf8(std::string_view text);

}  // namespace discmenu
