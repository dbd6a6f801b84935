// Codec installation and the refusal to run beside plain description sources.
#pragma once

#include <string>
#include <vector>

#include "core/platform/Paths.h"

namespace discmenu {

// The warnings for plain sources or the encoder beside the program, in their fixed order
// (windows-1251 texts). Empty: start-up goes on.
std::vector<std::string> UnencodedFileMessages(const TBasePaths& paths);

// The codec installs change the host system's codec set-up on the discs' original platform. Here
// the media stack brings its own codecs, so they do nothing; start-up still calls them in their
// place so the order of its steps stays as designed.
void IndeoInstall();
void Layer3Install();
void MpegDriverInstall();

}  // namespace discmenu
