#include "dialogs/CoolDialog.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHideEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <cstdlib>

#include "core/description/ElementEdge.h"
#include "core/description/ValueParsers.h"
#include "core/platform/TextCodec.h"
#include "dialogs/DescriptionArt.h"
#include "dialogs/Transitions.h"
#include "media/ClickSound.h"
#include "platform/WindowsColor.h"

namespace discmenu {

namespace {

// The dialog's transition mode value; it does not change the look.
constexpr int kDialogTransitionMode = 0;

QRect ToQRect(const TDialogRect& r) {
  return QRect(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
}

}  // namespace

TCoolDialog::TCoolDialog(const TBasePaths& paths, const TSettings& settings, QWidget* mainWindow)
    : TSkinWindow(TMenuScreens(), mainWindow, Qt::Dialog | Qt::FramelessWindowHint),
      paths_(paths),
      settings_(settings),
      mainWindow_(mainWindow) {
  // A button gives its result at once: no pressed look, nothing on release.
  states_.SetButtonAction(TElementStates::ButtonAction::AtPress);
  setWindowModality(Qt::ApplicationModal);

  const std::string file = paths.ProgramDir + "Dialog.cfs";
  if (!paths.FileExists(file)) return;
  TDynamicStringArray lines;
  try {
    if (ReadDescriptionFile(paths.NativePath(file).toStdString(), lines, false) !=
        DescriptionRead::Lines)
      return;
  } catch (const DescriptionIoError&) {
    return;
  }
  described_ = true;
  description_ = ParseDialogDescription(lines, paths.ProgramDir);

  // Every button's pictures are loaded once; its size comes from the normal picture, and a
  // button without one keeps an empty rectangle (never drawn, never hit).
  looks_.resize(description_.buttons.size());
  for (std::size_t d = 0; d < description_.buttons.size(); ++d) {
    for (RBtn& button : description_.buttons[d]) {
      ButtonLook look;
      const QImage normal = LoadDescriptionImage(paths_, button.fn[0]);
      look.hover = QPixmap::fromImage(LoadDescriptionImage(paths_, button.fn[1]));
      if (!normal.isNull()) {
        button.right = ElementFarEdge(button.vx, normal.width());
        button.bottom = ElementFarEdge(button.vy, normal.height());
        look.normal = QPixmap::fromImage(normal);
      }
      looks_[d].push_back(std::move(look));
    }
  }
  // Dialog N is screen N - 1. The description keeps the buttons as described (the hint areas
  // stay there); the screens get copies that move with a widened picture.
  TMenuScreens screens;
  screens.ButtonsByScreen = description_.buttons;
  screens.BackgroundByScreen.resize(
      std::max(description_.pictures.size(), description_.buttons.size()));
  SetElements(std::move(screens));
}

TCoolDialog::~TCoolDialog() { FreeTransitionImage(); }

const TDynamicBtnArray* TCoolDialog::CurrentButtons() const {
  return description_.Buttons(current_);
}

int TCoolDialog::ShowDialog(int dialog, const QString& message) {
  if (!described_ || isVisible()) return kDialogCancel;
  const std::string* name = description_.Picture(dialog);
  if (!name) return kDialogCancel;
  const QImage picture = LoadDescriptionImage(paths_, *name);
  if (picture.isNull()) return kDialogCancel;

  current_ = dialog;
  screens_.CurrentScreen = dialog - 1;
  result_ = kDialogCancel;
  Compose(picture, message);

  transitionPending_ = false;
  transitionScheduled_ = false;
  if (settings_.Animation && LoadImagingLibrary()) {
    PrepareTransition(composed_, PreviousPicture::FreeFirst);
    transitionPending_ = TransitionImageValid();
    transitionEffect_ = 12 + std::rand() % 2;
  }
  // No button is lit, and the keyboard's frame waits for the first Tab.
  states_.Reset();
  ForgetDirectDraws();

  setFixedSize(composed_.size());
  ResetKeyboardFocus();
  PlaceOverMainWindow();
  // Modal: the other windows take no input until a button, a key or the window manager closes
  // the dialog.
  QEventLoop wait;
  loop_ = &wait;
  QPointer<TCoolDialog> guard(this);
  show();
  if (isVisible()) wait.exec(QEventLoop::DialogExec);
  if (!guard) return kDialogCancel;
  loop_ = nullptr;
  transitionPending_ = false;
  return result_;
}

void TCoolDialog::Compose(const QImage& source, const QString& message) {
  static const RText kNoStyle;
  const RText* style = description_.Text(current_);
  const RText& text = style ? *style : kNoStyle;
  const QImage picture = source.convertToFormat(QImage::Format_RGB32);
  const QFont font = TextElementFont(text);
  const QFontMetrics metrics(font, &picture);
  const int messageWidth = metrics.horizontalAdvance(message);
  const int messageHeight = metrics.height();
  const TDialogLayout layout =
      LayoutDialog(picture.width(), picture.height(), text, messageWidth, messageHeight);

  composed_ = QImage(layout.width, layout.height, QImage::Format_RGB32);
  QPainter painter(&composed_);
  if (layout.extra > 0) {
    // The left half stays, the right half moves by extra, and the column between them is
    // repeated over the gap.
    const int rest = picture.width() - layout.half;
    painter.drawImage(0, 0, picture, 0, 0, layout.half, layout.height);
    painter.drawImage(layout.half + layout.extra, 0, picture, layout.half, 0, rest, layout.height);
    for (int x = layout.half; x < layout.half + layout.extra; ++x)
      painter.drawImage(x, 0, picture, layout.half, 0, 1, layout.height);
  } else {
    painter.drawImage(0, 0, picture);
  }

  painter.save();
  painter.setClipRect(ToQRect(layout.textClip));
  painter.setFont(font);
  painter.setPen(QColorFromWindows(text.color));
  painter.drawText(QRect(layout.textX, layout.textY, messageWidth, messageHeight),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, message);
  painter.restore();

  const TDynamicBtnArray* buttons = CurrentButtons();
  rects_ = buttons ? ButtonRects(*buttons, layout.extra) : std::vector<TDialogRect>{};
  // The dialog's screen holds its buttons where the widened picture puts them: that is where
  // they light up, are hit and take the keyboard's frame.
  const int screen = current_ - 1;
  TDynamicBtnArray& placed = screens_.Buttons(screen);
  for (std::size_t i = 0; i < rects_.size() && i < placed.size(); ++i) {
    placed[i].vx = rects_[i].left;
    placed[i].right = rects_[i].right;
    if (const QPixmap* normal =
            ElementImage(ElementKind::Button, screen, i, ElementPicture::Normal);
        normal && !normal->isNull())
      painter.drawPixmap(rects_[i].left, rects_[i].top, *normal);
  }
}

void TCoolDialog::PlaceOverMainWindow() {
  QRect main;
  if (mainWindow_) {
    main = mainWindow_->frameGeometry();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    main = screen->geometry();
  }
  move(main.left() + main.width() / 2 - width() / 2, main.top() + main.height() / 2 - height() / 2);
}

bool TCoolDialog::PaintBackground(QPainter& painter, const QRect&) {
  if (transitionPending_) {
    // The transition draws the first picture; it has to run outside this handler.
    painter.fillRect(rect(), Qt::black);
    if (!transitionScheduled_) {
      transitionScheduled_ = true;
      QTimer::singleShot(0, this, [this] { RunPendingTransition(); });
    }
    return false;
  }
  painter.drawImage(0, 0, composed_);
  return true;
}

const QPixmap* TCoolDialog::ElementImage(ElementKind kind, int screen, std::size_t index,
                                         ElementPicture picture) const {
  if (kind != ElementKind::Button || screen < 0 ||
      static_cast<std::size_t>(screen) >= looks_.size() ||
      index >= looks_[static_cast<std::size_t>(screen)].size())
    return nullptr;
  const ButtonLook& look = looks_[static_cast<std::size_t>(screen)][index];
  // Hovered: the hover picture; left: the normal one, which the composed picture holds as well.
  switch (picture) {
    case ElementPicture::Normal:
      return &look.normal;
    case ElementPicture::Highlighted:
      return &look.hover;
    default:
      return nullptr;
  }
}

QString TCoolDialog::HintAt(QPoint point, QRect*) const {
  // Every described button carries its hint at its place in the file, whichever dialog is shown
  // and wherever a widened picture moved the button.
  if (!settings_.Hint) return {};
  for (const TDynamicBtnArray& buttons : description_.buttons) {
    for (const RBtn& button : buttons) {
      if (button.hint.empty()) continue;
      if (ToQRect(TDialogRect{button.vx, button.vy, button.right, button.bottom}).contains(point))
        return QStringFromCp1251(button.hint);
    }
  }
  return {};
}

void TCoolDialog::RunPendingTransition() {
  if (!transitionPending_) return;
  // Drawn or failed, the window shows its plain picture from here on.
  DrawTransition(this, transitionEffect_, kDialogTransitionMode);
  transitionPending_ = false;
  update();
}

void TCoolDialog::RunElementCommand(const std::string& command, const std::string& sound,
                                    ElementKind, std::size_t) {
  if (settings_.Wav && NamesFile(sound))
    PlayClickSound(paths_.NativePath(paths_.ProgramDir + sound));
  Close(DialogResultForGo(command));
}

bool TCoolDialog::EscapePressed() {
  Close(kDialogCancel);
  return true;
}

bool TCoolDialog::EnterPressed() {
  Close(kDialogYes);
  return true;
}

void TCoolDialog::done(int result) { Close(result); }

void TCoolDialog::closeEvent(QCloseEvent* event) {
  if (isVisible()) Close(kDialogCancel);
  event->accept();
}

void TCoolDialog::hideEvent(QHideEvent* event) {
  TSkinWindow::hideEvent(event);
  if (!event->spontaneous() && loop_) loop_->quit();
}

void TCoolDialog::Close(int result) {
  result_ = result;
  transitionPending_ = false;
  composed_ = QImage();
  hide();
  if (loop_) loop_->quit();
}

}  // namespace discmenu
