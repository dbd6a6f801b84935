// The pictures of every button and switch, loaded once at start-up, their hint areas, and the
// building of a screen's picture. The rectangles computed from the fn1 pictures go back into the
// records, where the element states find them.
#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>
#include <array>
#include <vector>

#include "core/menu/MenuScreens.h"
#include "core/platform/Paths.h"
#include "skin/SkinGeometry.h"

namespace discmenu {

// The windowless area over an element that carries its hint and receives the pointer over it.
struct TMyControl {
  QRect bounds;
  QString hint;
};

// A button's or switch's pictures (fn1..fn4; buttons use three) and its control.
struct TElementVisual {
  std::array<QPixmap, 4> images;
  TMyControl control;
};

// Loads a picture named in a description; a null picture when it does not load. Only regular
// files are read (a FIFO under a picture's name is passed over like a missing file).
QPixmap LoadDescriptionPicture(const TBasePaths& paths, const std::string& name);

class TScreenPictures {
 public:
  // Both live as long as the pictures.
  TScreenPictures(TMenuScreens& screens, const TBasePaths& paths);

  // Loads the pictures of every button and switch of a screen, once: computes the rectangles
  // from the fn1 pictures (an element whose fn1 does not load keeps an empty rectangle) and makes
  // the hint areas. A screen's pictures are loaded when it is first built (the first screen's
  // before the first paint, another's when it is first entered), never on pointer input: the
  // pointer acts only on the screen shown.
  void PrepareScreen(int screen);

  // The screen's picture: its background (a failure keeps `bitmap` as it was), then the fn1
  // picture of every button, single switch and grouped switch in that order.
  void BuildScreenImage(int screen, QPixmap& bitmap);
  // The second half of that: the fn1 pictures onto a background already in `bitmap`.
  void DrawElements(int screen, QPixmap& bitmap);

  const TElementVisual* Visual(ElementKind kind, int screen, std::size_t index) const;
  // Whether a screen's pictures are loaded, and with them its rectangles known.
  bool Prepared(int screen) const;
  // One picture of an element (0-based), to draw a caption into; null when the element or its
  // screen's pictures are not there.
  QPixmap* Image(ElementKind kind, int screen, std::size_t index, int picture);
  // Loads an element's pictures afresh from their files (fn1..fn3 of a button, fn1..fn4 of a
  // switch), which takes the captions off them; a picture that does not load keeps what it held.
  // The rectangle stays as it was.
  void ReloadPictures(ElementKind kind, int screen, std::size_t index);
  // The hint of the control under a point of the screen, empty when none.
  QString HintAt(int screen, QPoint point, QRect* area) const;

 private:
  TMenuScreens& screens_;
  const TBasePaths& paths_;
  std::vector<std::vector<TElementVisual>> visuals_[3];  // [kind][screen][index]
  std::vector<bool> prepared_;

  // The element's pictures, const or not as the pictures are.
  template <typename Pictures>
  static auto* Find(Pictures& pictures, ElementKind kind, int screen, std::size_t index);
  static std::size_t PictureCount(ElementKind kind) { return kind == ElementKind::Button ? 3 : 4; }
};

}  // namespace discmenu
