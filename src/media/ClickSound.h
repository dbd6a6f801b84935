// Click sounds of buttons, switches and dialogs: a wave file played asynchronously, without the
// system's default sound when the file is missing.
#pragma once

#include <QString>
#include <functional>
#include <string>

namespace discmenu {

// Starts playing a sound file (a native path) and returns at once. The file must be a
// wave file by its header, whatever its name: PCM or any compressed wave format the system
// decodes. A new click replaces the one still playing. A missing or unreadable file, or one that
// is not a wave file, plays nothing and reports nothing; without an application object, the
// multimedia engine or an audio device nothing is heard either, and nothing fails. The multimedia
// engine is loaded by the first click that is played.
void PlayClickSound(const QString& nativePath);

// Stops the click that is playing, if any.
void StopClickSound();

// Test seam: called with the native path each time a click is started (the file exists, is
// readable and is a wave file), before playback begins. An empty function removes the observer.
using ClickSoundObserver = std::function<void(const QString& nativePath)>;
void SetClickSoundObserver(ClickSoundObserver observer);

// Test seam: the file the player is playing (the last click started, as an absolute path; empty
// after StopClickSound or when there has been none) and the furthest point of it, in
// milliseconds, that playback has reached (0 until its sound has begun to play).
struct ClickSoundProgress {
  QString nativePath;
  qint64 reachedMs = 0;
};
ClickSoundProgress CurrentClickSound();

}  // namespace discmenu
