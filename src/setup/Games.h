// Installed games: "rungame=FALLBACK=NAME" starts the game a disc's installer registered under
// HKEY_LOCAL_MACHINE\SOFTWARE\Kelvorn\NAME (or opens the fallback when it is not installed), and
// "delgame=NAME" runs the installer's uninstaller, then removes what it left of the game's folder.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "core/menu/CommandDispatcher.h"
#include "core/platform/Paths.h"

namespace discmenu {

class SettingsStore;

class TGames : public TGameCommands {
 public:
  // showMessage: the message dialog (dialog 1).
  TGames(const TBasePaths& paths, SettingsStore& store,
         std::function<void(const QString&)> showMessage);

  void RunGame(const std::string& command) override;
  void RemoveGame(const std::string& command) override;

 private:
  // A string value of the game's key; anything else (missing key or value, another type) is empty.
  QString ReadGameValue(const std::string& name, const char* value);
  // A Windows-style name from the registry as this system's file.
  QString NativeName(const QString& windowsName) const;
  // Whether the leftovers of a game's folder may be removed: never a root or mount point, a
  // system folder, one of the user's folders, the program's, drive's, Windows or temporary
  // folder, nor a folder above any of them.
  bool MayRemoveFolder(const QString& nativeFolder) const;
  void RemoveLeftovers(const QString& nativeFolder);

  const TBasePaths& paths_;
  SettingsStore& store_;
  std::function<void(const QString&)> showMessage_;
};

}  // namespace discmenu
