#include "core/platform/FileListing.h"

#include <QDir>
#include <deque>

#include "core/platform/Paths.h"
#include "core/platform/TextCodec.h"

namespace discmenu {

void ListFiles(const std::string& folder, const std::string& mask, bool recurse,
               std::vector<std::string>& result, bool listFolders) {
  result.clear();
  std::string first = folder;
  if (first.empty() || (first.back() != '\\' && first.back() != '/')) first.push_back('\\');
  std::deque<std::string> queue{first};
  // "*.*" means every file on the original system, names without a dot included.
  const QString filter = mask == "*.*" ? QStringLiteral("*") : QStringFromCp1251(mask);
  while (!queue.empty()) {
    const std::string current = queue.front();
    queue.pop_front();
    if (listFolders) result.push_back(current);
    const QDir dir(NativePath(current));
    const QStringList files =
        dir.entryList({filter}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : files) result.push_back(current + Cp1251FromQStringLossy(name));
    if (recurse) {
      // Linked folders are not entered: a link back up the tree would make the walk endless, and
      // one leading out of the tree would let a recursive removal reach files outside it.
      const QStringList subfolders =
          dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
      for (const QString& name : subfolders)
        queue.push_back(current + Cp1251FromQStringLossy(name) + "\\");
    }
  }
}

}  // namespace discmenu
