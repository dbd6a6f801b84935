// The menu's message box: a borderless, modal skinned window whose look comes from Dialog.cfs
// beside the program (a picture, a style for the message and picture buttons). The description's
// rules live in core/dialogs/DialogDescription.h; this window loads the pictures, composes the
// message onto the picture and reports which button closed it. Hover, hit test, drag, hints,
// keyboard focus and accessible names are the skinned window's: each dialog of the file is one
// of its screens, whose buttons sit where the composed picture puts them.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <vector>

#include "core/dialogs/DialogDescription.h"
#include "core/platform/Paths.h"
#include "core/settings/Settings.h"
#include "skin/SkinWindow.h"

class QEventLoop;

namespace discmenu {

class TCoolDialog : public TSkinWindow {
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
  // Closes the dialog that is shown with a result, as a button would (without its sound).
  void done(int result);

  // What the dialog shows now: the composed picture (null once a button has closed the dialog)
  // and its buttons' rectangles after the shift.
  const QImage& ComposedPicture() const { return composed_; }
  const std::vector<TDialogRect>& CurrentButtonRects() const { return rects_; }
  bool TransitionPending() const { return transitionPending_; }

 protected:
  bool PaintBackground(QPainter& painter, const QRect& area) override;
  const QPixmap* ElementImage(ElementKind kind, int screen, std::size_t index,
                              ElementPicture picture) const override;
  QString HintAt(QPoint point, QRect* area) const override;
  // The pointer waits for the transition; keys do not.
  bool PointerBlocked() const override { return transitionPending_; }
  bool EscapePressed() override;
  bool EnterPressed() override;
  // The window manager's close is a cancel; anything that hides the dialog ends its wait.
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // A button gives its result at the press and closes the dialog.
  void RunElementCommand(const std::string& command, const std::string& sound, ElementKind kind,
                         std::size_t index) override;

  struct ButtonLook {
    QPixmap normal;
    QPixmap hover;
  };

  void Compose(const QImage& picture, const QString& message);
  void PlaceOverMainWindow();
  void RunPendingTransition();
  void Close(int result);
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
  // The modal wait of ShowDialog, while it runs.
  QEventLoop* loop_ = nullptr;
};

}  // namespace discmenu
