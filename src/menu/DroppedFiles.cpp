#include "menu/DroppedFiles.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include "core/menu/CommandDispatcher.h"
#include "core/menu/DropRules.h"
#include "core/platform/Paths.h"
#include "core/platform/Trace.h"
#include "platform/PartWindow.h"

namespace discmenu {

namespace {

// The first file of a drag, or nothing when the drag carries no local file first.
QString FirstFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  return urls.isEmpty() ? QString() : urls.first().toLocalFile();
}

}  // namespace

TDroppedFiles::TDroppedFiles(QWidget& window, TCommandDispatcher& dispatcher)
    : window_(window), dispatcher_(dispatcher) {
  window_.setAcceptDrops(true);
  // The drag reaches the window's native window before any of its child windows, so the HTML
  // viewers (which would open a dropped file themselves) never see it; the native window may be
  // made again when the window changes its kind, hence a filter on the application that looks
  // for whichever is the window's now.
  QCoreApplication::instance()->installEventFilter(this);
}

TDroppedFiles::~TDroppedFiles() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool TDroppedFiles::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      break;
    default:
      return false;
  }
  // A page shown in a window of its own over the menu's is the menu to the user: a file dropped
  // on it is dropped on the menu.
  if (!IsWindowOf(watched, window_)) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  // Text and other drags without a file stay with the child windows (a path box takes text).
  const QString file = FirstFile(drop->mimeData());
  if (file.isEmpty()) return false;
  drop->acceptProposedAction();
  if (event->type() == QEvent::Drop) DropFile(file);
  return true;
}

void TDroppedFiles::DropFile(const QString& nativeFile) {
  qCDebug(lcTrace).noquote() << "drop" << nativeFile;
  const TDroppedFile dropped = ClassifyDroppedFile(NativeFromQString(nativeFile));
  if (dropped.action == DropAction::Ignore) return;
  // The name is lower-cased; on a disc that keeps its own case the file is found again without
  // regard to case (a file spelled exactly as the lower-cased name is taken first).
  const QString file = NativePathIgnoringCase(QStringFromNative(dropped.name));
  switch (dropped.action) {
    case DropAction::ShowPage:
      if (THtmlCommands* frames = dispatcher_.HtmlFrames()) frames->ShowPage(file);
      break;
    case DropAction::ListArchive:
      if (THtmlCommands* frames = dispatcher_.HtmlFrames()) frames->ListArchive(file);
      break;
    case DropAction::PlayMedia:
      if (TPlayerCommands* player = dispatcher_.Player()) player->PlayLinked(file);
      break;
    case DropAction::Ignore:
      break;
  }
}

}  // namespace discmenu
