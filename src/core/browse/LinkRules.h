// What a click on a link in an HTML frame does, and what the status bar says while the pointer is
// over one: the decisions, without the acting. Names here are QStrings: link texts as the page
// wrote them, file names as the viewer expanded them (native paths, '/' separators).
#pragma once

#include <QString>

namespace discmenu {

// The extension of a file name: from its last '.' that follows its last '/', '\' or ':', dot
// included; empty when there is none.
QString LinkExtension(const QString& file);

// What HandleLinkClick does with a link, in the order it tests them.
enum class LinkAction {
  OpenInShell,    // "http:" or "mailto:" in the link: the link itself, unchanged, to the shell
  CopyToPathBox,  // "copy:": the named file into the path box's folder
  GameCommand,    // "rungame:" / "delgame:": a command for the dispatcher
  ViewerFollows,  // a document the viewer follows itself, into its target frame (not handled)
  ShowInArchive,  // a document of an archive listing, shown in the frame
  SaveZip,        // ".zip": offered for saving
  ListArchive,    // ".rar": listed by the archive browser
  PlaySound,      // ".wav": played by the music player
  RunProgram,     // ".exe" / ".com": started, its folder the current folder
  OpenWithShell,  // anything else: opened by the desktop, its folder the current folder
};

struct TLinkFacts {
  QString link;      // L, as written
  QString expanded;  // the viewer's expansion of L, lower-cased (F before drive mapping)
  bool inArchiveView = false;
  bool expandedExists = false;    // a file F exists
  bool archiveComponent = false;  // the archive browser exists
};

struct TLinkDecision {
  LinkAction action = LinkAction::ViewerFollows;
  bool handled = false;       // the viewer does not follow the link itself
  bool visit = false;         // F goes on the visited list
  bool extractFirst = false;  // an archive listing's entry is extracted before the action
  QString file;               // F for the action (after drive mapping for the file actions)
  QString copySource;         // CopyToPathBox: the lower-cased expansion of L without "copy:"
  QString command;            // GameCommand: L with its eighth character removed
};

// The decision for a click. `expandCopy` expands the text after "copy:" as the viewer would (the
// caller passes the viewer's expansion); `driveRoot` is the disc's root (native, ending in '/').
// Outside archive view a file action's name whose drive part ("x:" and its separator) differs
// from driveRoot is moved under driveRoot.
TLinkDecision DecideLinkClick(const TLinkFacts& facts, const QString& copySourceExpanded,
                              const QString& driveRoot);

// Moves a name that begins with a drive letter ("e:\dir\file" or "e:/dir/file") under driveRoot
// ("/media/disc/" + "dir/file"); other names are returned as they are.
QString MapDriveLetter(const QString& file, const QString& driveRoot);

// The status bar's text for a link under the pointer (empty: clear it). `expanded` is the viewer's
// expansion of the link, `currentFile` the current viewer's document, `currentPath` the path box's
// folder ("" without path boxes: `hasPathBoxes` false).
struct TLinkStatusFacts {
  QString target;
  QString link;
  QString expanded;
  QString currentFile;
  bool inArchiveView = false;
  bool hasPathBoxes = false;
  QString currentPath;
  QString expandedCopyHost;  // the expansion of a "copy://host/..." link's host part
};
QString LinkStatusText(const TLinkStatusFacts& facts);

}  // namespace discmenu
