// What a click on a link in an HTML frame does: documents open in the viewer, web and mail links
// go to the desktop, "copy:" links copy a file into the install path, zip files are offered for
// saving, archives are listed, sounds are played, programs are run (only those the link rules
// name or that lie on the disc itself), and game links become commands. Also the status text of a
// link under the pointer and Ctrl+C in a page.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "core/platform/Paths.h"

class QWidget;

namespace discmenu {

class TFrameViewer;
class THTMLViewer;
class TPlayerCommands;

// What the link handling needs of the menu; each call may find its part absent.
class TLinkHost {
 public:
  virtual ~TLinkHost() = default;
  // A command run as a button's, without its sound (game links).
  virtual void RunLinkCommand(const std::string& command) = 0;
  // The music player, or null.
  virtual TPlayerCommands* Player() = 0;
  // The install path of the current screen's path box; nothing when there are no path boxes.
  virtual std::optional<QString> CurrentPath() = 0;
  // A message box over the menu.
  virtual void ShowMessage(const QString& message) = 0;
  // The current frame shows an archive listing.
  virtual bool InArchiveView() = 0;
  // The archive browser: whether it exists, extraction of the link's entry into the listing
  // folder, the listing of an archive, a page shown in the frame.
  virtual bool HasArchiveBrowser() = 0;
  virtual void ExtractLinkedEntry(const QString& /*link*/) {}
  virtual void ListArchive(const QString& /*archive*/, const QString& /*origin*/) {}
  virtual void ShowPage(const QString& file) = 0;
  // The status bar of the standard window, when it has one (null: none).
  virtual std::function<void(const QString&)> StatusBar() { return {}; }
  // The window that owns the save dialog.
  virtual QWidget* DialogOwner() = 0;
};

// Whether links may start programs at all. The help viewer shows pages from anywhere (it is the
// desktop's viewer for every HTML file), so its links start nothing: every file goes to the
// desktop's opener and game links do nothing.
enum class LinkPrograms { MayStart, Never };

class TLinkHandler {
 public:
  TLinkHandler(const TBasePaths& paths, TLinkHost& host,
               LinkPrograms programs = LinkPrograms::MayStart);

  // Installs the click, pointer-over-link and key handlers on a viewer.
  void Install(TFrameViewer& viewer);

  void HandleLinkClick(TFrameViewer& sender, const QString& link, bool& handled);
  void ShowLinkStatus(TFrameViewer& sender, const QString& target, const QString& link);
  // Ctrl+C or Ctrl+Insert (nothing else held) copy the selection of the document that has it.
  static void KeyDown(THTMLViewer& sender, int key, Qt::KeyboardModifiers modifiers);

  // The folder the last zip file from a link was saved in (process-wide).
  static QString& LastZipFolder();
  // The save dialog for a zip file: the chosen name, or nothing when cancelled. Tests replace it.
  std::function<std::optional<QString>(QWidget* owner, const QString& folder,
                                       const QString& fileName)>
      AskZipTarget;

 private:
  // Programs may be started from a link on this viewer's page: not in the help viewer, and not
  // from a page unpacked from an archive.
  bool MayStartPrograms(const TFrameViewer& sender) const;
  // A linked file run or handed to the desktop's opener, by the link rules' word and where the
  // file really lies.
  void LaunchFile(const TFrameViewer& sender, const QString& file, bool programByName);

  const TBasePaths& paths_;
  TLinkHost& host_;
  LinkPrograms programs_;
};

}  // namespace discmenu
