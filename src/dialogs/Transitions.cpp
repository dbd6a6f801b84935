#include "dialogs/Transitions.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

namespace discmenu {

namespace {

// Strips of the blinds effect: about this many over the picture's height.
constexpr int kBlindsStrips = 10;
// Interval between two frames of a transition.
constexpr int kFrameMilliseconds = 15;

struct RendererState {
  bool loaded = false;
  int loadAttempts = 0;
  bool running = false;
  QImage image;
  TransitionFailureMode failureMode = TransitionFailureMode::Environment;
  TransitionClock clock;
  TransitionFrameObserver frameObserver;
};

RendererState& State() {
  static RendererState state;
  return state;
}

TransitionFailureMode EffectiveFailureMode() {
  const TransitionFailureMode forced = State().failureMode;
  if (forced != TransitionFailureMode::Environment) return forced;
  const QByteArray value = qgetenv("DISCMENU_TRANSITIONS").trimmed().toLower();
  if (value == "missing") return TransitionFailureMode::Missing;
  if (value == "fail") return TransitionFailureMode::Fail;
  return TransitionFailureMode::None;
}

bool TryLoadOnce() {
  ++State().loadAttempts;
  return EffectiveFailureMode() != TransitionFailureMode::Missing;
}

// Revealed length of a span at progress t: 0 at the start, the whole span at the end, rounded up
// in between so that some of the picture shows as soon as the transition starts.
int RevealedLength(int span, double t) {
  if (t <= 0.0 || span <= 0) return 0;
  if (t >= 1.0) return span;
  return std::clamp(static_cast<int>(std::ceil(t * span)), 0, span);
}

// A painter inside a paint event of the window (or of a widget that holds it) must not be met by
// the nested event loop of a transition.
bool InsidePaintEvent(const QWidget* window) {
  for (const QWidget* w = window; w; w = w->parentWidget()) {
    if (w->testAttribute(Qt::WA_WState_InPaintEvent)) return true;
  }
  return false;
}

// Covers the whole client area of the window while a transition runs: black where the picture is
// not revealed yet, the picture where it is. It takes no pointer input.
class TransitionOverlay : public QWidget {
 public:
  TransitionOverlay(QWidget* window, QImage picture, int effect)
      : QWidget(window), picture_(std::move(picture)), effect_(effect) {
    setObjectName(QStringLiteral("TransitionOverlay"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
  }

  void SetProgress(double t) {
    if (t == progress_) return;
    progress_ = t;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRegion revealed = RevealedRegion(effect_, size(), progress_);
    if (revealed.isEmpty()) return;
    painter.setClipRegion(revealed);
    painter.setOpacity(RevealOpacity(effect_, progress_));
    painter.drawImage(0, 0, picture_);
  }

 private:
  QImage picture_;
  int effect_;
  double progress_ = 0.0;
};

}  // namespace

TransitionEffect TransitionEffectFromNumber(int effect) {
  switch (effect) {
    case 2:
      return TransitionEffect::Blinds;
    case 5:
      return TransitionEffect::WipeRight;
    case 9:
      return TransitionEffect::CentreBox;
    case 13:
      return TransitionEffect::WipeDown;
    case 12:
    default:
      return TransitionEffect::Fade;
  }
}

QRegion RevealedRegion(int effect, QSize size, double t) {
  const int width = size.width();
  const int height = size.height();
  if (width <= 0 || height <= 0 || t <= 0.0) return {};
  if (t >= 1.0) return QRegion(0, 0, width, height);

  switch (TransitionEffectFromNumber(effect)) {
    case TransitionEffect::Blinds: {
      const int strip = std::max(1, (height + kBlindsStrips - 1) / kBlindsStrips);
      const int shown = RevealedLength(strip, t);
      QRegion region;
      for (int top = 0; top < height && shown > 0; top += strip) {
        region += QRect(0, top, width, std::min(shown, height - top));
      }
      return region;
    }
    case TransitionEffect::WipeRight:
      return QRegion(0, 0, RevealedLength(width, t), height);
    case TransitionEffect::CentreBox: {
      // Left edge floor((w - shown) / 2) never grows and right edge floor((w + shown) / 2)
      // never shrinks as shown grows, so the box only ever gets larger.
      const int shownWidth = RevealedLength(width, t);
      const int shownHeight = RevealedLength(height, t);
      return QRegion((width - shownWidth) / 2, (height - shownHeight) / 2, shownWidth, shownHeight);
    }
    case TransitionEffect::WipeDown:
      return QRegion(0, 0, width, RevealedLength(height, t));
    case TransitionEffect::Fade:
      return QRegion(0, 0, width, height);
  }
  return QRegion(0, 0, width, height);
}

double RevealOpacity(int effect, double t) {
  if (TransitionEffectFromNumber(effect) != TransitionEffect::Fade) return 1.0;
  return std::clamp(t, 0.0, 1.0);
}

bool LoadImagingLibrary() {
  RendererState& state = State();
  if (state.loaded) return true;
  // A load that fails is tried once more before the transitions are given up for this call.
  if (!TryLoadOnce() && !TryLoadOnce()) return false;
  state.loaded = true;
  return true;
}

void UnloadImagingLibrary() {
  FreeTransitionImage();
  State().loaded = false;
}

bool ImagingLibraryLoaded() { return State().loaded; }

void PrepareTransition(const QImage& picture, PreviousPicture previous) {
  RendererState& state = State();
  if (!state.loaded) return;
  if (previous == PreviousPicture::FreeFirst && TransitionImageValid()) FreeTransitionImage();
  if (picture.isNull()) return;
  // The renderer keeps a plain opaque copy, as a bitmap file of the picture would hold.
  state.image = picture.convertToFormat(QImage::Format_RGB32);
}

bool DrawTransition(QWidget* window, int effect, int /*mode*/) {
  RendererState& state = State();
  if (!state.loaded || state.running || state.image.isNull()) return false;
  if (EffectiveFailureMode() == TransitionFailureMode::Fail) return false;
  if (!window || !window->isVisible() || InsidePaintEvent(window)) return false;

  state.running = true;
  QPointer<QWidget> guardedWindow(window);
  QPointer<TransitionOverlay> overlay = new TransitionOverlay(window, state.image, effect);
  overlay->show();
  overlay->raise();

  QEventLoop loop;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(kFrameMilliseconds);
  QElapsedTimer clock;
  QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
    if (!guardedWindow || !overlay) {
      loop.quit();
      return;
    }
    const qint64 elapsed = state.clock ? state.clock() : clock.elapsed();
    const double t = static_cast<double>(elapsed) / kTransitionMilliseconds;
    overlay->SetProgress(std::min(t, 1.0));
    if (state.frameObserver) state.frameObserver(std::min(t, 1.0));
    if (t >= 1.0) loop.quit();
  });
  clock.start();
  ticker.start();
  // Pointer and key input stay queued until the picture is complete.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  ticker.stop();

  const bool complete = guardedWindow && overlay;
  if (complete) {
    // The last frame shows the whole picture; the window's own painting (the same picture) takes
    // over when the overlay is gone.
    overlay->SetProgress(1.0);
    overlay->repaint();
  }
  delete overlay.data();
  state.running = false;
  return complete;
}

void FreeTransitionImage() {
  if (!State().loaded) return;
  State().image = QImage();
}

bool TransitionImageValid() { return State().loaded && !State().image.isNull(); }

QImage TransitionImage() { return State().image; }

void SetTransitionFailureMode(TransitionFailureMode mode) { State().failureMode = mode; }

int ImagingLibraryLoadAttempts() { return State().loadAttempts; }

void SetTransitionClock(TransitionClock clock) { State().clock = std::move(clock); }

void SetTransitionFrameObserver(TransitionFrameObserver observer) {
  State().frameObserver = std::move(observer);
}

}  // namespace discmenu
