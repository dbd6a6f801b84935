/*
 * Loads element pictures per screen lazily, the first time a screen is drawn or prepared, and
 * reads picture files under a size cap. TScreenPictures holds references to the screens model and
 * paths. It keeps one visual table per kind in step with the model's arrays and a prepared flag
 * per screen. PrepareScreen writes each element's right and bottom back into the model, so the
 * model's rectangles reflect picture sizes only once the screen is prepared. BuildScreenImage and
 * DrawElements prepare on demand; Image and ReloadPictures only find visuals of screens already
 * prepared.
 */
#include "menu/ScreenPictures.h"

#include <QPainter>
#include <algorithm>

#include "core/description/ElementEdge.h"
#include "core/platform/TextCodec.h"

namespace discmenu {

namespace {

// Pictures larger than this are no button or background a menu shows; refusing them keeps a
// stray huge file from costing the start-up its memory.
constexpr qint64 kMaxPictureBytes = 64 * 1024 * 1024;

// The order of this table is the order elements are prepared and painted: buttons, then single
// switches, then grouped switches.
constexpr std::array<ElementKind, 3> kKinds = {ElementKind::Button, ElementKind::SingleSwitch,
                                               ElementKind::GroupSwitch};

}  // namespace

QPixmap LoadDescriptionPicture(const TBasePaths& paths, const std::string& name) {
  QPixmap picture;
  if (name.empty()) return picture;
  // When ReadRegularFile yields no data, the picture stays null.
  if (std::optional<QByteArray> data = ReadRegularFile(paths.NativePath(name), kMaxPictureBytes))
    picture.loadFromData(*data);
  return picture;
}

TScreenPictures::TScreenPictures(TMenuScreens& screens, const TBasePaths& paths)
    : screens_(screens), paths_(paths) {
  // The flag count is the largest of the background count and each kind's array count, so every
  // index any table uses has a flag.
  std::size_t screenCount = screens.ScreenCount();
  for (ElementKind kind : kKinds) {
    const std::size_t arrays = kind == ElementKind::Button ? screens.ButtonsByScreen.size()
                               : kind == ElementKind::SingleSwitch
                                   ? screens.SingleSwitchesByScreen.size()
                                   : screens.GroupSwitchesByScreen.size();
    visuals_[static_cast<int>(kind)].resize(arrays);
    screenCount = std::max(screenCount, arrays);
  }
  prepared_.assign(screenCount, false);
}

void TScreenPictures::PrepareScreen(int screen) {
  if (screen < 0 || static_cast<std::size_t>(screen) >= prepared_.size() || prepared_[screen])
    return;
  // The flag is set before loading, so a screen is loaded once even when its pictures fail.
  prepared_[screen] = true;
  const auto s = static_cast<std::size_t>(screen);
  for (ElementKind kind : kKinds) {
    auto& byScreen = visuals_[static_cast<int>(kind)];
    if (s >= byScreen.size()) continue;
    // Each kind has its own number of pictures, so unused slots of images stay null.
    const std::size_t pictures = PictureCount(kind);
    for (std::size_t i = 0; i < screens_.Count(kind, screen); ++i) {
      RClickable& element = *screens_.Element(kind, screen, i);
      TElementVisual& visual = byScreen[s].emplace_back();
      for (std::size_t p = 0; p < pictures; ++p)
        visual.images[p] = LoadDescriptionPicture(paths_, element.fn[p]);
      // Only a first picture that loads gives the element its size.
      if (!visual.images[0].isNull()) {
        // Only a loaded first picture resizes the element; otherwise the description's edges stay.
        element.right = ElementFarEdge(element.vx, visual.images[0].width());
        element.bottom = ElementFarEdge(element.vy, visual.images[0].height());
      }
      visual.control =
          TMyControl{ToQRect(screens_.Rect(kind, screen, i)), QStringFromCp1251(element.hint)};
    }
  }
}

void TScreenPictures::BuildScreenImage(int screen, QPixmap& bitmap) {
  if (!screens_.HasScreen(screen)) return;
  QPixmap background = LoadDescriptionPicture(paths_, screens_.BackgroundByScreen[screen]);
  if (!background.isNull()) bitmap = background;
  DrawElements(screen, bitmap);
}

void TScreenPictures::DrawElements(int screen, QPixmap& bitmap) {
  // Preparation happens even when there is no bitmap to draw on.
  PrepareScreen(screen);
  if (bitmap.isNull()) return;
  QPainter painter(&bitmap);
  for (ElementKind kind : kKinds) {
    for (std::size_t i = 0; i < screens_.Count(kind, screen); ++i) {
      const TElementVisual* visual = Visual(kind, screen, i);
      const QRect rect = ToQRect(screens_.Rect(kind, screen, i));
      // Elements without a visual, without a first picture or with an empty rectangle are not
      // painted.
      if (!visual || visual->images[0].isNull() || rect.isEmpty()) continue;
      painter.drawPixmap(rect.topLeft(), visual->images[0], QRect(QPoint(0, 0), rect.size()));
    }
  }
}

template <typename Pictures>
auto* TScreenPictures::Find(Pictures& pictures, ElementKind kind, int screen, std::size_t index) {
  auto& byScreen = pictures.visuals_[static_cast<int>(kind)];
  using Found = decltype(&byScreen[0][0]);
  if (screen < 0 || static_cast<std::size_t>(screen) >= byScreen.size()) return Found(nullptr);
  if (index >= byScreen[screen].size()) return Found(nullptr);
  return &byScreen[screen][index];
}

const TElementVisual* TScreenPictures::Visual(ElementKind kind, int screen,
                                              std::size_t index) const {
  return Find(*this, kind, screen, index);
}

bool TScreenPictures::Prepared(int screen) const {
  return screen >= 0 && static_cast<std::size_t>(screen) < prepared_.size() && prepared_[screen];
}

QPixmap* TScreenPictures::Image(ElementKind kind, int screen, std::size_t index, int picture) {
  // The picture index must be below the kind's picture count, not just below the array size of
  // four.
  if (picture < 0 || static_cast<std::size_t>(picture) >= PictureCount(kind)) return nullptr;
  TElementVisual* visual = Find(*this, kind, screen, index);
  return visual ? &visual->images[static_cast<std::size_t>(picture)] : nullptr;
}

void TScreenPictures::ReloadPictures(ElementKind kind, int screen, std::size_t index) {
  TElementVisual* visual = Find(*this, kind, screen, index);
  const RClickable* element = screens_.Element(kind, screen, index);
  if (!visual || !element) return;
  for (std::size_t p = 0; p < PictureCount(kind); ++p) {
    QPixmap fresh = LoadDescriptionPicture(paths_, element->fn[p]);
    // A picture that fails to reload keeps the one already shown.
    if (!fresh.isNull()) visual->images[p] = std::move(fresh);
  }
}

QString TScreenPictures::HintAt(int screen, QPoint point, QRect* area) const {
  // The control created last lies on top, as windowless controls stack in creation order:
  // grouped switches over single switches over buttons.
  for (ElementKind kind :
       {ElementKind::GroupSwitch, ElementKind::SingleSwitch, ElementKind::Button}) {
    const auto& byScreen = visuals_[static_cast<int>(kind)];
    // An unprepared screen has an empty list, so its hints read as empty.
    if (screen < 0 || static_cast<std::size_t>(screen) >= byScreen.size()) continue;
    const auto& list = byScreen[screen];
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      if (it->control.bounds.contains(point)) {
        if (area) *area = it->control.bounds;
        return it->control.hint;
      }
    }
  }
  return {};
}

}  // namespace discmenu
