// What the program does before its window exists: fixes the base paths, chooses between the menu
// and the help viewer, refuses to run beside plain description sources, reads Struct.cfs and its
// two passes, takes the single-instance guard, loads the settings and installs the codecs. The
// result is one value the program entry builds the window from, or the way the run ends.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/description/MenuModel.h"
#include "core/platform/Paths.h"
#include "core/platform/SettingsStore.h"
#include "core/settings/Settings.h"

namespace discmenu {

// Everything the menu window is built from. It owns the settings store for the run.
struct TStartedMenu {
  TBasePaths Paths;
  std::string ProgramPath;  // native: the program as it was started (links not resolved)
  std::string MenuTitle;    // windows-1251, first letter upper-cased
  TWindowSettings Window;
  TMenuElements Elements;
  std::unique_ptr<SettingsStore> Store;  // open, or closed when the store cannot be used
  TLoadedSettings Settings;
  // The help viewer: a one-page menu (one screen, no buttons, one HTML frame showing the page)
  // that opens straight into the standard window, titled "Помощь", without its return button.
  bool CommandLineMode = false;
  // The screen (zero-based) to change to once the first one is up, when one was asked for.
  std::optional<int> StartScreen;
};

// Variables an author's preview (discmenu-coder preview) starts the menu with, so a disc folder
// shows as the disc without a link to the program in it:
// - the program's folder, in place of the folder the program was started from;
inline constexpr const char* kProgramDirVariable = "DISCMENU_PROGRAM_DIR";
// - the screen to start on, numbered from 1 as in descriptions.
inline constexpr const char* kStartScreenVariable = "DISCMENU_START_SCREEN";

// The program folder a variable's value names (made absolute, links kept, ending in '/'), or
// nothing when it is unset or empty.
std::optional<std::string> ProgramFolderFromVariable(const char* value);
// The zero-based screen a start-screen value names: digits only, from 1 to screenCount. Anything
// else names none, and the menu starts as it always does.
std::optional<int> StartScreenFromVariable(const char* value, std::size_t screenCount);

struct TStartup {
  enum class Outcome {
    Menu,            // build the menu window from `Menu`
    HelpViewer,      // a page parameter: `Menu` is the one-page menu showing `HelpPage`
    EndSilently,     // no description, an unreadable one, or another copy of this menu runs
    WarnThenEnd,     // show each of `Messages` in its own warning box, then end
    MessageThenEnd,  // show `Messages` (one text) in a plain message box, then end
    PrintThenEnd,    // --version, --help: `Text` goes to standard output; the run ends well
    RefuseThenEnd,   // a disc folder without a description: `Text` goes to standard error and
                     // into a message box where there is a display; the run ends with status 1
  };
  Outcome outcome = Outcome::EndSilently;
  bool DuplicateInstance = false;      // EndSilently because another copy runs
  std::vector<std::string> Messages;   // windows-1251
  std::string HelpPage;                // the page the parameters name (native)
  std::string Text;                    // PrintThenEnd, RefuseThenEnd (native)
  std::unique_ptr<TStartedMenu> Menu;  // with Outcome::Menu and Outcome::HelpViewer
};

// Runs start-up. argv0 is the program as started; parameters are every argument after it,
// exactly as the system gave them (read before any library can take some for itself).
// registryDirectory: where the settings store lives (SettingsStore::DefaultDirectory() for the
// program).
TStartup RunStartup(const char* argv0, const std::vector<std::string>& parameters,
                    const std::string& registryDirectory);

}  // namespace discmenu
