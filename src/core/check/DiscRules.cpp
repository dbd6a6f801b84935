/*
 * Checks a disc folder as a whole, apart from what its descriptions say. ReadDiscDescription loads
 * one encoded description beside the program and reports a file the menu refuses or cannot decode.
 * CheckRefusedBeside and CheckPlainSources report plain texts that stop the menu or that the
 * encoder cannot write in windows-1251, line by line through CheckPlainSource, and CheckAutorun
 * looks at the disc root for autorun files. Findings are appended to the caller's list, while a
 * file that cannot be read at all goes to result.unreadable and ends the caller's check with
 * false.
 */
#include "core/check/DiscRules.h"

#include <QDir>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <utility>

#include "core/check/CheckFindings.h"
#include "core/platform/TextCodec.h"
#include "core/startup/Codecs.h"
#include "core/startup/LinuxAutorun.h"

namespace discmenu {
namespace check {
namespace {

// A plain source larger than this is no description source (the menu reads 64 KiB of text).
constexpr qint64 kMaxSourceBytes = 16 * 1024 * 1024;

}  // namespace

std::string Joined(const std::string& folder, const char* name) {
  // An empty folder gives the bare name, and a folder already ending in "/" gets no second slash:
  // "disc/" and "disc" with "About.txt" both give "disc/About.txt".
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::optional<bool> ReadDiscDescription(const TBasePaths& paths, const char* name, bool lowerCase,
                                        const std::string& shown, TDynamicStringArray& lines,
                                        TDiscCheck& result) {
  auto& out = result.findings;
  const std::string full = paths.ProgramDir + name;
  // An absent description is no finding here: nullopt leaves it to the caller to decide whether
  // its absence matters.
  if (!paths.FileExists(full)) return std::nullopt;
  try {
    if (ReadDescriptionFile(NativeFromQString(paths.NativePath(full)), lines, lowerCase) ==
        DescriptionRead::TooLarge) {
      out.push_back({shown, 0, CheckSeverity::Error, "too-large",
                     "the file is larger than " + std::to_string(kDescriptionBufferSize) +
                         " bytes: the menu refuses it and ends"});
      return false;
    }
  } catch (const DescriptionIoError& error) {
    result.unreadable = shown + ": " + error.what();
    return false;
  }
  // Any NUL byte in a decoded line marks the whole file as not encoded; only the first such line
  // is reported, and the file is not checked further.
  for (const std::string& line : lines) {
    if (line.find('\0') == std::string::npos) continue;
    out.push_back({shown, 0, CheckSeverity::Error, "not-text",
                   "the file does not decode to a text: it was not made by \"discmenu-coder "
                   "encode\", or it is damaged"});
    return false;
  }
  return true;
}

void CheckRefusedBeside(const TBasePaths& paths, const std::string& shownFolder,
                        std::vector<TCheckFinding>& out) {
  for (const std::string& message : UnencodedFileMessages(paths))
    out.push_back({shownFolder, 0, CheckSeverity::Error, "refused-beside",
                   "the menu refuses to start in this folder: " + U8(message)});
}

bool CheckPlainSources(const TBasePaths& paths, const std::string& shownFolder,
                       const std::vector<std::string>& sources, TDiscCheck& result) {
  std::vector<std::pair<QString, std::string>> plain;
  // Only regular files are taken, so a folder bearing one of these names is passed over.
  for (const char* name : {"Struct.txt", "Dialog.txt", "About.txt"}) {
    const QString native = paths.NativePath(paths.ProgramDir + name);
    if (IsRegularFile(native)) plain.emplace_back(native, Joined(shownFolder, name));
  }
  // Named sources come after the ones beside the program and are shown by their own path.
  for (const std::string& source : sources) plain.emplace_back(QStringFromNative(source), source);
  for (const auto& [native, shown] : plain) {
    // The first source that cannot be read stops the loop, but findings of the sources before it
    // stay in result.
    const std::optional<QByteArray> text = ReadRegularFile(native, kMaxSourceBytes);
    if (!text) {
      result.unreadable = shown + ": cannot be read as a plain text of at most 16 MiB";
      return false;
    }
    auto found = CheckPlainSource(std::string_view(text->constData(), text->size()), shown);
    result.findings.insert(result.findings.end(), found.begin(), found.end());
  }
  return true;
}

void CheckAutorun(const QString& root, const std::string& shownFolder,
                  std::vector<TCheckFinding>& out) {
  const QStringList entries = QDir(root).entryList(QDir::Files | QDir::Hidden | QDir::System);
  // autorun.inf is matched in any case, while the Linux names must match exactly.
  const bool windowsAutorun = std::any_of(entries.begin(), entries.end(), [](const QString& name) {
    return name.compare(QLatin1String("autorun.inf"), Qt::CaseInsensitive) == 0;
  });
  const bool linuxAutorun =
      std::any_of(std::begin(kLinuxAutorunNames), std::end(kLinuxAutorunNames),
                  [&](const char* name) { return entries.contains(QLatin1String(name)); });
  if (windowsAutorun && !linuxAutorun)
    out.push_back({shownFolder, 0, CheckSeverity::Warning, "no-linux-autorun",
                   "the disc has autorun.inf but no autorun file: a Linux desktop does not offer "
                   "to open its menu (\"discmenu-coder autorun\" writes one)"});
}

}  // namespace check

std::vector<TCheckFinding> CheckPlainSource(std::string_view utf8, const std::string& file) {
  std::vector<TCheckFinding> findings;
  std::size_t line = 1;
  std::size_t start = 0;
  while (start <= utf8.size()) {
    std::size_t end = utf8.find('\n', start);
    if (end == std::string_view::npos) end = utf8.size();
    const std::string_view text = utf8.substr(start, end - start);
    std::size_t bad = 0;
    if (!Cp1251FromUtf8(text, &bad)) {
      const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
      const auto ucs4 = decoded.toUcs4();
      // bad is used as an index into the line's code points; past their end c stays 0 and the line
      // is reported as invalid UTF-8.
      const char32_t c =
          bad < static_cast<std::size_t>(ucs4.size()) ? ucs4[static_cast<qsizetype>(bad)] : 0;
      std::string message;
      // QString::fromUtf8 puts U+FFFD in place of bytes that are no UTF-8.
      if (c == 0xFFFD || c == 0) {
        message = "the line is not valid UTF-8 (the encoder takes UTF-8 texts)";
      } else {
        char code[16];
        // The 16 bytes hold any code point, e.g. 0x4E2D gives "U+4E2D" and 0x10FFFF gives
        // "U+10FFFF"; the column is bad + 1, counted from 1.
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        message = "character \"" + QString::fromUcs4(&c, 1).toStdString() + "\" (" + code +
                  ", column " + std::to_string(bad + 1) +
                  ") cannot be written in windows-1251: the encoder refuses the text";
      }
      findings.push_back({file, line, CheckSeverity::Error, "not-cp1251", message});
    }
    if (end == utf8.size()) break;
    start = end + 1;
    ++line;
  }
  return findings;
}

}  // namespace discmenu
