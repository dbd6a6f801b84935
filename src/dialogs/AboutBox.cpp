#include "dialogs/AboutBox.h"

#include "dialogs/DescriptionArt.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QScreen>
#include <QToolTip>
#include <QWindow>

#include "core/description/ElementEdge.h"
#include "core/platform/TextCodec.h"
#include "platform/ClickSound.h"
#include "platform/Shell.h"
#include "platform/WindowsColor.h"

namespace discmenu {

TAboutBox::TAboutBox(const TBasePaths& paths, const TSettings& settings, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      paths_(paths),
      settings_(settings) {
  // The whole window is painted from the background (or the effect's frame).
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);

  const std::string file = paths.ProgramDir + "About.cfs";
  TDynamicStringArray lines;
  bool described = false;
  if (paths.FileExists(file)) {
    try {
      described = ReadDescriptionFile(paths.NativePath(file).toStdString(), lines, false) ==
                  DescriptionRead::Lines;
    } catch (const DescriptionIoError&) {
      described = false;
    }
  }
  if (!described) {
    setGeometry(0, 0, 0, 0);
    return;
  }
  Build(ParseAboutDescription(lines, paths.ProgramDir));
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::Build(const TAboutDescription& description) {
  // Every picture line loads in turn; one that fails leaves the one before.
  for (const std::string& name : description.pictures) {
    const QImage picture = LoadDescriptionImage(paths_, name);
    if (!picture.isNull()) background_ = picture.convertToFormat(QImage::Format_RGB32);
  }
  for (const TOutline& outline : description.outlines) {
    QPolygon polygon;
    for (const OutlinePoint& p : outline) polygon << QPoint(p.x, p.y);
    setMask(QRegion(polygon, Qt::WindingFill));
  }

  const QSize size = background_.size();
  setFixedSize(size);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    const TAboutPlace place =
        CentreOnScreen(area.width(), area.height(), size.width(), size.height());
    move(area.left() + place.left, area.top() + place.top);
  }

  QPainter painter;
  if (!background_.isNull()) painter.begin(&background_);
  for (const RBtn& described : description.buttons) {
    RBtn button = described;
    EntryLook look;
    look.normal = LoadDescriptionImage(paths_, button.fn[0]);
    look.hover = LoadDescriptionImage(paths_, button.fn[1]);
    if (!look.normal.isNull()) {
      button.right = ElementFarEdge(button.vx, look.normal.width());
      button.bottom = ElementFarEdge(button.vy, look.normal.height());
      if (painter.isActive()) painter.drawImage(button.vx, button.vy, look.normal);
    }
    entries_.push_back(std::move(button));
    looks_.push_back(std::move(look));
  }

  for (const RText& text : description.texts) {
    const QFont font = TextElementFont(text);
    const QString value = QStringFromCp1251(text.value);
    const QFontMetrics metrics(font, background_.isNull() ? nullptr : &background_);
    const int width = metrics.horizontalAdvance(value);
    const int height = metrics.height();
    if (painter.isActive()) {
      // Transparent background, no clipping: the text's cell starts at (vx, vy).
      painter.setFont(font);
      painter.setPen(QColorFromWindows(text.color));
      painter.drawText(QRect(text.vx, text.vy, width, height),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, value);
    }
    if (IsLinkText(text)) {
      entries_.push_back(LinkEntry(text, width, height));
      looks_.emplace_back();
    }
  }
}

void TAboutBox::Show() {
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  ClearMarks();
  setCursor(Qt::ArrowCursor);
  // The effect captures what lies behind the box, so it starts before the box appears.
  if (settings_.Animation) effect_.Start(this, background_);
  show();
  raise();
  activateWindow();
}

void TAboutBox::ClearMarks() {
  for (EntryLook& look : looks_) {
    look.highlighted = false;
    look.hovered = false;
  }
}

QRect TAboutBox::EntryRect(std::size_t index) const {
  const RBtn& e = entries_[index];
  return QRect(e.vx, e.vy, std::max(0, e.right - e.vx), std::max(0, e.bottom - e.vy));
}

void TAboutBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (effect_.Running()) {
    effect_.Redraw(painter);
  } else {
    painter.drawImage(0, 0, background_);
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (looks_[i].highlighted && !looks_[i].hover.isNull())
      painter.drawImage(entries_[i].vx, entries_[i].vy, looks_[i].hover);
  }
}

void TAboutBox::mouseMoveEvent(QMouseEvent* event) {
  if (EffectRunning()) return;
  const QPoint p = event->position().toPoint();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const RBtn& entry = entries_[i];
    EntryLook& look = looks_[i];
    const bool inside = InsideEntry(entry, p.x(), p.y());
    if (entry.link && inside != look.hovered) {
      look.hovered = inside;
      setCursor(inside ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    if (inside != look.highlighted) {
      look.highlighted = inside;
      // Hovered: the hover picture; left: the normal one, which the background holds.
      update(EntryRect(i));
    }
  }
}

void TAboutBox::mousePressEvent(QMouseEvent* event) {
  if (EffectRunning()) return;
  const QPoint p = event->position().toPoint();
  const int index = AboutEntryAt(entries_, p.x(), p.y());
  if (index < 0) {
    // The bare picture drags the borderless box.
    if (QWindow* handle = windowHandle()) handle->startSystemMove();
    return;
  }
  const RBtn& entry = entries_[static_cast<std::size_t>(index)];
  if (settings_.Wav && !entry.wav.empty() && entry.wav != "no")
    PlayClickSound(paths_.NativePath(paths_.ProgramDir + entry.wav));
  if (entry.link) {
    // The box stays open; a target the desktop cannot open says nothing. A web or mail address
    // goes to the desktop as it is; anything else names a file of the disc, relative to the
    // program folder, which goes to the desktop's opener too (never run, whatever its kind).
    const QString address = QStringFromCp1251(DesktopAddress(entry.fn[0]));
    if (!ShellOpenAddress(address) && !entry.fn[0].empty()) {
      const std::string file = paths_.ProgramDir + entry.fn[0];
      if (paths_.FileExists(file)) ShellOpenDocument(paths_.NativePath(file));
    }
    return;
  }
  Close();
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  if (EffectRunning()) return;
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Close();
      break;
    default:
      break;
  }
}

bool TAboutBox::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    if (settings_.Hint) {
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        const RBtn& entry = entries_[i];
        if (entry.link || entry.hint.empty()) continue;
        if (EntryRect(i).contains(help->pos())) {
          QToolTip::showText(help->globalPos(), QStringFromCp1251(entry.hint), this, EntryRect(i));
          return true;
        }
      }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  return QWidget::event(event);
}

void TAboutBox::Close() {
  ClearMarks();
  setCursor(Qt::ArrowCursor);
  hide();
}

}  // namespace discmenu
