// Painting of the main window: ScreenBitmap, then the looks of the elements whose state is not
// the normal one, then the pictures that pointer handling drew directly.
#include "menu/MainForm.h"

#include "app/AppState.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <cstdio>

namespace discmenu {

void TMainForm::paintEvent(QPaintEvent* event) {
  lastPaintedRegion_ = event->region();
  QPainter painter(this);
  if (TransitionPending) {
    // The transition draws the first picture; until it runs the window stays dark.
    painter.fillRect(event->rect(), Qt::black);
    if (isVisible()) {
      firstPaintSeen_ = true;
      if (firstPaintLoop_) firstPaintLoop_->quit();
    }
    return;
  }
  painter.drawPixmap(0, 0, ScreenBitmap);

  auto draw = [&](ElementKind kind, std::size_t index, int image) {
    const TElementVisual* visual = screens_.Visual(kind, CurrentScreen, index);
    const QRect rect = screens_.ElementRect(kind, CurrentScreen, index);
    if (!visual || !rect.isValid() || visual->images[image].isNull()) return;
    painter.drawPixmap(rect.topLeft(), visual->images[image], QRect(QPoint(0, 0), rect.size()));
  };
  const auto& buttons = screens_.Buttons(CurrentScreen);
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].highlighted) draw(ElementKind::Button, i, 1);
  // Switches: fn3 on and highlighted, fn2 off and highlighted, fn4 on; off and not highlighted
  // is the fn1 already in ScreenBitmap.
  auto switchLook = [](bool highlighted, bool on) { return highlighted ? (on ? 2 : 1) : (on ? 3 : 0); };
  const auto& singles = screens_.SingleSwitches(CurrentScreen);
  for (std::size_t i = 0; i < singles.size(); ++i)
    if (int look = switchLook(singles[i].highlighted, singles[i].state)) draw(ElementKind::SingleSwitch, i, look);
  const auto& groups = screens_.GroupSwitches(CurrentScreen);
  for (std::size_t i = 0; i < groups.size(); ++i)
    if (int look = switchLook(groups[i].highlighted, groups[i].state)) draw(ElementKind::GroupSwitch, i, look);

  // Pictures drawn "directly" by the pointer handlers (a pressed button's fn3 among them) show
  // until the next repaint of their place.
  for (const DirectDraw& direct : directDraws_)
    painter.drawPixmap(direct.rect.topLeft(), direct.image, QRect(QPoint(0, 0), direct.rect.size()));
  directDraws_.clear();
  if (isVisible()) {
    firstPaintSeen_ = true;
    ReportFirstPaint();
  }
}

void TMainForm::FormPaint() {
  directDraws_.clear();
  update();
}

void TMainForm::DrawElementImage(ElementKind kind, std::size_t index, int image) {
  const TElementVisual* visual = screens_.Visual(kind, CurrentScreen, index);
  const QRect rect = screens_.ElementRect(kind, CurrentScreen, index);
  if (!visual || !rect.isValid() || visual->images[image].isNull()) return;
  directDraws_.push_back({rect, visual->images[image]});
  update(rect);
}

void TMainForm::ReportFirstPaint() {
  // The start-up benchmark measures up to the first paint; it asks for a line on standard output
  // (and an exit) through the environment. Nothing happens otherwise.
  static const bool report = qEnvironmentVariableIsSet("DISCMENU_EXIT_AFTER_PAINT");
  if (!report || firstPaintReported_) return;
  firstPaintReported_ = true;
  std::printf("first-paint\n");
  std::fflush(stdout);
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

}  // namespace discmenu
