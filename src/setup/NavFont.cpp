#include "setup/NavFont.h"

#include "core/platform/FileListing.h"
#include "core/platform/Trace.h"
#include "platform/Busy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace discmenu {

namespace {

enum class CopyResult { Copied, Failed, DiskFull };

// Copies a font over the file of the same name in the font folder, as the system's file copy
// does: the target is replaced in place. A full disk is told apart from other failures, because
// it ends the installation.
CopyResult CopyFont(const QString& from, const QString& to) {
  const QByteArray source = from.toLocal8Bit();
  const QByteArray target = to.toLocal8Bit();
  // Not blocking: a FIFO under a font's name must not hang the menu; only a regular file is read.
  const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return CopyResult::Failed;
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return CopyResult::Failed;
  }
  const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    return error == ENOSPC ? CopyResult::DiskFull : CopyResult::Failed;
  }
  CopyResult result = CopyResult::Copied;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result = CopyResult::Failed;
      break;
    }
    if (got == 0) break;
    ssize_t done = 0;
    while (done < got) {
      const ssize_t put = ::write(out, buffer + done, std::size_t(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        result = (put < 0 && errno == ENOSPC) ? CopyResult::DiskFull : CopyResult::Failed;
        break;
      }
      done += put;
    }
    if (result != CopyResult::Copied) break;
  }
  ::close(in);
  // Some file systems report a full disk only when the file is closed.
  if (::close(out) != 0 && result == CopyResult::Copied)
    result = errno == ENOSPC ? CopyResult::DiskFull : CopyResult::Failed;
  return result;
}

}  // namespace

TNavFont::TNavFont(const TBasePaths& paths) : paths_(paths) {}

void TNavFont::SetFontFolder(const QString& pageFile) {
  fontFolder_ = pageFile.left(pageFile.lastIndexOf(QLatin1Char('/')) + 1);
}

QString TNavFont::UserFontFolder() {
  QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
  if (dataHome.isEmpty()) dataHome = QDir::homePath() + QStringLiteral("/.local/share");
  if (!dataHome.endsWith(QLatin1Char('/'))) dataHome += QLatin1Char('/');
  return dataHome + QStringLiteral("fonts/");
}

void TNavFont::InstallFonts() {
  SetBusy(true);
  // Before any page was shown the fonts are looked for at the root of the disc.
  const QString folder = fontFolder_.isEmpty() ? QStringFromNative(paths_.DriveRoot) : fontFolder_;
  std::vector<QString> fonts;
  ListFiles(folder, QStringLiteral("*.ttf"), false, fonts, false);
  const QString target = UserFontFolder();
  if (!fonts.empty()) QDir().mkpath(target);
  for (const QString& font : fonts) {
    const QString copy = target + QFileInfo(font).fileName();
    const CopyResult result = CopyFont(font, copy);
    qCDebug(lcTrace) << "installfonts" << font << int(result);
    if (result == CopyResult::DiskFull) break;
    // A copy that failed otherwise (the old file in use, the folder write-protected) still adds
    // what is there under the name.
    QFontDatabase::addApplicationFont(copy);
  }
  // The desktop's other programs learn of the new fonts from fontconfig's cache.
  const QString fcCache = QStandardPaths::findExecutable(QStringLiteral("fc-cache"));
  if (!fcCache.isEmpty()) QProcess::startDetached(fcCache, {target});
  QCoreApplication::processEvents();
  SetBusy(false);
}

}  // namespace discmenu
