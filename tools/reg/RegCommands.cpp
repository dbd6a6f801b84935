/*
 * Implements a reg-style command line over the settings store. Run parses the arguments into a
 * Request and, for an add with a value name, builds the value. Only after that does it open the
 * store and hand off to Query, Add or Delete. Any malformed input is thrown as BadInput and
 * reported before the store is opened. Keys are split into a root and a path by ParseKey. Value
 * names go through FoldedValueName both when checked and when matched in a query. Messages go to
 * err, and every failure exits with status 1.
 */
#include "RegCommands.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

#include "core/platform/RegistryNames.h"
#include "core/platform/SettingsStore.h"

namespace discmenu::reg {
namespace {

// Printed when a key or value is missing and the store reported no error text of its own.
constexpr const char* kNotFound =
    "ERROR: The system was unable to find the specified registry key or value.";
constexpr const char* kDone = "The operation completed successfully.";

enum class Operation { Query, Add, Delete };

// Filled by ParseArguments. Optional fields stay empty when their switch is absent.
struct Request {
  Operation operation = Operation::Query;
  RegRoot root = RegRoot::CurrentUser;
  std::string path;      // below the root, as written (no trailing '\')
  std::string fullName;  // the long root name and the path, as query prints it
  // An empty string (from /ve) means the key's default value; no value at all means the whole key.
  std::optional<std::string> valueName;
  std::optional<std::string> typeName;
  std::optional<std::string> data;
  bool force = false;
};

// What went wrong with the command line; the text follows "ERROR: ".
struct BadInput {
  std::string message;
};

// Upper-cases ASCII only. Every other byte, including UTF-8 bytes, is kept as is, so the result
// does not depend on the locale.
std::string Upper(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

// Roots match case-insensitively in short or long form, so "hkcu" and "HKEY_CURRENT_USER" both
// give CurrentUser.
std::optional<RegRoot> RootFromName(std::string_view name) {
  const std::string upper = Upper(name);
  if (upper == "HKCU" || upper == "HKEY_CURRENT_USER") return RegRoot::CurrentUser;
  if (upper == "HKLM" || upper == "HKEY_LOCAL_MACHINE") return RegRoot::LocalMachine;
  if (upper == "HKCR" || upper == "HKEY_CLASSES_ROOT") return RegRoot::ClassesRoot;
  return std::nullopt;
}

std::optional<RegType> TypeFromName(std::string_view name) {
  const std::string upper = Upper(name);
  if (upper == "REG_SZ") return RegType::String;
  if (upper == "REG_DWORD") return RegType::Dword;
  if (upper == "REG_BINARY") return RegType::Binary;
  return std::nullopt;
}

// The fallback name, for a type outside the three cases the switch handles.
const char* TypeName(RegType type) {
  switch (type) {
    case RegType::String:
      return "REG_SZ";
    case RegType::Binary:
      return "REG_BINARY";
    case RegType::Dword:
      return "REG_DWORD";
  }
  return "REG_NONE";
}

// Returns the digit's value from 0 to 15, or -1 for any other character, which every caller treats
// as a rejection.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decimal, or hexadecimal after "0x"; nothing else, and nothing beyond 32 bits.
std::optional<uint32_t> ParseDword(std::string_view text) {
  // Worked cases: "0x1F" switches to base 16 and gives 31. "0x" alone keeps base 10 and fails on
  // 'x'. "12a" fails because the digit 10 is not below base 10.
  unsigned base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  // Accumulated in 64 bits and checked after each digit, so 4294967296 is rejected at its last
  // digit instead of wrapping.
  uint64_t value = 0;
  for (char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0 || static_cast<unsigned>(digit) >= base) return std::nullopt;
    value = value * base + static_cast<unsigned>(digit);
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

// Hex pairs without separators, either case.
std::optional<std::string> ParseBinary(std::string_view text) {
  // An odd length such as "ABC" is rejected outright. Empty text gives zero bytes, and "0aFF"
  // gives the two bytes 0x0A and 0xFF.
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// Strings are printed as stored. DWORDs print in lowercase hex without leading zeros, so 255 gives
// 0xff. Binary values, and a DWORD for which AsDword yields nothing, fall through to uppercase hex
// pairs.
std::string FormatData(const RegValue& value) {
  static const char* const kHex = "0123456789ABCDEF";
  if (value.type == RegType::String) return value.data;
  if (value.type == RegType::Dword) {
    if (std::optional<uint32_t> number = value.AsDword()) {
      static const char* const kLowerHex = "0123456789abcdef";
      std::string digits;
      uint32_t n = *number;
      // A do-while, so that zero still yields one digit and prints as 0x0.
      do {
        digits.insert(digits.begin(), kLowerHex[n & 0xF]);
        n >>= 4;
      } while (n != 0);
      return "0x" + digits;
    }
  }
  std::string hex;
  for (unsigned char byte : value.data) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0xF];
  }
  return hex;
}

void PrintValue(std::ostream& out, const std::string& name, const RegValue& value) {
  // An empty name is the key's default value and is shown as (Default).
  out << "    " << (name.empty() ? "(Default)" : name) << "    " << TypeName(value.type) << "    "
      << FormatData(value) << '\n';
}

// Splits "ROOT\path" into the root and the path and checks the path's form.
void ParseKey(std::string_view key, Request& request) {
  // Without a backslash the whole key is the root name and the path is empty, so "HKLM" names the
  // root itself.
  const std::size_t slash = key.find('\\');
  const std::string_view rootName = key.substr(0, slash);
  std::optional<RegRoot> root = RootFromName(rootName);
  if (!root) throw BadInput{"Invalid key name: unknown root \"" + std::string(rootName) + "\"."};
  request.root = *root;
  std::string_view path = slash == std::string_view::npos ? "" : key.substr(slash + 1);
  // One trailing backslash is dropped, so "HKCU\Software\" equals "HKCU\Software". A second
  // trailing one means an empty component.
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  if (!path.empty() && path.back() == '\\')
    throw BadInput{"Invalid key name: the key path has an empty component."};
  std::string why;
  // The remaining checks of the path's form are left to ParseRegistryPath, whose reason is
  // appended to the message.
  if (!ParseRegistryPath(path, why)) throw BadInput{"Invalid key name: " + why + "."};
  request.path = path;
  // fullName is the header line query prints: the long root name, followed by a backslash and the
  // path when there is one.
  request.fullName = RegRootName(*root);
  if (!path.empty()) request.fullName += "\\" + request.path;
}

// Switches take '/' or '-' in any case, so "-V" matches "v". The length test keeps "/ve" from
// matching "v".
bool IsSwitch(std::string_view arg, std::string_view name) {
  return arg.size() == name.size() + 1 && (arg[0] == '/' || arg[0] == '-') &&
         Upper(arg.substr(1)) == Upper(name);
}

Request ParseArguments(const std::vector<std::string>& args) {
  if (args.empty()) throw BadInput{"Invalid syntax: no operation given."};
  Request request;
  const std::string operation = Upper(args[0]);
  if (operation == "QUERY")
    request.operation = Operation::Query;
  else if (operation == "ADD")
    request.operation = Operation::Add;
  else if (operation == "DELETE")
    request.operation = Operation::Delete;
  else
    throw BadInput{"Invalid syntax: unknown operation \"" + args[0] + "\"."};
  if (args.size() < 2) throw BadInput{"Invalid syntax: no key given."};
  ParseKey(args[1], request);

  const bool isAdd = request.operation == Operation::Add;
  const bool isQuery = request.operation == Operation::Query;
  // takeArgument advances i past the value it consumes, so the loop's own increment moves on to
  // the next switch.
  auto takeArgument = [&](std::size_t& i, const std::string& name) {
    if (i + 1 >= args.size()) throw BadInput{"Invalid syntax: " + name + " needs an argument."};
    return args[++i];
  };
  // /v and /ve share one slot, so giving both is reported as /v given twice.
  auto once = [](bool given, const std::string& name) {
    if (given) throw BadInput{"Invalid syntax: " + name + " is given twice."};
  };
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (IsSwitch(arg, "v")) {
      once(request.valueName.has_value(), "/v");
      request.valueName = takeArgument(i, arg);
    } else if (IsSwitch(arg, "ve")) {
      once(request.valueName.has_value(), "/v");
      request.valueName = "";
    } else if (isAdd && IsSwitch(arg, "t")) {
      once(request.typeName.has_value(), "/t");
      request.typeName = takeArgument(i, arg);
    } else if (isAdd && IsSwitch(arg, "d")) {
      once(request.data.has_value(), "/d");
      request.data = takeArgument(i, arg);
    } else if (!isQuery && IsSwitch(arg, "f")) {
      once(request.force, "/f");
      request.force = true;
    } else if (!arg.empty() && (arg[0] == '/' || arg[0] == '-')) {
      throw BadInput{"Invalid syntax: unknown switch " + arg + "."};
    } else {
      throw BadInput{"Invalid syntax: unexpected argument \"" + arg + "\"."};
    }
  }
  // Add and delete both demand /f; a query never accepts it.
  if (!isQuery && !request.force)
    throw BadInput{"Invalid syntax: /f is required; the store is never changed without it."};
  // An add without /v or /ve only creates the key, so a type or data given there would have
  // nothing to apply to.
  if (isAdd && !request.valueName && (request.typeName || request.data))
    throw BadInput{"Invalid syntax: /t and /d need /v NAME (or /ve)."};
  if (request.valueName) {
    std::string why;
    // The value name is validated here, so a bad one is reported before the store is opened.
    if (!FoldedValueName(*request.valueName, why))
      throw BadInput{"Invalid value name: " + why + "."};
  }
  return request;
}

// The value an add writes, checked before the store is touched.
RegValue ValueToAdd(const Request& request) {
  // REG_SZ is used when /t is absent, and a missing /d counts as empty data. That empty data is
  // rejected for a DWORD, gives zero bytes for binary, and gives an empty string for REG_SZ.
  RegType type = RegType::String;
  if (request.typeName) {
    std::optional<RegType> named = TypeFromName(*request.typeName);
    if (!named)
      throw BadInput{"Invalid type \"" + *request.typeName +
                     "\"; REG_SZ, REG_DWORD and REG_BINARY are supported."};
    type = *named;
  }
  const std::string data = request.data.value_or("");
  switch (type) {
    case RegType::Dword:
      if (std::optional<uint32_t> number = ParseDword(data)) return RegValue::FromDword(*number);
      throw BadInput{"Invalid DWORD data \"" + data + "\": give a decimal or 0x-hex number."};
    case RegType::Binary:
      if (std::optional<std::string> bytes = ParseBinary(data)) return RegValue::FromBinary(*bytes);
      throw BadInput{"Invalid binary data \"" + data + "\": give pairs of hex digits."};
    case RegType::String:
      break;
  }
  // Only string data is checked as UTF-8, because the DWORD and binary cases have already returned
  // or thrown.
  if (!IsValidUtf8(data)) throw BadInput{"Invalid data: the text is not valid UTF-8."};
  return RegValue::FromString(data);
}

// A failed operation: missing key or value, or a store that refused.
int Failed(const SettingsStore& store, std::ostream& err) {
  // An empty LastError means the call found nothing rather than failing, so reg's not-found text
  // is shown instead.
  if (store.LastError().empty())
    err << kNotFound << '\n';
  else
    err << "ERROR: " << store.LastError() << '\n';
  return 1;
}

int Query(SettingsStore& store, const Request& request, std::ostream& out, std::ostream& err) {
  // A missing key, or an error while listing its values, fails before anything is printed.
  if (!store.KeyExists(request.root, request.path)) return Failed(store, err);
  const auto values = store.Values(request.root, request.path);
  if (!store.LastError().empty()) return Failed(store, err);
  if (request.valueName) {
    // Shown under the spelling the store keeps, whatever case the command line used.
    std::string why;
    // Both sides are folded the same way before comparing. The first match is printed with its
    // header line, and the search stops.
    const std::optional<std::string> wanted = FoldedValueName(*request.valueName, why);
    for (const auto& [name, value] : values) {
      if (FoldedValueName(name, why) != wanted) continue;
      out << request.fullName << '\n';
      PrintValue(out, name, value);
      return 0;
    }
    // A named value that is absent gives the not-found text even though the key exists.
    err << kNotFound << '\n';
    return 1;
  }
  out << request.fullName << '\n';
  for (const auto& [name, value] : values) PrintValue(out, name, value);
  return 0;
}

int Add(SettingsStore& store, const Request& request, const RegValue& value, std::ostream& out,
        std::ostream& err) {
  // With a value name, the prepared value is written; without one, only the key is created.
  const bool ok = request.valueName
                      ? store.WriteValue(request.root, request.path, *request.valueName, value)
                      : store.CreateKey(request.root, request.path);
  if (!ok) return Failed(store, err);
  out << kDone << '\n';
  return 0;
}

int Delete(SettingsStore& store, const Request& request, std::ostream& out, std::ostream& err) {
  // A key deletion with an empty path would target the root itself, so it is refused before the
  // store is asked.
  if (!request.valueName && request.path.empty()) {
    err << "ERROR: A root key cannot be deleted.\n";
    return 1;
  }
  const bool ok = request.valueName
                      ? store.DeleteValue(request.root, request.path, *request.valueName)
                      : store.DeleteKey(request.root, request.path);
  if (!ok) return Failed(store, err);
  out << kDone << '\n';
  return 0;
}

void Usage(std::ostream& out) {
  out << "usage: discmenu-reg query  KEY [/v NAME | /ve]\n"
         "       discmenu-reg add    KEY [/v NAME | /ve] [/t REG_SZ|REG_DWORD|REG_BINARY] "
         "[/d DATA] /f\n"
         "       discmenu-reg delete KEY [/v NAME | /ve] /f\n"
         "KEY is ROOT\\SubKey with ROOT one of HKCU, HKLM, HKCR (or HKEY_CURRENT_USER, "
         "HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT).\n"
         "REG_DWORD data is decimal or 0x-hex; REG_BINARY data is pairs of hex digits.\n";
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Help is recognised only as the sole argument. After an operation, "/?" is rejected as an
  // unknown switch.
  if (args.size() == 1 && (args[0] == "/?" || args[0] == "-?" || args[0] == "--help")) {
    Usage(out);
    return 0;
  }
  Request request;
  RegValue value;
  // Parsing and value checking both finish before the store is opened, so bad input leaves the
  // store untouched.
  try {
    request = ParseArguments(args);
    // value stays default-constructed for query, delete and a key-only add, where it is never
    // read.
    if (request.operation == Operation::Add && request.valueName) value = ValueToAdd(request);
  } catch (const BadInput& bad) {
    err << "ERROR: " << bad.message << '\n';
    err << "Type \"discmenu-reg /?\" for usage.\n";
    return 1;
  }

  SettingsStore store;
  if (!store.Open()) {
    err << "ERROR: The settings store cannot be opened: " << store.LastError() << '\n';
    return 1;
  }
  switch (request.operation) {
    case Operation::Query:
      return Query(store, request, out, err);
    case Operation::Add:
      return Add(store, request, value, out, err);
    case Operation::Delete:
      return Delete(store, request, out, err);
  }
  // Reached only if the operation holds none of the three enumerators handled above.
  return 1;
}

}  // namespace discmenu::reg
