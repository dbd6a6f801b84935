#include "core/browse/LinkRules.h"

#include <QStringList>

namespace discmenu {

namespace {

// Link texts and file names are lower-cased by the grammar's rule: A-Z only.
QString AsciiLowered(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  return out;
}

bool IsSeparator(QChar c) {
  return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':');
}

// The name after the last separator ('/', '\' or a drive's ':').
QString FileNamePart(const QString& file) {
  for (qsizetype i = file.size(); i > 0; --i)
    if (IsSeparator(file[i - 1])) return file.mid(i);
  return file;
}

bool IsDocumentLink(const QString& extension, bool anchor) {
  if (anchor) return true;
  for (const char* e : {".htm", ".txt", ".inf", ".diz", ".bmp", ".gif", ".jpg", ".jpeg"})
    if (extension.contains(QLatin1String(e))) return true;
  return false;
}

bool BeginsWithDriveLetter(const QString& file) {
  if (file.size() < 3 || file[1] != QLatin1Char(':')) return false;
  const char16_t letter = file[0].unicode();
  const bool isLetter = (letter >= u'a' && letter <= u'z') || (letter >= u'A' && letter <= u'Z');
  return isLetter && (file[2] == QLatin1Char('\\') || file[2] == QLatin1Char('/'));
}

}  // namespace

QString LinkExtension(const QString& file) {
  for (qsizetype i = file.size() - 1; i >= 0; --i) {
    if (file[i] == QLatin1Char('.')) return file.mid(i);
    if (IsSeparator(file[i])) break;
  }
  return {};
}

QString MapDriveLetter(const QString& file, const QString& driveRoot) {
  if (!BeginsWithDriveLetter(file)) return file;
  // The rest is read as a path from the disc's root, as it was on the drive the page named:
  // "." stays, ".." cannot climb above the root, empty components (doubled separators) vanish.
  QStringList parts;
  QString rest = file.mid(3);
  rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
  for (const QString& part : rest.split(QLatin1Char('/'))) {
    if (part.isEmpty() || part == QLatin1String(".")) continue;
    if (part == QLatin1String("..")) {
      if (!parts.isEmpty()) parts.removeLast();
      continue;
    }
    parts.append(part);
  }
  QString root = driveRoot;
  if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
  return root + parts.join(QLatin1Char('/'));
}

TLinkDecision DecideLinkClick(const TLinkFacts& facts, const QString& copySourceExpanded,
                              const QString& driveRoot) {
  TLinkDecision d;
  const QString link = AsciiLowered(facts.link);
  const QString file = AsciiLowered(facts.expanded);
  const QString extension = LinkExtension(file);
  const bool anchor = link.startsWith(QLatin1Char('#'));
  d.file = file;

  auto fileAction = [&](LinkAction action) {
    d.action = action;
    d.handled = true;
    d.visit = true;
  };

  if (link.contains(QLatin1String("http:")) || link.contains(QLatin1String("mailto:"))) {
    fileAction(LinkAction::OpenInShell);
    return d;
  }
  if (link.contains(QLatin1String("copy:"))) {
    fileAction(LinkAction::CopyToPathBox);
    d.copySource = AsciiLowered(copySourceExpanded);
    return d;
  }
  if (link.contains(QLatin1String("rungame:")) || link.contains(QLatin1String("delgame:"))) {
    fileAction(LinkAction::GameCommand);
    // "rungame:=x" becomes "rungame=x": the colon is the eighth character of the link as written
    // (the link holds "rungame:" or "delgame:", so it is at least eight characters long).
    d.command = facts.link;
    d.command.remove(7, 1);
    return d;
  }

  d.extractFirst =
      facts.inArchiveView && !facts.expandedExists && !anchor && facts.archiveComponent;

  if (IsDocumentLink(extension, anchor)) {
    if (facts.inArchiveView && !FileNamePart(file).contains(QLatin1String("as_")) && !anchor) {
      d.action = LinkAction::ShowInArchive;
      d.handled = true;
    } else {
      d.action = LinkAction::ViewerFollows;
      d.handled = false;
    }
    return d;
  }

  if (!facts.inArchiveView) d.file = MapDriveLetter(file, driveRoot);
  if (extension.contains(QLatin1String(".zip")))
    fileAction(LinkAction::SaveZip);
  else if (extension.contains(QLatin1String(".rar")))
    fileAction(LinkAction::ListArchive);
  else if (extension.contains(QLatin1String(".wav")))
    fileAction(LinkAction::PlaySound);
  else if (extension.contains(QLatin1String(".exe")) || extension.contains(QLatin1String(".com")))
    fileAction(LinkAction::RunProgram);
  else
    fileAction(LinkAction::OpenWithShell);
  return d;
}

namespace {

enum class LinkScheme { None, File, Copy, Other };

LinkScheme SchemeOf(const QString& link) {
  const qsizetype separator = link.indexOf(QLatin1String("://"));
  if (separator >= 0) {
    const QString scheme = AsciiLowered(link.left(separator));
    if (scheme == QLatin1String("file")) return LinkScheme::File;
    if (scheme == QLatin1String("copy")) return LinkScheme::Copy;
    return LinkScheme::Other;
  }
  if (link.startsWith(QLatin1Char('/')) ||
      link.startsWith(QLatin1String("http:"), Qt::CaseInsensitive) ||
      link.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
    return LinkScheme::Other;
  return LinkScheme::None;
}

}  // namespace

QString LinkStatusText(const TLinkStatusFacts& facts) {
  if (facts.link.isEmpty() || facts.inArchiveView) return {};
  QString text;
  if (facts.link.startsWith(QLatin1Char('#'))) {
    text = facts.currentFile + facts.link;
  } else {
    switch (SchemeOf(facts.link)) {
      case LinkScheme::None:
      case LinkScheme::File:
        text = facts.expanded;
        break;
      case LinkScheme::Copy:
        // What the copy would do: the file and the folder it goes to. Without path boxes there
        // is no folder to name, so only the file is shown.
        text = facts.hasPathBoxes
                   ? QStringLiteral("Копирование файла \"") + facts.expandedCopyHost +
                         QStringLiteral("\" в каталог \"") + facts.currentPath + QLatin1Char('"')
                   : facts.expandedCopyHost;
        break;
      case LinkScheme::Other:
        text = facts.link;
        break;
    }
  }
  if (facts.target.isEmpty()) return text;
  return QStringLiteral("Url: ") + text + QStringLiteral("  Target: ") + facts.target;
}

}  // namespace discmenu
