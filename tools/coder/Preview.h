#pragma once

#include <string>
#include <vector>

namespace discmenu::coder {

// discmenu-coder preview [--screen N] [--registry DIR] DISC_DIR
// Runs the menu on a disc folder as if it were the disc (the folder is both the program's folder
// and the drive root), with a private settings store that is removed afterwards unless --registry
// names one. Returns the menu's exit status.
int Preview(const std::vector<std::string>& args);

}  // namespace discmenu::coder
