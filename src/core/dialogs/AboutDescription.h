// The about box as About.cfs describes it: background pictures, the window outline, picture
// buttons and lines of text, some of them links. Plain data and plain functions; the box turns
// them into pictures and a window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/description/DescriptionReader.h"
#include "core/description/MenuModel.h"
#include "core/description/ValueParsers.h"

namespace discmenu {

struct TAboutDescription {
  // ProgramDir + name, one per "picture" line in file order: each is loaded in turn, so the last
  // one that loads is the background.
  std::vector<std::string> pictures;
  // The outlines of the "vertex" lines in file order; each is applied in turn (empty when none).
  std::vector<TOutline> outlines;
  // Buttons in file order: fn[0] normal, fn[1] hover (ProgramDir + value), wav lower-cased.
  TDynamicBtnArray buttons;
  // Text lines in file order; style and idenf lower-cased.
  TDynamicTextArray texts;
};

// Reads the lines of About.cfs as written (not lower-cased): keys are found in the lower-cased
// line, values come from the line as written. The first pass takes the pictures and outlines of
// all lines; the second classifies lines from the first again ("text" before "button") and reads
// each section's keys in their fixed order. A section whose keys run past the last line keeps
// the missing ones empty or zero.
TAboutDescription ParseAboutDescription(const TDynamicStringArray& lines,
                                        const std::string& programDir);

// The text lines that become links: idenf exactly "url".
bool IsLinkText(const RText& text);

// What a link opens: an address with "@" is a mail address and gets "mailto:" in front;
// anything else is handed on unchanged.
std::string LinkTarget(std::string_view value);

// What the desktop's opener is given for a link target: the desktop opens addresses with a
// scheme only, so a bare host starting "www." or "ftp." (any case) gets "http://" or "ftp://" in
// front, as the Windows shell guesses; anything else is unchanged.
std::string DesktopAddress(std::string_view target);

// A link entry for a text line whose text measures width x height in its font: its rectangle
// covers the text, fn[0] holds the target, go is "url". No pictures, hint or sound.
RBtn LinkEntry(const RText& text, int32_t width, int32_t height);

// The first entry whose rectangle holds the point strictly inside (edges excluded); -1 when
// none. Entries whose picture failed (zero right and bottom) are never hit.
int AboutEntryAt(const TDynamicBtnArray& entries, int32_t x, int32_t y);
bool InsideEntry(const RBtn& entry, int32_t x, int32_t y);

// Where the box goes: centred on a screen of the given size (div rounds toward zero).
struct TAboutPlace {
  int32_t left = 0;
  int32_t top = 0;
  bool operator==(const TAboutPlace&) const = default;
};
TAboutPlace CentreOnScreen(int32_t screenWidth, int32_t screenHeight, int32_t width,
                           int32_t height);

}  // namespace discmenu
