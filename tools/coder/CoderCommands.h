#pragma once

#include <string>
#include <vector>

namespace discmenu::coder {

int Run(const std::vector<std::string>& args);

}  // namespace discmenu::coder
