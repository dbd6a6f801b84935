#include "platform/InstanceGuard.h"

namespace discmenu {
bool AcquireInstanceGuard(const std::string&) { return true; }
}  // namespace discmenu
