#include "core/description/MenuPasses.h"

#include <array>
#include <string_view>

#include "core/platform/Paths.h"
#include "core/platform/TextCodec.h"

namespace discmenu {
namespace {

// A key read as a number. Only a key of kNumberKeys compiles, so the table stays the whole list
// of the keys the passes read as numbers.
struct NumberKey {
  // Not explicit: the readers are called with the key as written, as the other readers are.
  consteval NumberKey(const char* key) : name(key) {  // NOLINT(google-explicit-constructor)
    if (!IsNumberKey(name)) throw "a number key that kNumberKeys does not list";
  }
  std::string_view name;
};

// Readers for the fields of one block. Each key is sought by the ordered key scan; a key that is
// not found leaves its field as it was.
class BlockReader {
 public:
  // Matches are recorded into `trace` when one is given.
  BlockReader(const TDynamicStringArray& lines, std::size_t head, const TBasePaths& paths,
              TBlockTrace* trace = nullptr)
      : scan_(lines, head), lines_(lines), paths_(paths), trace_(trace) {}

  void Number(NumberKey key, int32_t& field) {
    if (auto hit = Find(key.name)) field = ReadNumber(hit->text, hit->pos);
  }
  void Text(std::string_view key, std::size_t offset, std::string& field) {
    if (auto hit = Find(key)) field = ReadValue(hit->text, hit->pos + offset);
  }
  void File(std::string_view key, std::size_t offset, std::string& field) {
    if (auto hit = Find(key)) field = paths_.ProgramDir + ReadValue(hit->text, hit->pos + offset);
  }
  void Expanded(std::string_view key, std::size_t offset, std::string& field) {
    if (auto hit = Find(key))
      field = ExpandDrive(ReadValue(hit->text, hit->pos + offset), paths_.DriveRoot);
  }
  void Flag(std::string_view key, std::size_t offset, bool& field) {
    if (auto hit = Find(key)) field = ReadValue(hit->text, hit->pos + offset) == "on";
  }
  void Color(std::string_view key, std::size_t offset, uint32_t& field) {
    if (auto hit = Find(key)) field = ReadColor(hit->text, hit->pos + offset);
  }
  void List(std::string_view key, std::vector<std::string>& field) {
    if (auto hit = Find(key)) {
      std::size_t current = hit->line;
      ReadList(lines_, current, field, paths_.DriveRoot);
      scan_.SetLine(current);
    }
  }
  // The line after the one where the block's last key was found; past the end when the keys ran
  // out.
  std::size_t NextLine() const { return scan_.Exhausted() ? lines_.size() : scan_.Line() + 1; }
  // The line where reading ended, for handlers after which later keys are sought on that line.
  std::size_t EndLine() const { return scan_.Line(); }
  bool Exhausted() const { return scan_.Exhausted(); }

 private:
  std::optional<OrderedKeyScan::Hit> Find(std::string_view key) {
    auto hit = scan_.Find(key);
    if (trace_ && hit) trace_->keys.push_back({key, hit->line, hit->pos});
    if (trace_ && !hit && trace_->missing.empty()) trace_->missing = key;
    return hit;
  }

