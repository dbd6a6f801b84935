// Element edges from description numbers, which may be anything up to 2147483647: far edges and
// spans never wrap round.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/description/ElementEdge.h"

namespace discmenu {
namespace {

struct EdgeCase {
  int32_t start;
  int64_t extent;
  int32_t far;
};

TEST(ElementEdge, FarEdgesClampInsteadOfWrapping) {
  for (const EdgeCase& c : {EdgeCase{10, 40, 50}, EdgeCase{2147483637, 40, INT32_MAX},
                            EdgeCase{INT32_MIN, -5, INT32_MIN}, EdgeCase{-20, 10, -10}}) {
    EXPECT_EQ(ElementFarEdge(c.start, c.extent), c.far) << c.start << " + " << c.extent;
  }
}

struct SpanCase {
  int32_t from, to, span;
};

TEST(ElementEdge, SpansAreNeverNegativeNorWrapped) {
  for (const SpanCase& c :
       {SpanCase{10, 50, 40}, SpanCase{50, 10, 0}, SpanCase{-2147483647, 2147483647, INT32_MAX},
        SpanCase{2147483637, INT32_MIN, 0}, SpanCase{7, 7, 0}}) {
    EXPECT_EQ(ElementSpan(c.from, c.to), c.span) << c.from << " .. " << c.to;
  }
}

}  // namespace
}  // namespace discmenu
