#pragma once

#include <string>

namespace discmenu {

// The single-instance guard: an exclusive lock on a file in the private TempDir named after a
// hash of the menu title ("instance-<sha256 hex>.lock") in the given temp folder (native). The
// title's windows-1251 bytes are hashed as they are, so titles differing only in case are different
// menus; an empty title is a name like any other (every untitled menu counts as the same one).
//
// The lock is held until the process ends, however it ends (the system drops it), and is not
// inherited by programs the menu starts. A second call for the same title in the same process
// answers false too, as another copy would.
//
// Returns false only when another process holds the guard for the same title. When the guard
// cannot be taken at all (TempDir refused as unsafe, the lock file cannot be opened, the file
// system has no locks) the answer is true: the menu runs unguarded rather than not at all.
bool AcquireInstanceGuard(const std::string& menuTitleCp1251, const std::string& nativeTempDir);

}  // namespace discmenu
