/*
 * Checks the geometry of a round menu and how a point on the screen is matched to one of its
 * items. The layout function spreads items clockwise round a head point, takes a shape from each
 * angle through shapeAt, has a box built as place does, and moves the result onto the screen. The
 * functions over and pick then answer from those boxes, and page divides menus that are too long.
 * All of it is plain arithmetic on pixels, so no window or font is needed.
 */
#include "ui/widgets/pie.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace wrn::ui::pie {
namespace {

using testing::ElementsAreArray;

// Turns shapes into numbers to keep the expected rows short: 1 is top, and the count goes
// clockwise to 8 for upper left.
std::vector<int> shapesOf(const Layout& laid) {
    std::vector<int> shapes;
    for (const Item& item : laid.items)
        shapes.push_back(static_cast<int>(item.shape));
    return shapes;
}

// Lays out items of equal width on an 800 by 600 screen with text 14 high and no reserved box.
// Tests that give other positions or bounds depend on these sizes.
Layout menu(int headX, int headY, std::size_t items) {
    const std::vector<int> widths(items, 50);
    return layout(headX, headY, widths, 14, 0, 0, 800, 600, {});
}

struct ShapesCase {
    std::size_t items;
    std::vector<int> shapes;
};

class PieShapes : public testing::TestWithParam<ShapesCase> {};

TEST_P(PieShapes, layOutItemsClockwiseFromStraightUp) {
    EXPECT_THAT(shapesOf(menu(400, 300, GetParam().items)), ElementsAreArray(GetParam().shapes));
}

// With eight items the steps are 45 degrees, and the diagonals fall exactly on the bounds, where
// they count as right or left. The slanted shapes appear only with finer steps: of twelve items,
// the second is at 30 degrees and becomes 2, upper right.
INSTANTIATE_TEST_SUITE_P(Pie, PieShapes,
                         testing::Values(ShapesCase{1, {1}}, ShapesCase{4, {1, 3, 5, 7}},
                                         ShapesCase{6, {1, 3, 3, 5, 7, 7}}, ShapesCase{8, {1, 3, 3, 3, 5, 7, 7, 7}},
                                         ShapesCase{12, {1, 2, 3, 3, 3, 4, 5, 6, 7, 7, 7, 8}}));

TEST(Pie, anchorsFourItemsSixtyEightPixelsFromTheHead) {
    const Layout laid = menu(400, 300, 4);
    // Straight up is 300 - 68 = 232, and the others follow clockwise.
    const int expected[4][2] = {{400, 232}, {468, 300}, {400, 368}, {332, 300}};
    ASSERT_EQ(laid.items.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(laid.items[i].anchorX, expected[i][0]) << i;
        EXPECT_EQ(laid.items[i].anchorY, expected[i][1]) << i;
        // Ties the two functions together: an item from a layout must equal one placed alone at
        // the same anchor, so a change in place shows up here only if layout stops following it.
        EXPECT_EQ(laid.items[i], place(laid.items[i].shape, expected[i][0], expected[i][1], 50, 14, 0)) << i;
    }
    EXPECT_EQ(laid.headX, 400);
    EXPECT_EQ(laid.headY, 300);
}

struct PlaceCase {
    const char* name;
    Shape shape;
    int textWidth;
    int iconWidth;
    Item expected; // anchored at (100, 200), text 14 high
};

class PiePlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(PiePlace, shapesTheBoxByItsDirection) {
    const PlaceCase& c = GetParam();
    // The rows of the table leave shape and anchor at stand-by values, so the real ones are filled
    // in before whole items are compared.
    Item expected = c.expected;
    expected.shape = c.shape;
    expected.anchorX = 100;
    expected.anchorY = 200;
    EXPECT_EQ(place(c.shape, 100, 200, c.textWidth, 14, c.iconWidth), expected);
}

// Fields after the anchor: left, top, width, height, textX, textY, iconX.
Item box(int left, int top, int width, int height, int textX, int textY, int iconX) {
    return {Shape::centre, 0, 0, left, top, width, height, textX, textY, iconX};
}

// The right shape starts 14 left of the anchor and is 38 + 50 + 16 = 104 wide, where 38 is the
// text's offset and 16 the margin behind it. An icon 20 wide takes the place of that margin,
// giving 108 with the icon at 38 + 50 = 88. Text and icon positions count from the box, not the
// screen. Upper and lower shapes sit 5 pixels higher or lower, and a narrow top item is kept at 67
// wide.
INSTANTIATE_TEST_SUITE_P(
    Pie, PiePlace,
    testing::Values(PlaceCase{"centre", Shape::centre, 50, 0, box(59, 179, 82, 42, 16, 14, 82)},
                    PlaceCase{"centreWithIcon", Shape::centre, 50, 20, box(57, 179, 86, 42, 16, 14, 66)},
                    PlaceCase{"top", Shape::top, 50, 0, box(60, 152, 81, 68, 15, 14, 81)},
                    PlaceCase{"topNarrow", Shape::top, 20, 0, box(67, 152, 67, 68, 23, 14, 67)},
                    PlaceCase{"topWithIcon", Shape::top, 50, 20, box(58, 152, 85, 68, 16, 14, 65)},
                    PlaceCase{"upperRight", Shape::upperRight, 50, 0, box(86, 174, 104, 42, 38, 14, 104)},
                    PlaceCase{"right", Shape::right, 50, 0, box(86, 179, 104, 42, 38, 14, 104)},
                    PlaceCase{"rightWithIcon", Shape::right, 50, 20, box(86, 179, 108, 42, 38, 14, 88)},
                    PlaceCase{"lowerRight", Shape::lowerRight, 50, 0, box(86, 184, 104, 42, 38, 14, 104)},
                    PlaceCase{"bottom", Shape::bottom, 50, 0, box(60, 179, 81, 68, 15, 40, 81)},
                    PlaceCase{"lowerLeft", Shape::lowerLeft, 50, 0, box(10, 184, 104, 42, 16, 14, 0)},
                    PlaceCase{"lowerLeftWithIcon", Shape::lowerLeft, 50, 20, box(6, 184, 108, 42, 20, 14, 0)},
                    PlaceCase{"left", Shape::left, 50, 0, box(10, 179, 104, 42, 16, 14, 0)},
                    PlaceCase{"upperLeft", Shape::upperLeft, 50, 0, box(10, 174, 104, 42, 16, 14, 0)}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

TEST(Pie, centreItemIsTheTitleShapeAtThePoint) {
    EXPECT_EQ(centreItem(100, 200, 50, 14, 20), place(Shape::centre, 100, 200, 50, 14, 20));
}

TEST(Pie, shapeBoundsFallAsTheTableSays) {
    // Angles are in radians, clockwise from straight up. The pairs are set close to a bound on
    // purpose: 0.7853981 is just under 45 degrees and still upper right, while 0.7853982 is the
    // float for 45 degrees and already right.
    EXPECT_EQ(shapeAt(0), Shape::top);
    EXPECT_EQ(shapeAt(0.7853981f), Shape::upperRight);
    EXPECT_EQ(shapeAt(0.7853982f), Shape::right);
    EXPECT_EQ(shapeAt(2.3561945f), Shape::right);
    EXPECT_EQ(shapeAt(2.8797934f), Shape::lowerRight);
    EXPECT_EQ(shapeAt(2.88f), Shape::bottom);
    EXPECT_EQ(shapeAt(3.403392f), Shape::lowerLeft);
    EXPECT_EQ(shapeAt(3.926991f), Shape::left);
    EXPECT_EQ(shapeAt(5.4977875f), Shape::left);
    EXPECT_EQ(shapeAt(5.5f), Shape::upperLeft);
}

TEST(Pie, aHeadNearAScreenEdgeMovesTheWholeMenuOnScreen) {
    // At x = 790 the right item would end at 790 + 158 = 948. Moving that edge to 799 shifts the
    // menu by -149, so the head goes to 641.
    const Layout near = menu(790, 300, 4);
    const Layout free = menu(400, 300, 4);
    EXPECT_EQ(near.bounds.left + near.bounds.width, 799);
    const int dx = near.headX - 790;
    EXPECT_LT(dx, 0);
    EXPECT_EQ(near.headY, 300);
    // Comparing with an unmoved menu shows that each item shifts by the same amount as the head,
    // which keeps directions from the head intact.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(near.items[i].anchorX, free.items[i].anchorX - 400 + 790 + dx) << i;
        EXPECT_EQ(near.items[i].left, free.items[i].left - 400 + 790 + dx) << i;
        EXPECT_EQ(near.items[i].top, free.items[i].top) << i;
    }
    // One pixel stays free at the left and top edges too.
    const Layout topLeft = menu(5, 5, 4);
    EXPECT_EQ(topLeft.bounds.left, 1);
    EXPECT_EQ(topLeft.bounds.top, 1);
}

TEST(Pie, boundsHoldTheReserveBoxAndEveryItem) {
    const std::vector<int> widths{50};
    // The reserved 200 by 100 is centred on the head and covers 300 to 500 across and 250 to 350
    // down. The single item is narrower than that and only reaches above it, so it alone sets the
    // top.
    const Layout laid = layout(400, 300, widths, 14, 200, 100, 800, 600, {});
    const Item& top = laid.items.at(0);
    EXPECT_EQ(laid.bounds, (Box{300, top.top, 200, 350 - top.top}));
}

TEST(Pie, pagesLongMenusElevenItemsAtATime) {
    // Twelve items still fit on one page; from thirteen on a page holds eleven. The third value is
    // true when the page leaves items out, and the fourth is where the next page starts, going
    // back to 0 after the last.
    EXPECT_EQ(page(13, 0), (Page{0, 11, true, 11}));
    EXPECT_EQ(page(13, 11), (Page{11, 2, true, 0}));
    EXPECT_EQ(page(12, 0), (Page{0, 12, false, 0}));
    EXPECT_EQ(page(12, 5), (Page{5, 7, true, 0}));
}

TEST(Pie, overCountsATopItemsTextRowAndStemOnly) {
    const Item top = place(Shape::top, 100, 200, 50, 14, 0); // box 60..141 by 152..220, stem 83..118
    // Left and top edges belong to the item, right and bottom edges do not: column 140 counts and
    // 141 does not.
    EXPECT_TRUE(over(top, 60, 152));
    EXPECT_TRUE(over(top, 140, 193));
    EXPECT_FALSE(over(top, 141, 193));
    // Row 194 is the first below the text row, and column 60 lies left of the stem, so the point
    // is in the box but not on the item.
    EXPECT_FALSE(over(top, 60, 194));
    EXPECT_TRUE(over(top, 83, 219));
    EXPECT_FALSE(over(top, 118, 219));
    EXPECT_FALSE(over(top, 83, 220));
    // Here the stem is above the text, so the corner beside it, at row 204, is the empty part.
    const Item bottom = place(Shape::bottom, 100, 200, 50, 14, 0); // rows 205..247 and the stem from 179
    EXPECT_TRUE(over(bottom, 60, 205));
    EXPECT_FALSE(over(bottom, 60, 204));
    EXPECT_TRUE(over(bottom, 100, 179));
}

TEST(Pie, picksByBoxThenByDirectionAndNothingNearTheHeadOrFarOff) {
    const Layout laid = menu(400, 300, 4);
    // Points 35 pixels from the head pick nothing and 36 is enough. Item 1's box starts only at
    // 454, so at 436 the choice is made by direction.
    EXPECT_EQ(pick(laid, 435, 300), std::nullopt);
    EXPECT_EQ(pick(laid, 436, 300), 1);
    EXPECT_EQ(pick(laid, 400, 380), 2);
    EXPECT_EQ(pick(laid, 300, 290), 3);
    const Box& b = laid.bounds;
    // Direction still counts up to 30 pixels outside the bounds. The right edge is one past the
    // last column, so + 29 there matches - 30 on the left.
    EXPECT_EQ(pick(laid, b.left + b.width + 29, 300), 1);
    EXPECT_EQ(pick(laid, b.left + b.width + 30, 300), std::nullopt);
    EXPECT_EQ(pick(laid, b.left - 30, 300), 3);
    EXPECT_EQ(pick(laid, b.left - 31, 300), std::nullopt);
}

TEST(Pie, directionTiesGoToTheFirstItem) {
    const Layout laid = menu(400, 300, 4);
    // Up and right equally: items 0 and 1 agree alike, and no box is under the point.
    EXPECT_EQ(pick(laid, 440, 260), 0);
    const Layout none = menu(400, 300, 0);
    EXPECT_EQ(pick(none, 400, 300), std::nullopt);
}

} // namespace
} // namespace wrn::ui::pie
