// The screens of a menu description and what stands on them: the files the window and each
// element name, the screens without a background, the commands and what they name, the switch
// groups with no switch on, and the elements that lie outside their screen's picture.
#pragma once

#include "core/check/CheckFindings.h"
#include "core/check/FileLookups.h"
#include "core/check/MenuRead.h"

namespace discmenu::check {

void CheckScreens(const TMenuRead& menu, FileChecks& files, Findings& findings);

}  // namespace discmenu::check
