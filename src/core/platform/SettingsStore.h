// The settings store that stands in for the Windows registry: one SQLite database with the roots
// HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT. Key paths and value names are
// UTF-8 and compare without regard to case; value types keep their Windows numbers.
//
// Key paths are segments separated by '\' ("SOFTWARE\Tovarin\Title"); one trailing '\' is
// ignored and the empty path names the root itself. Every write is one transaction: a write that
// fails leaves the store as it was. Two programs may use the store at once (the menu and its
// help viewer); an operation waits a couple of seconds for the other one and then fails.
//
// Failures: an operation that returns false (or nothing) because the key or value does not exist
// leaves LastError() empty; one that failed (store unavailable, bad name, SQL error) sets it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace discmenu {

enum class RegRoot { CurrentUser, LocalMachine, ClassesRoot };

enum class RegType : uint32_t { String = 1, Binary = 3, Dword = 4 };

struct RegValue {
  RegType type = RegType::String;
  std::string data;  // String: UTF-8 text; Dword: 4 bytes little-endian; Binary: raw bytes

  static RegValue FromString(std::string utf8) { return {RegType::String, std::move(utf8)}; }
  static RegValue FromDword(uint32_t value);
  static RegValue FromBinary(std::string bytes) { return {RegType::Binary, std::move(bytes)}; }
  std::optional<uint32_t> AsDword() const;  // only for a Dword of 4 bytes
  bool operator==(const RegValue&) const = default;
};

class SettingsStore {
 public:
  SettingsStore();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // DISCMENU_REGISTRY_DIR, else ${XDG_CONFIG_HOME:-~/.config}/discmenu/
  static std::string DefaultDirectory();

  // Opens (and creates when missing) registry.db in the folder, creating the folder with its
  // parents. False, with LastError set, when the file is no database (or some other program's
  // database), is locked by another program or cannot be created.
  bool Open(const std::string& directory = DefaultDirectory());
  bool IsOpen() const;
  void Close();
  const std::string& LastError() const { return lastError_; }

  bool KeyExists(RegRoot root, std::string_view path);
  bool CreateKey(RegRoot root, std::string_view path);  // with its missing parents
  bool DeleteKey(RegRoot root, std::string_view path);  // with its sub-keys and values
  std::optional<RegValue> ReadValue(RegRoot root, std::string_view path, std::string_view name);
  // Creates the key (with its parents) when missing. A value written again keeps its place in
  // the order of Values() and the spelling of its name.
  bool WriteValue(RegRoot root, std::string_view path, std::string_view name,
                  const RegValue& value);
  bool DeleteValue(RegRoot root, std::string_view path, std::string_view name);
  // The key's values in the order they were first written (names in their stored spelling).
  std::vector<std::pair<std::string, RegValue>> Values(RegRoot root, std::string_view path);

 private:
  struct Impl;
  Impl* impl_ = nullptr;
  std::string lastError_;
};

// "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT".
const char* RegRootName(RegRoot root);

}  // namespace discmenu
