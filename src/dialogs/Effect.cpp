#include "dialogs/Effect.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace discmenu {

namespace {

// One effect runs at a time in the whole program.
bool effectRunning = false;

}  // namespace

bool EffectRunning() { return effectRunning; }

TEffect::TEffect(QObject* parent) : QObject(parent) {
  timer_.SetInterval(kStepMilliseconds);
  timer_.SetThreadPriority(QThread::HighestPriority);
  connect(&timer_, &TSuperTimer::timeout, this, &TEffect::Step);
}

TEffect::~TEffect() {
  timer_.SetEnabled(false);
  if (running_) effectRunning = false;
}

bool TEffect::Start(QWidget* form, const QImage& finalPicture) {
  if (effectRunning || !form) return false;
  const int width = form->width();
  const int height = form->height();
  if (!reveal_.Start(width, height)) return false;
  form_ = form;
  picture_ = finalPicture;
  // What lies behind the window before it is shown.
  backdrop_ = QPixmap();
  const QPoint place = form->geometry().topLeft();
  if (QScreen* screen = QGuiApplication::screenAt(place + QPoint(width / 2, height / 2))) {
    const QPoint origin = screen->geometry().topLeft();
    backdrop_ =
        screen->grabWindow(0, place.x() - origin.x(), place.y() - origin.y(), width, height);
  } else if (QScreen* primary = QGuiApplication::primaryScreen()) {
    backdrop_ = primary->grabWindow(0, place.x(), place.y(), width, height);
  }
  running_ = true;
  effectRunning = true;
  timer_.SetEnabled(true);
  return true;
}

void TEffect::Redraw(QPainter& painter) const {
  if (backdrop_.isNull()) {
    painter.fillRect(QRect(0, 0, reveal_.Width(), reveal_.Height()), Qt::black);
  } else {
    painter.drawPixmap(0, 0, backdrop_);
  }
  for (const TStripRect& r : reveal_.Revealed()) {
    // The edges run one column past the picture on either side.
    const QRect rect = QRect(r.left, r.top, r.width, r.height).intersected(picture_.rect());
    if (!rect.isEmpty()) painter.drawImage(rect.topLeft(), picture_, rect);
  }
}

void TEffect::Step() {
  if (!running_) return;
  if (!reveal_.Step(columns_)) {
    timer_.SetEnabled(false);
    running_ = false;
    effectRunning = false;
    backdrop_ = QPixmap();
    picture_ = QImage();
    emit finished();
    return;
  }
  if (!form_) return;
  // Only the new columns: the rest of the window is as the last step left it.
  for (const TStripColumn& c : columns_) form_->update(QRect(c.x, c.top, 1, c.height));
}

}  // namespace discmenu
