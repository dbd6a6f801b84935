#include "browse/LinkHandler.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "browse/FrameViewer.h"
#include "core/browse/LinkRules.h"
#include "core/browse/OpenRules.h"
#include "core/menu/CommandDispatcher.h"
#include "core/menu/KeyCodes.h"
#include "core/platform/InstallFolder.h"
#include "core/platform/SafeFiles.h"
#include "core/platform/TextCodec.h"
#include "core/platform/Trace.h"
#include "platform/Shell.h"

namespace discmenu {

namespace {

// Pages name the disc's files in any case, as the disc's first system did not tell cases apart:
// a name that does not exist as written is looked up without regard to case below the base
// folder it starts with.
QString ResolveCase(const TBasePaths& paths, const QString& file) {
  if (file.isEmpty() || QFileInfo::exists(file)) return file;
  for (const std::string* base : {&paths.DriveRoot, &paths.ProgramDir, &paths.TempDir}) {
    const QString prefix = QStringFromNative(*base);
    if (prefix.isEmpty() || !file.startsWith(prefix)) continue;
    const QString resolved =
        paths.NativePath(*base + Cp1251FromQStringLossy(file.mid(prefix.size())));
    return resolved.isEmpty() ? file : resolved;
  }
  return file;
}

// The folder of a file becomes the process's current folder, as programs started from a page
// expect to find their own files there. A link to no file at all (a mistyped name, "../../x")
// moves nothing: the folder would be one the page never meant.
void EnterFolderOf(const QString& file) {
  const QFileInfo info(file);
  if (!info.exists()) return;
  const QString folder = info.absolutePath();
  if (!folder.isEmpty()) QDir::setCurrent(folder);
}

// A folder's real path (links resolved); a folder that does not exist (yet) is taken as named.
QString RealFolder(const QString& folder) {
  if (folder.isEmpty()) return {};
  const QString real = QFileInfo(folder).canonicalFilePath();
  return real.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : real;
}

TDiscPlaces RealDiscPlaces(const TBasePaths& paths) {
  TDiscPlaces places;
  places.programDir = RealFolder(QStringFromNative(paths.ProgramDir));
  places.driveRoot = RealFolder(QStringFromNative(paths.DriveRoot));
  places.tempDir = RealFolder(QStringFromNative(paths.TempDir));
  places.home = RealFolder(QDir::homePath());
  return places;
}

// Where a file really lies: its real path, so that a link on the disc to a file elsewhere counts
// where it points. A file that does not exist lies nowhere of ours.
FilePlace RealPlaceOf(const TBasePaths& paths, const QString& file) {
  const QString real = QFileInfo(file).canonicalFilePath();
  if (real.isEmpty()) return FilePlace::Elsewhere;
  return PlaceOfFile(real, RealDiscPlaces(paths));
}

// Copies a file over an existing one of that name. The target may be the source itself (the path
// box names the file's own folder, through a link or not): then nothing is written. Otherwise the
// old file stays whole until its replacement is completely written.
bool CopyReplacing(const QString& source, const QString& target) {
  return CopyFileReplacing(source, target) == TCopyResult::Copied;
}

std::optional<QString> AskWithFileDialog(QWidget* owner, const QString& folder,
                                         const QString& fileName) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setDirectory(folder);
  dialog.selectFile(fileName);
  dialog.setNameFilters({QStringLiteral("Zip файлы (*.zip)"), QStringLiteral("Все файлы (*.*)")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

}  // namespace

TLinkHandler::TLinkHandler(const TBasePaths& paths, TLinkHost& host, LinkPrograms programs)
    : AskZipTarget(AskWithFileDialog), paths_(paths), host_(host), programs_(programs) {}

bool TLinkHandler::MayStartPrograms(const TFrameViewer& sender) const {
  if (programs_ == LinkPrograms::Never) return false;
  return RealPlaceOf(paths_, sender.CurrentFile()) != FilePlace::Unpacked;
}

void TLinkHandler::LaunchFile(const TFrameViewer& sender, const QString& file, bool programByName) {
  TLaunchFacts facts;
  facts.programByName = programByName;
  facts.nativeExecutable = IsNativeExecutable(file);
  facts.windowsProgram = IsWindowsProgramName(file);
  facts.place = RealPlaceOf(paths_, file);
  facts.mayStartPrograms = MayStartPrograms(sender);
  const FileLaunch launch = DecideFileLaunch(facts);
  if (launch == FileLaunch::Refuse) {
    qCDebug(lcTrace) << "link refused" << file;
    return;
  }
  EnterFolderOf(file);
  if (launch == FileLaunch::Open) {
    ShellOpenDocument(file);
  } else if (!ShellRunProgram(file)) {
    if (const std::optional<QString> message = WindowsProgramWithoutWine(file))
      host_.ShowMessage(*message);
  }
}

QString& TLinkHandler::LastZipFolder() {
  static QString folder;
  return folder;
}

void TLinkHandler::Install(TFrameViewer& viewer) {
  viewer.OnHotSpotTargetClick = [this](TFrameViewer& sender, const QString&, const QString& link,
                                       bool& handled) { HandleLinkClick(sender, link, handled); };
  viewer.OnHotSpotTargetCovered = [this](TFrameViewer& sender, const QString& target,
                                         const QString& link) {
    ShowLinkStatus(sender, target, link);
  };
  viewer.OnKeyDown = &TLinkHandler::KeyDown;
}

void TLinkHandler::HandleLinkClick(TFrameViewer& sender, const QString& link, bool& handled) {
  handled = false;
  const QString expanded = sender.HTMLExpandFilename(link);
  TLinkFacts facts;
  facts.link = link;
  facts.expanded = expanded.toLower();
  facts.inArchiveView = host_.InArchiveView();
  facts.expandedExists = QFileInfo(ResolveCase(paths_, expanded)).isFile();
  facts.archiveComponent = host_.HasArchiveBrowser();
  const QString lowered = link.toLower();
  const QString copySource = lowered.contains(QLatin1String("copy:"))
                                 ? sender.HTMLExpandFilename(link.mid(5)).toLower()
                                 : QString();
  const QString driveRoot = QStringFromNative(paths_.DriveRoot);
  const TLinkDecision decision = DecideLinkClick(facts, copySource, driveRoot);
  handled = decision.handled;
  if (decision.visit) {
    sender.AddVisited(facts.expanded);
    sender.CheckVisitedLinks();
  }
  if (decision.extractFirst) host_.ExtractLinkedEntry(link);
  // The file actions work on the name as the page wrote it, found without regard to case; the
  // decision's name is lower-cased.
  const auto actual = [&] {
    const QString mapped = facts.inArchiveView ? expanded : MapDriveLetter(expanded, driveRoot);
    return ResolveCase(paths_, mapped);
  };

  switch (decision.action) {
    case LinkAction::OpenInShell:
      // The address itself, unchanged: nothing but a web or mail address goes to the desktop.
      ShellOpenAddress(link.trimmed());
      break;
    case LinkAction::CopyToPathBox: {
      const std::optional<QString> path = host_.CurrentPath();
      if (!path) break;
      const QString source = ResolveCase(paths_, sender.HTMLExpandFilename(link.mid(5)));
      const QString name = QFileInfo(decision.copySource).fileName();
      // Only the named file is copied, and only into the path box's folder: a name that is a
      // folder or climbs out of it copies nothing.
      if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) break;
      // No folder named (an empty box, or none on this screen): nothing is copied.
      if (path->isEmpty()) {
        host_.ShowMessage(NoInstallFolderMessage());
        break;
      }
      const QString folder = QDir::cleanPath(*path);
      if (!QDir().mkpath(folder)) break;
      CopyReplacing(source, folder + QLatin1Char('/') + name);
      break;
    }
    case LinkAction::GameCommand:
      // A game link's command may be any command ("run=" among them) of whoever wrote the page.
      if (MayStartPrograms(sender)) host_.RunLinkCommand(Cp1251FromQStringLossy(decision.command));
      break;
    case LinkAction::ViewerFollows:
      break;
    case LinkAction::ShowInArchive:
      // The entry was just unpacked under its own name, capitals included.
      host_.ShowPage(actual());
      break;
    case LinkAction::SaveZip: {
      const QString source = actual();
      const std::optional<QString> target =
          AskZipTarget
              ? AskZipTarget(host_.DialogOwner(), LastZipFolder(), QFileInfo(source).fileName())
              : std::nullopt;
      if (!target) break;
      LastZipFolder() = QFileInfo(*target).absolutePath();
      CopyReplacing(source, *target);
      break;
    }
    case LinkAction::ListArchive:
      host_.ListArchive(actual(), sender.CurrentFile());
      break;
    case LinkAction::PlaySound:
      if (TPlayerCommands* player = host_.Player()) player->PlayLinked(actual());
      break;
    case LinkAction::RunProgram:
    case LinkAction::OpenWithShell:
      LaunchFile(sender, actual(), decision.action == LinkAction::RunProgram);
      break;
  }
}

void TLinkHandler::ShowLinkStatus(TFrameViewer& sender, const QString& target,
                                  const QString& link) {
  const std::function<void(const QString&)> status = host_.StatusBar();
  if (!status) return;
  TLinkStatusFacts facts;
  facts.target = target;
  facts.link = link;
  facts.expanded = sender.HTMLExpandFilename(link);
  facts.currentFile = sender.CurrentFile();
  facts.inArchiveView = host_.InArchiveView();
  const std::optional<QString> path = host_.CurrentPath();
  facts.hasPathBoxes = path.has_value();
  facts.currentPath = path.value_or(QString());
  const int scheme = link.indexOf(QLatin1String("://"));
  if (scheme >= 0) {
    const QString rest = link.mid(scheme + 3);
    facts.expandedCopyHost = sender.HTMLExpandFilename(rest.left(rest.indexOf(QLatin1Char('/'))));
  }
  status(LinkStatusText(facts));
}

void TLinkHandler::KeyDown(THTMLViewer& sender, int key, Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers held =
      modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (held != Qt::ControlModifier) return;
  if (key == 'C' || key == kVkInsert) sender.CopyToClipboard();
}

}  // namespace discmenu
