#include "dialogs/DescriptionArt.h"

#include <QByteArray>
#include <optional>

#include "core/menu/TextPlacement.h"
#include "core/platform/TextCodec.h"

namespace discmenu {

namespace {

// No description picture is this large; refusing bigger files keeps a stray one from costing the
// memory.
constexpr qint64 kMaxPictureBytes = 64 * 1024 * 1024;

// Sizes are points of a 96-dot-per-inch screen, as the menu's pictures were made for. Turned into
// pixels, a text keeps its size on a picture whatever the resolution its file header claims (a
// 300-dpi picture would otherwise triple it) and whatever the desktop's.
constexpr int kDescriptionDpi = 96;
constexpr int kPointsPerInch = 72;

int PixelSize(int points) {
  return (points * kDescriptionDpi + kPointsPerInch / 2) / kPointsPerInch;
}

}  // namespace

QImage LoadDescriptionImage(const TBasePaths& paths, const std::string& name) {
  QImage picture;
  if (name.empty() || !paths.FileExists(name)) return picture;
  if (std::optional<QByteArray> data = ReadRegularFile(paths.NativePath(name), kMaxPictureBytes))
    picture.loadFromData(*data);
  return picture;
}

QFont TextElementFont(const RText& text) {
  QFont font(QStringFromCp1251(text.font));
  if (text.size > 0) font.setPixelSize(PixelSize(text.size));
  const TCaptionStyle style = CaptionStyle(text.style);
  font.setItalic(style.italic);
  font.setBold(style.bold);
  font.setUnderline(style.underline);
  font.setStrikeOut(style.strikeOut);
  return font;
}

}  // namespace discmenu
