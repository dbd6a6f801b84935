// What the skinned windows described by a .cfs file (the message dialog, the about box, the
// captions) take from it alike: pictures named by the description and the font of a text element.
#pragma once

#include <QFont>
#include <QImage>
#include <string>

#include "core/description/MenuModel.h"
#include "core/platform/Paths.h"

namespace discmenu {

// A picture the description names (a name as ProgramDir + value); a null image when the file is
// missing, unreadable, not a picture or unreasonably large.
QImage LoadDescriptionImage(const TBasePaths& paths, const std::string& name);

// The font of a text element: its family (a missing one is matched to the nearest by the font
// system), its size when given (points of a 96-dpi picture, set in pixels so that neither the
// picture's own resolution nor the desktop's changes it), and the style words bold, italic,
// underline, strikeout.
QFont TextElementFont(const RText& text);

}  // namespace discmenu
