// discmenu-reg: the settings store's counterpart of Windows' reg.
//   discmenu-reg query  KEY [/v NAME | /ve]
//   discmenu-reg add    KEY [/v NAME | /ve] [/t REG_SZ|REG_DWORD|REG_BINARY] [/d DATA] /f
//   discmenu-reg delete KEY [/v NAME | /ve] /f
#include <iostream>
#include <string>
#include <vector>

#include "RegCommands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return discmenu::reg::Run(args, std::cout, std::cerr);
}
