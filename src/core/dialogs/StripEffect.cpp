#include "core/dialogs/StripEffect.h"

namespace discmenu {

int32_t StripStep(int32_t height, int32_t count) {
  const int32_t quotient = height / count;
  const int32_t twiceRest = 2 * (height % count);
  if (twiceRest > count) return quotient + 1;
  if (twiceRest == count) return quotient + (quotient % 2);
  return quotient;
}

bool TStripReveal::Start(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
  active_ = 0;
  strips_.clear();
  const int32_t count = height / kStripRows;
  const int32_t centre = width / 2;
  threshold_ = centre + (centre * 20) / 100;
  if (count < 1) return false;
  const int32_t step = StripStep(height, count);
  strips_.resize(static_cast<std::size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    TStrip& strip = strips_[static_cast<std::size_t>(i)];
    strip.top = i * step;
    // The last band takes whatever rows the rounded step left over.
    strip.height = i + 1 < count ? step : height - strip.top;
    strip.left = centre;
    strip.right = centre;
  }
  return true;
}

bool TStripReveal::Step(std::vector<TStripColumn>& columns) {
  columns.clear();
  if (strips_.empty()) return false;
  if (strips_[static_cast<std::size_t>(active_)].right > width_) return false;
  for (int32_t i = 0; i <= active_; ++i) {
    TStrip& strip = strips_[static_cast<std::size_t>(i)];
    if (strip.left >= 0) {
      columns.push_back({strip.left, strip.top, strip.height});
      --strip.left;
    }
    if (strip.right <= width_) {
      columns.push_back({strip.right, strip.top, strip.height});
      ++strip.right;
    }
  }
  const int32_t count = static_cast<int32_t>(strips_.size());
  if (strips_[static_cast<std::size_t>(active_)].right > threshold_ && active_ < count - 1)
    ++active_;
  return true;
}

std::vector<TStripRect> TStripReveal::Revealed() const {
  std::vector<TStripRect> rects;
  for (int32_t i = 0; i <= active_ && i < static_cast<int32_t>(strips_.size()); ++i) {
    const TStrip& strip = strips_[static_cast<std::size_t>(i)];
    rects.push_back({strip.left, strip.top, strip.right - strip.left, strip.height});
  }
  return rects;
}

}  // namespace discmenu
