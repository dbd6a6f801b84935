// The rules of the disc as a whole, beside what its descriptions say: descriptions the menu
// cannot read, plain sources the menu refuses to start beside or the encoder refuses, and the
// files a desktop opens the disc by.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "core/check/DiscCheck.h"
#include "core/description/DescriptionReader.h"
#include "core/platform/Paths.h"

namespace discmenu::check {

// A file of the disc folder as the findings name it.
std::string Joined(const std::string& folder, const char* name);

// Reads one description beside the program (`shown` names it in the findings): nothing when it
// is not there; false when it cannot be checked, with a finding when the menu refuses it, or
// with result.unreadable when it cannot be read at all; true when `lines` hold it.
std::optional<bool> ReadDiscDescription(const TBasePaths& paths, const char* name, bool lowerCase,
                                        const std::string& shown, TDynamicStringArray& lines,
                                        TDiscCheck& result);

// Plain sources beside the program stop the menu before it reads anything.
void CheckRefusedBeside(const TBasePaths& paths, const std::string& shownFolder,
                        std::vector<TCheckFinding>& out);

// The plain sources lying beside the program and those named in `sources` (native paths); false,
// with result.unreadable, when one cannot be read.
bool CheckPlainSources(const TBasePaths& paths, const std::string& shownFolder,
                       const std::vector<std::string>& sources, TDiscCheck& result);

// A disc for Windows opens itself through autorun.inf; a Linux desktop looks for a file of its
// own. `root` is the disc's folder.
void CheckAutorun(const QString& root, const std::string& shownFolder,
                  std::vector<TCheckFinding>& out);

}  // namespace discmenu::check
