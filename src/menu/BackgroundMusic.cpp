#include "menu/BackgroundMusic.h"

namespace discmenu {

// The player device arrives with the media components; until then there is nothing to start or
// stop, and the setting stays as the user left it.
void StartBackgroundMusic() {}
void StopBackgroundMusic(MusicStop) {}

}  // namespace discmenu
