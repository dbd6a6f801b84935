#include "menu/StandardWindow.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <utility>

#include "core/platform/Trace.h"
#include "seam/ScreenComponent.h"

namespace discmenu {

namespace {

constexpr int kPictureSize = 20;
constexpr int kDividerWidth = 10;

const QString kBackText = QStringLiteral("Назад");
const QString kForwardText = QStringLiteral("Вперед");
const QString kReturnText = QStringLiteral("Свернуть");
const QString kBackHint = QStringLiteral("Перемещение назад на одну ссылку");
const QString kForwardHint = QStringLiteral("Перемещение вперед на одну ссылку");
const QString kReturnHint = QStringLiteral("Вернуться к красивому окошку");

// The tool bar's pictures, drawn here rather than shipped: 0 back, 1 forward, 2 return, each in a
// normal, a disabled and a hot (under the pointer) colour.
enum class Picture { Back = 0, Forward = 1, Return = 2 };

QPixmap DrawPicture(Picture picture, const QColor& colour) {
  QPixmap pixmap(kPictureSize, kPictureSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  if (picture == Picture::Return) {
    // A window shrinking into its lower left corner.
    painter.setPen(QPen(colour, 2));
    painter.drawRect(QRectF(5, 2, 13, 11));
    painter.drawLine(QPointF(5, 5), QPointF(18, 5));
    QPainterPath arrow;
    arrow.moveTo(1, 19);
    arrow.lineTo(1, 12);
    arrow.lineTo(8, 19);
    arrow.closeSubpath();
    painter.fillPath(arrow, colour);
    painter.drawLine(QPointF(4, 16), QPointF(10, 10));
    return pixmap;
  }
  // An arrow pointing left; the forward one is its mirror image.
  QPainterPath arrow;
  arrow.moveTo(2, 10);
  arrow.lineTo(10, 2);
  arrow.lineTo(10, 6.5);
  arrow.lineTo(18, 6.5);
  arrow.lineTo(18, 13.5);
  arrow.lineTo(10, 13.5);
  arrow.lineTo(10, 18);
  arrow.closeSubpath();
  if (picture == Picture::Forward) {
    painter.translate(kPictureSize, 0);
    painter.scale(-1, 1);
  }
  painter.fillPath(arrow, colour);
  return pixmap;
}

// The three images of a button: the normal one, the disabled one and the hot one.
QIcon ToolIcon(Picture picture) {
  QIcon icon;
  icon.addPixmap(DrawPicture(picture, QColor(24, 72, 160)), QIcon::Normal);
  icon.addPixmap(DrawPicture(picture, QColor(160, 160, 160)), QIcon::Disabled);
  icon.addPixmap(DrawPicture(picture, QColor(0, 136, 255)), QIcon::Active);
  return icon;
}

}  // namespace

TStandardWindow::TStandardWindow(QWidget& window, TComponentSet& components,
                                 TStandardWindowSetup setup)
    : window_(window), components_(components), setup_(std::move(setup)) {}

TStandardWindow::~TStandardWindow() = default;

QToolButton* TStandardWindow::Button(int position) const {
  if (!toolBar_ || !actions_[position]) return nullptr;
  return qobject_cast<QToolButton*>(toolBar_->widgetForAction(actions_[position]));
}

void TStandardWindow::HideScreenControls(bool hide) {
  // The text search boxes and the install path boxes make no sense beside a page that fills
  // the window; the viewer itself stays.
  for (ComponentKind kind : {ComponentKind::TextSearch, ComponentKind::PathBoxes})
    if (TScreenComponent* component = components_.Get(kind)) component->HideScreenControls(hide);
}

void TStandardWindow::EnterStandardWindow() {
  qCDebug(lcTrace) << "standard window";
  HideScreenControls(kHideControls);
  // The outline is taken only from the skinned window: a second entry would take the standard
  // window's (none) and lose the menu's outline on return.
  if (!active_) {
    savedRegion_ = window_.mask();
    skinnedPos_ = window_.geometry().topLeft();
  }
  active_ = true;

  QPalette palette = window_.palette();
  palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
  window_.setPalette(palette);
  window_.clearMask();
  window_.setMinimumSize(0, 0);
  window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (window_.windowFlags().testFlag(Qt::FramelessWindowHint)) {
    // A change of frame makes a new native window, which starts hidden.
    window_.setWindowFlag(Qt::FramelessWindowHint, false);
    window_.show();
  }

  if (!toolBar_) CreateBars();
  toolBar_->show();
  status_->show();
  LayOutBars();

  UpdateNavigation();
  if (frames_) frames_->FillClientArea();
  if (setup_.commandLineMode) {
    window_.show();
  } else {
    window_.showMaximized();
  }
}

void TStandardWindow::LeaveStandardWindow() {
  if (!active_) return;
  toolBar_->hide();
  status_->hide();
  window_.setContentsMargins(0, 0, 0, 0);

  QPalette palette = window_.palette();
  palette.setColor(QPalette::Window, Qt::white);
  window_.setPalette(palette);
  // A maximised window's own place is the whole screen: the skinned one comes back where it was.
  // A window the user left in its normal state stays where it is.
  const bool maximised = window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
  const QPoint at = maximised ? skinnedPos_ : window_.pos();
  window_.setWindowState(window_.windowState() &
                         ~(Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
  window_.setWindowFlag(Qt::FramelessWindowHint, true);
  const QSize size = setup_.skinnedSize ? setup_.skinnedSize() : window_.size();
  window_.setFixedSize(size);
  // The place is the client area's: the frame just removed must not shift the window by its
  // height.
  window_.setGeometry(QRect(at, size));
  window_.setMask(savedRegion_);
  window_.showNormal();
  active_ = false;

  if (frames_) frames_->RestorePlacement();
  HideScreenControls(kShowControls);
  qCDebug(lcTrace) << "skinned window";
}

void TStandardWindow::CreateBars() {
  // The history menus: seven hidden items each, filled by UpdateNavigation.
  backMenu_ = new QMenu(kBackText, &window_);
  backMenu_->setIcon(ToolIcon(Picture::Back));
  forwardMenu_ = new QMenu(kForwardText, &window_);
  forwardMenu_->setIcon(ToolIcon(Picture::Forward));
  for (QMenu* menu : {backMenu_, forwardMenu_}) {
    for (int i = 0; i < kHistoryMenuItems; ++i) {
      QAction* item = menu->addAction(QString());
      item->setVisible(false);
      connect(item, &QAction::triggered, this,
              [this, item] { HistoryItemClick(item->data().toInt()); });
    }
  }

  toolBar_ = new QToolBar(&window_);
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toolBar_->setIconSize(QSize(kPictureSize, kPictureSize));
  // The bars cover the window's own painting where they sit.
  toolBar_->setAutoFillBackground(true);

  const auto addButton = [this](Position position, Picture picture, const QString& text,
                                const QString& hint, QMenu* menu) {
    QAction* action = new QAction(ToolIcon(picture), text, toolBar_);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    if (menu) action->setMenu(menu);
    toolBar_->addAction(action);
    if (QToolButton* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(action))) {
      // A drop-down button: the button itself steps, its arrow opens the history menu.
      if (menu) button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    connect(action, &QAction::triggered, this, [this, position] { ToolButtonClick(position); });
    actions_[position] = action;
  };
  addButton(kBack, Picture::Back, kBackText, kBackHint, backMenu_);
  addButton(kForward, Picture::Forward, kForwardText, kForwardHint, forwardMenu_);
  auto* divider = new QFrame(toolBar_);
  divider->setFrameShape(QFrame::VLine);
  divider->setFrameShadow(QFrame::Sunken);
  divider->setFixedWidth(kDividerWidth);
  actions_[kDivider] = toolBar_->addWidget(divider);
  addButton(kReturn, Picture::Return, kReturnText, kReturnHint, nullptr);
  // The help viewer has no skinned window to return to.
  if (setup_.commandLineMode) {
    actions_[kDivider]->setVisible(false);
    actions_[kReturn]->setVisible(false);
  }

  status_ = new QStatusBar(&window_);
  status_->setAutoFillBackground(true);
  window_.installEventFilter(this);
  for (int position : {kBack, kForward, kReturn})
    if (QToolButton* button = Button(position)) button->installEventFilter(this);
}

void TStandardWindow::TraceToolButtons() {
  // The end-to-end tests click the tool buttons where the trace says they are (window
  // coordinates), since the platform's style decides their sizes.
  QStringList places;
  for (const auto& [position, name] :
       {std::pair{kBack, "back"}, std::pair{kForward, "forward"}, std::pair{kReturn, "return"}}) {
    const QToolButton* button = Button(position);
    if (!button || button->isHidden()) continue;
    const QRect r(button->mapTo(&window_, QPoint(0, 0)), button->size());
    places << QStringLiteral("%1=%2,%3,%4,%5")
                  .arg(QLatin1String(name))
                  .arg(r.x())
                  .arg(r.y())
                  .arg(r.width())
                  .arg(r.height());
  }
  qCDebug(lcTrace).noquote() << "tools" << places.join(QLatin1Char(' '));
}

void TStandardWindow::LayOutBars() {
  if (!toolBar_ || !status_) return;
  const int width = window_.width();
  const int top = !toolBar_->isHidden() ? toolBar_->sizeHint().height() : 0;
  const int bottom = !status_->isHidden() ? status_->sizeHint().height() : 0;
  toolBar_->setGeometry(0, 0, width, top);
  status_->setGeometry(0, window_.height() - bottom, width, bottom);
  toolBar_->raise();
  status_->raise();
  // The client area is what the bars leave: the viewer that fills it follows the margins.
  window_.setContentsMargins(0, top, 0, bottom);
}

bool TStandardWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::Resize && active_) LayOutBars();
  if (watched != &window_ && active_ &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize))
    TraceToolButtons();
  return QObject::eventFilter(watched, event);
}

void TStandardWindow::UpdateNavigation() {
  if (!toolBar_ || !frames_) return;
  const std::optional<TNavigationHistory> history = frames_->CurrentHistory();
  if (!history) {
    actions_[kBack]->setEnabled(false);
    actions_[kForward]->setEnabled(false);
    return;
  }
  const QString title = setup_.menuTitle ? setup_.menuTitle() : QString();
  const TNavigationView view = NavigationView(*history, title, frames_->InArchiveView());
  actions_[kBack]->setEnabled(view.backEnabled);
  actions_[kForward]->setEnabled(view.forwardEnabled);
  FillMenu(*backMenu_, view.back);
  FillMenu(*forwardMenu_, view.forward);
  window_.setWindowTitle(view.caption);

  // The end-to-end tests read the menus from here: the visible items from the top down.
  const auto listed = [](const THistoryMenu& items) {
    QStringList texts;
    for (const THistoryMenuItem& item : items)
      if (item.visible) texts << QLatin1Char('"') + item.caption + QLatin1Char('"');
    return texts.join(QLatin1Char(' '));
  };
  qCDebug(lcTrace).noquote() << "history back" << listed(view.back) << "forward"
                             << listed(view.forward);
}

void TStandardWindow::FillMenu(QMenu& menu, const THistoryMenu& items) {
  const QList<QAction*> actions = menu.actions();
  for (int i = 0; i < kHistoryMenuItems && i < actions.size(); ++i) {
    const THistoryMenuItem& item = items[static_cast<std::size_t>(i)];
    QAction* action = actions[i];
    action->setData(item.tag);
    // An "&" in a page's name is text, not a menu accelerator.
    action->setText(QString(item.caption).replace(QLatin1Char('&'), QLatin1String("&&")));
    action->setVisible(item.visible);
  }
}

void TStandardWindow::ShowStatus(const QString& text) {
  if (!status_) return;
  if (text.isEmpty()) {
    status_->clearMessage();
  } else {
    status_->showMessage(text);
  }
}

void TStandardWindow::ToolButtonClick(int position) {
  switch (position) {
    case kBack:
      if (frames_) frames_->HistoryBack();
      break;
    case kForward:
      if (frames_) frames_->HistoryForward();
      break;
    case kReturn:
      LeaveStandardWindow();
      break;
    default:
      break;
  }
}

void TStandardWindow::HistoryItemClick(int tag) {
  if (frames_) frames_->ShowHistoryEntry(tag);
}

}  // namespace discmenu
