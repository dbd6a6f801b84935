#include "core/media/VolumeFade.h"

#include <cmath>
#include <cstdint>

namespace discmenu {

namespace {

// Round to nearest, halves to the even neighbour, whatever the floating-point rounding mode.
double RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction > 0.5) return floor + 1.0;
  if (fraction < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

std::uint16_t Channel(int level) {
  if (level <= 0) return 0;
  if (level >= 0xFFFF) return 0xFFFF;
  return static_cast<std::uint16_t>(level);
}

}  // namespace

void TVolumeFade::Begin(bool fadeIn, std::uint16_t left, std::uint16_t right) {
  fadeIn_ = fadeIn;
  captured_ = {left == 0 ? std::uint16_t{1} : left, right == 0 ? std::uint16_t{1} : right};
  if (captured_.right > captured_.left) {
    ratio_ = static_cast<double>(captured_.right) / captured_.left;
    target_ = captured_.right;
  } else {
    ratio_ = static_cast<double>(captured_.left) / captured_.right;
    target_ = captured_.left;
  }
  // Equal channels count as the right one being the louder; the ratio is 1 then anyway.
  rightLouder_ = captured_.right >= captured_.left;
  level_ = fadeIn ? 0 : target_;
}

int TVolumeFade::StepSize(int level) {
  if (level < 101) return 3;
  if (level < 4001) return 7;
  if (level < 8001) return 15;
  if (level < 32001) return 25;
  return 50;
}

int TVolumeFade::QuieterLevel(int level, double ratio) {
  const auto divisor = static_cast<std::int64_t>(RoundHalfEven(ratio));
  // Both are whole numbers here, and the level is never negative while a fade runs, so the
  // integer division is the cut quotient.
  return static_cast<int>(static_cast<std::int64_t>(level) / (divisor < 1 ? 1 : divisor));
}

TFadeTick TVolumeFade::Step() {
  TFadeTick tick;
  const std::uint16_t louder = Channel(level_);
  const std::uint16_t quieter = Channel(QuieterLevel(level_, ratio_));
  tick.volume = rightLouder_ ? TStereoVolume{quieter, louder} : TStereoVolume{louder, quieter};

  const int step = StepSize(level_);
  if (fadeIn_) {
    level_ += step;
    if (level_ >= target_) {
      tick.finished = true;
      tick.end = captured_;
    }
  } else {
    level_ -= step;
    if (level_ <= 0) {
      tick.finished = true;
      tick.end = {0, 0};
    }
  }
  return tick;
}

}  // namespace discmenu
