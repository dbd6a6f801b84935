// The about box's opening effect: the box is revealed from its vertical centre line outward,
// band by band from the top, over a capture of what lay behind it. A step every 4 ms from the
// precise timer; each step repaints only the columns it reveals. The band arithmetic lives in
// core/dialogs/StripEffect.h.
#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "core/dialogs/StripEffect.h"
#include "dialogs/SuperTimer.h"

class QPainter;

namespace discmenu {

// True from the start of the strip effect until its last step: the about box ignores pointer
// input and keys and paints through TEffect::Redraw meanwhile, and the main window starts no
// drag.
bool EffectRunning();

class TEffect : public QObject {
  Q_OBJECT

 public:
  // Milliseconds between two steps.
  static constexpr uint16_t kStepMilliseconds = 4;

  explicit TEffect(QObject* parent = nullptr);
  ~TEffect() override;

  // Prepares the bands for the form's size, keeps a copy of the final picture, captures the
  // screen where the form will appear and starts the steps. To be called before the form is
  // shown. Nothing happens while an effect runs; false (and nothing starts) for a form lower than
  // one band.
  bool Start(QWidget* form, const QImage& finalPicture);
  // Paints the current frame: the backdrop, then the revealed rectangle of every started band
  // from the final picture.
  void Redraw(QPainter& painter) const;
  // One step (timer-driven): repaints the newly revealed columns, or ends the effect.
  void Step();

  bool Running() const { return running_; }
  // The steps' timer (tests pause it to step by hand).
  TSuperTimer& Timer() { return timer_; }
  const TStripReveal& Reveal() const { return reveal_; }

 signals:
  // The effect has ended; the form shows its own picture from now on.
  void finished();

 private:
  QPointer<QWidget> form_;
  TStripReveal reveal_;
  QImage picture_;
  QPixmap backdrop_;
  TSuperTimer timer_;
  bool running_ = false;
  std::vector<TStripColumn> columns_;
};

}  // namespace discmenu
