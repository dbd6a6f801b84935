// What the checks of a disc share: how a finding is recorded, and how a message names the
// elements, keys and lines it speaks of. For the checker's own files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/check/DiscCheck.h"

namespace discmenu::check {

// The line index of a finding about a file as a whole, or about a key whose line is not known.
inline constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

// A windows-1251 text of the description, in the UTF-8 of the findings.
std::string U8(std::string_view cp1251);
std::string Quoted(std::string_view cp1251);
// "line 7" for the line index 6.
std::string LineRef(std::size_t index);
// How a message names an element head or a window block: "grouped switch" for "switchgrp".
std::string KindName(std::string_view head);

// Who names a file: "fn1 of the button at line 7". Spelled out only for a finding; the check of
// a clean disc builds no text.
class Role {
 public:
  Role(const char* text) : text_(text) {}             // NOLINT: a plain text is a role
  Role(std::string text) : text_(std::move(text)) {}  // NOLINT
  Role(std::string_view key, std::string_view kind, std::size_t line)
      : key_(key), kind_(kind), line_(line), parts_(true) {}

  std::string Text() const;

 private:
  std::string text_;
  std::string_view key_, kind_;
  std::size_t line_ = kNoLine;
  bool parts_ = false;
};

// The findings about one file of the disc.
class Findings {
 public:
  Findings(const std::string& file, std::vector<TCheckFinding>& out) : file_(file), out_(out) {}

  void Add(std::size_t lineIndex, CheckSeverity severity, const char* code, std::string message) {
    out_.push_back(
        {file_, lineIndex == kNoLine ? 0 : lineIndex + 1, severity, code, std::move(message)});
  }

 private:
  const std::string& file_;
  std::vector<TCheckFinding>& out_;
};

}  // namespace discmenu::check
