#include "setup/Games.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <vector>

#include "core/description/ValueParsers.h"
#include "core/platform/SafeFiles.h"
#include "core/platform/SettingsStore.h"
#include "core/platform/TextCodec.h"
#include "core/platform/Trace.h"
#include "platform/Shell.h"

namespace discmenu {

namespace {

const char kGamesKey[] = "SOFTWARE\\Kelvorn\\";

// The folder part of a native name, up to and including its last '/'.
QString FolderPart(const QString& name) {
  return name.left(name.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

TGames::TGames(const TBasePaths& paths, SettingsStore& store,
               std::function<void(const QString&)> showMessage)
    : paths_(paths), store_(store), showMessage_(std::move(showMessage)) {}

QString TGames::ReadGameValue(const std::string& name, const char* value) {
  const std::optional<RegValue> stored =
      store_.ReadValue(RegRoot::LocalMachine, kGamesKey + Utf8FromCp1251(name), value);
  if (!stored || stored->type != RegType::String) return {};
  return QString::fromStdString(stored->data);
}

QString TGames::NativeName(const QString& windowsName) const {
  // A name on a drive ("c:\games\x") is one on the disc's drive here, looked up without regard
  // to case as every drive name is; any other name is this system's own, with '\' read as '/'.
  const bool onDrive = windowsName.size() >= 2 && windowsName[1] == QLatin1Char(':') &&
                       windowsName[0].unicode() < 128 && windowsName[0].isLetter();
  if (onDrive) {
    if (const std::optional<std::string> cp1251 = Cp1251FromQString(windowsName))
      return paths_.NativePath(*cp1251);
    QString rest = windowsName.mid(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rest.startsWith(QLatin1Char('/'))) rest.remove(0, 1);
    return QStringFromNative(paths_.DriveRoot) + rest;
  }
  QString native = windowsName;
  native.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return native;
}

void TGames::RunGame(const std::string& command) {
  const std::string name = SecondArgument(command, paths_.DriveRoot);
  QString instdir = ReadGameValue(name, "instdir");
  QString exename = ReadGameValue(name, "exename");
  // Anything after ".exe" is the program's parameters.
  QString parameters;
  const qsizetype p = exename.toLower().indexOf(QLatin1String(".exe"));
  if (p >= 0) {
    parameters = exename.mid(p + 4);
    exename = exename.left(p + 4);
  }
  if (!exename.isEmpty()) {
    if (!instdir.endsWith(QLatin1Char('\\'))) instdir += QLatin1Char('\\');
    const QString target = NativeName(instdir + exename);
    qCDebug(lcTrace) << "rungame" << target << parameters;
    const QString folder = FolderPart(target);
    if (!folder.isEmpty()) QDir::setCurrent(folder);
    ShellRunProgram(target, SplitWindowsParameters(parameters));
    return;
  }
  // Not installed: the fallback (usually the game's set-up on the disc).
  const std::string fallback = FirstArgument(command, paths_.DriveRoot);
  qCDebug(lcTrace) << "rungame fallback" << paths_.DisplayName(fallback);
  SetCurrentFolderFromFile(paths_, fallback);
  ShellOpen(paths_, fallback, std::string());
}

bool TGames::MayRemoveFolder(const QString& folder) const {
  // The walk up from "instdir" stops at the first folder holding an uninstaller's log, however
  // high, and the registration is written by an installer the user does not know: a log in the
  // home folder, a user folder or a system folder must not make the leftovers' removal take
  // everything below it.
  std::vector<QString> kept = UserKeptFolders();
  for (const std::string* base : {&paths_.ProgramDir, &paths_.WindowsDir, &paths_.DriveRoot,
                                  &paths_.SystemDir, &paths_.TempDir})
    kept.push_back(QStringFromNative(*base));
  return MayRemoveFolderTree(folder, kept);
}

void TGames::RemoveLeftovers(const QString& folder) {
  // Files the uninstaller left (saved games, logs, read-only ones too) and the emptied folders go;
  // links are removed without following them, and another file system mounted inside stays.
  RemoveFolderTree(folder);
}

void TGames::RemoveGame(const std::string& command) {
  const std::string name = FirstArgument(command, paths_.DriveRoot);
  QString instdir = ReadGameValue(name, "instdir");
  if (instdir.endsWith(QLatin1Char('\\')) || instdir.endsWith(QLatin1Char('/'))) instdir.chop(1);

  // The installer's log is in the game's folder or one of the folders above it.
  QString folder = instdir;
  while (!folder.isEmpty() && !IsRegularFile(NativeName(folder + QStringLiteral("\\Uninst.isu")))) {
    const qsizetype cut =
        std::max(folder.lastIndexOf(QLatin1Char('\\')), folder.lastIndexOf(QLatin1Char('/')));
    folder = cut < 0 ? QString() : folder.left(cut);
  }
  if (folder.isEmpty()) {
    showMessage_(QStringLiteral("Игра не установлена."));
    return;
  }

  const QString nativeFolder = NativeName(folder + QLatin1Char('\\'));
  const QString log = NativeName(folder + QStringLiteral("\\Uninst.isu"));
  const QString uninstaller = paths_.NativePath(paths_.WindowsDir + std::string("IsUninst.exe"));
  // The uninstaller's command line is -f"<folder>\Uninst.isu (the quote is never closed): one
  // argument, -f followed by the log's path. It is passed as that one argument, so that no
  // character of the registered folder can split it into others.
  qCDebug(lcTrace) << "delgame" << uninstaller << log;
  QProcess process;
  process.setProgram(uninstaller);
  process.setArguments({QStringLiteral("-f") + log});
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start();
  // The menu waits for the uninstaller, however long it runs; when it did not start there is
  // nothing to wait for.
  if (process.waitForStarted(-1)) process.waitForFinished(-1);

  // A cancelled uninstall leaves the registration, and with it the game's folder.
  if (!ReadGameValue(name, "instdir").isEmpty()) return;
  if (!MayRemoveFolder(nativeFolder)) {
    qCDebug(lcTrace) << "delgame leaves" << nativeFolder << "(a folder of the user or system)";
    return;
  }
  RemoveLeftovers(nativeFolder);
}

}  // namespace discmenu
