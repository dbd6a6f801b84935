#include "core/platform/FileListing.h"

#include "core/platform/Paths.h"

#include <QDir>

#include <deque>

namespace discmenu {

void ListFiles(const QString& nativeFolder, const QString& mask, bool recurse,
               std::vector<QString>& result, bool listFolders) {
  result.clear();
  QString first = nativeFolder;
  if (!first.endsWith(QLatin1Char('/'))) first += QLatin1Char('/');
  std::deque<QString> queue{first};
  // "*.*" means every file on the original system, names without a dot included.
  const QString filter = mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
  while (!queue.empty()) {
    const QString current = queue.front();
    queue.pop_front();
    if (listFolders) result.push_back(current);
    const QDir dir(current);
    // No QDir::System: on this system that would add FIFOs, sockets and devices.
    const QStringList files = dir.entryList({filter}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : files)
      if (IsRegularFile(current + name)) result.push_back(current + name);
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
