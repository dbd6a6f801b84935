// The slide show's rules that need no pixels: which files a picture box steps through, how the
// one picture index shared by every box moves, and how long the slide timer waits.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace discmenu {

// The files of a picture folder (native, ending in '/' or not): for each mask in the order
// "*.bmp", "*.jpg", "*.jpeg", the entries whose names match it (without regard to case), in the
// order the folder lists them, each as folder + name. Nothing is sorted, and every entry counts:
// hidden files and even sub-folders whose names match (showing one simply fails later). A folder
// that cannot be read gives nothing.
std::vector<QString> SlideFiles(const QString& nativeFolder);

// How the timer steps: ImageSequence 0 forward, 1 backward, anything else random.
enum class SlideSequence { Forward, Backward, Random };
SlideSequence SequenceOf(int32_t imageSequence);

// A uniformly random number in [0, bound); bound is at least 1.
using SlideRandom = std::function<int(int bound)>;
// The process's random source.
SlideRandom SystemSlideRandom();

// The shared picture index after one step through a list of `count` files. Forward passes the
// last index to 0; backward passes 0 to the last index; random picks any index of the list. An
// empty list has no last index: every step then gives 0, so the index never goes negative and a
// later, longer list starts from its first picture. An index left beyond this list by a longer
// one steps as the arithmetic says (forward wraps to 0, backward counts down through the numbers
// that show nothing until it is inside the list again).
int NextSlideIndex(int current, int count);
int PreviousSlideIndex(int current, int count);
int RandomSlideIndex(int count, const SlideRandom& random);
int StepSlideIndex(SlideSequence sequence, int current, int count, const SlideRandom& random);

// The slide timer's interval for SlideShowTime seconds, which the store holds unchecked. The
// settings dialog offers 1 to 10 seconds; anything below 1 second (0 or negative) is taken as 1
// second, so that a bad stored value cannot make the timer fire back to back and starve the menu
// of input. Large values are capped at the longest interval a timer takes (about 24.8 days)
// instead of overflowing into a negative or tiny one.
inline constexpr int kSlideIntervalFloorMs = 1000;
int SlideIntervalMs(int32_t slideShowTimeSeconds);

}  // namespace discmenu
