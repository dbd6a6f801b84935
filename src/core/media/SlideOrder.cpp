#include "core/media/SlideOrder.h"

#include <QDir>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <limits>

#include "core/platform/FileListing.h"

namespace discmenu {

std::vector<QString> SlideFiles(const QString& nativeFolder) {
  QString folder = nativeFolder;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  // Read once; each mask then picks its names from the same listing, in the folder's order.
  // QDir::System lists what a folder may hold besides files and folders; the picture loader
  // opens only regular files, so such an entry shows nothing rather than blocking.
  const QStringList entries = QDir(folder).entryList(
      QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
      QDir::Unsorted);
  static const std::array<QString, 3> kMasks = {QStringLiteral("*.bmp"), QStringLiteral("*.jpg"),
                                                QStringLiteral("*.jpeg")};
  std::vector<QString> files;
  for (const QString& mask : kMasks)
    for (const QString& name : entries)
      if (MatchesMask(name, mask)) files.push_back(folder + name);
  return files;
}

SlideSequence SequenceOf(int32_t imageSequence) {
  switch (imageSequence) {
    case 0:
      return SlideSequence::Forward;
    case 1:
      return SlideSequence::Backward;
    default:
      return SlideSequence::Random;
  }
}

SlideRandom SystemSlideRandom() {
  return [](int bound) { return static_cast<int>(QRandomGenerator::global()->bounded(bound)); };
}

int NextSlideIndex(int current, int count) {
  if (count <= 0) return 0;
  // Computed wide: an index at the top of int wraps instead of overflowing.
  const long long next = static_cast<long long>(current) + 1;
  return next > count - 1 ? 0 : static_cast<int>(next);
}

int PreviousSlideIndex(int current, int count) {
  if (count <= 0) return 0;
  const int previous = current - 1;
  return previous < 0 ? count - 1 : previous;
}

int RandomSlideIndex(int count, const SlideRandom& random) {
  return count <= 0 ? 0 : random(count);
}

int StepSlideIndex(SlideSequence sequence, int current, int count, const SlideRandom& random) {
  switch (sequence) {
    case SlideSequence::Forward:
      return NextSlideIndex(current, count);
    case SlideSequence::Backward:
      return PreviousSlideIndex(current, count);
    case SlideSequence::Random:
      break;
  }
  return RandomSlideIndex(count, random);
}

int SlideIntervalMs(int32_t slideShowTimeSeconds) {
  const long long ms = static_cast<long long>(slideShowTimeSeconds) * 1000;
  return static_cast<int>(
      std::clamp<long long>(ms, kSlideIntervalFloorMs, std::numeric_limits<int>::max()));
}

}  // namespace discmenu
