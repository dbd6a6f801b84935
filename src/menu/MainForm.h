// The main menu window: a borderless window shaped by the description's outline that shows one
// screen at a time. Its creation runs the start-up sequence.
#pragma once

#include "description/MenuModel.h"

#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace discmenu {

class TMainForm : public QWidget {
  Q_OBJECT

 public:
  // Runs the start-up sequence. Afterwards either the window is ready to be shown, or
  // termination has been requested (TerminationRequested()), or CommandLineMode holds.
  TMainForm(const char* argv0, const QStringList& parameters);
  ~TMainForm() override;

  bool CommandLineMode = false;

  const TWindowSettings& WindowSettings() const { return window_; }
  const TMenuElements& Elements() const { return elements_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void FormCreate(const char* argv0, const QStringList& parameters);
  void ShowCommandLinePage(const QString& page);
  void ApplyOutline();
  void CentreOnScreen();
  void ReportFirstPaint();

  TWindowSettings window_;
  TMenuElements elements_;
  QPixmap ScreenBitmap;
  QPointer<QWidget> helpWindow_;
  bool firstPaintReported_ = false;
};

}  // namespace discmenu
