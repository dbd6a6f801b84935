#include "core/check/CheckFindings.h"

#include <map>

#include "core/platform/TextCodec.h"

namespace discmenu::check {

std::string U8(std::string_view cp1251) { return Utf8FromCp1251(cp1251); }

std::string Quoted(std::string_view cp1251) { return "\"" + U8(cp1251) + "\""; }

std::string LineRef(std::size_t index) { return "line " + std::to_string(index + 1); }

std::string KindName(std::string_view head) {
  static const std::map<std::string_view, const char*> kNames = {
      {"button", "button"},
      {"switchone", "single switch"},
      {"switchgrp", "grouped switch"},
      {"_html", "HTML frame"},
      {"_findtxt", "search box"},
      {"_path", "install path box"},
      {"_clip", "clip area"},
      {"_text", "text"},
      {"_image", "picture area"},
      {"_screen", "screen line"},
      {"helpwin", "help window block"},
      {"minimize", "minimize button block"},
      {"close", "close button block"}};
  const auto it = kNames.find(head);
  return it == kNames.end() ? std::string(head) : it->second;
}

std::string Role::Text() const {
  if (!parts_) return text_;
  std::string out = std::string(key_) + " of the " + KindName(kind_);
  if (line_ != kNoLine) out += " at " + LineRef(line_);
  return out;
}

}  // namespace discmenu::check
