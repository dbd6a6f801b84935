#include "dialogs/AboutBox.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "core/description/ElementEdge.h"
#include "core/description/ValueParsers.h"
#include "core/platform/TextCodec.h"
#include "dialogs/DescriptionArt.h"
#include "media/ClickSound.h"
#include "platform/Shell.h"
#include "platform/WindowsColor.h"

namespace discmenu {

TAboutBox::TAboutBox(const TBasePaths& paths, const TSettings& settings, QWidget* owner)
    : TSkinWindow(TMenuScreens(), owner,
                  Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      paths_(paths),
      settings_(settings) {
  // A button closes the box at once, a link opens at once: no pressed look, nothing on release.
  states_.SetButtonAction(TElementStates::ButtonAction::AtPress);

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
  for (const TOutline& outline : description.outlines) SetOutline(outline);

  const QSize size = background_.size();
  setFixedSize(size);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    const TAboutPlace place =
        CentreOnScreen(area.width(), area.height(), size.width(), size.height());
    move(area.left() + place.left, area.top() + place.top);
  }

  TDynamicBtnArray entries;
  QPainter painter;
  if (!background_.isNull()) painter.begin(&background_);
  for (const RBtn& described : description.buttons) {
    RBtn button = described;
    EntryLook look;
    const QImage normal = LoadDescriptionImage(paths_, button.fn[0]);
    look.hover = QPixmap::fromImage(LoadDescriptionImage(paths_, button.fn[1]));
    if (!normal.isNull()) {
      button.right = ElementFarEdge(button.vx, normal.width());
      button.bottom = ElementFarEdge(button.vy, normal.height());
      if (painter.isActive()) painter.drawImage(button.vx, button.vy, normal);
      look.normal = QPixmap::fromImage(normal);
    }
    entries.push_back(std::move(button));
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
      entries.push_back(LinkEntry(text, width, height));
      looks_.push_back(EntryLook{{}, {}, value});
    }
  }
  // The entries are the buttons of the box's one screen.
  TMenuScreens screens;
  screens.ButtonsByScreen.push_back(std::move(entries));
  screens.BackgroundByScreen.emplace_back();
  SetElements(std::move(screens));
}

void TAboutBox::Show() {
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  ClearMarks();
  setCursor(Qt::ArrowCursor);
  // Each showing starts without the keyboard's frame, as the pointer's box.
  ResetKeyboardFocus();
  // The effect captures what lies behind the box, so it starts before the box appears.
  if (settings_.Animation) effect_.Start(this, background_);
  show();
  raise();
  activateWindow();
}

void TAboutBox::ClearMarks() {
  states_.Reset();
  for (EntryLook& look : looks_) look.hovered = false;
}

QRect TAboutBox::EntryRect(std::size_t index) const {
  return ToQRect(Screens().Rect(ElementKind::Button, 0, index));
}

QString TAboutBox::ElementName(const TFocusTarget& target) const {
  if (ElementIsLink(target)) return looks_[target.index].linkText;
  return TSkinWindow::ElementName(target);
}

bool TAboutBox::ElementIsLink(const TFocusTarget& target) const {
  return target.kind == ElementKind::Button && target.index < Entries().size() &&
         Entries()[target.index].link;
}

bool TAboutBox::PaintBackground(QPainter& painter, const QRect&) {
  if (effect_.Running()) {
    effect_.Redraw(painter);
  } else {
    painter.drawImage(0, 0, background_);
  }
  return true;
}

const QPixmap* TAboutBox::ElementImage(ElementKind kind, int, std::size_t index,
                                       ElementPicture picture) const {
  if (kind != ElementKind::Button || index >= looks_.size()) return nullptr;
  // Hovered: the hover picture; left: the normal one, which the background holds as well.
  switch (picture) {
    case ElementPicture::Normal:
      return &looks_[index].normal;
    case ElementPicture::Highlighted:
      return &looks_[index].hover;
    default:
      return nullptr;
  }
}

void TAboutBox::PointerMoved() {
  const TDynamicBtnArray& entries = Entries();
  for (std::size_t i = 0; i < entries.size() && i < looks_.size(); ++i) {
    if (!entries[i].link) continue;
    const bool inside = States().Highlighted(ElementKind::Button, 0, i);
    if (inside != looks_[i].hovered) {
      looks_[i].hovered = inside;
      setCursor(inside ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
  }
}

void TAboutBox::RunElementCommand(const std::string&, const std::string& sound, ElementKind,
                                  std::size_t index) {
  const RBtn& entry = Entries()[index];
  if (settings_.Wav && NamesFile(sound))
    PlayClickSound(paths_.NativePath(paths_.ProgramDir + sound));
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

bool TAboutBox::EscapePressed() {
  Close();
  return true;
}

bool TAboutBox::EnterPressed() {
  Close();
  return true;
}

QString TAboutBox::HintAt(QPoint point, QRect* area) const {
  if (!settings_.Hint) return {};
  const TDynamicBtnArray& entries = Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const RBtn& entry = entries[i];
    if (entry.link || entry.hint.empty()) continue;
    if (EntryRect(i).contains(point)) {
      *area = EntryRect(i);
      return QStringFromCp1251(entry.hint);
    }
  }
  return {};
}

void TAboutBox::Close() {
  ClearMarks();
  setCursor(Qt::ArrowCursor);
  hide();
}

}  // namespace discmenu
