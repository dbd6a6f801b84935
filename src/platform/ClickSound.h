// Click sounds of buttons, switches and dialogs: a sound file played asynchronously, without the
// system's default sound when the file is missing.
#pragma once

#include <QString>
#include <functional>
#include <string>

namespace discmenu {

// Starts playing a sound file (a native path) and returns at once. A ".wav" file is
// played as a sound effect, anything else through a media player. A new click replaces the one
// still playing. A missing or unreadable file plays nothing and reports nothing; without an
// application object or an audio device nothing is heard either, and nothing fails.
void PlayClickSound(const QString& nativePath);

// Stops the click that is playing, if any.
void StopClickSound();

// Test seam: called with the native path each time a click is started (the file exists and is
// readable), before playback begins. An empty function removes the observer.
using ClickSoundObserver = std::function<void(const QString& nativePath)>;
void SetClickSoundObserver(ClickSoundObserver observer);

}  // namespace discmenu
