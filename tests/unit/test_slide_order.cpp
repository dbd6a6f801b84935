// The slide show's rules without pixels: which files a folder gives, how the shared picture index
// steps, and the timer's interval.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <deque>
#include <string>
#include <vector>

#include "core/media/SlideOrder.h"

namespace discmenu {
namespace {

QString Touch(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  return path;
}

// The names of `files` after the folder, the order within each group of one mask ignored but
// the groups kept in sequence.
std::vector<std::vector<QString>> Groups(const std::vector<QString>& files, const QString& folder,
                                         const std::vector<int>& groupSizes) {
  std::vector<std::vector<QString>> groups;
  std::size_t at = 0;
  for (int size : groupSizes) {
    std::vector<QString> group;
    for (int i = 0; i < size && at < files.size(); ++i, ++at) {
      EXPECT_TRUE(files[at].startsWith(folder)) << files[at].toStdString();
      group.push_back(files[at].mid(folder.size()));
    }
    std::sort(group.begin(), group.end());
    groups.push_back(group);
  }
  EXPECT_EQ(at, files.size());
  return groups;
}

TEST(SlideFilesTest, MasksInTheirOrderEveryMatchingEntryCounts) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString folder = temp.path() + "/pics/";
  ASSERT_TRUE(QDir().mkpath(folder));
  // Written in an order unlike the one expected, so a list in creation order shows.
  for (const char* name : {"c.jpeg", "b.JPG", "a.jpg", ".hidden.bmp", "z.bmp", "Y.Bmp",
                           // not pictures of the show
                           "p.png", "q.jpe", "r.jpg.txt", "jpg", "s.bmpx"})
    Touch(folder + name);
  // A sub-folder whose name matches counts as an entry, as the original listing did.
  ASSERT_TRUE(QDir().mkpath(folder + "album.jpg"));

  const std::vector<QString> files = SlideFiles(folder);
  const std::vector<std::vector<QString>> expected = {
      {".hidden.bmp", "Y.Bmp", "z.bmp"}, {"a.jpg", "album.jpg", "b.JPG"}, {"c.jpeg"}};
  EXPECT_EQ(Groups(files, folder, {3, 3, 1}), expected);
}

TEST(SlideFilesTest, AFolderWithoutTrailingSlashAndMissingOrEmptyFolders) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  Touch(temp.path() + "/one.jpg");
  EXPECT_EQ(SlideFiles(temp.path()), std::vector<QString>{temp.path() + "/one.jpg"});
  ASSERT_TRUE(QDir().mkpath(temp.path() + "/empty"));
  EXPECT_TRUE(SlideFiles(temp.path() + "/empty/").empty());
  EXPECT_TRUE(SlideFiles(temp.path() + "/missing/").empty());
}

TEST(SlideSequenceTest, ImageSequenceValues) {
  const std::pair<int32_t, SlideSequence> cases[] = {{0, SlideSequence::Forward},
                                                     {1, SlideSequence::Backward},
                                                     {2, SlideSequence::Random},
                                                     {-1, SlideSequence::Random},
                                                     {INT32_MIN, SlideSequence::Random}};
  for (const auto& [value, sequence] : cases) EXPECT_EQ(SequenceOf(value), sequence) << value;
}

TEST(SlideIndexTest, StepsWrapAndEmptyListsStayAtZero) {
  struct Case {
    const char* name;
    SlideSequence sequence;
    int count;
    int start;
    std::vector<int> steps;  // the index after each step
  };
  const Case cases[] = {
      {"forward through three", SlideSequence::Forward, 3, 0, {1, 2, 0, 1}},
      {"backward through three", SlideSequence::Backward, 3, 0, {2, 1, 0, 2}},
      {"forward through one", SlideSequence::Forward, 1, 0, {0, 0}},
      {"backward through one", SlideSequence::Backward, 1, 0, {0, 0}},
      {"forward, empty list", SlideSequence::Forward, 0, 4, {0, 0}},
      {"backward, empty list", SlideSequence::Backward, 0, 0, {0, 0}},
      // An index left by a longer list of another box.
      {"forward from beyond the list", SlideSequence::Forward, 3, 5, {0, 1}},
      {"backward from beyond the list", SlideSequence::Backward, 3, 5, {4, 3, 2, 1}},
      {"forward at the top of int", SlideSequence::Forward, INT_MAX, INT_MAX - 1, {0}},
  };
  const SlideRandom unused = [](int) -> int {
    ADD_FAILURE() << "no random number is drawn in order";
    return 0;
  };
  for (const Case& c : cases) {
    std::vector<int> got;
    int index = c.start;
    for (std::size_t i = 0; i < c.steps.size(); ++i)
      got.push_back(index = StepSlideIndex(c.sequence, index, c.count, unused));
    EXPECT_EQ(got, c.steps) << c.name;
  }
}

TEST(SlideIndexTest, RandomDrawsOverTheWholeList) {
  std::vector<int> bounds;
  std::deque<int> draws = {2, 0, 4};
  const SlideRandom scripted = [&](int bound) {
    bounds.push_back(bound);
    const int value = draws.front();
    draws.pop_front();
    return value;
  };
  EXPECT_EQ(StepSlideIndex(SlideSequence::Random, 0, 5, scripted), 2);
  EXPECT_EQ(StepSlideIndex(SlideSequence::Random, 2, 5, scripted), 0);
  EXPECT_EQ(StepSlideIndex(SlideSequence::Random, 0, 5, scripted), 4);
  EXPECT_EQ(bounds, (std::vector<int>{5, 5, 5}));
  // An empty list draws nothing.
  EXPECT_EQ(StepSlideIndex(SlideSequence::Random, 3, 0, scripted), 0);
  EXPECT_EQ(bounds.size(), 3u);

  // The system source stays inside its bound.
  const SlideRandom system = SystemSlideRandom();
  for (int i = 0; i < 200; ++i) {
    const int value = RandomSlideIndex(3, system);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 3);
  }
}

TEST(SlideIntervalTest, SecondsToMillisecondsWithAFloorAndNoOverflow) {
  const std::pair<int32_t, int> cases[] = {
      {5, 5000},
      {1, 1000},
      {10, 10000},
      {42, 42000},  // the store's value is used unchecked above the dialog's range
      {0, 1000},
      {-3, 1000},
      {INT32_MIN, 1000},
      {2147483, 2147483000},
      {2147484, INT_MAX},
      {INT32_MAX, INT_MAX},
  };
  for (const auto& [seconds, ms] : cases) EXPECT_EQ(SlideIntervalMs(seconds), ms) << seconds;
}

}  // namespace
}  // namespace discmenu
