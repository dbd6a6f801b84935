#include "platform/OutputVolume.h"

#include <utility>

namespace discmenu {

void TOutputVolume::Set(TStereoVolume volume) {
  packed_.store(volume.Packed());
  std::lock_guard lock(setterMutex_);
  if (setter_) setter_(volume);
}

void TOutputVolume::SetSetter(Setter setter) {
  std::lock_guard lock(setterMutex_);
  setter_ = std::move(setter);
}

TOutputVolume& OutputVolume() {
  static TOutputVolume volume;
  return volume;
}

}  // namespace discmenu
