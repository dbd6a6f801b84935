#include "media/engine/OutputVolume.h"

#include <QThread>
#include <algorithm>

namespace discmenu {

void OutputVolume::Add(QAudioOutput* output) {
  outputs_.push_back(output);
  output->setVolume(applied_);
}

void OutputVolume::Remove(QAudioOutput* output) { std::erase(outputs_, output); }

void OutputVolume::Set(uint16_t left, uint16_t right) {
  // The wave output volume is linear in amplitude, as is QAudioOutput's.
  level_.store(static_cast<float>(std::max(left, right)) / 65535.0f);
  if (QThread::currentThread() == context_.thread()) {
    pending_.store(false);
    Apply();
    return;
  }
  if (pending_.exchange(true)) return;  // a request is on its way and will read the latest level
  QMetaObject::invokeMethod(
      &context_, [this] { ApplyPending(); }, Qt::QueuedConnection);
}

void OutputVolume::ApplyPending() {
  if (!pending_.exchange(false)) return;
  Apply();
}

void OutputVolume::Apply() {
  applied_ = level_.load();
  for (QAudioOutput* output : outputs_) output->setVolume(applied_);
}

}  // namespace discmenu
