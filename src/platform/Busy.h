#pragma once

namespace discmenu {

// True while a long operation runs: commands and the search box ignore input meanwhile.
extern bool Busy;

// On: hour-glass cursor and Busy. Off: the events waiting in the queue are handled first, while
// Busy is still true (so clicks given during the operation are consumed and ignored), then the
// cursor returns and Busy ends.
void SetBusy(bool on);

}  // namespace discmenu
