// Background music of the menu: the description's song list played one after another.
#pragma once

#include "core/menu/CommandDispatcher.h"

namespace discmenu {

// Starts the music where it stopped last time; sets Settings.BGSound off when it cannot.
void StartBackgroundMusic();
// Stops it, remembering song and position; with a fade-out when asked.
void StopBackgroundMusic(MusicStop stop);

}  // namespace discmenu
