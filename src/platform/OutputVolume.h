// The program's own output volume, which stands in for the wave output volume of the system: a
// left and a right level of 16 bits each, applied to every audio output the program owns. The
// fade timer's thread changes it every millisecond while the GUI thread may read it, so it is a
// single atomic value; the media engine registers a setter that applies each change to its
// outputs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "core/media/VolumeFade.h"

namespace discmenu {

class TOutputVolume {
 public:
  using Setter = std::function<void(TStereoVolume)>;

  // Full volume on both channels until someone sets another.
  TOutputVolume() = default;

  TStereoVolume Get() const { return TStereoVolume::FromPacked(packed_.load()); }
  // Keeps the volume and hands it to the registered setter, on the caller's thread.
  void Set(TStereoVolume volume);
  // The output volume can always be controlled here (the system's could lack volume control).
  bool SupportsVolumeControl() const { return true; }

  // Registers the function that applies a new volume to the outputs (an empty one removes it).
  // After this returns the previous setter is no longer called.
  void SetSetter(Setter setter);

 private:
  std::atomic<std::uint32_t> packed_{0xFFFFFFFFu};
  std::mutex setterMutex_;
  Setter setter_;
};

// The program's one output volume.
TOutputVolume& OutputVolume();

}  // namespace discmenu
