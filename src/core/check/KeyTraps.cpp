#include "core/check/KeyTraps.h"

#include <algorithm>

#include "core/description/ValueParsers.h"

namespace discmenu::check {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
  return std::string(text.substr(b, e - b));
}

// Where a key matched, seen as an author writes keys: a key stands at the start of a statement
// (statements are separated by ";"), before its "=", as a word of its own. A match inside the
// value of another key or inside a longer word is a trap of the substring rule.
struct TKeyPlace {
  bool asKey = true;
  std::string inside;  // UTF-8: where the match lies when it is no key
};

TKeyPlace PlaceOfKey(std::string_view line, std::size_t pos, std::size_t length) {
  const std::size_t at = pos - 1;
  std::size_t start = at == 0 ? std::string_view::npos : line.rfind(';', at - 1);
  start = start == std::string_view::npos ? 0 : start + 1;
  std::size_t end = line.find(';', at + length);
  if (end == std::string_view::npos) end = line.size();
  // Numbers end at their last digit, so "vx=1 vy=2" reads both keys: a key after a number key's
  // digits and a blank stands as a key. After any other value it lies inside that value.
  for (std::size_t eq = line.find('=', start); eq != std::string_view::npos && eq < at;
       eq = line.find('=', start)) {
    // The key is the last word before the "=" (a head word may stand before it).
    std::string name = Trim(line.substr(start, eq - start));
    if (const std::size_t blank = name.find_last_of(" \t"); blank != std::string::npos)
      name.erase(0, blank + 1);
    std::size_t q = eq + 1;
    while (q < at && IsDigit(line[q])) ++q;
    if (!IsNumberKey(name) || q == eq + 1 || q >= at || !IsBlank(line[q]))
      return {false, "inside the value of " + Quoted(name)};
    while (q < at && IsBlank(line[q])) ++q;
    start = q;
  }
  const bool before =
      at == start || IsBlank(line[at - 1]) || IsDigit(line[at - 1]) || line[at - 1] == '_';
  const std::size_t after = at + length;
  const bool behind = after >= end || IsBlank(line[after]) || line[after] == '=';
  if (before && behind) return {};
  const auto separator = [](char c) { return IsBlank(c) || c == ';' || c == '='; };
  std::size_t b = at, e = after;
  while (b > 0 && !separator(line[b - 1])) --b;
  while (e < line.size() && !separator(line[e])) ++e;
  return {false, "inside the word " + Quoted(line.substr(b, e - b))};
}

// What a key read at a match, as the passes read it (numbers from the key's position, texts one
// separator after it).
std::string ValueAt(std::string_view line, std::string_view key, std::size_t pos) {
  if (IsNumberKey(key)) return std::to_string(ReadNumber(line, pos));
  return Quoted(ReadValue(line, pos + key.size() + 1));
}

// The first head word a line holds, as the element pass tries them; npos when none.
std::size_t HeadOf(std::string_view line, std::size_t* pos = nullptr) {
  for (std::size_t h = 0; h < kElementHeads.size(); ++h) {
    if (const std::size_t p = KeyPos(line, kElementHeads[h]); p != 0) {
      if (pos) *pos = p;
      return h;
    }
  }
  return std::string_view::npos;
}

std::string KeyRange(const TBlockTrace& b) {
  if (b.keys.empty()) return "none of its keys follow";
  std::size_t lo = b.keys.front().line, hi = lo;
  for (const TKeyMatch& m : b.keys) lo = std::min(lo, m.line), hi = std::max(hi, m.line);
  return lo == hi ? "its keys are read from " + LineRef(lo)
                  : "its keys are read from lines " + std::to_string(lo + 1) + "–" +
                        std::to_string(hi + 1);
}

class TrapChecker {
 public:
  TrapChecker(const TMenuRead& menu, Findings& findings)
      : lines_(menu.lines), trace_(menu.trace), findings_(findings) {}

  void Run() {
    WindowTraps();
    ElementTraps();
  }

 private:
  // Key matches of a block that lie inside other words or values.
  void KeyTraps(const TBlockTrace& b) {
    for (const TKeyMatch& m : b.keys) {
      const TKeyPlace place = PlaceOfKey(lines_[m.line], m.pos, m.key.size());
      if (place.asKey) continue;
      const std::string owner = KindName(b.word) + " at " + LineRef(b.line);
      findings_.Add(m.line, CheckSeverity::Warning, "key-in-word",
                    "\"" + std::string(m.key) + "\" of the " + owner + " is found " + place.inside +
                        ": " + std::string(m.key) + " = " + ValueAt(lines_[m.line], m.key, m.pos));
    }
  }

