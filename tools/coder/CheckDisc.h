#pragma once

#include <string>
#include <vector>

namespace discmenu::coder {

// check [--json] [--source TEXT]... DIR: prints the findings of the disc check, one a line (or
// as a JSON array). Returns 0 without errors, 1 with errors, 2 when the disc cannot be read or
// the arguments are wrong.
int Check(const std::vector<std::string>& args);

}  // namespace discmenu::coder
