#include "DumpJson.h"

#include <cstdio>

namespace discmenu::coder {
int Dump(const std::string&) {
  std::fprintf(stderr, "discmenu-coder: dump is not available yet\n");
  return 1;
}
}  // namespace discmenu::coder
