// The captions of buttons and switches. A caption is no window: it is drawn into the pictures of
// the element it lies on (and, on the normal picture, into ScreenBitmap), so it follows the
// element's states as the pictures do. The captions of a screen are drawn whenever the screen is
// built; a caption whose tag the settings change is drawn anew on freshly loaded pictures.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/menu/TextPlacement.h"
#include "menu/ScreenPictures.h"
#include "seam/ScreenComponent.h"

namespace discmenu {

class TTextMsg : public TScreenComponent {
 public:
  // `formPaint` repaints the window from ScreenBitmap. Screens, pictures and the bitmap outlive
  // the component. Nothing is drawn until the first ScreenChanged.
  TTextMsg(const TDynamicTextArray& texts, const TSettings& settings, TMenuScreens& screens,
           TScreenPictures& pictures, QPixmap& screenBitmap, std::function<void()> formPaint);

  // A screen has been built (or the component has just been made): its captions are drawn.
  void ScreenChanged(int currentScreen) override;
  // Draws the captions of the current screen over what its pictures show.
  void RenderTexts();
  // Every caption whose tag contains `tag` shows `text` (windows-1251); the element of the first
  // of them gets its pictures afresh, so the old caption leaves them; then the current screen's
  // captions are drawn and the window repainted.
  void SetTextByTag(const std::string& text, const std::string& tag);

  const TCaptionList& Captions() const { return captions_; }
  // The font a caption is drawn with.
  const QFont& Font(std::size_t text);

 private:
  void DrawTextOnElement(std::size_t text, ElementKind kind, std::size_t index);
  void DrawCaption(QPixmap& target, std::size_t text, QPoint at, const QRect& clip);

  TCaptionList captions_;
  TMenuScreens& screens_;
  TScreenPictures& pictures_;
  QPixmap& screenBitmap_;
  std::function<void()> formPaint_;
  // Made when a caption is first drawn: a menu whose first screen has no captions asks the font
  // system for nothing before its first paint.
  std::vector<std::optional<QFont>> fonts_;
};

}  // namespace discmenu
