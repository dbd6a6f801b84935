// Installing the TrueType fonts a disc offers beside its pages: the folder of the page the HTML
// frame showed last is remembered, and "installfonts" copies that folder's "*.ttf" files into the
// user's font folder and makes them known to the running program and the desktop.
#pragma once

#include <QString>

#include "core/menu/CommandDispatcher.h"
#include "core/platform/Paths.h"

namespace discmenu {

class TNavFont : public TFontCommands {
 public:
  explicit TNavFont(const TBasePaths& paths);

  // The folder of a page's file (native), ending in '/'.
  void SetFontFolder(const QString& pageFile);
  QString FontFolder() const { return fontFolder_; }

  void InstallFonts() override;

  // The user's font folder: ${XDG_DATA_HOME:-~/.local/share}/fonts/.
  static QString UserFontFolder();

 private:
  const TBasePaths& paths_;
  QString fontFolder_;
};

}  // namespace discmenu
