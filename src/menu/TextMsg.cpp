#include "menu/TextMsg.h"

#include <QPainter>

#include "core/platform/TextCodec.h"
#include "dialogs/DescriptionArt.h"
#include "platform/WindowsColor.h"

namespace discmenu {

TTextMsg::TTextMsg(const TDynamicTextArray& texts, const TSettings& settings, TMenuScreens& screens,
                   TScreenPictures& pictures, QPixmap& screenBitmap,
                   std::function<void()> formPaint)
    : captions_(texts, settings),
      screens_(screens),
      pictures_(pictures),
      screenBitmap_(screenBitmap),
      formPaint_(std::move(formPaint)),
      fonts_(texts.size()) {}

void TTextMsg::ScreenChanged(int) { RenderTexts(); }

const QFont& TTextMsg::Font(std::size_t text) {
  std::optional<QFont>& font = fonts_[text];
  if (!font) {
    const RText& element = captions_[text].element;
    font.emplace(TextElementFont(element));
    // Captions are drawn again over themselves each time their screen is entered; plain glyphs
    // then leave every pixel as it was, where smoothed edges would darken with every entry.
    font->setStyleStrategy(QFont::NoAntialias);
  }
  return *font;
}

void TTextMsg::RenderTexts() {
  const int screen = screens_.CurrentScreen;
  // The rectangles of a screen are known once its pictures are loaded.
  if (!pictures_.Prepared(screen)) return;
  captions_.PlaceScreen(screens_, screen);
  for (std::size_t text : captions_.Drawn(screen)) {
    const TTextPlacement& placement = *captions_[text].placement;
    DrawTextOnElement(text, *placement.Element(), placement.index);
  }
}

void TTextMsg::DrawTextOnElement(std::size_t text, ElementKind kind, std::size_t index) {
  const RText& element = captions_[text].element;
  const int screen = element.screen;
  const RClickable* onto = screens_.Element(kind, screen, index);
  const std::optional<int> picture = CaptionPicture(element.pic, kind);
  if (!onto || !picture) return;
  const QPoint at(element.vx, element.vy);
  if (CaptionOnScreenPicture(element.pic)) {
    // On the screen's picture the caption may run past the element, as far as the element's
    // width and height reach from the caption's start.
    const QPixmap* normal = pictures_.Image(kind, screen, index, 0);
    const QSize size = normal ? normal->size() : QSize();
    DrawCaption(screenBitmap_, text, at, QRect(at, size));
  }
  QPixmap* target = pictures_.Image(kind, screen, index, *picture);
  if (!target) return;
  DrawCaption(*target, text, at - QPoint(onto->vx, onto->vy), target->rect());
}

void TTextMsg::DrawCaption(QPixmap& target, std::size_t text, QPoint at, const QRect& clip) {
  if (target.isNull() || clip.isEmpty()) return;
  QPainter painter(&target);
  painter.setClipRect(clip);
  // No background box: only the glyphs change the picture.
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.setFont(Font(text));
  painter.setPen(QColorFromWindows(captions_[text].element.color));
  // The caption's position is the top-left corner of its line, not its baseline.
  painter.drawText(QPoint(at.x(), at.y() + painter.fontMetrics().ascent()),
                   QStringFromCp1251(captions_[text].value));
}

void TTextMsg::SetTextByTag(const std::string& text, const std::string& tag) {
  if (const std::optional<std::size_t> first = captions_.SetTextByTag(text, tag)) {
    const int screen = captions_[*first].element.screen;
    if (pictures_.Prepared(screen)) captions_.PlaceScreen(screens_, screen);
    const std::optional<TTextPlacement>& placement = captions_[*first].placement;
    // A screen never built yet has no pictures to reload: they load fresh when it is built.
    if (placement && placement->Element()) {
      const ElementKind kind = *placement->Element();
      pictures_.ReloadPictures(kind, screen, placement->index);
      const QPixmap* normal = pictures_.Image(kind, screen, placement->index, 0);
      if (screen == screens_.CurrentScreen && normal && !normal->isNull() &&
          !screenBitmap_.isNull()) {
        const QRect rect = ToQRect(screens_.Rect(kind, screen, placement->index));
        QPainter painter(&screenBitmap_);
        painter.drawPixmap(rect.topLeft(), *normal, QRect(QPoint(0, 0), rect.size()));
      }
    }
  }
  RenderTexts();
  if (formPaint_) formPaint_();
}

}  // namespace discmenu
