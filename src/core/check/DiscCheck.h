// The authors' check of a disc: reads its descriptions as the menu does (the same reader and
// passes) and tells, one finding a line, what would surprise the author when the menu runs: keys
// that match inside other words, files the menu will not find, commands to screens without a
// picture, switch groups with no switch on, elements outside their screen's picture, plain
// sources the menu refuses to start beside, and characters windows-1251 cannot hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/description/DescriptionReader.h"
#include "core/platform/Paths.h"

namespace discmenu {

enum class CheckSeverity { Warning, Error };

struct TCheckFinding {
  std::string file;      // the file as the author named it (UTF-8)
  std::size_t line = 0;  // 1-based line of the decoded text; 0 for the file as a whole
  CheckSeverity severity = CheckSeverity::Warning;
  std::string code;     // a short, stable name of the rule
  std::string message;  // UTF-8
};

// Checks the decoded, lower-cased lines of a menu description (Struct.cfs) of a disc with the
// given base paths. `file` names the description in the findings.
std::vector<TCheckFinding> CheckMenuDescription(const TDynamicStringArray& lines,
                                                const TBasePaths& paths, const std::string& file);

// Checks the lines of a dialog description (Dialog.cfs or About.cfs, not lower-cased): the
// files it names.
std::vector<TCheckFinding> CheckDialogDescription(const TDynamicStringArray& lines,
                                                  const TBasePaths& paths, const std::string& file,
                                                  bool about);

// A plain source (UTF-8, as the encoder takes it): one error for every line holding a character
// that windows-1251 cannot hold, or bytes that are not UTF-8.
std::vector<TCheckFinding> CheckPlainSource(std::string_view utf8, const std::string& file);

struct TDiscCheck {
  std::vector<TCheckFinding> findings;
  // Not empty when the disc could not be checked at all (no such folder, no Struct.cfs, a file
  // that cannot be read): the message, UTF-8.
  std::string unreadable;
};

// The whole disc folder (native path; `shownFolder` is how findings name it): Struct.cfs,
// Dialog.cfs and About.cfs when they are there, the plain sources lying beside them, and the
// plain sources named in `sources` (native paths). The folder is taken as the disc's root:
// "<cd>" stands for it. Nothing is written.
TDiscCheck CheckDisc(const std::string& nativeFolder, const std::string& shownFolder,
                     const std::vector<std::string>& sources);

// Findings in a fixed order: by file in the order first met, then by line.
void SortFindings(std::vector<TCheckFinding>& findings);

}  // namespace discmenu
