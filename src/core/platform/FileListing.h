#pragma once

#include <string>
#include <vector>

namespace discmenu {

// Lists the files of a folder (a Windows-style name, windows-1251) that match one mask ("*.ttf",
// "*.htm*", "*.*"), breadth first: a folder's files before those of its sub-folders. With
// listFolders each folder itself comes first in its turn. Results are the folder name as given
// (with a trailing separator) plus the entry's name. Masks match without regard to case, as on
// the discs' original system; hidden and linked sub-folders are not entered.
void ListFiles(const std::string& folder, const std::string& mask, bool recurse,
               std::vector<std::string>& result, bool listFolders);

}  // namespace discmenu
