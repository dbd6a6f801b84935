#include "media/engine/OutputVolume.h"

#include <algorithm>

namespace discmenu {

void OutputVolume::Add(QAudioOutput* output) {
  const std::lock_guard lock(mutex_);
  outputs_.push_back(output);
  output->setVolume(level_);
}

void OutputVolume::Remove(QAudioOutput* output) {
  const std::lock_guard lock(mutex_);
  std::erase(outputs_, output);
}

void OutputVolume::Set(uint16_t left, uint16_t right) {
  // The wave output volume is linear in amplitude, as is QAudioOutput's.
  const float level = static_cast<float>(std::max(left, right)) / 65535.0f;
  const std::lock_guard lock(mutex_);
  level_ = level;
  for (QAudioOutput* output : outputs_) output->setVolume(level);
}

}  // namespace discmenu
