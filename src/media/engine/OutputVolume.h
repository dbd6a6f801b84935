// The program's own output volume: one level for every audio output the engine owns (click
// players and devices), set from any thread.
#pragma once

#include <QAudioOutput>
#include <cstdint>
#include <mutex>
#include <vector>

namespace discmenu {

class OutputVolume {
 public:
  // Outputs are added when made and removed before they go (on the GUI thread); each added one
  // takes the current level at once.
  void Add(QAudioOutput* output);
  void Remove(QAudioOutput* output);

  // Left and right are 0..65535. The background music fades the level from a timer thread while
  // the GUI thread may be blocked waiting for the fade to end, so the level is applied here, on
  // the calling thread, not posted to the GUI thread. A QAudioOutput has one volume for both
  // channels: it gets the louder of the two, so a fade keeps the loudness of its louder channel.
  void Set(uint16_t left, uint16_t right);

 private:
  // Every call to the outputs' volume is made under this lock, so they are never touched by two
  // threads at once; the volume itself ends in the GStreamer volume element, whose property is
  // set under the element's own lock while the stream plays.
  std::mutex mutex_;
  float level_ = 1.0f;
  std::vector<QAudioOutput*> outputs_;
};

}  // namespace discmenu
