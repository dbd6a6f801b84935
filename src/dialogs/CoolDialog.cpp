#include "dialogs/CoolDialog.h"

#include "dialogs/DescriptionArt.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <cstdlib>

#include "core/description/ElementEdge.h"
#include "core/platform/TextCodec.h"
#include "dialogs/Transitions.h"
#include "platform/ClickSound.h"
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
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint),
      paths_(paths),
      settings_(settings),
      mainWindow_(mainWindow) {
  // The whole window is painted from the composed picture; there is nothing to erase.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setModal(true);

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
      look.normal = LoadDescriptionImage(paths_, button.fn[0]);
      look.hover = LoadDescriptionImage(paths_, button.fn[1]);
      if (!look.normal.isNull()) {
        button.right = ElementFarEdge(button.vx, look.normal.width());
        button.bottom = ElementFarEdge(button.vy, look.normal.height());
      }
      looks_[d].push_back(std::move(look));
    }
  }
}

TCoolDialog::~TCoolDialog() { FreeTransitionImage(); }

std::vector<TCoolDialog::ButtonLook>* TCoolDialog::CurrentLooks() {
  if (current_ < 1 || static_cast<std::size_t>(current_) > looks_.size()) return nullptr;
  return &looks_[static_cast<std::size_t>(current_ - 1)];
}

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
  result_ = kDialogCancel;
  Compose(picture, message);

  transitionPending_ = false;
  transitionScheduled_ = false;
  if (settings_.Animation && LoadImagingLibrary()) {
    PrepareTransition(composed_, PreviousPicture::FreeFirst);
    transitionPending_ = TransitionImageValid();
    transitionEffect_ = 12 + std::rand() % 2;
  }
  if (std::vector<ButtonLook>* looks = CurrentLooks())
    for (ButtonLook& look : *looks) look.highlighted = false;

  setFixedSize(composed_.size());
  PlaceOverMainWindow();
  exec();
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
  if (const std::vector<ButtonLook>* looks = CurrentLooks()) {
    for (std::size_t i = 0; i < rects_.size() && i < looks->size(); ++i)
      if (!(*looks)[i].normal.isNull())
        painter.drawImage(rects_[i].left, rects_[i].top, (*looks)[i].normal);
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

void TCoolDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (transitionPending_) {
    // The transition draws the first picture; it has to run outside this handler.
    painter.fillRect(rect(), Qt::black);
    if (!transitionScheduled_) {
      transitionScheduled_ = true;
      QTimer::singleShot(0, this, [this] { RunPendingTransition(); });
    }
    return;
  }
  painter.drawImage(0, 0, composed_);
  if (const std::vector<ButtonLook>* looks = CurrentLooks()) {
    for (std::size_t i = 0; i < rects_.size() && i < looks->size(); ++i) {
      const ButtonLook& look = (*looks)[i];
      if (look.highlighted && !look.hover.isNull())
        painter.drawImage(rects_[i].left, rects_[i].top, look.hover);
    }
  }
}

void TCoolDialog::RunPendingTransition() {
  if (!transitionPending_) return;
  // Drawn or failed, the window shows its plain picture from here on.
  DrawTransition(this, transitionEffect_, kDialogTransitionMode);
  transitionPending_ = false;
  update();
}

void TCoolDialog::mouseMoveEvent(QMouseEvent* event) {
  if (transitionPending_) return;
  std::vector<ButtonLook>* looks = CurrentLooks();
  if (!looks) return;
  const QPoint p = event->position().toPoint();
  for (std::size_t i = 0; i < rects_.size() && i < looks->size(); ++i) {
    const bool inside = DialogButtonAt({rects_[i]}, p.x(), p.y()) == 0;
    ButtonLook& look = (*looks)[i];
    if (inside != look.highlighted) {
      look.highlighted = inside;
      update(ToQRect(rects_[i]));
    }
  }
}

void TCoolDialog::mousePressEvent(QMouseEvent* event) {
  if (transitionPending_) return;
  const QPoint p = event->position().toPoint();
  const int index = DialogButtonAt(rects_, p.x(), p.y());
  const TDynamicBtnArray* buttons = CurrentButtons();
  if (index < 0 || !buttons) {
    // The bare picture drags the borderless dialog.
    if (QWindow* handle = windowHandle()) handle->startSystemMove();
    return;
  }
  const RBtn& button = (*buttons)[static_cast<std::size_t>(index)];
  if (settings_.Wav && !button.wav.empty() && button.wav != "no")
    PlayClickSound(paths_.NativePath(paths_.ProgramDir + button.wav));
  if (std::vector<ButtonLook>* looks = CurrentLooks())
    (*looks)[static_cast<std::size_t>(index)].highlighted = false;
  Close(DialogResultForGo(button.go));
}

void TCoolDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      Close(kDialogCancel);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Close(kDialogYes);
      break;
    default:
      break;
  }
}

bool TCoolDialog::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    // Every described button carries its hint at its place in the file, whichever dialog is
    // shown and wherever a widened picture moved the button.
    const auto* help = static_cast<QHelpEvent*>(event);
    if (settings_.Hint) {
      for (const TDynamicBtnArray& buttons : description_.buttons) {
        for (const RBtn& button : buttons) {
          if (button.hint.empty()) continue;
          if (ToQRect({button.vx, button.vy, button.right, button.bottom}).contains(help->pos())) {
            QToolTip::showText(help->globalPos(), QStringFromCp1251(button.hint), this);
            return true;
          }
        }
      }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  return QDialog::event(event);
}

void TCoolDialog::Close(int result) {
  result_ = result;
  transitionPending_ = false;
  composed_ = QImage();
  done(result);
}

}  // namespace discmenu
