#include "browse/FrameViewer.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "browse/HtmlEngine.h"
#include "browse/ViewSurface.h"
#include "core/browse/PageTitle.h"
#include "core/browse/ViewerHistory.h"
#include "core/menu/KeyCodes.h"

namespace discmenu {

namespace {

// How long a search waits for the page it has just opened to be there.
constexpr int kDocumentWaitMs = 5000;
// How long a viewer out of view keeps its engine page: a screen left and come back to at once
// keeps it, and so does a page on its way.
constexpr int kReleaseDelayMs = 1000;

bool engineAllowed = false;
// The viewers alive, so that AllowEngine can bring the engine to those already on view.
std::vector<QPointer<TFrameViewer>>& LiveViewers() {
  static std::vector<QPointer<TFrameViewer>> viewers;
  return viewers;
}

// Documents compare by their file and anchor; the engine may spell the same URL differently
// ("file:///a" and "file:///a?" never arise here, but percent escapes do).
bool SameDocument(const QUrl& a, const QUrl& b) {
  return a.adjusted(QUrl::NormalizePathSegments) == b.adjusted(QUrl::NormalizePathSegments);
}

// The parent of a frame place ("" for a frame of the top-level document).
QString ParentFrame(const QString& frame) {
  const qsizetype slash = frame.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : frame.left(slash);
}

// The title a page's file holds when the page leaves its code page to the reader (the engine's
// guess is not taken for it); nothing for other files.
std::optional<QString> TitleOfFile(const QString& file) {
  QFile page(file);
  if (!QFileInfo(file).isFile() || !page.open(QIODevice::ReadOnly)) return std::nullopt;
  return UndeclaredPageTitle(page.read(kPageTitleScanBytes));
}

}  // namespace

struct TFrameViewer::Impl final : HtmlViewClient {
  // One document of the viewer: the top-level one or a frame. Made on first use and kept for the
  // viewer's life, so callers may hold on to it.
  class Document final : public THTMLViewer {
   public:
    Document(Impl* owner, QString frame) : owner_(owner), frame_(std::move(frame)) {}
    QString FrameName() const override {
      const auto found = owner_->frames.find(frame_);
      return found == owner_->frames.end() ? QString() : found->second.name;
    }
    bool FindText(const QString& text, bool matchCase) override {
      if (!owner_->view) return false;
      // A page loaded a moment ago (the search opens the page it found, then selects the word)
      // is searched once it is there.
      owner_->WaitForCurrentDocument();
      return owner_->view->FindText(frame_, text, matchCase);
    }
    void CopyToClipboard() override {
      if (owner_->view) owner_->view->Copy();
    }
    QColor DocumentBackground() const override {
      const auto found = owner_->frames.find(frame_);
      if (found == owner_->frames.end() || !found->second.background.isValid()) return Qt::white;
      return found->second.background;
    }

   private:
    Impl* owner_;
    QString frame_;
  };

  struct FrameInfo {
    QString name;
    QUrl url;
    QColor background;
  };

  explicit Impl(TFrameViewer* viewer) : q(viewer) {}

  Document* DocumentOf(const QString& frame) {
    auto& document = documents[frame];
    if (!document) document = std::make_unique<Document>(this, frame);
    return document.get();
  }

  QUrl CurrentUrl() const {
    const THistoryEntry& entry = history.Current();
    const QString top = WantedFrameUrl(entry.frames, QString());
    return top.isEmpty() ? QUrl::fromLocalFile(entry.file) : QUrl(top);
  }

  // The engine shows the current entry anew (nothing to do without the engine).
  void ShowCurrentInEngine() {
    frames.clear();
    activeFrame.clear();
    replays.clear();
    topLoaded = false;
    shown = false;
    if (view && !history.Empty()) {
      ApplyStyle();
      view->Load(CurrentUrl());
    }
  }

  void ApplyStyle() {
    if (view) view->SetStyle(q->fvOverLinksActive, q->DefOverLinkColor, q->DefBackground);
  }

