// The base folders of a run and the mapping of the disc's Windows-style file names onto this
// system's files.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace discmenu {

// Base paths, fixed once at start-up. They hold native paths as windows-1251 bytes (the encoding
// of every text they are joined with) and each ends in '/'.
extern std::string ProgramDir;
extern std::string DriveRoot;
extern std::string SystemDir;
extern std::string WindowsDir;
extern std::string TempDir;

// Fixes the five base paths from the program's own argv[0] and the environment
// (DISCMENU_DRIVE_ROOT, DISCMENU_WINDOWS_DIR, XDG_DATA_HOME, TMPDIR). Nothing is created here:
// TempDir is made private on first use by EnsureTempDir.
void FixBasePaths(const char* argv0);

// The folder of the program as it was started: argv[0] made absolute without resolving symbolic
// links (a link to the binary placed on a disc makes that disc the program's folder). A bare
// name is looked up on PATH as the shell did.
std::string ProgramFolderFromArgv0(const char* argv0);

// The mount point holding a native folder, ending in '/'.
std::string MountPointOf(const std::string& nativeFolder);

// Creates TempDir with mode 0700 when missing. Refuses (false) a TempDir that is a symbolic link,
// not a folder, or owned by another user.
bool EnsureTempDir();

// Turns a Windows-style name (either separator, optional drive letter) into a native path:
// separators become '/', "x:" becomes DriveRoot, and every component that does not exist as
// written is looked up without regard to case (descriptions are lower-cased when read while
// discs keep their own case). Components that match nothing stay as written.
QString NativePath(std::string_view windowsName);

bool FileExists(std::string_view windowsName);

}  // namespace discmenu
