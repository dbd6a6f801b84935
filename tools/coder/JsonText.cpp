/*
 * Turns a UTF-8 string into a quoted JSON literal by escaping quotes, backslashes and control
 * bytes. Bytes from 0x80 upward pass through unchanged, so multi-byte sequences stay intact.
 */
#include "JsonText.h"

#include <cstdio>

namespace discmenu::coder {

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (unsigned char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out + "\"";
}

}  // namespace discmenu::coder
