// JSON text for the coder's machine-readable outputs (dump, check --json).
#pragma once

#include <string>

namespace discmenu::coder {

// A UTF-8 string as a JSON string literal: quotes, backslashes and control characters escaped.
std::string JsonString(const std::string& utf8);

}  // namespace discmenu::coder