  OrderedKeyScan scan_;
  const TDynamicStringArray& lines_;
  const TBasePaths& paths_;
  TBlockTrace* trace_;
};

// The keys every clickable element begins with: its place and its first `pictures` pictures.
void ReadPlaceAndPictures(BlockReader& block, RClickable& element, std::size_t pictures) {
  static constexpr std::array<std::string_view, 4> kPictureKeys = {"fn1", "fn2", "fn3", "fn4"};
  block.Number("vx", element.vx);
  block.Number("vy", element.vy);
  for (std::size_t i = 0; i < pictures; ++i) block.File(kPictureKeys[i], 4, element.fn[i]);
}

void ReadSystemButton(BlockReader& block, RBtn& button) {
  ReadPlaceAndPictures(block, button, 3);
  block.Text("hint", 5, button.hint);
  block.Text("wav", 4, button.wav);
}

// The keys both kinds of switch begin with: place, four pictures, state and whether it is stored.
void ReadSwitchLooks(BlockReader& block, RSwitch& s) {
  ReadPlaceAndPictures(block, s, 4);
  block.Flag("state", 6, s.state);
  block.Flag("store", 6, s.store);
}

// The frame the framed elements begin with: left, top, right and bottom edge.
template <typename Element>
void ReadFrame(BlockReader& block, Element& r) {
  block.Number("vx", r.vx);
  block.Number("vy", r.vy);
  block.Number("vw", r.vw);
  block.Number("vh", r.vh);
}

template <typename T>
void GrowTo(std::vector<T>& array, std::size_t size) {
  if (array.size() < size) array.resize(size);
}

}  // namespace

void WindowSettingsPass(const TDynamicStringArray& lines, const TBasePaths& paths,
                        TWindowSettings& window, TPassTrace* trace) {
  // The cases below are kWindowKeys' indices.
  enum WindowKey {
    Title,
    Codec,
    Rolic,
    HelpWin,
    Background,
    Icon,
    BgSoundDef,
    Vertex,
    Minimize,
    Close
  };
  static_assert(kWindowKeys.size() == Close + 1 && kWindowKeys[HelpWin] == "helpwin" &&
                kWindowKeys[Icon] == "icon" && kWindowKeys[Minimize] == "minimize" &&
                kWindowKeys[Close] == "close");
  const auto& kKeys = kWindowKeys;
  std::size_t i = 0;
  while (i < lines.size()) {
    for (std::size_t k = 0; k < kKeys.size() && i < lines.size(); ++k) {
      const std::string& line = lines[i];
      const std::size_t p = KeyPos(line, kKeys[k]);
      if (p == 0) continue;
      TBlockTrace* met = nullptr;
      if (trace) {
        met = &trace->window.emplace_back();
        met->word = kKeys[k], met->line = i, met->pos = p;
      }
      switch (k) {
        case Title:
          window.MenuTitle = UpperFirstLocale(ReadValue(line, p + 6));
          break;
        case Codec:
          window.Codec = ReadValue(line, p + 6);
          break;
        case Rolic:
          window.StartClipFile = ReadValue(line, p + 6);
          break;
        case HelpWin: {
          BlockReader block(lines, i, paths, met);
          block.Number("vw", window.HelpWidth);
          block.Number("vh", window.HelpHeight);
          block.Expanded("fn", 3, window.HelpFile);
          // Keys that ran out end the pass: there is no line left to look at.
          i = block.Exhausted() ? lines.size() : block.EndLine();
          break;
        }
        case Background:
          window.StartClipBackdrop = ReadValue(line, p + 11);
          break;
        case Icon:
          window.Icons.push_back(ReadValue(line, p + 5));
          break;
        case BgSoundDef:
          ReadList(lines, i, window.BackgroundMusicList, paths.DriveRoot);
          break;
        case Vertex:
          window.Outline = ReadWindowOutline(lines, i);
          break;
        case Minimize:
        case Close: {
          RBtn& button = k == Minimize ? window.MinimizeButton : window.CloseButton;
          button.go = k == Minimize ? "minimize" : "exit";
          BlockReader block(lines, i, paths, met);
          ReadSystemButton(block, button);
          i = block.Exhausted() ? lines.size() : block.EndLine();
          break;
        }
      }
      if (met) met->next = i;
    }
    ++i;
  }
}

void ElementPass(const TDynamicStringArray& lines, const TWindowSettings& window,
                 const TBasePaths& paths, TMenuElements& elements, TPassTrace* trace) {
  enum Head { Button, SwitchOne, SwitchGrp, Html, FindTxt, Path, Clip, Text, Image, Screen };
  const auto& kHeads = kElementHeads;

  std::size_t i = 0;
  while (i < lines.size()) {
    const std::string& line = lines[i];
    std::size_t head = kHeads.size();
    for (std::size_t h = 0; h < kHeads.size(); ++h) {
      if (KeyPos(line, kHeads[h]) != 0) {
        head = h;
        break;
      }
    }
    if (head == kHeads.size()) {
      ++i;
      continue;
    }
    // The first number anywhere on the head line is the screen's number, counted from 1. A head
    // without one (or with 0, or beyond the supported count) names no screen and is passed over.
    const int32_t number = ReadNumber(line, 1);
    TBlockTrace* met = nullptr;
    if (trace) {
      met = &trace->elements.emplace_back();
      met->word = kHeads[head], met->line = i, met->pos = KeyPos(line, kHeads[head]);
    }
    if (number < 1 || number - 1 > kMaxScreenIndex) {
      ++i;
      if (met) met->next = i;
      continue;
    }
    const int32_t screen = number - 1;
    const auto screenSize = static_cast<std::size_t>(screen) + 1;
    BlockReader block(lines, i, paths, met);
    if (met) {
      met->screen = screen;
      // The record about to be appended: its index in its screen's array or in its list.
      const auto indexIn = [&](const auto& byScreen) {
        return static_cast<std::size_t>(screen) < byScreen.size() ? byScreen[screen].size() : 0;
      };
      const std::array<std::size_t, 10> indices = {indexIn(elements.ButtonsByScreen),
                                                   indexIn(elements.SingleSwitchesByScreen),
                                                   indexIn(elements.GroupSwitchesByScreen),
                                                   elements.Html.size(),
                                                   elements.FindTxt.size(),
                                                   elements.PathInput.size(),
                                                   elements.Clip.size(),
                                                   elements.Text.size(),
                                                   elements.Image.size(),
                                                   indexIn(elements.ButtonsByScreen)};
      met->index = indices[head];
    }

    switch (static_cast<Head>(head)) {
      case Button: {
        GrowTo(elements.ButtonsByScreen, screenSize);
        RBtn& b = elements.ButtonsByScreen[screen].emplace_back();
        ReadPlaceAndPictures(block, b, 3);
        block.Text("go", 3, b.go);
        block.Text("hint", 5, b.hint);
        block.Text("wav", 4, b.wav);
        break;
      }
      case SwitchOne: {
        GrowTo(elements.SingleSwitchesByScreen, screenSize);
        RSwthOne& s = elements.SingleSwitchesByScreen[screen].emplace_back();
        ReadSwitchLooks(block, s);
        block.Expanded("goup", 5, s.goup);
        block.Expanded("godown", 7, s.godown);
        block.Text("hint", 5, s.hint);
        block.Text("wav", 4, s.wav);
        break;
      }
      case SwitchGrp: {
        GrowTo(elements.GroupSwitchesByScreen, screenSize);
        RSwthGrp& s = elements.GroupSwitchesByScreen[screen].emplace_back();
        ReadSwitchLooks(block, s);
        block.Number("group", s.group);
        block.Expanded("go", 3, s.go);
        block.Text("hint", 5, s.hint);
        block.Text("wav", 4, s.wav);
        break;
      }
      case Html: {
        RHTML& r = elements.Html.emplace_back();
        r.screen = screen;
        ReadFrame(block, r);
        block.Expanded("fn", 3, r.fn);
        block.Number("number", r.number);
        break;
      }
      case FindTxt: {
        RFindTxt& r = elements.FindTxt.emplace_back();
        r.screen = screen;
        ReadFrame(block, r);
        block.Text("frame", 6, r.frame);
        block.List("nofiles", r.nofiles);
        block.Number("number", r.number);
        block.Text("hint", 5, r.hint);
        break;
      }
      case Path: {
        RPathInput& r = elements.PathInput.emplace_back();
        r.screen = screen;
        ReadFrame(block, r);
        block.Text("pathdef", 8, r.pathdef);
        block.Text("hint", 5, r.hint);
        break;
      }
      case Clip: {
        RClip& r = elements.Clip.emplace_back();
        r.screen = screen;
        ReadFrame(block, r);
        block.Color("bgcolor", 8, r.bgcolor);
        block.Number("html", r.html);
        break;
      }
      case Text: {
        RText& r = elements.Text.emplace_back();
        r.screen = screen;
        block.Number("vx", r.vx);
        block.Number("vy", r.vy);
        block.Text("font", 5, r.font);
        block.Number("size", r.size);
        block.Text("style", 6, r.style);
        block.Color("color", 6, r.color);
        block.Text("value", 6, r.value);
        block.Number("pic", r.pic);
        block.Text("idenf", 6, r.idenf);
        break;
      }
      case Image: {
        RImage& r = elements.Image.emplace_back();
        r.screen = screen;
        ReadFrame(block, r);
        bool dirGiven = false;
        if (!block.Exhausted()) {
          block.Expanded("dir", 4, r.dir);
          dirGiven = !block.Exhausted();
        }
        if (dirGiven && (r.dir.empty() || r.dir.back() != '\\')) r.dir.push_back('\\');
        break;
      }
      case Screen: {
        GrowTo(elements.ButtonsByScreen, screenSize);
        GrowTo(elements.SingleSwitchesByScreen, screenSize);
        GrowTo(elements.GroupSwitchesByScreen, screenSize);
        GrowTo(elements.BackgroundByScreen, screenSize);
        elements.ButtonsByScreen[screen].push_back(window.MinimizeButton);
        elements.ButtonsByScreen[screen].push_back(window.CloseButton);
        elements.BackgroundByScreen[screen] =
            paths.ProgramDir + ReadValue(line, KeyPos(line, "screen") + 7);
        ++i;
        if (met) met->next = i;
        continue;
      }
    }
    i = block.NextLine();
    if (met) met->next = i;
  }
}

std::string SwitchStateName(const char* prefix, std::size_t screen, std::size_t index) {
  return std::string(prefix) + std::to_string(screen) + std::to_string(index);
}

}  // namespace discmenu
