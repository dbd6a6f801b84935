// Page trails: which trail entry is current after "html" commands and history changes, what the
// entries hold, and which switches a step in the history presses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/browse/PageTrails.h"
#include "core/platform/TextCodec.h"

namespace discmenu {
namespace {

// One call on the trails: 'S' StartTrail, 'H' HistoryChanged.
struct TTrailStep {
  char op;
  std::size_t viewer;
  const char* text;
};

struct TTrailCase {
  const char* name;
  std::vector<TTrailStep> steps;
  std::size_t viewer;              // the viewer whose list is checked
  std::vector<const char*> trail;  // that list afterwards
  int current;
  const char* key;
};

class TrailSequence : public ::testing::TestWithParam<TTrailCase> {};

TEST_P(TrailSequence, LeavesTrailCurrentEntryAndKey) {
  const TTrailCase& c = GetParam();
  TPageTrails trails(2);
  for (const TTrailStep& step : c.steps) {
    if (step.op == 'S')
      trails.StartTrail(step.viewer, QString::fromUtf8(step.text));
    else
      trails.HistoryChanged(step.viewer, QString::fromUtf8(step.text));
  }
  QStringList expected;
  for (const char* entry : c.trail) expected.append(QString::fromUtf8(entry));
  EXPECT_EQ(trails.Trail(c.viewer), expected);
  EXPECT_EQ(trails.CurrentTrail(), c.current);
  EXPECT_EQ(trails.TrailKey(c.viewer), QString::fromUtf8(c.key));
}

const TTrailCase kTrailCases[] = {
    {"PageShownUnderItsOwnNameAddsNothing",
     {{'S', 0, "/disc/a.htm"}, {'H', 0, "/disc/a.htm"}},
     0,
     {"/disc/a.htm"},
     0,
     "/disc/a.htm"},
    {"FurtherPagesAreAppendedLowerCased",
     {{'S', 0, "/disc/a.htm"},
      {'H', 0, "/disc/a.htm"},
      {'H', 0, "/disc/Docs/B.HTM"},
      {'H', 0, "/disc/c.htm"}},
     0,
     {"/disc/a.htm; /disc/docs/b.htm; /disc/c.htm"},
     0,
     "/disc/a.htm"},
    {"SecondCommandStartsASecondEntry",
     {{'S', 0, "/disc/a.htm"},
      {'H', 0, "/disc/b.htm"},
      {'S', 0, "/disc/c.htm"},
      {'H', 0, "/disc/c.htm"}},
     0,
     {"/disc/a.htm; /disc/b.htm", "/disc/c.htm"},
     1,
     "/disc/c.htm"},
    {"ComingBackToAPageMakesItsEntryCurrent",
     {{'S', 0, "/disc/a.htm"},
      {'H', 0, "/disc/b.htm"},
      {'S', 0, "/disc/c.htm"},
      {'H', 0, "/disc/c.htm"},
      {'H', 0, "/disc/b.htm"}},
     0,
     {"/disc/a.htm; /disc/b.htm", "/disc/c.htm"},
     0,
     "/disc/a.htm"},
    {"CommandForAPageOfAnEntryReusesIt",
     {{'S', 0, "/disc/a.htm"},
      {'H', 0, "/disc/b.htm"},
      {'S', 0, "/disc/c.htm"},
      {'S', 0, "/disc/b.htm"}},
     0,
     {"/disc/a.htm; /disc/b.htm", "/disc/c.htm"},
     0,
     "/disc/a.htm"},
    {"StepInsideAFrameKeepsTheKey",
     {{'S', 0, "/disc/a.htm"}, {'H', 0, "/disc/b.htm"}, {'H', 0, "/disc/b.htm"}},
     0,
     {"/disc/a.htm; /disc/b.htm"},
     0,
     "/disc/a.htm"},
    // A name with capitals goes on the trail lower-cased and is found there when shown again;
    // commands' pages compare with case.
    {"NameWithCapitalsShownAgainIsFoundLowerCased",
     {{'S', 0, "/disc/A.htm"},
      {'H', 0, "/disc/A.htm"},
      {'H', 0, "/Media/B.htm"},
      {'S', 0, "/disc/a.htm"},
      {'H', 0, "/Media/B.htm"}},
     0,
     {"/disc/A.htm; /media/b.htm", "/disc/a.htm"},
     0,
     "/disc/A.htm"},
    {"EmptyPageIsNeverFoundAndAppendsEachTime", {{'S', 0, ""}, {'S', 0, ""}}, 0, {"", ""}, 1, ""},
    {"EmptyCurrentFileAppendsAnEmptyName",
     {{'S', 0, "/disc/a.htm"}, {'H', 0, ""}},
     0,
     {"/disc/a.htm; "},
     0,
     "/disc/a.htm"},
    {"HistoryWithoutCommandKeepsNoTrail",
     {{'H', 0, "/disc/a.htm"}, {'H', 0, "/disc/b.htm"}},
     0,
     {},
     0,
     ""},
    {"KeyIsTrimmed", {{'S', 0, "  /disc/a.htm\t"}}, 0, {"  /disc/a.htm\t"}, 0, "/disc/a.htm"},
    {"OneCurrentEntryForAllViewers",
     {{'S', 0, "/disc/a.htm"},
      {'S', 0, "/disc/c.htm"},
      {'S', 1, "/disc/x.htm"},
      {'H', 0, "/disc/d.htm"}},
     0,
     {"/disc/a.htm; /disc/d.htm", "/disc/c.htm"},
     0,
     "/disc/a.htm"},
    {"CurrentEntryBeyondAnotherViewersListAppendsNothing",
     {{'S', 1, "/disc/x.htm"},
      {'S', 0, "/disc/a.htm"},
      {'S', 0, "/disc/c.htm"},
      {'H', 1, "/disc/y.htm"}},
     1,
     {"/disc/x.htm"},
     1,
     ""},
};

INSTANTIATE_TEST_SUITE_P(PageTrails, TrailSequence, ::testing::ValuesIn(kTrailCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageTrails, ViewerBeyondTheListsHasNoKeyAndGetsItsListOnFirstCommand) {
  TPageTrails trails(1);
  EXPECT_EQ(trails.TrailKey(3), QString());
  trails.HistoryChanged(3, QStringLiteral("/disc/a.htm"));
  trails.StartTrail(3, QStringLiteral("/disc/a.htm"));
  EXPECT_EQ(trails.Trail(3), QStringList{QStringLiteral("/disc/a.htm")});
  EXPECT_EQ(trails.TrailKey(3), QStringLiteral("/disc/a.htm"));
}

RSwthOne Single(bool on, const char* goup, const char* godown) {
  RSwthOne s;
  s.state = on;
  s.goup = goup;
  s.godown = godown;
  return s;
}

RSwthGrp Grouped(const char* go) {
  RSwthGrp g;
  g.go = go;
  return g;
}

struct TMatchCase {
  const char* name;
  std::string key;
  std::vector<std::size_t> singles;
  std::vector<std::size_t> grouped;
};

class SwitchMatching : public ::testing::TestWithParam<TMatchCase> {};

TEST_P(SwitchMatching, PressesTheSwitchesWhoseCommandHoldsTheKey) {
  // 0: on, its goup names a.htm; 1: off, its godown names a.htm; 2: on, only godown names a.htm;
  // 3: off, only goup names a.htm; 4: on, goup names \xc4\xee\xea.htm (windows-1251 "Док").
  const std::vector<RSwthOne> singles = {
      Single(true, "html1=/disc/a.htm", "html1=/disc/b.htm"),
      Single(false, "html1=/disc/b.htm", "html1=/disc/a.htm"),
      Single(true, "html1=/disc/b.htm", "html1=/disc/a.htm"),
      Single(false, "html1=/disc/a.htm", "html1=/disc/b.htm"),
      Single(true, "html1=/disc/\xc4\xee\xea.htm", "caseoff"),
  };
  const std::vector<RSwthGrp> grouped = {Grouped("html1=/disc/b.htm"), Grouped("html1=/disc/a.htm"),
                                         Grouped("html2=/disc/a.htm")};
  const TMatchCase& c = GetParam();
  const TTrailPresses presses =
      SwitchesMatchingTrail(QStringFromCp1251(c.key), singles, grouped,
                            [](const std::string& text) { return QStringFromCp1251(text); });
  EXPECT_EQ(presses.singles, c.singles);
  EXPECT_EQ(presses.grouped, c.grouped);
}

const TMatchCase kMatchCases[] = {
    {"OnMatchesGoupOffMatchesGodown", "/disc/a.htm", {0, 1}, {1, 2}},
    {"OtherPage", "/disc/b.htm", {2, 3}, {0}},
    {"EmptyKeyMatchesNothing", "", {}, {}},
    {"CaseCounts", "/DISC/A.HTM", {}, {}},
    {"Windows1251Key", "/disc/\xc4\xee\xea.htm", {4}, {}},
    {"NoSuchPage", "/disc/z.htm", {}, {}},
};

INSTANTIATE_TEST_SUITE_P(PageTrails, SwitchMatching, ::testing::ValuesIn(kMatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace discmenu
