// discmenu-coder: the authors' tool for description files.
//   discmenu-coder encode [--raw] TEXT CFS
//   discmenu-coder decode [--raw] CFS [TEXT]
//   discmenu-coder dump DIR
//   discmenu-coder check [--json] [--source TEXT]... DIR
//   discmenu-coder preview [--screen N] [--registry DIR] DIR
//   discmenu-coder autorun DIR
#include <cstdio>
#include <string>
#include <vector>

#include "CoderCommands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return discmenu::coder::Run(args);
}
