#include "core/platform/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <vector>

#include "core/platform/SafeFiles.h"
#include "core/platform/TextCodec.h"
#include "core/platform/Trace.h"

namespace discmenu {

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

QString JoinPath(const QString& folder, const QString& part) {
  if (folder.isEmpty()) return part;
  if (folder.endsWith(QLatin1Char('/'))) return folder + part;
  return folder + QLatin1Char('/') + part;
}

// Resolves parts[i..] below `current`. A part that exists as written is taken first; otherwise,
// or when the rest of the name does not resolve below it, the entries that match it without
// regard to case are tried in turn (two folders may differ only in case, and only one of them
// holds the file). When nothing resolves, the name is completed along the first candidate, and
// parts that match nothing stay as written.
QString Resolve(const QString& current, const QStringList& parts, qsizetype i, bool* found) {
  if (i == parts.size()) {
    *found = QFileInfo::exists(current.isEmpty() ? QStringLiteral(".") : current);
    return current;
  }
  const QString& part = parts[i];
  const QString asWritten = JoinPath(current, part);
  if (part == QLatin1String(".") || part == QLatin1String(".."))
    return Resolve(asWritten, parts, i + 1, found);

  QString fallback;
  bool below = false;
  if (QFileInfo::exists(asWritten)) {
    fallback = Resolve(asWritten, parts, i + 1, &below);
    if (below) {
      *found = true;
      return fallback;
    }
  }
  const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
  const QStringList entries = dir.entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& entry : entries) {
    if (entry == part || entry.compare(part, Qt::CaseInsensitive) != 0) continue;
    QString resolved = Resolve(JoinPath(current, entry), parts, i + 1, &below);
    if (below) {
      *found = true;
      return resolved;
    }
    if (fallback.isEmpty()) fallback = resolved;
  }
  *found = false;
  if (!fallback.isEmpty()) return fallback;
  QString rest = current;
  for (qsizetype k = i; k < parts.size(); ++k) rest = JoinPath(rest, parts[k]);
  return rest;
}

}  // namespace

QString QStringFromNative(std::string_view native) {
  return QString::fromLocal8Bit(native.data(), qsizetype(native.size()));
}

std::string NativeFromQString(const QString& path) { return path.toLocal8Bit().toStdString(); }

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

std::string AbsoluteFolder(const std::string& nativeFolder) {
  std::string full = nativeFolder;
  if (full.empty() || full.front() != '/') {
    char cwd[PATH_MAX];
    full = std::string(::getcwd(cwd, sizeof cwd) ? cwd : "/") + "/" + full;
  }
  return WithSlash(LexicallyNormal(full));
}

QString LoadableModulePath(const QString& executable, const QString& fileName) {
  const QString folder = QFileInfo(executable).absolutePath();
  const QString beside = folder + QLatin1Char('/') + fileName;
  if (QFileInfo::exists(beside)) return beside;
  // The install rules put the modules here (packaging/CMakeLists.txt).
  const QString installed =
      QDir::cleanPath(folder + QStringLiteral("/../lib/discmenu/") + fileName);
  if (QFileInfo::exists(installed)) return installed;
  return beside;
}

