// The menu's message box: a borderless, modal window whose look comes from Dialog.cfs beside the
// program (a picture, a style for the message and picture buttons). The description's rules live
// in core/dialogs/DialogDescription.h; this window loads the pictures, composes the message onto
// the picture and reports which button closed it.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <vector>

#include "core/dialogs/DialogDescription.h"
#include "core/platform/Paths.h"
#include "core/settings/Settings.h"

namespace discmenu {

class TCoolDialog : public QDialog {
  Q_OBJECT

 public:
  // Reads ProgramDir + "Dialog.cfs" and loads every button's pictures. Without the file (or with
  // one that cannot be read) no dialog is ever shown. The settings are consulted at each use
  // (Wav, Animation, Hint). The dialog is centred over mainWindow when it is shown (over the
  // screen when there is none).
  TCoolDialog(const TBasePaths& paths, const TSettings& settings, QWidget* mainWindow = nullptr);
  ~TCoolDialog() override;

  // Shows dialog `dialog` (numbered from 1) with the message and waits until it closes: 6 yes, 7
  // no, 2 cancel. 2 at once, with nothing shown, when the dialog's picture cannot be loaded.
  int ShowDialog(int dialog, const QString& message);

  // What the dialog shows now: the composed picture (null once a button has closed the dialog)
  // and its buttons' rectangles after the shift.
  const QImage& ComposedPicture() const { return composed_; }
  const std::vector<TDialogRect>& CurrentButtonRects() const { return rects_; }
  bool TransitionPending() const { return transitionPending_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct ButtonLook {
    QImage normal;
    QImage hover;
    bool highlighted = false;
  };

  void Compose(const QImage& picture, const QString& message);
  void PlaceOverMainWindow();
  void RunPendingTransition();
  void Close(int result);
  std::vector<ButtonLook>* CurrentLooks();
  const TDynamicBtnArray* CurrentButtons() const;

  const TBasePaths& paths_;
  const TSettings& settings_;
  QWidget* mainWindow_;
  bool described_ = false;
  TDialogDescription description_;
  std::vector<std::vector<ButtonLook>> looks_;  // per dialog, per button

  int current_ = 0;
  int result_ = kDialogCancel;
  QImage composed_;
  std::vector<TDialogRect> rects_;
  bool transitionPending_ = false;
  bool transitionScheduled_ = false;
  int transitionEffect_ = 12;
};

}  // namespace discmenu