  void WindowTraps() {
    for (const TBlockTrace& b : trace_.window) {
      const std::string& line = lines_[b.line];
      const bool block = b.word == "helpwin" || b.word == "minimize" || b.word == "close";
      const std::string owner = KindName(b.word) + " at " + LineRef(b.line);
      const TKeyPlace place = PlaceOfKey(line, b.pos, b.word.size());
      const bool exhausted = b.next >= lines_.size();
      if (!place.asKey) {
        std::string effect;
        if (block) {
          effect = "the menu reads a " + KindName(b.word) + " from here; " + KeyRange(b);
          if (exhausted)
            effect += "; it finds no \"" + std::string(b.missing) +
                      "\" before the end, so no window setting is read after it";
        } else if (b.word == "bgsounddef") {
          effect = "the menu reads the background music list from here";
        } else if (b.word == "vertex") {
          effect = "the menu reads the window outline from here";
        } else {
          effect = "the menu reads it as the window's " + std::string(b.word) + ", " +
                   std::string(b.word) + " = " + ValueAt(line, b.word, b.pos);
        }
        findings_.Add(b.line, CheckSeverity::Warning, "key-in-word",
                      "\"" + std::string(b.word) + "\" is found " + place.inside + ": " + effect);
      }
      if (!block) continue;
      KeyTraps(b);
      // A block that has to look past an element for a key takes that element's value.
      for (const TKeyMatch& m : b.keys) {
        std::size_t element = kNoLine;
        for (std::size_t l = b.line + 1; l <= m.line && element == kNoLine; ++l)
          if (HeadOf(lines_[l]) != std::string_view::npos) element = l;
        if (element == kNoLine) continue;
        findings_.Add(m.line, CheckSeverity::Warning, "key-from-element",
                      "the " + owner + " has no \"" + std::string(m.key) +
                          "\" of its own: it takes this one, past the element head at " +
                          LineRef(element));
        break;
      }
      // Window keys on the lines the block passed over are not read.
      const std::size_t stop = std::min(b.next, lines_.size());
      for (std::size_t l = b.line + 1; l < stop; ++l) {
        for (std::string_view key : kWindowKeys) {
          const std::size_t p = KeyPos(lines_[l], key);
          if (p == 0 || !PlaceOfKey(lines_[l], p, key.size()).asKey) continue;
          findings_.Add(l, CheckSeverity::Warning, "key-passed-over",
                        "\"" + std::string(key) + "\" is not read: the " + owner +
                            " took its keys past this line");
        }
      }
    }
  }

  void ElementTraps() {
    for (const TBlockTrace& b : trace_.elements) {
      const std::string& line = lines_[b.line];
      const TKeyPlace place = PlaceOfKey(line, b.pos, b.word.size());
      if (b.screen < 0) {
        if (place.asKey)
          findings_.Add(b.line, CheckSeverity::Warning, "no-screen-number",
                        "the " + KindName(b.word) +
                            " has no screen number on its line: the menu passes it over");
        continue;
      }
      const auto where = [&] {
        return KindName(b.word) + " on screen " + std::to_string(b.screen + 1);
      };
      if (!place.asKey) {
        findings_.Add(b.line, CheckSeverity::Warning, "key-in-word",
                      "\"" + std::string(b.word) + "\" is found " + place.inside +
                          ": the menu opens a " + where() + " here" +
                          (b.word == "_screen" ? "" : "; " + KeyRange(b)));
      } else {
        // The screen is the first number anywhere on the head line.
        std::size_t digit = 0;
        while (digit < line.size() && !IsDigit(line[digit])) ++digit;
        if (digit > b.pos - 1)
          findings_.Add(b.line, CheckSeverity::Warning, "screen-number",
                        "the screen number is the first number on the line, written after \"" +
                            std::string(b.word) + "\": this " + where());
      }
      KeyTraps(b);
      // Heads on the lines the block's key scan passed over are not read as elements.
      const std::size_t last = std::min(b.next, lines_.size());
      for (std::size_t l = b.line + 1; l < last; ++l) {
        std::size_t pos = 0;
        const std::size_t head = HeadOf(lines_[l], &pos);
        if (head == std::string_view::npos ||
            !PlaceOfKey(lines_[l], pos, kElementHeads[head].size()).asKey)
          continue;
        std::string why = "it found no \"" + std::string(b.missing) + "\" before the end";
        for (const TKeyMatch& m : b.keys) {
          if (m.line < l) continue;
          why = "it had no \"" + std::string(m.key) + "\" before and took the one at " +
                LineRef(m.line);
          break;
        }
        findings_.Add(l, CheckSeverity::Warning, "head-passed-over",
                      "this " + KindName(kElementHeads[head]) + " is not read: the " +
                          KindName(b.word) + " at " + LineRef(b.line) +
                          " sought its keys past it (" + why + ")");
      }
    }
  }

  const TDynamicStringArray& lines_;
  const TPassTrace& trace_;
  Findings& findings_;
};

}  // namespace

void CheckKeyTraps(const TMenuRead& menu, Findings& findings) { TrapChecker(menu, findings).Run(); }

}  // namespace discmenu::check
