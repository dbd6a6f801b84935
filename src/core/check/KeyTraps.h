// The traps of the substring rule: the passes find a key or a head word anywhere on a line, so a
// word written inside a value or a longer word is read as one, and a block whose key is missing
// takes it from lines further on, passing over the keys and heads written there.
#pragma once

#include "core/check/CheckFindings.h"
#include "core/check/MenuRead.h"

namespace discmenu::check {

// Every window block and element head of the description: each match that is no key as an
// author writes keys, each key taken past an element head, each window key and element head
// that a block's key scan passed over, and each head without a screen number or with its screen
// number written after it.
void CheckKeyTraps(const TMenuRead& menu, Findings& findings);

}  // namespace discmenu::check
