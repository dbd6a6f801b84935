// Opening a file the way the desktop's shell does: programs the author or an installed game names
// are started, documents and web addresses go to the desktop's opener. Nothing here ever passes
// through a command shell.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "core/platform/Paths.h"

namespace discmenu {

// Starts what a description's "run=" command or an installed game names: a Windows-style file
// name (windows-1251, perhaps built with a base path) with a parameter text:
// - a native executable (execute bit and an ELF header or a "#!" first line) is started directly
//   and detached, with the parameters split into arguments as a Windows command line is, in the
//   process's current folder (callers set it first with SetCurrentFolderFromFile);
// - a Windows program (IsWindowsProgramName) goes to the first "wine" on PATH as
//   "wine start /unix FILE ARGUMENTS…" in the program's own folder; without wine it is not
//   started (false: WindowsProgramWithoutWine tells the caller what to say);
// - any other existing file or folder, and web and mail addresses (http:, https:, ftp:, mailto:),
//   go to the first "xdg-open" on PATH as its single argument; parameters are not passed on.
// Failures are silent; the result (started or not) is for tests and for the Windows programs'
// message.
bool ShellOpen(const TBasePaths& paths, const std::string& file, const std::string& parameters);
// The same for a native file name with its arguments: the author's or the installed game's choice
// of program, started as the name says.
bool ShellRunProgram(const QString& nativeFile, const QStringList& arguments = {});
// The message for a Windows program that exists but cannot be started because no "wine" is on
// PATH, naming it by its full path; nothing for any other file, or when wine is there.
std::optional<QString> WindowsProgramWithoutWine(const QString& nativeFile);

// An existing file or folder to the desktop's opener, whatever its mode bits: nothing is ever
// executed here (a link's document, a file of unknown kind). A Windows program by name is refused
// (false): the opener would run it through wine.
bool ShellOpenDocument(const QString& nativeFile);
// A web or mail address (http:, https:, ftp:, mailto:) to the desktop's opener; anything else is
// refused (false). A mail address goes without the parameters that would attach files.
bool ShellOpenAddress(const QString& address);

// Makes the folder part of a Windows-style file name (everything up to its last backslash, slash
// or colon) the process's current folder. Nothing changes when the name has no folder part or the
// folder cannot be entered (false).
bool SetCurrentFolderFromFile(const TBasePaths& paths, const std::string& file);

// Splits a parameter text into arguments by the rules of a Windows command line: blanks separate
// arguments outside double quotes, quotes group and are removed, "" inside quotes is a quote, and
// backslashes are literal except before a quote (2n of them give n and the quote acts, 2n+1
// give n and a literal quote).
QStringList SplitWindowsParameters(const QString& parameters);

// A regular file with the execute bit whose content starts with an ELF header or "#!".
bool IsNativeExecutable(const QString& nativePath);

}  // namespace discmenu
