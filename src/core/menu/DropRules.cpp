/*
 * Lower-cases the dropped name and chooses its action from the first extension group found
 * anywhere in it; an empty name stays Ignore.
 */
#include "core/menu/DropRules.h"

#include <initializer_list>

#include "core/platform/TextCodec.h"

namespace discmenu {

namespace {

bool ContainsAny(const std::string& name, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts)
    if (name.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

TDroppedFile ClassifyDroppedFile(std::string_view name) {
  TDroppedFile dropped;
  dropped.name = AsciiLowered(name);
  if (dropped.name.empty()) return dropped;
  // The order decides mixed names: "notes.txt.rar" contains ".txt", so it is shown, not listed.
  if (ContainsAny(dropped.name, {".htm", ".txt", ".bmp", ".jpg", ".jpeg", ".gif", ".png"})) {
    dropped.action = DropAction::ShowPage;
  } else if (ContainsAny(dropped.name, {".rar"})) {
    dropped.action = DropAction::ListArchive;
  } else if (ContainsAny(dropped.name, {".wav", ".mp3", ".mpa"})) {
    dropped.action = DropAction::PlayMedia;
  }
  return dropped;
}

}  // namespace discmenu
