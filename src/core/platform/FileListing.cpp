#include "core/platform/FileListing.h"

#include <QDir>
#include <deque>

#include "core/platform/Paths.h"

namespace discmenu {

bool MatchesMask(QStringView name, QStringView mask) {
  // Iterative wildcard match with one back-track point: '*' any run, '?' one character.
  qsizetype n = 0, m = 0, star = -1, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == QLatin1Char('*')) {
      star = m++;
      resume = n;
    } else if (m < mask.size() &&
               (mask[m] == QLatin1Char('?') ||
                QStringView(mask).mid(m, 1).compare(name.mid(n, 1), Qt::CaseInsensitive) == 0)) {
      ++m;
      ++n;
    } else if (star >= 0) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == QLatin1Char('*')) ++m;
  return m == mask.size();
}

void ListFiles(const QString& nativeFolder, const QString& mask, bool recurse,
               std::vector<QString>& result, bool listFolders) {
  result.clear();
  QString first = nativeFolder;
  if (!first.endsWith(QLatin1Char('/'))) first += QLatin1Char('/');
  std::deque<QString> queue{first};
  // "*.*" means every file on the original system, names without a dot included.
  const QString filter = mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
  // The mask is matched here rather than by QDir's name filters, which compile a regular
  // expression (and load its library) for every listing.
  while (!queue.empty()) {
    const QString current = queue.front();
    queue.pop_front();
    if (listFolders) result.push_back(current);
    const QDir dir(current);
    // No QDir::System: on this system that would add FIFOs, sockets and devices.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : files)
      if (MatchesMask(name, filter) && IsRegularFile(current + name))
        result.push_back(current + name);
    if (recurse) {
      // Linked folders are not entered: a link back up the tree would make the walk endless, and
      // one leading out of the tree would let a recursive removal reach files outside it.
      const QStringList subfolders =
          dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
      for (const QString& name : subfolders) queue.push_back(current + name + QLatin1Char('/'));
    }
  }
}

}  // namespace discmenu
