// Where the start hint balloon pops up.
#include "app/start_hint.h"

#include <gtest/gtest.h>

namespace {

// x is four fifths of the width with the fraction dropped (1366 gives 1092.8, so 1092; 1 gives 0),
// and y is the height itself.
TEST(StartHintPoint, LiesAtFourFifthsOfTheWidthOnTheBottomEdge) {
  struct Case {
    int width, height, x, y;
  } cases[] = {{1920, 1080, 1536, 1080}, {1366, 768, 1092, 768}, {1024, 768, 819, 768},
               {1280, 1024, 1024, 1024}, {1, 1, 0, 1},           {0, 0, 0, 0}};
  for (const Case& c : cases) {
    const ScreenPoint point = StartHintPoint(c.width, c.height);
    EXPECT_EQ(point.x, c.x) << c.width;
    EXPECT_EQ(point.y, c.y) << c.height;
  }
}

}  // namespace
