#include "dialogs/ShrinkAnimation.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <utility>

#include "core/menu/ShrinkGeometry.h"

namespace discmenu {

namespace {

constexpr int kFrameMilliseconds = 15;

struct ShrinkSeams {
  ShrinkClock clock;
  ShrinkFrameObserver observer;
};

ShrinkSeams& Seams() {
  static ShrinkSeams seams;
  return seams;
}

// A top-level window cut to a frame: a mask keeps its inside see-through without needing a
// compositing window manager.
class OutlineWindow : public QWidget {
 public:
  OutlineWindow()
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput |
                             Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("ShrinkOutline"));
  }

  // Places the outline; an empty rectangle hides it.
  void Place(const QRect& rect) {
    if (rect.isEmpty()) {
      hide();
      return;
    }
    setGeometry(rect);
    const QRect inner = QRect(QPoint(0, 0), rect.size())
                            .adjusted(kShrinkOutlineWidth, kShrinkOutlineWidth,
                                      -kShrinkOutlineWidth, -kShrinkOutlineWidth);
    QRegion frame(QRect(QPoint(0, 0), rect.size()));
    if (!inner.isEmpty()) frame -= QRegion(inner);
    setMask(frame);
    if (!isVisible()) show();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The frame in the colour of selected things (the system draws its caption colour); the
    // inside is masked away, so filling the whole window paints only the frame.
    painter.fillRect(rect(), palette().color(QPalette::Highlight));
  }
};

}  // namespace

void AnimateWindowShrink(const QRect& from, const QPoint& to, int durationMs) {
  if (durationMs <= 0) return;
  const ShrinkSeams& seams = Seams();
  OutlineWindow outline;
  QEventLoop loop;
  QTimer ticker;
  ticker.setInterval(kFrameMilliseconds);
  QElapsedTimer realClock;
  auto frame = [&] {
    const qint64 elapsed = seams.clock ? seams.clock() : realClock.elapsed();
    const double t = static_cast<double>(elapsed) / durationMs;
    outline.Place(ShrinkRectAt(from, to, t));
    if (seams.observer) seams.observer(outline);
    if (t >= 1.0) {
      ticker.stop();
      loop.quit();
    }
  };
  QObject::connect(&ticker, &QTimer::timeout, &loop, frame);
  realClock.start();
  outline.Place(from);
  if (seams.observer) seams.observer(outline);
  ticker.start();
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  outline.hide();
}

void SetShrinkClock(ShrinkClock clock) { Seams().clock = std::move(clock); }
void SetShrinkFrameObserver(ShrinkFrameObserver observer) {
  Seams().observer = std::move(observer);
}

}  // namespace discmenu
