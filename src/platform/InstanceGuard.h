#pragma once

#include <string>

namespace discmenu {

// The single-instance guard: an exclusive lock on a file in the private TempDir named after a
// hash of the menu title. The lock is held until the process ends, however it ends (the system
// drops it), and is not inherited by programs the menu starts.
// Returns false when another running process holds the guard for the same title.
bool AcquireInstanceGuard(const std::string& menuTitleCp1251);

}  // namespace discmenu
