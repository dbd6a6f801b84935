// The install path boxes: edit boxes in which the user types the folder that files from the disc
// go to ("copy:" links, "unarc"). Each box starts with the text stored for it, or its default, and
// every box's text is stored again when the menu ends.
#pragma once

#include <QLineEdit>
#include <QString>
#include <string>
#include <vector>

#include "core/description/MenuModel.h"
#include "core/platform/Paths.h"
#include "seam/ScreenComponent.h"

namespace discmenu {

class SettingsStore;

class TPathInputBox : public TWindowedScreenComponent {
 public:
  // Reads "PathInstall" + index from the menu's settings key (menuTitle: windows-1251).
  TPathInputBox(QWidget& window, const TDynamicPathInputArray& elements, const TBasePaths& paths,
                SettingsStore& store, std::string menuTitle, PointerReport reportPointer,
                int currentScreen);
  // Writes every box's text as "PathInstall" + index.
  ~TPathInputBox() override;

  void ScreenChanged(int currentScreen) override;

  // The folder typed into the current screen's first box, as an absolute native path ending in
  // '/' (read by InstallFolderPath: a drive letter or a relative text is taken from the home
  // folder, "<cd>" is the disc), each folder of it that exists found without regard to case.
  // Empty when no box is on the current screen or the box names no folder: nothing is then copied
  // or unpacked.
  QString CurrentPath() const;

  // The edit box of element i (made when its screen first comes up, or when asked for here).
  QLineEdit* Box(std::size_t i);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace discmenu
