#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace discmenu {

// Lists the files of a native folder that match one mask ("*.ttf", "*.htm*", "*.*"), breadth
// first: a folder's files before those of its sub-folders. With listFolders each folder itself
// comes first in its turn. Results are native paths: the folder as given (with a trailing '/')
// plus the entry's name. Masks match without regard to case, as on the discs' original system;
// hidden and linked sub-folders are not entered. Only regular files (and links to them) are
// listed: a FIFO, socket or device is no file a menu can use, and opening one could block.
// Whether a file name matches a mask of '*' (any run of characters) and '?' (one character),
// without regard to case.
bool MatchesMask(QStringView name, QStringView mask);

void ListFiles(const QString& nativeFolder, const QString& mask, bool recurse,
               std::vector<QString>& result, bool listFolders);

}  // namespace discmenu
