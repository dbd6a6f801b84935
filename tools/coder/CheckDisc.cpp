#include "CheckDisc.h"

#include <algorithm>
#include <cstdio>

#include "JsonText.h"
#include "core/check/DiscCheck.h"

namespace discmenu::coder {
namespace {

const char* SeverityName(CheckSeverity severity) {
  return severity == CheckSeverity::Error ? "error" : "warning";
}

// One line a finding: where, how bad, what (and the rule's name, for looking it up).
std::string AsText(const TCheckFinding& f) {
  std::string out = f.file;
  if (f.line != 0) out += ":" + std::to_string(f.line);
  out += std::string(": ") + SeverityName(f.severity) + ": " + f.message + " [" + f.code + "]\n";
  return out;
}

std::string AsJson(const std::vector<TCheckFinding>& findings) {
  std::string out = "[";
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const TCheckFinding& f = findings[i];
    out += i == 0 ? "\n  " : ",\n  ";
    out += "{\"file\":" + JsonString(f.file) + ",\"line\":" + std::to_string(f.line) +
           ",\"severity\":\"" + SeverityName(f.severity) + "\",\"code\":" + JsonString(f.code) +
           ",\"message\":" + JsonString(f.message) + "}";
  }
  out += findings.empty() ? "]\n" : "\n]\n";
  return out;
}

int Usage() {
  std::fprintf(stderr, "usage: discmenu-coder check [--json] [--source TEXT]... DIR\n");
  return 2;
}

}  // namespace

int Check(const std::vector<std::string>& args) {
  bool json = false;
  std::vector<std::string> sources;
  std::vector<std::string> folders;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--json") {
      json = true;
    } else if (args[i] == "--source") {
      if (i + 1 == args.size()) return Usage();
      sources.push_back(args[++i]);
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return Usage();
    } else {
      folders.push_back(args[i]);
    }
  }
  if (folders.size() != 1) return Usage();
  const TDiscCheck result = CheckDisc(folders[0], folders[0], sources);
  if (!result.unreadable.empty()) {
    std::fprintf(stderr, "discmenu-coder: %s\n", result.unreadable.c_str());
    return 2;
  }
  std::string out;
  if (json) {
    out = AsJson(result.findings);
  } else {
    for (const TCheckFinding& f : result.findings) out += AsText(f);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (std::fflush(stdout) != 0) return 2;
  const bool errors =
      std::any_of(result.findings.begin(), result.findings.end(),
                  [](const TCheckFinding& f) { return f.severity == CheckSeverity::Error; });
  return errors ? 1 : 0;
}

}  // namespace discmenu::coder
