// discmenu-reg: reads and edits the settings store with the syntax and output of Windows' reg.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace discmenu::reg {

// args without the program name. Output goes to out, "ERROR: ..." lines to err. Returns the exit
// status: 0 on success, 1 when the key or value does not exist, the input is bad or the store
// cannot be used.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace discmenu::reg
