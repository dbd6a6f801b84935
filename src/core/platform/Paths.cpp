#include "core/platform/Paths.h"

#include "core/platform/TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace discmenu {

std::string ProgramDir;
std::string DriveRoot;
std::string SystemDir;
std::string WindowsDir;
std::string TempDir;

namespace {

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path;
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return (value && *value) ? std::string(value) : fallback;
}

std::string HomeDir() { return EnvOr("HOME", "/tmp"); }

std::string Cp1251Path(const std::string& nativeUtf8) {
  return Cp1251FromQStringLossy(QString::fromLocal8Bit(nativeUtf8.c_str()));
}

// Lexical clean-up of an absolute path without touching the file system (so symbolic links stay
// as the user named them): removes ".", empty components and resolves "..".
std::string LexicallyNormal(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

}  // namespace

std::string ProgramFolderFromArgv0(const char* argv0) {
  std::string arg = argv0 ? argv0 : "";
  std::string full;
  if (arg.find('/') == std::string::npos) {
    // Started through PATH: find it as the shell did.
    std::string pathVar = EnvOr("PATH", "/usr/bin:/bin");
    std::size_t i = 0;
    while (i <= pathVar.size() && full.empty()) {
      std::size_t j = pathVar.find(':', i);
      if (j == std::string::npos) j = pathVar.size();
      std::string dir = pathVar.substr(i, j - i);
      if (dir.empty()) dir = ".";
      std::string candidate = dir + "/" + arg;
      if (!arg.empty() && ::access(candidate.c_str(), X_OK) == 0) full = candidate;
      i = j + 1;
    }
    if (full.empty()) {
      char buf[PATH_MAX];
      ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
      full = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "/";
    }
  } else {
    full = arg;
  }
  if (full.front() != '/') {
    char cwd[PATH_MAX];
    full = std::string(::getcwd(cwd, sizeof cwd) ? cwd : "/") + "/" + full;
  }
  full = LexicallyNormal(full);
  return WithSlash(full.substr(0, full.rfind('/')));
}

std::string MountPointOf(const std::string& nativeFolder) {
  struct stat st {};
  std::string current = LexicallyNormal(nativeFolder);
  if (::stat(current.c_str(), &st) != 0) return "/";
  const dev_t device = st.st_dev;
  while (current != "/") {
    std::string parent = current.substr(0, current.rfind('/'));
    if (parent.empty()) parent = "/";
    struct stat pst {};
    if (::stat(parent.c_str(), &pst) != 0 || pst.st_dev != device) break;
    current = parent;
  }
  return WithSlash(current);
}

void FixBasePaths(const char* argv0) {
  const std::string programFolder = ProgramFolderFromArgv0(argv0);
  ProgramDir = Cp1251Path(programFolder);

  const char* driveEnv = std::getenv("DISCMENU_DRIVE_ROOT");
  DriveRoot = Cp1251Path(WithSlash(driveEnv && *driveEnv ? std::string(driveEnv)
                                                         : MountPointOf(programFolder)));

  const std::string dataHome = EnvOr("XDG_DATA_HOME", HomeDir() + "/.local/share");
  WindowsDir = Cp1251Path(WithSlash(EnvOr("DISCMENU_WINDOWS_DIR", dataHome + "/discmenu/windows")));
  SystemDir = WindowsDir + "System32/";
  TempDir = Cp1251Path(WithSlash(EnvOr("TMPDIR", "/tmp")) + "discmenu-" +
                       std::to_string(::getuid()) + "/");
}

bool EnsureTempDir() {
  if (TempDir.empty()) return false;
  const QByteArray native = QStringFromCp1251(TempDir).toLocal8Bit();
  std::string path(native.constData());
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  // Another user's folder or a planted link would let someone else read or redirect what the
  // program writes there.
  if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  if ((st.st_mode & 0777) != 0700 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

QString NativePath(std::string_view windowsName) {
  QString name = QStringFromCp1251(windowsName);
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter() &&
      name[0].unicode() < 128) {
    QString rest = name.mid(2);
    while (rest.startsWith(QLatin1Char('/'))) rest.remove(0, 1);
    name = QStringFromCp1251(DriveRoot) + rest;
  }
  if (name.isEmpty()) return name;

  // Walk the components; only those that do not exist as written are looked up by case.
  const bool absolute = name.startsWith(QLatin1Char('/'));
  const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = absolute ? QStringLiteral("/") : QString();
  bool resolving = true;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    QString candidate = current.isEmpty() ? part
                        : current.endsWith(QLatin1Char('/')) ? current + part
                                                             : current + QLatin1Char('/') + part;
    if (resolving && part != QLatin1String(".") && part != QLatin1String("..") &&
        !QFileInfo::exists(candidate)) {
      const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
      const QStringList entries =
          dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      bool found = false;
      for (const QString& entry : entries) {
        if (entry.compare(part, Qt::CaseInsensitive) == 0) {
          candidate = current.isEmpty() ? entry
                      : current.endsWith(QLatin1Char('/')) ? current + entry
                                                           : current + QLatin1Char('/') + entry;
          found = true;
          break;
        }
      }
      if (!found) resolving = false;  // the rest cannot exist either
    }
    current = candidate;
  }
  if (name.endsWith(QLatin1Char('/')) && !current.endsWith(QLatin1Char('/')))
    current += QLatin1Char('/');
  return current;
}

bool FileExists(std::string_view windowsName) {
  const QFileInfo info(NativePath(windowsName));
  return info.exists() && !info.isDir();
}

}  // namespace discmenu
