// The help viewer's menu: started with parameters, the program reads no description and shows the
// page the parameters name in a menu of one screen whose only element is one HTML frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/platform/Paths.h"
#include "core/startup/Startup.h"

namespace discmenu {

// The page the parameters name (native bytes): the parameters joined by spaces, every double quote
// removed wherever it stands, spaces trimmed at both ends. A path with spaces reads the same
// whether the shell passed it quoted (one parameter) or split it at its spaces, and quotes that
// reached the program unremoved (a desktop's launcher, a script) do not count.
std::string HelpPageFromParameters(const std::vector<std::string>& parameters);

// The one-page menu that shows `page` (native bytes): one screen without a picture, buttons or
// switches; one HTML element whose file is the page and whose other values are 0; one clip element
// with all values 0; the title "Помощь"; the settings at their defaults and a settings store that
// is never opened (the help viewer neither reads nor writes any). A relative page is taken from
// `currentFolder` (native, the folder the program was started in), as the shell meant it; an
// empty page stays empty (the viewer shows nothing).
std::unique_ptr<TStartedMenu> HelpViewerMenu(const TBasePaths& paths,
                                             const std::string& programPath,
                                             const std::string& page,
                                             const std::string& currentFolder);

// A native file name as the description's file names are written: a leading base path keeps its
// native bytes, the rest becomes windows-1251 (characters that code page cannot hold are lost).
std::string DescriptionNameFromNative(const TBasePaths& paths, const std::string& native);

}  // namespace discmenu
