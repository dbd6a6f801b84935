// Small helpers the unit tests share.
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "core/menu/MenuScreens.h"

namespace discmenu::testing_support {

// Sets environment variables for one test (or unsets them with nullopt) and puts the old values
// back when it goes.
class EnvScope {
 public:
  EnvScope() = default;
  EnvScope(const char* name, const std::optional<std::string>& value) { Set(name, value); }
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;

  void Set(const char* name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~EnvScope() {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// One letter per kind of element, for readable expectations: B, S, G.
inline const char* KindLetter(ElementKind kind) {
  switch (kind) {
    case ElementKind::Button:
      return "B";
    case ElementKind::SingleSwitch:
      return "S";
    case ElementKind::GroupSwitch:
      return "G";
  }
  return "?";
}

}  // namespace discmenu::testing_support
