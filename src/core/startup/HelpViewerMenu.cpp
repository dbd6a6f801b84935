#include "core/startup/HelpViewerMenu.h"

#include <algorithm>

#include "core/platform/TextCodec.h"

namespace discmenu {

std::string HelpPageFromParameters(const std::vector<std::string>& parameters) {
  std::string page;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i > 0) page += ' ';
    page += parameters[i];
  }
  page.erase(std::remove(page.begin(), page.end(), '"'), page.end());
  const std::size_t first = page.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return page.substr(first, page.find_last_not_of(' ') - first + 1);
}

std::string DescriptionNameFromNative(const TBasePaths& paths, const std::string& native) {
  std::size_t prefix = 0;
  for (const std::string* base :
       {&paths.ProgramDir, &paths.DriveRoot, &paths.SystemDir, &paths.WindowsDir, &paths.TempDir}) {
    if (base->size() > prefix && native.compare(0, base->size(), *base) == 0) prefix = base->size();
  }
  return native.substr(0, prefix) +
         Cp1251FromQStringLossy(QStringFromNative(std::string_view(native).substr(prefix)));
}

std::unique_ptr<TStartedMenu> HelpViewerMenu(const TBasePaths& paths,
                                             const std::string& programPath,
                                             const std::string& page,
                                             const std::string& currentFolder) {
  auto menu = std::make_unique<TStartedMenu>();
  menu->Paths = paths;
  menu->ProgramPath = programPath;
  menu->CommandLineMode = true;
  menu->MenuTitle = Cp1251Text("Помощь");
  menu->Window.MenuTitle = menu->MenuTitle;

  std::string file = page;
  if (!file.empty() && file.front() != '/' && !currentFolder.empty()) {
    file = currentFolder + (currentFolder.back() == '/' ? "" : "/") + file;
  }
  RHTML html;
  html.fn = file.empty() ? std::string() : DescriptionNameFromNative(paths, file);
  menu->Elements.Html.push_back(html);
  menu->Elements.Clip.push_back(RClip{});

  TMenuElements& elements = menu->Elements;
  elements.BackgroundByScreen.assign(1, std::string());
  elements.ButtonsByScreen.assign(1, {});
  elements.SingleSwitchesByScreen.assign(1, {});
  elements.GroupSwitchesByScreen.assign(1, {});

  // Never opened: every read gives the defaults and nothing is written.
  menu->Store = std::make_unique<SettingsStore>();
  return menu;
}

}  // namespace discmenu
