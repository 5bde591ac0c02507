/*
 * Checks the world tip in two layers. layoutWorldTip turns a point, a text size, an area and a
 * cell size into rectangles, and drawWorldTip cuts the bubble for such a layout from a picture of
 * 5 x 5 cells; both are tested without a Screen. The Screen tests then go through setWorldTip and
 * moveWorldTip and compare the stored textures with what these two functions give. Sides are 0
 * left of the point, 1 above, 2 right and 3 below. Rectangles are left, top, right, bottom, and
 * the text's offset counts from the corner of bounds.
 */
#include "ui/screen/world_tip.h"

#include "ui/screen/tip_fixture.h"

#include <gmock/gmock.h>

namespace wrn::ui {
namespace {

using testing::ElementsAre;

// The margins differ: 8 at the left and top, 16 at the right and bottom.
const Edges kArea{8, 8, 784, 584}; // an 800 x 600 screen's

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
struct LayoutCase {
    const char* name;
    int x, y;
    WorldTipLayout expected; // a text of 50 x 20, unit 8
};

class WorldTipGeometry : public testing::TestWithParam<LayoutCase> {};

// At unit 8 the box is 50 + 20 by 20 + 6, and the pointer is 16 long and 8 wide, starts 16 from
// the point and overlaps the box by 4. Above (400, 300) the pointer ends at 300 - 16 = 284, the
// box ends at 284 - 12 = 272 and starts at 272 - 26 = 246.
TEST_P(WorldTipGeometry, laysTheBubbleOutOnTheSideWithRoom) {
    const WorldTipLayout laid = layoutWorldTip(GetParam().x, GetParam().y, 50, 20, kArea, 8);
    const WorldTipLayout& expected = GetParam().expected;
    EXPECT_EQ(laid.side, expected.side);
    EXPECT_EQ(laid.bounds, expected.bounds);
    EXPECT_EQ(laid.box, expected.box);
    EXPECT_EQ(laid.pointer, expected.pointer);
    EXPECT_EQ(laid.textX, expected.textX);
    EXPECT_EQ(laid.textY, expected.textY);
}

// Clamping shifts the box while the pointer keeps aiming at the point as far as it can. At (20,
// 300) the box would start at 20 - 35 = -15 and goes to 8, but the pointer stays at 20 - 4 = 16.
// At (10, 12) the pointer would start at 6, outside the box, and is held one unit inside it at 16.
// At (10, 574) the box moves up from 561 to 558 and the pointer stays at 570.
INSTANTIATE_TEST_SUITE_P(
    WorldTip, WorldTipGeometry,
    testing::Values(
        LayoutCase{
            "rightNearTheLeftEdge", 10, 300, {2, {26, 287, 108, 313}, {38, 287, 108, 313}, {26, 296, 42, 304}, 24, 3}},
        LayoutCase{"leftNearTheRightEdge",
                   780,
                   300,
                   {0, {682, 287, 764, 313}, {682, 287, 752, 313}, {748, 296, 764, 304}, 12, 3}},
        LayoutCase{"aboveWithRoomAbove",
                   400,
                   300,
                   {1, {365, 246, 435, 284}, {365, 246, 435, 272}, {396, 268, 404, 284}, 12, 3}},
        LayoutCase{
            "belowWithRoomOnlyBelow", 400, 40, {3, {365, 56, 435, 94}, {365, 68, 435, 94}, {396, 56, 404, 72}, 12, 15}},
        LayoutCase{"nearTheLeftEdgeButTheTopGoesBelow",
                   10,
                   12,
                   {3, {8, 28, 78, 66}, {8, 40, 78, 66}, {16, 28, 24, 44}, 12, 15}},
        LayoutCase{
            "aboveClampedIntoTheArea", 20, 300, {1, {8, 246, 78, 284}, {8, 246, 78, 272}, {16, 268, 24, 284}, 12, 3}},
        LayoutCase{"besideClampedAtTheBottom",
                   10,
                   574,
                   {2, {26, 558, 108, 584}, {38, 558, 108, 584}, {26, 570, 42, 578}, 24, 3}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(WorldTip, withNoRoomAnywhereTheBubbleGoesAbove) {
    // Above, the box would start at 30 - 28 - 26 = -24; below, it would end at 30 + 28 + 26 = 84,
    // past 60; beside the point it needs 28 + 70 pixels where 50 are free.
    const WorldTipLayout laid = layoutWorldTip(50, 30, 50, 20, Edges{0, 0, 100, 60}, 8);
    EXPECT_EQ(laid.side, 1);
    // The box keeps its distance of 28 from the point and ends at 2. It is not pushed back into
    // the area, where it would cover the point.
    EXPECT_EQ(laid.box[3], 30 - 28);
}

TEST(WorldTip, aNarrowTextGetsThreeUnitsCentredOnceTheSpareWidthReachesNine) {
    // A text 10 wide normally gets a box of 10 + 20 = 30. At unit 11 three units are 33 and at 14
    // they are 42, and these widths win. The text then starts at half the spare width plus 2,
    // rounded down: (42 - 10) / 2 + 2 = 18 and (33 - 10) / 2 + 2 = 13.
    const std::array<int, 3> cases[] = {{9, 30, 12}, {10, 30, 12}, {11, 33, 13}, {14, 42, 18}}; // unit, width, x
    for (const auto& [unit, width, textX] : cases) {
        const WorldTipLayout laid = layoutWorldTip(400, 300, 10, 12, kArea, unit);
        EXPECT_EQ(laid.side, 1) << unit;
        EXPECT_EQ(laid.box[2] - laid.box[0], width) << unit;
        EXPECT_EQ(laid.textX, textX) << unit;
    }
    // Beside the point the box fits the text and the text starts 12 pixels in.
    const WorldTipLayout beside = layoutWorldTip(10, 300, 10, 12, kArea, 14);
    EXPECT_EQ(beside.side, 2);
    // The same text and unit gave 42 above the point, so the three units don't apply beside it.
    EXPECT_EQ(beside.box[2] - beside.box[0], 30);
    EXPECT_EQ(beside.textX, beside.box[0] - beside.bounds[0] + 12);
    // The text alone would need 12 + 6 = 18.
    EXPECT_EQ(beside.box[3] - beside.box[1], 28) << "two units high at least";
}

// The colour of result pixel (x, y) of a bubble picture.
std::vector<std::uint8_t> pixelAt(const tga::Pixels& picture, int x, int y) {
    // Four bytes a pixel, row by row from the top. Nothing is checked here, so (x, y) has to lie
    // inside the picture.
    const std::uint8_t* p = picture.rgba.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The cells are opaque, so an alpha of 0 marks a pixel that nothing was drawn on.
const std::vector<std::uint8_t> kClear{0, 0, 0, 0};

TEST(WorldTip, drawWorldTipCutsTheBubbleFromTheCells) {
    const WorldTipLayout laid = layoutWorldTip(400, 300, 50, 20, kArea, 8); // above; box 70 x 26 at the top
    const tga::Pixels bubble = drawWorldTip(bubblePicture(8), laid);
    // These stop the test on a wrong size, before pixelAt could read outside the picture.
    ASSERT_EQ(bubble.width, 70u);
    ASSERT_EQ(bubble.height, 38u);
    // The edges are one cell wide: the right column starts at 70 - 8 = 62 and the bottom row at 26
    // - 8 = 18. Between them cell column 1 fills the width and, at this cell size, cell row 2 the
    // height.
    EXPECT_EQ(pixelAt(bubble, 0, 0), cellColour(0, 0));
    EXPECT_EQ(pixelAt(bubble, 7, 7), cellColour(0, 0));
    EXPECT_EQ(pixelAt(bubble, 8, 0), cellColour(1, 0));
    EXPECT_EQ(pixelAt(bubble, 61, 7), cellColour(1, 0));
    EXPECT_EQ(pixelAt(bubble, 62, 0), cellColour(3, 0));
    EXPECT_EQ(pixelAt(bubble, 0, 18), cellColour(0, 3));
    EXPECT_EQ(pixelAt(bubble, 69, 25), cellColour(3, 3));
    EXPECT_EQ(pixelAt(bubble, 30, 25), cellColour(1, 3));
    EXPECT_EQ(pixelAt(bubble, 0, 10), cellColour(0, 2));
    EXPECT_EQ(pixelAt(bubble, 30, 10), cellColour(1, 2));
    EXPECT_EQ(pixelAt(bubble, 69, 17), cellColour(3, 2));
    // The pointer of a bubble above: column 4, rows 2 and 3, at the pointer's corner (31, 22).
    EXPECT_EQ(pixelAt(bubble, 31, 22), cellColour(4, 2));
    // The pointer goes over the box: it starts at row 22 while the box runs to row 25, so these
    // cells replace the bottom edge there.
    EXPECT_EQ(pixelAt(bubble, 38, 29), cellColour(4, 2));
    EXPECT_EQ(pixelAt(bubble, 31, 30), cellColour(4, 3));
    EXPECT_EQ(pixelAt(bubble, 38, 37), cellColour(4, 3));
    // Beside the pointer and under the box, bounds takes in pixels that belong to neither.
    EXPECT_EQ(pixelAt(bubble, 30, 30), kClear);
    EXPECT_EQ(pixelAt(bubble, 39, 30), kClear);
}

TEST(WorldTip, eachSideTakesItsOwnPointerCells) {
    // One point for each side, in the order of the side numbers, so the index is also the side to
    // expect. A source holds column and row of the pointer's first cell, then of its second.
    const std::pair<int, int> points[] = {{780, 300}, {400, 300}, {10, 300}, {400, 40}};
    const std::array<int, 4> sources[] = {{2, 4, 3, 4}, {4, 2, 4, 3}, {0, 4, 1, 4}, {4, 0, 4, 1}};
    for (int side = 0; side < 4; ++side) {
        const WorldTipLayout laid = layoutWorldTip(points[side].first, points[side].second, 50, 20, kArea, 8);
        ASSERT_EQ(laid.side, side);
        const tga::Pixels bubble = drawWorldTip(bubblePicture(8), laid);
        // The layout is in screen pixels and the picture begins at the corner of bounds, so that
        // corner is taken off.
        const int left = laid.pointer[0] - laid.bounds[0];
        const int top = laid.pointer[1] - laid.bounds[1];
        const auto [firstColumn, firstRow, secondColumn, secondRow] = sources[side];
        // The first cell at the corner, the second beside or under it.
        const bool across = side == 0 || side == 2;
        EXPECT_EQ(pixelAt(bubble, left + 1, top + 1), cellColour(firstColumn, firstRow)) << side;
        // 9 is one cell of 8 plus 1, one pixel into the second cell as 1 is into the first.
        EXPECT_EQ(pixelAt(bubble, left + (across ? 9 : 1), top + (across ? 1 : 9)), cellColour(secondColumn, secondRow))
            << side;
    }
}

TEST(WorldTip, bodyRowsStartWithCellRowOneWhenTheCellsAreShort) {
    // Filled in by hand to choose the box's height freely. The pointer lies outside the picture,
    // so drawing has to clip it and it covers none of the pixels read below.
    WorldTipLayout laid;
    laid.side = 1;
    laid.bounds = {0, 0, 20, 30};
    laid.box = {0, 0, 20, 26};
    laid.pointer = {100, 100, 104, 108}; // off the picture
    const tga::Pixels tall = drawWorldTip(bubblePicture(4), laid);
    // The top edge is 4 rows high here, but the band of cell row 2 starts at the box's row 6,
    // which leaves rows 4 and 5 to cell row 1. With cells of 8 the edge already reaches past row 6
    // and cell row 1 doesn't show.
    EXPECT_EQ(pixelAt(tall, 8, 4), cellColour(1, 1));
    EXPECT_EQ(pixelAt(tall, 8, 5), cellColour(1, 1));
    EXPECT_EQ(pixelAt(tall, 8, 6), cellColour(1, 2));
    EXPECT_EQ(pixelAt(tall, 8, 21), cellColour(1, 2));
    EXPECT_EQ(pixelAt(tall, 8, 22), cellColour(1, 3));
    EXPECT_EQ(pixelAt(tall, 0, 5), cellColour(0, 1));
    EXPECT_EQ(pixelAt(tall, 19, 5), cellColour(3, 1));
    EXPECT_EQ(pixelAt(tall, 8, 27), kClear);

    laid.box = {0, 0, 20, 9}; // too low for the second band: cell row 1 fills between the edges
    const tga::Pixels low = drawWorldTip(bubblePicture(4), laid);
    EXPECT_EQ(pixelAt(low, 8, 4), cellColour(1, 1));
    // The bottom edge starts at 9 - 4 = 5, so row 4 is the single row between the edges.
    EXPECT_EQ(pixelAt(low, 8, 5), cellColour(1, 3));
}

TEST(WorldTip, cellsRepeatFromTheSpansStart) {
    // Each pixel of this picture is its own column in red and row in green.
    tga::Pixels coded{40, 40, {}};
    // Flat cells look the same wherever a repeat begins. Here red and green name the exact source
    // pixel, so a shifted repeat shows.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x)
            coded.rgba.insert(coded.rgba.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255});
    }
    // The body's repeat counts from row 6, though the top edge hides it until row 8: (15 - 6) % 8
    // = 1 gives source row 16 + 1 = 17, where counting from 8 would give 23. Across, (20 - 8) % 8
    // = 4 gives source column 8 + 4 = 12.
    const WorldTipLayout laid = layoutWorldTip(400, 300, 50, 20, kArea, 8);
    const tga::Pixels bubble = drawWorldTip(coded, laid);
    // The top edge repeats cell (1, 0) from x 8: x 17 is the cell's column 1.
    EXPECT_EQ(pixelAt(bubble, 17, 2), (std::vector<std::uint8_t>{9, 2, 0, 255}));
    // Body rows repeat cell row 2 from the box's row 6: row 15 is the cell's row 1.
    EXPECT_EQ(pixelAt(bubble, 20, 15), (std::vector<std::uint8_t>{12, 17, 0, 255}));
    // The right column takes cell column 3 at the box's last 8 columns.
    EXPECT_EQ(pixelAt(bubble, 63, 15), (std::vector<std::uint8_t>{25, 17, 0, 255}));
}

TEST(WorldTip, anUnusableBubbleOrLayoutGivesAnEmptyPicture) {
    const WorldTipLayout laid = layoutWorldTip(400, 300, 50, 20, kArea, 8);
    // A layout that was not filled in has empty bounds, so there are no pixels to draw.
    EXPECT_EQ(drawWorldTip(bubblePicture(8), WorldTipLayout{}).width, 0u);
    // Four pixels over five cells leave a cell no whole pixel, across here and down in the next
    // picture.
    const tga::Pixels narrow = flatPicture(4, 40, {1, 2, 3, 255});
    EXPECT_EQ(drawWorldTip(narrow, laid).width, 0u);
    EXPECT_EQ(drawWorldTip(flatPicture(40, 4, {1, 2, 3, 255}), laid).width, 0u);
    tga::Pixels short_ = bubblePicture(8);
    // One pixel short of the 40 x 40 the picture claims; it has to be refused before the drawing
    // reads past the data.
    short_.rgba.resize(short_.rgba.size() - 4);
    EXPECT_EQ(drawWorldTip(short_, laid).width, 0u);
    // Cells of one pixel are the smallest that work. The bubble's size comes from the layout, not
    // from the picture.
    EXPECT_EQ(drawWorldTip(flatPicture(5, 5, {1, 2, 3, 255}), laid).width, 70u);
}

class WorldTipScreen : public TipTest {
protected:
    // The size has to be set by hand, as open leaves the screen without one and no bubble is laid
    // out then. The move comes before there is a tip: the point is kept, and a later setWorldTip
    // lays out at (400, 300).
    Screen& openWithBubble() {
        Screen& s = open({bubbleEntry()});
        s.screenSize = {800, 600};
        s.moveWorldTip(400, 300);
        return s;
    }
};

TEST_F(WorldTipScreen, setWorldTipStacksTheLinesAndDrawsTheBubble) {
    Screen& s = openWithBubble();
    s.setWorldTip("Hello there");
    ASSERT_GE(s.worldTipTexture, 0);
    ASSERT_GE(s.worldTipFrame, 0);
    ASSERT_TRUE(s.worldTipPicture.has_value());
    // Five cells of 8 pixels, which is where the unit 8 given to layoutWorldTip below comes from.
    EXPECT_EQ(s.worldTipPicture->width, 40u);
    const FontStyle& plain = style("Default");
    int width = 0;
    // Called for the width, which comes back through the last argument.
    screen->tipLines("Hello there", plain, width);
    EXPECT_EQ(s.worldTipWidth, width);
    EXPECT_EQ(s.worldTipHeight, fonts.lineHeight(plain));
    int top = 0;
    const tga::Pixels expected = Screen::stackLines({{fonts.draw(plain, "Hello there"), fonts.ascent(plain)}}, top);
    expectPicture(picture(s.worldTipTexture), expected);
    EXPECT_EQ(s.worldTipTop, top);

    const WorldTipLayout laid = layoutWorldTip(400, 300, s.worldTipWidth, s.worldTipHeight, kArea, 8);
    EXPECT_EQ(s.worldTipLayout.bounds, laid.bounds);
    expectPicture(picture(s.worldTipFrame), drawWorldTip(bubblePicture(8), laid));

    const std::vector<Quad> quads = s.quads(0);
    // The bubble comes first and the text after it, so that the text lies on top.
    ASSERT_EQ(quads.size(), 2u);
    expectRect(quads[0], static_cast<float>(laid.bounds[0]), static_cast<float>(laid.bounds[1]),
               static_cast<float>(laid.bounds[2]), static_cast<float>(laid.bounds[3]));
    EXPECT_EQ(quads[0].texture, s.worldTipFrame);
    EXPECT_THAT(quads[0].color, ElementsAre(1, 1, 1, 1));
    const float textLeft = static_cast<float>(laid.bounds[0] + laid.textX);
    // top is taken off so that row top of the text picture, not its first row, lands at textY.
    const float textTop = static_cast<float>(laid.bounds[1] + laid.textY - top);
    expectRect(quads[1], textLeft, textTop, textLeft + static_cast<float>(expected.width),
               textTop + static_cast<float>(expected.height));
    EXPECT_EQ(quads[1].texture, s.worldTipTexture);
    EXPECT_THAT(quads[1].color, ElementsAre(0, 0, 0, 1));
}

TEST_F(WorldTipScreen, movingWithoutChangingTheShapeKeepsTheDrawnBubble) {
    Screen& s = openWithBubble();
    s.setWorldTip("Hello");
    const WorldTipLayout before = s.worldTipLayout;
    // Empties the list of changes that setWorldTip filled, so the next call reports the move
    // alone.
    s.takeChangedTextures();
    s.moveWorldTip(410, 305);
    // Box, pointer and bounds all shift by (10, 5), so the picture inside bounds is the same and
    // only the quad has to move.
    EXPECT_TRUE(s.takeChangedTextures().empty());
    EXPECT_EQ(s.worldTipLayout.bounds[0], before.bounds[0] + 10);
    EXPECT_EQ(s.worldTipLayout.bounds[1], before.bounds[1] + 5);
    EXPECT_EQ(s.worldTipAt, (Point{410, 305}));

    const int frame = s.worldTipFrame;
    s.moveWorldTip(20, 305); // the box clamps against the left edge, so the pointer moves inside it
    EXPECT_THAT(s.takeChangedTextures(), ElementsAre(frame));
    // The new shape is drawn into the same slot, so moving about doesn't use up textures.
    EXPECT_EQ(s.worldTipFrame, frame);
    expectPicture(picture(frame), drawWorldTip(bubblePicture(8), s.worldTipLayout));
}

TEST_F(WorldTipScreen, theSameTextDoesNothingAndAnEmptyOneReleasesBothPictures) {
    Screen& s = openWithBubble();
    s.setWorldTip("Hello");
    // Copied because the members go back to -1, while the slots stay in the texture list and hold
    // empty pictures.
    const int text = s.worldTipTexture;
    const int frame = s.worldTipFrame;
    s.takeChangedTextures();
    s.setWorldTip("Hello");
    EXPECT_TRUE(s.takeChangedTextures().empty());
    EXPECT_EQ(s.worldTipTexture, text);
    EXPECT_EQ(s.worldTipFrame, frame);

    s.setWorldTip("");
    EXPECT_EQ(s.worldTipTexture, -1);
    EXPECT_EQ(s.worldTipFrame, -1);
    EXPECT_EQ(picture(text).width, 0u);
    EXPECT_EQ(picture(frame).width, 0u);
    EXPECT_TRUE(s.quads(0).empty());
}

TEST_F(WorldTipScreen, theBubblePictureIsReadOnce) {
    Screen& s = openWithBubble();
    // The stored entry has cells of 8 and the one swapped in has cells of 6, so reading the data
    // again would give another frame and fail the comparison.
    s.setWorldTip("Hello");
    s.worldTipPicture = bubblePicture(6); // a later tip draws from what was read, not from the data again
    s.setWorldTip("Again");
    EXPECT_EQ(picture(s.worldTipFrame).width,
              static_cast<std::uint32_t>(s.worldTipLayout.bounds[2] - s.worldTipLayout.bounds[0]));
    expectPicture(picture(s.worldTipFrame), drawWorldTip(bubblePicture(6), s.worldTipLayout));
}

TEST_F(WorldTipScreen, aMissingBubbleIsRememberedAndNoBubbleIsLaidOut) {
    Screen& s = open();
    s.screenSize = {800, 600};
    s.setWorldTip("Hello");
    // An optional without a value means not asked for yet; a value of width 0 means asked for and
    // missing.
    ASSERT_TRUE(s.worldTipPicture.has_value()) << "asked for";
    EXPECT_EQ(s.worldTipPicture->width, 0u);
    EXPECT_GE(s.worldTipTexture, 0) << "the text picture is still made";
    EXPECT_EQ(s.worldTipFrame, -1);
    s.moveWorldTip(300, 300);
    s.setWorldTip("Again");
    EXPECT_EQ(s.worldTipFrame, -1);
    // Side 1 and empty bounds are what the layout starts with, so neither the move nor the second
    // text has filled it.
    EXPECT_EQ(s.worldTipLayout.side, 1);
    EXPECT_EQ(s.worldTipLayout.bounds, (Edges{}));
    // The text is not drawn without its bubble, though its picture exists.
    EXPECT_TRUE(s.quads(0).empty());
}

TEST_F(WorldTipScreen, noBubbleIsLaidOutOnAScreenOfNoSize) {
    Screen& s = open({bubbleEntry()});
    s.setWorldTip("Hello");
    EXPECT_GE(s.worldTipTexture, 0);
    EXPECT_EQ(s.worldTipFrame, -1);
    s.screenSize = {800, 600};
    // Setting the size lays nothing out by itself. The next move does, and the text need not be
    // set again.
    s.moveWorldTip(400, 300);
    EXPECT_GE(s.worldTipFrame, 0);
}

} // namespace
} // namespace wrn::ui
