#include "platform/window.h"

#include <gtest/gtest.h>

namespace wrn::platform {
namespace {

TEST(DisplayModes, sortByWidthThenHeightAndKeepEachSizeOnce) {
    // 1920 by 1080 at two refresh rates arrives as two modes of one size.
    const std::vector<DisplayMode> offered{{1920, 1080}, {1280, 800}, {1920, 1080}, {1280, 720}};
    EXPECT_EQ(sortedDistinctModes(offered), (std::vector<DisplayMode>{{1280, 720}, {1280, 800}, {1920, 1080}}));
}

TEST(DisplayModes, equalWidthsOrderByHeightAndNothingStaysNothing) {
    EXPECT_EQ(sortedDistinctModes({{800, 600}, {640, 480}, {800, 480}, {640, 480}}),
              (std::vector<DisplayMode>{{640, 480}, {800, 480}, {800, 600}}));
    EXPECT_TRUE(sortedDistinctModes({}).empty());
}

} // namespace
} // namespace wrn::platform