  void HistoryPositionChanged() {
    ShowCurrentInEngine();
    if (q->OnHistoryChange) q->OnHistoryChange(*q);
  }

  // Whether every frame of the current entry shows what the entry says.
  bool FramesAsWanted() const {
    if (history.Empty()) return false;
    for (const TFrameStep& step : history.Current().frames) {
      if (step.frame.isEmpty()) continue;  // the top-level URL itself was loaded
      const auto found = frames.find(step.frame);
      if (found == frames.end() || !SameDocument(found->second.url, QUrl(step.url))) return false;
    }
    return true;
  }

  // Lets no click or key in while it waits: a link clicked meanwhile would run inside the caller.
  void WaitForCurrentDocument() {
    const QDeadlineTimer deadline(kDocumentWaitMs);
    while (view && !history.Empty() && !(topLoaded && FramesAsWanted()) && !deadline.hasExpired())
      QCoreApplication::processEvents(
          QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
  }

  void CheckShown() {
    if (view && topLoaded && !shown && FramesAsWanted()) view->RequestPaintNotice();
  }

  void SetEngineView(std::unique_ptr<HtmlView> engineView) {
    view = std::move(engineView);
    QWidget* widget = view->Widget();
    widget->setGeometry(q->rect());
    widget->show();
    ShowCurrentInEngine();
    if (!visited.Files().isEmpty()) view->MarkVisited(visited.Files());
  }

  // Follows a link the click handler left to the viewer.
  void Follow(const QString& frame, const QString& target, const QUrl& resolved) {
    if (!resolved.isLocalFile()) return;  // the engine fetches nothing from elsewhere
    const QString file = resolved.toLocalFile();
    if (!QFileInfo(file).isFile()) return;
    QString place = frame;
    const QString lowered = target.toLower();
    if (lowered == QLatin1String("_top") || lowered == QLatin1String("_blank")) {
      place.clear();
    } else if (lowered == QLatin1String("_parent")) {
      place = ParentFrame(frame);
    } else if (!target.isEmpty() && lowered != QLatin1String("_self")) {
      place.clear();
      for (const auto& [where, info] : frames) {
        if (!where.isEmpty() && info.name.compare(target, Qt::CaseInsensitive) == 0) {
          place = where;
          break;
        }
      }
    }
    if (place.isEmpty()) {
      THistoryEntry entry{file, QString(), {}};
      if (resolved.hasFragment()) entry.frames.append({QString(), resolved.toString()});
      history.Add(entry);
      HistoryPositionChanged();
      return;
    }
    THistoryEntry entry = history.Current();
    entry.frames = WithFrameStep(entry.frames, place, resolved.toString());
    history.Add(entry);
    shown = false;
    replays.clear();
    if (view) view->Navigate(place, resolved);
    if (q->OnHistoryChange) q->OnHistoryChange(*q);
  }

  // HtmlViewClient
  void FrameShown(const QString& frame, const QString& name, const QUrl& url, const QString& title,
                  const QColor& background) override {
    const auto before = frames.find(frame);
    bool changed = before == frames.end() || before->second.background != background;
    frames[frame] = {name, url, background};
    if (history.Empty()) return;
    if (frame.isEmpty() && !title.isEmpty() && url.isLocalFile() &&
        url.toLocalFile() == history.Current().file) {
      const QString pageTitle = TitleOfFile(history.Current().file).value_or(title);
      if (history.Titles().value(history.Index()) != pageTitle) {
        history.SetTitle(history.Index(), pageTitle);
        changed = true;
      }
    }
    // A frame whose frame set names another document than the entry wants (a step back into a
    // frame set) is sent on; a frame that keeps refusing is left as it is.
    const QString wanted = WantedFrameUrl(history.Current().frames, frame);
    if (!frame.isEmpty() && !wanted.isEmpty() && !SameDocument(url, QUrl(wanted)) &&
        replays[frame]++ < 3) {
      view->Navigate(frame, QUrl(wanted));
    }
    if (!visited.Files().isEmpty()) view->MarkVisited(visited.Files());
    CheckShown();
    // Last: the handler may change the history (the viewer's state is complete by now).
    if (changed && q->OnDocumentReport) q->OnDocumentReport(*q);
  }

  void LoadFinished(const QUrl& url) override {
    if (history.Empty() || !SameDocument(url.adjusted(QUrl::RemoveFragment),
                                         CurrentUrl().adjusted(QUrl::RemoveFragment)))
      return;
    topLoaded = true;
    CheckShown();
  }

  void LinkClicked(const QString& frame, const QString& href, const QString& target,
                   const QUrl& resolved) override {
    if (!frame.isEmpty()) activeFrame = frame;
    bool handled = false;
    // The handler may load another page or free nothing of ours: it only ever gets the viewer.
    if (q->OnHotSpotTargetClick) q->OnHotSpotTargetClick(*q, target, href, handled);
    if (!handled) Follow(frame, target, resolved);
  }

  void LinkHovered(const QString&, const QString& target, const QString& href) override {
    if (q->OnHotSpotTargetCovered) q->OnHotSpotTargetCovered(*q, target, href);
  }

  void FrameUsed(const QString& frame) override {
    if (!frame.isEmpty()) activeFrame = frame;
  }

  void Painted() override {
    if (shown || !topLoaded || !FramesAsWanted()) return;
    shown = true;
    emit q->PageShown(history.Current().file);
  }

  void KeyPressed(int qtKey, Qt::KeyboardModifiers modifiers) override {
    const int key = VirtualKeyOfQtKey(qtKey);
    if (key == 0 || !q->OnKeyDown) return;
    THTMLViewer* sender = q->ActiveViewer();
    if (sender) q->OnKeyDown(*sender, key, modifiers);
  }

  void PointerMoved() override {
    if (q->OnMouseMove) q->OnMouseMove();
  }

  TFrameViewer* q;
  TViewerHistory history;
  TVisitedList visited;
  // Declared before the view, which lives in it, so that the view goes first.
  std::unique_ptr<TViewSurface> surface;
  std::unique_ptr<HtmlView> view;
  bool engineFailed = false;
  // What the engine reported of the document on view, by frame place.
  std::map<QString, FrameInfo> frames;
  std::map<QString, std::unique_ptr<Document>> documents;
  std::map<QString, int> replays;
  QString activeFrame;
  bool topLoaded = false;
  bool shown = false;
  QTimer releaseTimer;  // lets the engine page go a moment after the viewer went out of view
};

TFrameViewer::TFrameViewer(QWidget* parent) : QWidget(parent), d_(std::make_unique<Impl>(this)) {
  d_->releaseTimer.setSingleShot(true);
  d_->releaseTimer.setInterval(kReleaseDelayMs);
  connect(&d_->releaseTimer, &QTimer::timeout, this, [this] { ReleaseEngineIfHidden(); });
  auto& viewers = LiveViewers();
  viewers.erase(std::remove(viewers.begin(), viewers.end(), nullptr), viewers.end());
  viewers.emplace_back(this);
}

TFrameViewer::~TFrameViewer() {
  // The engine view goes before the rest of the viewer, which it reports to.
  d_->view.reset();
}

void TFrameViewer::LoadFromFile(const QString& file) {
  if (!QFileInfo(file).isFile()) throw ELoadError("cannot load " + file.toStdString());
  d_->history.SetMaxCount(HistoryMaxCount);
  d_->history.Add({QFileInfo(file).absoluteFilePath(), QString(), {}});
  d_->HistoryPositionChanged();
}

QString TFrameViewer::CurrentFile() const {
  return d_->history.Empty() ? QString() : d_->history.Current().file;
}

QStringList TFrameViewer::History() const { return d_->history.Files(); }
QStringList TFrameViewer::Titles() const { return d_->history.Titles(); }
int TFrameViewer::HistoryIndex() const { return d_->history.Index(); }

void TFrameViewer::SetHistoryIndex(int index) {
  if (d_->history.SetIndex(index)) d_->HistoryPositionChanged();
}

void TFrameViewer::GoBack() {
  if (BackButtonEnabled()) SetHistoryIndex(d_->history.Index() + 1);
}

void TFrameViewer::GoFwd() {
  if (FwdButtonEnabled()) SetHistoryIndex(d_->history.Index() - 1);
}

bool TFrameViewer::BackButtonEnabled() const { return d_->history.CanGoBack(); }
bool TFrameViewer::FwdButtonEnabled() const { return d_->history.CanGoForward(); }

THTMLViewer* TFrameViewer::ActiveViewer() {
  if (d_->history.Empty()) return nullptr;
  if (!d_->activeFrame.isEmpty() && d_->frames.count(d_->activeFrame))
    return d_->DocumentOf(d_->activeFrame);
  return d_->DocumentOf(QString());
}

THTMLViewer* TFrameViewer::ViewerOfFrame(const QString& name) {
  if (name.isEmpty()) return nullptr;
  for (const auto& [frame, info] : d_->frames) {
    if (!frame.isEmpty() && info.name.compare(name, Qt::CaseInsensitive) == 0)
      return d_->DocumentOf(frame);
  }
  return nullptr;
}

QString TFrameViewer::HTMLExpandFilename(const QString& link) const {
  return ExpandLinkName(CurrentFile(), link);
}

void TFrameViewer::AddVisited(const QString& file) {
  d_->visited.SetMaxCount(VisitedMaxCount);
  d_->visited.Add(file);
}

QStringList TFrameViewer::Visited() const { return d_->visited.Files(); }

void TFrameViewer::CheckVisitedLinks() {
  if (d_->view) d_->view->MarkVisited(d_->visited.Files());
}

void TFrameViewer::AllowEngine() {
  engineAllowed = true;
  // Viewers already on view bring it up once the caller's event is over.
  for (const QPointer<TFrameViewer>& viewer : LiveViewers()) {
    if (viewer) {
      QMetaObject::invokeMethod(
          viewer.data(),
          [v = viewer] {
            if (v) v->StartEngineIfWanted();
          },
          Qt::QueuedConnection);
    }
  }
}

bool TFrameViewer::EngineShowsCurrent() const { return d_->view && d_->shown; }

void TFrameViewer::StartEngineIfWanted() {
  if (!engineAllowed || d_->view || d_->engineFailed || !isVisible()) return;
  HtmlEngine* engine = LoadHtmlEngine();
  if (!engine) {
    d_->engineFailed = true;
    return;
  }
  QWidget* host = this;
  if (TViewSurface::Needed(this)) {
    d_->surface = std::make_unique<TViewSurface>(this);
    host = d_->surface.get();
  }
  d_->SetEngineView(engine->CreateView(host, d_.get()));
  if (d_->surface) d_->surface->Follow();
}

void TFrameViewer::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  d_->releaseTimer.stop();
  StartEngineIfWanted();
}

void TFrameViewer::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A window minimised stays visible: only a viewer taken out of view lets its page go.
  if (!isVisible() && d_->view) d_->releaseTimer.start();
}

void TFrameViewer::ReleaseEngineIfHidden() {
  // A page still loading is left to finish: it is let go at its next hiding.
  if (isVisible() || !d_->view || !d_->shown) return;
  // Its page state is set afresh when a new view comes (SetEngineView shows the current entry).
  d_->view.reset();
  d_->surface.reset();
  // The view's buffers were large blocks in the middle of the heap: handed back to the system
  // now, not when the heap's top happens to shrink.
  ::malloc_trim(0);
}

void TFrameViewer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (d_->view) d_->view->Widget()->setGeometry(rect());
}

}  // namespace discmenu
