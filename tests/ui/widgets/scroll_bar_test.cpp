/*
 * Drives a vertical scroll bar through its public calls and reads back its position, value and
 * thumb row. The state that matters is value, a fraction from 0 to 1; position and thumbTop are
 * worked out from it, so a step, a drag and setPosition all end in the same place. A press is
 * followed by move, tick and release with times given by the test. Most calls return whether
 * something changed, and the tests check that as closely as the numbers.
 */
#include "ui/widgets/scroll_bar.h"

#include <gtest/gtest.h>

namespace wrn::ui {
namespace {

using Part = ScrollBar::Part;

// The bar needs both a height and a line count before its parts and steps mean anything.
ScrollBar bar(int height, int lines, int shown) {
    ScrollBar b;
    b.setHeight(height);
    b.setLines(lines, shown);
    return b;
}

TEST(ScrollBar, linesGiveTheRangeArrowStepsAndPageSteps) {
    ScrollBar b = bar(200, 100, 10);
    EXPECT_EQ(b.maxPosition, 90);
    EXPECT_EQ(b.arrowSteps, 90);
    EXPECT_EQ(b.pages, 11);
    EXPECT_TRUE(b.step(Part::downArrow));
    EXPECT_EQ(b.position(), 1);
    // The value is 1/90 after the arrow, and a page adds 1/11, which makes about 0.102; times 90
    // that is 9.18, so the position is 9.
    EXPECT_TRUE(b.step(Part::trackBelow));
    EXPECT_EQ(b.position(), 9);
    EXPECT_TRUE(b.step(Part::trackAbove));
    EXPECT_TRUE(b.step(Part::upArrow));
    EXPECT_EQ(b.position(), 0);
    EXPECT_FALSE(b.step(Part::upArrow));
    EXPECT_FALSE(b.step(Part::thumb));
    EXPECT_FALSE(b.step(Part::none));
    // Zero shown lines leave the range at 90 instead of stretching it to 100.
    b.setLines(100, 0);
    EXPECT_EQ(b.maxPosition, 90);
}

TEST(ScrollBar, withoutARangeNoStepMovesAndATrackStepZeroesTheValue) {
    ScrollBar b = bar(200, 5, 10);
    EXPECT_EQ(b.maxPosition, 0);
    EXPECT_EQ(b.pages, 1);
    // The value is set directly to a state that the range does not support. Arrows leave it alone
    // and track steps put it back to 0, yet both return false because the position is 0
    // throughout.
    b.value = 0.5f;
    EXPECT_FALSE(b.step(Part::downArrow));
    EXPECT_FALSE(b.step(Part::upArrow));
    EXPECT_FLOAT_EQ(b.value, 0.5f);
    EXPECT_FALSE(b.step(Part::trackBelow));
    EXPECT_FLOAT_EQ(b.value, 0);
    b.value = 0.5f;
    EXPECT_FALSE(b.step(Part::trackAbove));
    EXPECT_FLOAT_EQ(b.value, 0);
    EXPECT_EQ(b.position(), 0);
    EXPECT_EQ(b.thumbTop(), 16);
    b.value = 0.5f;
    EXPECT_FALSE(b.setPosition(3));
    EXPECT_FLOAT_EQ(b.value, 0);
}

TEST(ScrollBar, setPositionClampsIntoTheRange) {
    ScrollBar b = bar(200, 100, 10);
    EXPECT_TRUE(b.setPosition(45));
    // 45 of 90 is one half. Setting the same position again returns false, so callers can skip a
    // redraw.
    EXPECT_FLOAT_EQ(b.value, 0.5f);
    EXPECT_FALSE(b.setPosition(45));
    EXPECT_TRUE(b.setPosition(500));
    EXPECT_EQ(b.position(), 90);
    EXPECT_TRUE(b.setPosition(-3));
    EXPECT_EQ(b.position(), 0);
}

TEST(ScrollBar, aShortBarIsKeptAt49RowsSoTheThumbTravelsOnePixel) {
    ScrollBar b = bar(30, 100, 10);
    // Two arrows and the thumb take 16 rows each, 48 in all, so 49 leaves one row of travel. With
    // less, turning a row back into a value would divide by zero.
    EXPECT_EQ(b.height, 49);
    EXPECT_EQ(b.thumbTop(), 16);
    b.value = 1;
    EXPECT_EQ(b.thumbTop(), 17);
    b.setHeight(50);
    EXPECT_EQ(b.height, 50);
}

TEST(ScrollBar, partsFollowTheArrowsAndTheThumb) {
    ScrollBar b = bar(200, 100, 10);
    b.value = 0.5f; // thumb top 16 + 76
    EXPECT_EQ(b.thumbTop(), 92);
    // Each pair of rows sits on either side of a border: the thumb covers 92 to 107, and the lower
    // arrow starts at 200 - 16 = 184.
    const std::pair<int, Part> rows[] = {{0, Part::upArrow},      {15, Part::upArrow},     {16, Part::trackAbove},
                                         {91, Part::trackAbove},  {92, Part::thumb},       {107, Part::thumb},
                                         {108, Part::trackBelow}, {183, Part::trackBelow}, {184, Part::downArrow}};
    for (auto [y, part] : rows)
        EXPECT_EQ(b.partAt(y), part) << y;
}

TEST(ScrollBar, holdingAnArrowRepeatsAfter200MsWhileOverIt) {
    ScrollBar b = bar(200, 100, 10);
    // Row 190 is on the lower arrow, so the press itself makes the first step, before any tick.
    EXPECT_TRUE(b.press(190, 1000));
    EXPECT_EQ(b.position(), 1);
    EXPECT_FALSE(b.tick(1150));
    // Exactly 200 ms is not yet enough; the repeat comes at 201.
    EXPECT_FALSE(b.tick(1200));
    EXPECT_TRUE(b.tick(1201));
    EXPECT_EQ(b.position(), 2);
    // Leaving the arrow only pauses the repeat. The press is still held, so coming back at 1500
    // steps again without a new press.
    EXPECT_FALSE(b.move(100, true)); // onto the track
    EXPECT_FALSE(b.tick(1500));
    EXPECT_FALSE(b.move(190, false)); // on the arrow's rows, off the bar
    EXPECT_FALSE(b.tick(1500));
    EXPECT_FALSE(b.move(190, true));
    EXPECT_TRUE(b.tick(1500));
    EXPECT_EQ(b.position(), 3);
    // Time running backwards must not be taken for a long wait.
    EXPECT_FALSE(b.tick(900)); // a clock before the last repeat
    EXPECT_FALSE(b.release(190));
    EXPECT_EQ(b.pressedPart, Part::none);
    EXPECT_FALSE(b.tick(5000));
}

TEST(ScrollBar, thumbDraggingFollowsTheThumbsCentre) {
    ScrollBar b = bar(200, 100, 10); // travel 152 rows
    EXPECT_FALSE(b.press(20, 0));    // the thumb at 16..31
    EXPECT_EQ(b.pressedPart, Part::thumb);
    EXPECT_TRUE(b.move(100, true));
    // The pointer holds the thumb's middle: 100 less half a thumb and the upper arrow is 76, and
    // 76 / 152 is 0.5.
    EXPECT_FLOAT_EQ(b.value, (100.0f - 8 - 16) / 152);
    EXPECT_FALSE(b.tick(1000));
    EXPECT_FALSE(b.release(100));
    EXPECT_EQ(b.pressedPart, Part::none);
    EXPECT_FALSE(b.pressInside);
    // Dragging works without a press and is held to the ends: row 23 would give (23 - 24) / 152,
    // just below 0.
    EXPECT_TRUE(b.dragTo(500));
    EXPECT_FLOAT_EQ(b.value, 1);
    EXPECT_TRUE(b.dragTo(23));
    EXPECT_FLOAT_EQ(b.value, 0);
    b.press(20, 0);
    // Releasing the thumb moves it to the final row first, so a jump since the last move is not
    // lost.
    EXPECT_TRUE(b.release(150));
    EXPECT_FALSE(b.move(10, true)); // no press
}

TEST(ScrollBar, setValueClampsAndTellsAChange) {
    ScrollBar b;
    EXPECT_TRUE(b.setValue(2));
    EXPECT_FLOAT_EQ(b.value, 1);
    // The value is clamped before it is compared, so 1.5 becomes 1 and counts as no change.
    EXPECT_FALSE(b.setValue(1.5f));
    EXPECT_TRUE(b.setValue(-1));
    EXPECT_FLOAT_EQ(b.value, 0);
}

} // namespace
} // namespace wrn::ui
