// The base folders of a run and the mapping of the disc's Windows-style file names onto this
// system's files.
//
// Base paths are native: the bytes the system gave (UTF-8 on every desktop), so a disc mounted at
// /media/用户/DISC works although windows-1251 cannot write that name. Texts from description
// files and commands stay windows-1251. A name built from both — a base path followed by a
// description's file name, as "ProgramDir + fn1" or a "<cd>" expanded to DriveRoot — keeps the
// base path's native bytes in front; NativePath() recognises them and converts only the rest.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace discmenu {

class TBasePaths {
 public:
  // Native bytes, each ending in '/'.
  std::string ProgramDir;
  std::string DriveRoot;
  std::string SystemDir;
  std::string WindowsDir;
  std::string TempDir;

  // The paths of a run: from the program's own argv[0] and the environment (DISCMENU_DRIVE_ROOT,
  // DISCMENU_WINDOWS_DIR, XDG_DATA_HOME, TMPDIR). Nothing is created here: TempDir is made
  // private on first use by EnsureTempDir.
  static TBasePaths ForProgram(const char* argv0);
  // The same for a program folder given by name (native, absolute): DriveRoot from
  // DISCMENU_DRIVE_ROOT or the mount point that holds the folder.
  static TBasePaths ForProgramFolder(const std::string& nativeFolder);
  // Paths for a disc folder given by name (the coder's dump, tests): ProgramDir and DriveRoot are
  // that folder, the others as for a program.
  static TBasePaths ForDiscFolder(const std::string& nativeFolder);

  // Turns a name into a native path: a leading base path is kept as it is, the rest is
  // windows-1251; separators become '/', "x:" becomes DriveRoot, and every component that does
  // not exist as written is looked up without regard to case (descriptions are lower-cased when
  // read while discs keep their own case), backtracking when the first folder that matches leads
  // nowhere. Components that match nothing stay as written.
  QString NativePath(std::string_view name) const;
  // The same name as a person reads it (no file system look-up).
  QString DisplayName(std::string_view name) const;
  // A text from a description or command that may hold a base path (a name built with one, a
  // "<cd>" expanded to DriveRoot): windows-1251 around the base path's native bytes.
  QString Decode(std::string_view text) const;
  // A regular file (or a link to one) exists under the name.
  bool FileExists(std::string_view name) const;

 private:
  // The longest base path the name begins with; 0 when none.
  std::size_t NativePrefixLength(std::string_view name) const;
  std::pair<QString, QString> Split(std::string_view name) const;
};

// A native path (not a description's name: no drive letters, no windows-1251) whose components may
// differ in case from the files, such as a dropped file's lower-cased name: looked up as NativePath
// looks up the rest of a name.
QString NativePathIgnoringCase(const QString& nativePath);

// The folder of the program as it was started: argv[0] made absolute without resolving symbolic
// links (a link to the binary placed on a disc makes that disc the program's folder). A bare
// name is looked up on PATH as the shell did. Native bytes, ending in '/'.
std::string ProgramFolderFromArgv0(const char* argv0);

// A folder name made absolute against the current folder without resolving symbolic links (as
// the program's own folder is), cleaned of "." and "..". Native bytes, ending in '/'.
std::string AbsoluteFolder(const std::string& nativeFolder);

// Where a module the program loads on first use (discmenu-html.so and the like) is found for the
// program `executable` (its real file, links resolved): beside it, as in the build tree, or else
// in the installed layout's lib/discmenu/ folder beside its bin/ folder. When neither holds the
// module, the path beside the program (which then fails to load, as a missing module should).
QString LoadableModulePath(const QString& executable, const QString& fileName);
// The same for the running program, found through the kernel's link to its executable, never
// through argv[0], which names the link on a disc.
QString LoadableModulePath(const QString& fileName);

// The mount point holding a native folder, ending in '/'.
std::string MountPointOf(const std::string& nativeFolder);

// Creates the temp folder (native) with mode 0700 when missing. Refuses (false) one that is a
// symbolic link, not a folder, owned by another user or of another mode than 0700 (left as it is).
bool EnsureTempDir(const std::string& nativeTempDir);

// A native path as the QString the file functions take, and back.
QString QStringFromNative(std::string_view native);
std::string NativeFromQString(const QString& path);

// The whole content of a regular file (or a link to one), at most maxBytes long. Anything else —
// a FIFO, socket or device, a folder, a file that cannot be read or is larger — gives nothing,
// without blocking: a FIFO planted under a picture's or font's name must not hang the program.
std::optional<QByteArray> ReadRegularFile(const QString& nativePath, qint64 maxBytes);

// A regular file or a link to one (stat, following links).
bool IsRegularFile(const QString& nativePath);

}  // namespace discmenu