QString LoadableModulePath(const QString& fileName) {
  return LoadableModulePath(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                            fileName);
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

TBasePaths TBasePaths::ForProgram(const char* argv0) {
  return ForProgramFolder(ProgramFolderFromArgv0(argv0));
}

TBasePaths TBasePaths::ForProgramFolder(const std::string& nativeFolder) {
  TBasePaths paths = ForDiscFolder(nativeFolder);
  const char* driveEnv = std::getenv("DISCMENU_DRIVE_ROOT");
  // A relative root is taken from the folder the menu was started in, once: the menu later makes
  // its own folder the current one.
  paths.DriveRoot =
      driveEnv && *driveEnv ? AbsoluteFolder(driveEnv) : WithSlash(MountPointOf(paths.ProgramDir));
  return paths;
}

TBasePaths TBasePaths::ForDiscFolder(const std::string& nativeFolder) {
  TBasePaths paths;
  paths.ProgramDir = WithSlash(nativeFolder);
  paths.DriveRoot = paths.ProgramDir;
  const std::string dataHome = EnvOr("XDG_DATA_HOME", HomeDir() + "/.local/share");
  paths.WindowsDir = WithSlash(EnvOr("DISCMENU_WINDOWS_DIR", dataHome + "/discmenu/windows"));
  paths.SystemDir = paths.WindowsDir + "System32/";
  paths.TempDir =
      WithSlash(EnvOr("TMPDIR", "/tmp")) + "discmenu-" + std::to_string(::getuid()) + "/";
  return paths;
}

std::size_t TBasePaths::NativePrefixLength(std::string_view name) const {
  std::size_t best = 0;
  for (const std::string* base : {&ProgramDir, &DriveRoot, &SystemDir, &WindowsDir, &TempDir}) {
    if (base->size() > best && name.substr(0, base->size()) == *base) best = base->size();
  }
  return best;
}

QString TBasePaths::Decode(std::string_view text) const {
  // Where a base path stands in the text (joined in front, or put in place of "<cd>"), its
  // bytes are native; everything else is windows-1251. A base path of plain ASCII reads the same
  // either way.
  std::size_t at = std::string_view::npos;
  std::size_t length = 0;
  for (const std::string* base : {&ProgramDir, &DriveRoot, &SystemDir, &WindowsDir, &TempDir}) {
    if (base->empty()) continue;
    const std::size_t found = text.find(*base);
    if (found == std::string_view::npos) continue;
    if (found < at || (found == at && base->size() > length)) {
      at = found;
      length = base->size();
    }
  }
  if (at == std::string_view::npos) return QStringFromCp1251(text);
  return QStringFromCp1251(text.substr(0, at)) + QStringFromNative(text.substr(at, length)) +
         Decode(text.substr(at + length));
}

// Splits a name into the part that is native already (a leading base path, or DriveRoot for a
// drive letter) and the rest, decoded, with '/' separators.
std::pair<QString, QString> TBasePaths::Split(std::string_view name) const {
  const std::size_t native = NativePrefixLength(name);
  QString rest = Decode(name.substr(native));
  rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (native > 0) return {QStringFromNative(name.substr(0, native)), rest};
  if (rest.size() >= 2 && rest[1] == QLatin1Char(':') && rest[0].isLetter() &&
      rest[0].unicode() < 128) {
    QString tail = rest.mid(2);
    while (tail.startsWith(QLatin1Char('/'))) tail.remove(0, 1);
    return {QStringFromNative(DriveRoot), tail};
  }
  return {QString(), rest};
}

QString TBasePaths::DisplayName(std::string_view name) const {
  const auto [native, rest] = Split(name);
  return native + rest;
}

QString TBasePaths::NativePath(std::string_view name) const {
  const auto [native, rest] = Split(name);
  if (native.isEmpty() && rest.isEmpty()) return {};
  // The native part exists as the system spelled it; only the rest is looked up by case.
  QString start = native;
  if (native.isEmpty() && rest.startsWith(QLatin1Char('/'))) start = QStringLiteral("/");
  // Most names exist as written: one look-up then instead of one per component.
  const QString asWritten = native + rest;
  if (QFileInfo::exists(asWritten)) return asWritten;
  const QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  bool found = false;
  QString resolved = Resolve(start, parts, 0, &found);
  if ((rest.isEmpty() ? native : rest).endsWith(QLatin1Char('/')) &&
      !resolved.endsWith(QLatin1Char('/')))
    resolved += QLatin1Char('/');
  return resolved;
}

QString NativePathIgnoringCase(const QString& nativePath) {
  if (nativePath.isEmpty() || QFileInfo::exists(nativePath)) return nativePath;
  const QString start = nativePath.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
  bool found = false;
  return Resolve(start, nativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts), 0, &found);
}

bool TBasePaths::FileExists(std::string_view name) const { return IsRegularFile(NativePath(name)); }

bool EnsureTempDir(const std::string& nativeTempDir) {
  // Another user's folder, a planted link or a folder left open to others would let someone else
  // read, redirect or prepare what the program writes and removes there.
  if (OpenPrivateFolder(nativeTempDir, true)) return true;
  qCDebug(lcTrace) << "temp folder refused" << QStringFromNative(nativeTempDir);
  return false;
}

bool IsRegularFile(const QString& nativePath) {
  if (nativePath.isEmpty()) return false;
  struct stat st {};
  const QByteArray native = nativePath.toLocal8Bit();
  return ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<QByteArray> ReadRegularFile(const QString& nativePath, qint64 maxBytes) {
  if (nativePath.isEmpty()) return std::nullopt;
  const QByteArray native = nativePath.toLocal8Bit();
  // Non-blocking: opening a FIFO for reading would otherwise wait for a writer for ever. The
  // descriptor is refused below unless it is a regular file.
  const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
    ::close(fd);
    return std::nullopt;
  }
  QByteArray data;
  data.resize(qsizetype(st.st_size));
  qint64 got = 0;
  while (got < st.st_size) {
    const ssize_t r = ::read(fd, data.data() + got, std::size_t(st.st_size - got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += r;
  }
  ::close(fd);
  data.resize(qsizetype(got));
  return data;
}

}  // namespace discmenu
