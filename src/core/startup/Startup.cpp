#include "core/startup/Startup.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "core/description/DescriptionReader.h"
#include "core/description/MenuPasses.h"
#include "core/platform/InstanceGuard.h"
#include "core/startup/Codecs.h"
#include "core/startup/HelpViewerMenu.h"
#include "core/startup/StartParameters.h"

namespace discmenu {

namespace {

TStartup Ending(TStartup::Outcome outcome, std::vector<std::string> messages = {}) {
  TStartup result;
  result.outcome = outcome;
  result.Messages = std::move(messages);
  return result;
}

void InstallCodecs(const TWindowSettings& window, const TSettings& settings) {
  if (window.Codec.find("indeo5") != std::string::npos && settings.Clip) IndeoInstall();
  if (window.Codec.find("mpegaudio") != std::string::npos) Layer3Install();
}

}  // namespace

std::optional<std::string> ProgramFolderFromVariable(const char* value) {
  if (!value || !*value) return std::nullopt;
  return AbsoluteFolder(value);
}

std::optional<int> StartScreenFromVariable(const char* value, std::size_t screenCount) {
  if (!value || !*value) return std::nullopt;
  std::size_t number = 0;
  for (const char* c = value; *c; ++c) {
    if (*c < '0' || *c > '9') return std::nullopt;
    number = number * 10 + static_cast<std::size_t>(*c - '0');
    if (number > screenCount) return std::nullopt;
  }
  if (number == 0) return std::nullopt;
  return static_cast<int>(number - 1);
}

TStartup RunStartup(const char* argv0, const std::vector<std::string>& parameters,
                    const std::string& registryDirectory) {
  auto menu = std::make_unique<TStartedMenu>();
  // The folder given in the environment stands in for the program's own; the program itself (which
  // the help window is started from) stays the one that runs.
  const std::optional<std::string> programFolder =
      ProgramFolderFromVariable(std::getenv(kProgramDirVariable));
  const char* startScreenValue = std::getenv(kStartScreenVariable);
  const std::string startScreen = startScreenValue ? startScreenValue : "";
  // They speak to this copy only: a program the menu starts — another menu of the disc in a folder
  // of its own among them — finds its own folder and starts on its own first screen.
  ::unsetenv(kProgramDirVariable);
  ::unsetenv(kStartScreenVariable);
  // A folder given as the parameter is the disc itself, its program folder and its root at once
  // (a mounted medium a desktop offers to open, a disc copied to the hard disk).
  const TStartRequest request = StartRequestFromParameters(parameters);
  if (request.kind == TStartRequest::Kind::Version || request.kind == TStartRequest::Kind::Usage) {
    TStartup result = Ending(TStartup::Outcome::PrintThenEnd);
    result.Text = request.kind == TStartRequest::Kind::Version ? VersionText() : UsageText();
    return result;
  }
  if (request.kind == TStartRequest::Kind::DiscFolder)
    menu->Paths = TBasePaths::ForDiscFolder(request.Folder);
  else if (programFolder)
    menu->Paths = TBasePaths::ForProgramFolder(*programFolder);
  else
    menu->Paths = TBasePaths::ForProgram(argv0);
  const std::string started = argv0 ? argv0 : "discmenu";
  menu->ProgramPath =
      ProgramFolderFromArgv0(started.c_str()) + started.substr(started.rfind('/') + 1);
  const TBasePaths& paths = menu->Paths;

  // Any other parameter makes this copy the help viewer: nothing of the menu is read, no guard
  // taken.
  if (request.kind == TStartRequest::Kind::HelpPage) {
    TStartup result = Ending(TStartup::Outcome::HelpViewer);
    result.HelpPage = HelpPageFromParameters(parameters);
    char folder[PATH_MAX];
    const std::string currentFolder = ::getcwd(folder, sizeof folder) ? folder : "";
    result.Menu = HelpViewerMenu(paths, menu->ProgramPath, result.HelpPage, currentFolder);
    return result;
  }

  if (std::vector<std::string> warnings = UnencodedFileMessages(paths); !warnings.empty())
    return Ending(TStartup::Outcome::WarnThenEnd, std::move(warnings));

  const std::string structName = paths.ProgramDir + "Struct.cfs";
  if (!paths.FileExists(structName)) {
    // Beside the program a missing description ends the run silently, as an autorun does; a
    // folder someone chose to open is told about.
    if (request.kind != TStartRequest::Kind::DiscFolder)
      return Ending(TStartup::Outcome::EndSilently);
    TStartup result = Ending(TStartup::Outcome::RefuseThenEnd);
    result.Text = NoDescriptionMessage(request.Folder);
    return result;
  }

  // A description that vanished or cannot be read ends start-up as a missing one does.
  TDynamicStringArray lines;
  const bool lowerCase = true;
  try {
    if (ReadDescriptionFile(NativeFromQString(paths.NativePath(structName)), lines, lowerCase) ==
        DescriptionRead::TooLarge)
      return Ending(TStartup::Outcome::MessageThenEnd, {DescriptionTooLargeMessage()});
  } catch (const DescriptionIoError&) {
    return Ending(TStartup::Outcome::EndSilently);
  }

  WindowSettingsPass(lines, paths, menu->Window);
  menu->MenuTitle = menu->Window.MenuTitle;

  // One copy per title: a second one ends at once and silently, the first stays as it is.
  if (!AcquireInstanceGuard(menu->MenuTitle, paths.TempDir)) {
    TStartup result = Ending(TStartup::Outcome::EndSilently);
    result.DuplicateInstance = true;
    return result;
  }

  ElementPass(lines, menu->Window, paths, menu->Elements);
  lines.clear();

  // A store that cannot be opened stays closed: every read then gives the defaults. No section of
  // the description makes list elements.
  menu->Store = std::make_unique<SettingsStore>();
  menu->Store->Open(registryDirectory);
  menu->Settings =
      LoadSettings(*menu->Store, menu->MenuTitle, 0, menu->Elements.Image, menu->Elements.Text);

  InstallCodecs(menu->Window, menu->Settings.Settings);

  menu->StartScreen =
      StartScreenFromVariable(startScreen.c_str(), menu->Elements.BackgroundByScreen.size());

  TStartup result;
  result.outcome = TStartup::Outcome::Menu;
  result.Menu = std::move(menu);
  return result;
}

}  // namespace discmenu
