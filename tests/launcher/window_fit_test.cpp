/*
 * Tests the arithmetic that fits the launcher's window to its page, without opening a window.
 * `wantedSize` turns measured content into a window size; `fitWindow` takes such a size with the
 * screen, the borders and the frame number, and says whether to resize, centre or move up. The
 * frame number selects the behaviour: nothing before frame 3, centring at 3, and only resizing or
 * moving up after that.
 */
#include "launcher/window_fit.h"

#include <gtest/gtest.h>

namespace wrn::launcher {
namespace {

FitInput screen(float width, float height, int frame) {
    FitInput in;
    in.wantedWidth = width;
    in.wantedHeight = height;
    // Position first, then size: the usable area starts at y = 30 and ends at 1200.
    in.usable = {0, 30, 1600, 1170};
    // In the order top, left, bottom, right.
    in.borders = {25, 2, 3, 4};
    in.current = {100, 200, 640, 480};
    in.frameCount = frame;
    return in;
}

TEST(FitWindow, theFirstThreeFramesChangeNothing) {
    for (int frame : {0, 1, 2}) {
        const FitResult out = fitWindow(screen(900.2f, 700, frame));
        EXPECT_FALSE(out.resize || out.centre || out.moveUp) << frame;
        EXPECT_EQ(out.width, 640);
        EXPECT_EQ(out.height, 480);
    }
}

TEST(FitWindow, theFourthFrameSizesRoundedUpCentresAndShows) {
    const FitResult out = fitWindow(screen(900.2f, 700.01f, 3));
    EXPECT_TRUE(out.resize);
    EXPECT_TRUE(out.centre);
    EXPECT_EQ(out.width, 901);
    EXPECT_EQ(out.height, 701);
    // Frame 3 centres even when the size is already right.
    const FitResult same = fitWindow(screen(640, 480, 3));
    EXPECT_FALSE(same.resize);
    EXPECT_TRUE(same.centre);
}

TEST(FitWindow, aPageLargerThanTheUsableAreaIsCut) {
    const FitResult out = fitWindow(screen(5000, 5000, 4));
    EXPECT_EQ(out.width, 1600 - 2 - 4);
    EXPECT_EQ(out.height, 1170 - 25 - 3);
    FitInput tiny = screen(50, 50, 4);
    // Less room than the borders take: 3 - 2 - 4 and 10 - 25 - 3 are negative, so both sides stop
    // at 1.
    tiny.usable.w = 3;
    tiny.usable.h = 10;
    const FitResult least = fitWindow(tiny);
    EXPECT_EQ(least.width, 1);
    EXPECT_EQ(least.height, 1);
}

TEST(FitWindow, aGrownPageMovesUpJustEnough) {
    struct Row {
        int y;
        float height;
        bool moveUp;
        int newY;
    };
    // bottom = 30 + 1170 - 3 = 1197; top = 30 + 25 = 55
    for (const Row row : {Row{300, 1000, true, 197}, Row{200, 997, false, 0}, Row{200, 998, true, 199},
                          Row{600, 1142, true, 55}, Row{100, 2000, true, 55}}) {
        FitInput in = screen(700, row.height, 4);
        in.current.y = row.y;
        // A window at 300 of height 1000 would end at 1300, so it moves to 1197 - 1000 = 197. A
        // height of 2000 is first cut to 1142, which puts it at the top, 55.
        const FitResult out = fitWindow(in);
        EXPECT_EQ(out.moveUp, row.moveUp) << row.y << " " << row.height;
        if (row.moveUp) {
            EXPECT_EQ(out.y, row.newY) << row.y << " " << row.height;
        }
        EXPECT_FALSE(out.centre);
    }
}

TEST(FitWindow, laterFramesWithoutAChangeDoNothing) {
    FitInput in = screen(640, 480, 4);
    in.current.y = 1100; // already past the bottom, but the size didn't change
    const FitResult out = fitWindow(in);
    EXPECT_FALSE(out.resize || out.centre || out.moveUp);
}

TEST(WantedSize, theWidestOfContentFooterAndTheLeast) {
    struct Row {
        float content;
        float footer;
        float scale;
        float width;
    };
    for (const Row row : {Row{900, 100, 1, 924}, Row{100, 800, 1, 848}, Row{100, 100, 1, 760}, Row{100, 100, 0.5f, 380},
                          Row{100, 100, 2, 1520}, Row{100, 100, 7, 5320}}) {
        float width = 0;
        float height = 0;
        // Content gets the 24 once (900 + 24), the footer twice (800 + 48). Only the least width,
        // 760, grows with the scale. The height is 300 + 2 * 20.
        wantedSize(24, 20, row.content, row.footer, 300, row.scale, width, height);
        EXPECT_FLOAT_EQ(width, row.width) << row.content << " " << row.footer << " " << row.scale;
        EXPECT_FLOAT_EQ(height, 340);
    }
}

} // namespace
} // namespace wrn::launcher
