// What a file dropped on the window does, decided by its name alone.
#pragma once

#include <string>
#include <string_view>

namespace discmenu {

enum class DropAction {
  Ignore,       // an empty name, or a kind of file the menu does nothing with
  ShowPage,     // a page, text or picture: shown in the HTML frames' current viewer
  ListArchive,  // a RAR archive: listed in the current screen's viewer
  PlayMedia,    // a sound or MPEG audio file: played by the music player
};

struct TDroppedFile {
  DropAction action = DropAction::Ignore;
  std::string name;  // the dropped name with its letters A-Z lower-cased
};

// The first dropped file's name (native bytes) with its letters A-Z lower-cased, and the first of
// these tests its name passes, anywhere in the name: ".htm", ".txt", ".bmp", ".jpg", ".jpeg",
// ".gif", ".png" show it; ".rar" lists it; ".wav", ".mp3", ".mpa" play it. Anything else is
// ignored.
TDroppedFile ClassifyDroppedFile(std::string_view name);

}  // namespace discmenu
