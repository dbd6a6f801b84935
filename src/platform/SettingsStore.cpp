// Placeholder until the SQLite store lands: every operation fails, which the program treats as
// an unavailable store (defaults, nothing said).
#include "platform/SettingsStore.h"

#include <cstdlib>

namespace discmenu {

RegValue RegValue::FromDword(uint32_t value) {
  std::string d(4, '\0');
  for (int i = 0; i < 4; ++i) d[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return {RegType::Dword, d};
}

std::optional<uint32_t> RegValue::AsDword() const {
  if (type != RegType::Dword || data.size() != 4) return std::nullopt;
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[i]);
  return v;
}

SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() = default;
std::string SettingsStore::DefaultDirectory() { return {}; }
bool SettingsStore::Open(const std::string&) { return false; }
bool SettingsStore::IsOpen() const { return false; }
void SettingsStore::Close() {}
bool SettingsStore::KeyExists(RegRoot, std::string_view) { return false; }
bool SettingsStore::CreateKey(RegRoot, std::string_view) { return false; }
bool SettingsStore::DeleteKey(RegRoot, std::string_view) { return false; }
std::optional<RegValue> SettingsStore::ReadValue(RegRoot, std::string_view, std::string_view) { return std::nullopt; }
bool SettingsStore::WriteValue(RegRoot, std::string_view, std::string_view, const RegValue&) { return false; }
bool SettingsStore::DeleteValue(RegRoot, std::string_view, std::string_view) { return false; }
std::vector<std::pair<std::string, RegValue>> SettingsStore::Values(RegRoot, std::string_view) { return {}; }

}  // namespace discmenu
