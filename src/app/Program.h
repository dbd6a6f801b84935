#pragma once

namespace discmenu {

// The program entry: exception sink, main window (whose creation runs start-up), message dialog
// form, message loop.
int RunProgram(int argc, char** argv);

}  // namespace discmenu
