#include "setup/NavFont.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <vector>

#include "core/platform/FileListing.h"
#include "core/platform/SafeFiles.h"
#include "core/platform/Trace.h"
#include "platform/Busy.h"

namespace discmenu {

namespace {

// The first bytes of a TrueType or OpenType font (a single one or a collection).
bool IsFontSignature(QByteArrayView head) {
  return head == QByteArrayView("\x00\x01\x00\x00", 4) || head == "OTTO" || head == "true" ||
         head == "ttcf";
}

// Copies a font from the disc into the user's font folder, replacing a file of the same name
// there only once the copy is whole. A disc is written by someone the user does not know: only a
// regular file of its own (no link, which could name the user's font or a private file) that
// starts as a font is copied, and the copy is readable by everyone as a font is meant to be.
TCopyResult CopyFont(const QString& from, const QString& to) {
  TCopyOptions options;
  options.mode = 0644;
  options.refuseLinkedSource = true;
  options.acceptHead = IsFontSignature;
  return CopyFileReplacing(from, to, options);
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
    const TCopyResult result = CopyFont(font, copy);
    qCDebug(lcTrace) << "installfonts" << font << int(result);
    if (result == TCopyResult::DiskFull) break;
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
