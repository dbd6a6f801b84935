#include "core/check/DiscCheck.h"

#include <QFileInfo>
#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "core/check/CheckFindings.h"
#include "core/check/DiscRules.h"
#include "core/check/FileLookups.h"
#include "core/check/KeyTraps.h"
#include "core/check/MenuRead.h"
#include "core/check/ScreenChecks.h"
#include "core/dialogs/AboutDescription.h"
#include "core/dialogs/DialogDescription.h"
#include "core/platform/TextCodec.h"

namespace discmenu {
namespace {

// The line of a dialog description where a value is written (its first occurrence, letters A-Z
// without regard to case): the dialog readers keep no lines, and their values are taken from
// the lines as written.
std::size_t LineOfValue(const TDynamicStringArray& lines, std::string_view value) {
  if (value.empty()) return check::kNoLine;
  const std::string wanted = AsciiLowered(value);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (AsciiLowered(lines[i]).find(wanted) != std::string::npos) return i;
  return check::kNoLine;
}

}  // namespace

std::vector<TCheckFinding> CheckMenuDescription(const TDynamicStringArray& lines,
                                                const TBasePaths& paths, const std::string& file) {
  std::vector<TCheckFinding> out;
  check::Findings findings(file, out);
  const check::TMenuRead menu(lines, paths);
  check::CheckKeyTraps(menu, findings);
  check::FileChecks files(paths, findings);
  check::CheckScreens(menu, files, findings);
  SortFindings(out);
  return out;
}

std::vector<TCheckFinding> CheckDialogDescription(const TDynamicStringArray& lines,
                                                  const TBasePaths& paths, const std::string& file,
                                                  bool about) {
  std::vector<TCheckFinding> out;
  check::Findings findings(file, out);
  check::FileChecks checks(paths, findings);
  const std::string& dir = paths.ProgramDir;
  const auto written = [&](const std::string& name) { return name.substr(dir.size()); };
  const auto buttons = [&](const TDynamicBtnArray& list, const std::string& owner) {
    for (const RBtn& b : list) {
      // A key that is not there leaves the program's folder alone as the name: no picture.
      for (std::size_t i = 0; i < 2; ++i)
        if (b.fn[i] != dir)
          checks.Picture(LineOfValue(lines, written(b.fn[i])),
                         std::string(i == 0 ? "fn1" : "fn2") + " of a button of " + owner, b.fn[i]);
      checks.Sound(LineOfValue(lines, b.wav), "wav of a button of " + owner, b.wav);
    }
  };
  if (about) {
    const TAboutDescription d = ParseAboutDescription(lines, dir);
    for (const std::string& picture : d.pictures)
      checks.Picture(LineOfValue(lines, written(picture)), "the about box's picture", picture);
    buttons(d.buttons, "the about box");
  } else {
    const TDialogDescription d = ParseDialogDescription(lines, dir);
    for (std::size_t n = 0; n < d.pictures.size(); ++n) {
      if (d.pictures[n].empty()) continue;
      checks.Picture(LineOfValue(lines, written(d.pictures[n])),
                     "the picture of dialog " + std::to_string(n + 1), d.pictures[n]);
    }
    for (std::size_t n = 0; n < d.buttons.size(); ++n)
      buttons(d.buttons[n], "dialog " + std::to_string(n + 1));
  }
  SortFindings(out);
  return out;
}

TDiscCheck CheckDisc(const std::string& nativeFolder, const std::string& shownFolder,
                     const std::vector<std::string>& sources) {
  TDiscCheck result;
  const QFileInfo folderInfo(QStringFromNative(nativeFolder));
  if (!folderInfo.isDir()) {
    result.unreadable = shownFolder + " is not a folder";
    return result;
  }
  const TBasePaths paths =
      TBasePaths::ForDiscFolder(NativeFromQString(folderInfo.absoluteFilePath()));
  auto& out = result.findings;

  const std::string structShown = check::Joined(shownFolder, "Struct.cfs");
  TDynamicStringArray lines;
  const std::optional<bool> menu =
      check::ReadDiscDescription(paths, "Struct.cfs", true, structShown, lines, result);
  if (!menu) {
    result.unreadable = shownFolder + " has no Struct.cfs";
    return result;
  }
  if (!result.unreadable.empty()) return result;
  if (*menu) {
    auto found = CheckMenuDescription(lines, paths, structShown);
    out.insert(out.end(), found.begin(), found.end());
  }
  for (const auto& [name, about] : {std::pair{"Dialog.cfs", false}, std::pair{"About.cfs", true}}) {
    const std::string shown = check::Joined(shownFolder, name);
    TDynamicStringArray dialogLines;
    const std::optional<bool> dialog =
        check::ReadDiscDescription(paths, name, false, shown, dialogLines, result);
    if (!result.unreadable.empty()) return result;
    if (!dialog || !*dialog) continue;
    auto found = CheckDialogDescription(dialogLines, paths, shown, about);
    out.insert(out.end(), found.begin(), found.end());
  }

  check::CheckRefusedBeside(paths, shownFolder, out);
  if (!check::CheckPlainSources(paths, shownFolder, sources, result)) return result;
  check::CheckAutorun(folderInfo.absoluteFilePath(), shownFolder, out);
  SortFindings(out);
  return result;
}

void SortFindings(std::vector<TCheckFinding>& findings) {
  std::map<std::string, std::size_t> rank;
  for (const TCheckFinding& f : findings) rank.try_emplace(f.file, rank.size());
  std::stable_sort(findings.begin(), findings.end(),
                   [&](const TCheckFinding& a, const TCheckFinding& b) {
                     const std::size_t ra = rank[a.file], rb = rank[b.file];
                     return ra != rb ? ra < rb : a.line < b.line;
                   });
}

}  // namespace discmenu
