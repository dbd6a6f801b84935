// The arithmetic of the background music's volume fades: a fade-in raises the output volume from
// silence to the volume it had when the fade began, a fade-out lowers it to silence. One Step() is
// one tick of the fade's millisecond timer; the caller applies what it returns. Plain values
// only: the timer, the output and the "finished" signal belong to the caller.
#pragma once

#include <cstdint>

namespace discmenu {

// A stereo output volume as the output keeps it: left in the low 16 bits, right in the high 16.
struct TStereoVolume {
  std::uint16_t left = 0;
  std::uint16_t right = 0;

  static TStereoVolume FromPacked(std::uint32_t packed) {
    return {static_cast<std::uint16_t>(packed & 0xFFFFu), static_cast<std::uint16_t>(packed >> 16)};
  }
  std::uint32_t Packed() const {
    return static_cast<std::uint32_t>(left) | (static_cast<std::uint32_t>(right) << 16);
  }
  friend bool operator==(const TStereoVolume&, const TStereoVolume&) = default;
};

// What one tick asks of the output.
struct TFadeTick {
  // The volume to set at the start of the tick: the louder channel at the fade's level, the other
  // one following at the same balance.
  TStereoVolume volume;
  // The fade has ended with this tick: the timer stops, `end` is set after `volume` (a fade-in
  // restores the captured volumes exactly, a fade-out leaves silence), and a fade-out signals.
  bool finished = false;
  TStereoVolume end;
};

class TVolumeFade {
 public:
  // Starts a fade from the output's present volume. A channel at 0 is taken as 1, so that the
  // balance between the channels is always a finite ratio of at least 1.
  void Begin(bool fadeIn, std::uint16_t left, std::uint16_t right);
  void Begin(bool fadeIn, TStereoVolume volume) { Begin(fadeIn, volume.left, volume.right); }

  // One tick. Must not be called again once a tick has reported the fade finished.
  TFadeTick Step();

  // How far the level moves after a tick that started at this level.
  static int StepSize(int level);
  // The quieter channel's level for the louder channel's level: the level divided by the ratio
  // rounded to a whole number (halves to the even neighbour), the quotient cut to a whole number.
  // Rounding the ratio, not the quotient, is what "cut to a whole number" asks for afterwards: a
  // rounded quotient would have nothing left to cut. It also keeps the divisor at 1 or more.
  static int QuieterLevel(int level, double ratio);

  bool FadeIn() const { return fadeIn_; }
  int FadeLevel() const { return level_; }
  int Target() const { return target_; }
  double Ratio() const { return ratio_; }
  // The volumes captured when the fade began (zeros already taken as 1).
  TStereoVolume Captured() const { return captured_; }

 private:
  bool fadeIn_ = true;
  TStereoVolume captured_{1, 1};
  int target_ = 1;
  double ratio_ = 1.0;
  bool rightLouder_ = true;
  int level_ = 0;
};

}  // namespace discmenu
