#pragma once

#include <string>

namespace discmenu::coder {

// Reads DIR/Struct.cfs as start-up does (the passes only) and prints the model as JSON.
int Dump(const std::string& directory);

}  // namespace discmenu::coder
