/*
 * Checks tips from their marked-up text to the quads on the screen, and the turning of the drag
 * arrow. The text is split into parts, wrapped into lines, stacked into a picture by baselines,
 * and put in a box that is placed near a point and drawn as eleven quads. The tests follow that
 * path: the hover and spot tip tests build their expected quads with placeTip and emitTip, which
 * have tests of their own with fixed numbers. Times are passed in as numbers, so no test waits.
 * Windows keep their picture as a texture slot, with -1 for none.
 */
#include "ui/screen/tip_fixture.h"

#include <gmock/gmock.h>

#include <cmath>

namespace wrn::ui {
namespace {

using testing::ElementsAre;

// The name becomes part of the test's name, so it must be unique and hold no spaces or
// punctuation.
struct SplitCase {
    const char* name;
    std::string text;
    TipText expected;
};

class TipMarkUp : public testing::TestWithParam<SplitCase> {};

TEST_P(TipMarkUp, splitsTheTextIntoItsParts) { EXPECT_EQ(splitTip(GetParam().text), GetParam().expected); }

// Five parts are title, body, two hexadecimal pictures and the kind; with exactly six, an extra
// text comes third. Seven parts are read like five: "T|B|X|1|2|L|more" takes X as a picture, which
// is no number and gives 0, then 1, and the fifth part 2 as the kind. A capital L gives kind 1, a
// hexadecimal number gives kind 2 with that number kept, and anything else leaves kind 0.
INSTANTIATE_TEST_SUITE_P(
    Tips, TipMarkUp,
    testing::Values(SplitCase{"titleAndBody", "T|B", {.title = "T", .body = "B"}},
                    SplitCase{"sixPartsHaveAnExtra", "T|B|X|1a|2b|L", {"T", "B", "X", 0x1A, 0x2B, 1, 0}},
                    SplitCase{"popup", "T|B|1|2|A99D0001", {"T", "B", "", 1, 2, 2, 0xA99D0001}},
                    SplitCase{"allTitle", "Just a title", {.title = "Just a title"}},
                    SplitCase{"kindL", "T|B|0|0|L", {.title = "T", .body = "B", .kind = 1}},
                    SplitCase{"lowerLIsNoKind", "T|B|0|0|l", {.title = "T", .body = "B"}},
                    SplitCase{"badPicturesAreAbsent", "T|B|zz|0x|7", {"T", "B", "", 0, 0, 2, 7}},
                    SplitCase{"sevenPartsHaveNoExtra", "T|B|X|1|2|L|more", {"T", "B", "", 0, 1, 2, 2}},
                    SplitCase{"emptyParts", "||", {}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

// Reading stops at the first character that is no hexadecimal digit, so "12zz" is 0x12, but at
// least one digit is needed: "0x" and "g1" give nothing. Nine digits keep the low 32 bits, so
// "123456789" loses its leading 1.
TEST(Tips, hexNumberReadsDigitsAfterBlanksAndAPrefix) {
    const std::pair<std::string, std::optional<std::uint32_t>> cases[] = {{" \t0x1f", 31},
                                                                          {"10", 16},
                                                                          {"12zz", 0x12},
                                                                          {"", std::nullopt},
                                                                          {"0x", std::nullopt},
                                                                          {"g1", std::nullopt},
                                                                          {"\r\n0XaB", 0xAB},
                                                                          {"123456789", 0x23456789},
                                                                          {"0", 0},
                                                                          {"0xg", std::nullopt},
                                                                          {"   ", std::nullopt},
                                                                          {"-1", std::nullopt}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(hexNumber(text), expected) << '"' << text << '"';
}

TEST_F(TipTest, aTitleOnlyTipHasNoGap) {
    open();
    const int h = tipped(0, 0, 10, 10, "Save the game");
    screen->drawTip(h);
    // A tip's text width is the measured width less 2. A title then adds 4 to the tip's width,
    // which a body does not.
    const int titleWidth = fonts.width(titleStyle(), "Save the game") - 2;
    EXPECT_EQ(at(h).tipWidth, titleWidth + 4);
    // The height is the title line alone; the 4 pixels between title and body are added when there
    // are both.
    EXPECT_EQ(at(h).tipHeight, fonts.lineHeight(titleStyle()));

    const std::string longTitle = "A title long enough to need two lines of the tip's wrap width to hold it";
    const int two = tipped(0, 0, 10, 10, longTitle);
    screen->drawTip(two);
    int width = 0;
    const std::size_t lines = screen->tipLines(longTitle, titleStyle(), width).size();
    // The text has to wrap, or the checks below would repeat the one-line case.
    ASSERT_GE(lines, 2u);
    EXPECT_EQ(at(two).tipHeight, static_cast<int>(lines) * fonts.lineHeight(titleStyle()));
    EXPECT_EQ(at(two).tipWidth, width + 4);
}

TEST_F(TipTest, drawsTheTitleAndBodyLinesWhereTheLayoutPutsThem) {
    open();
    const int both = tipped(0, 0, 10, 10, "Title|Body text");
    const int bodyOnly = tipped(0, 0, 10, 10, "|Body text");
    screen->drawTip(both);
    screen->drawTip(bodyOnly);
    const int titleStep = fonts.lineHeight(titleStyle());
    const int bodyStep = fonts.lineHeight(bodyStyle());
    // Lines are placed by their baselines, so the body moves by the difference of the two ascents
    // to keep its top where the layout has it.
    const int shift = fonts.ascent(bodyStyle()) - fonts.ascent(titleStyle());

    int top = 0;
    // The title's baseline is at 9; the body's is one title line, the gap of 4 and the shift
    // further down. stackLines writes the row of layout position 0 to top, which the window must
    // have stored as its tipBaseline.
    const tga::Pixels expectedBoth = Screen::stackLines(
        {{fonts.draw(titleStyle(), "Title"), 9}, {fonts.draw(bodyStyle(), "Body text"), 9 + titleStep + 4 + shift}},
        top);
    EXPECT_EQ(at(both).tipBaseline, top);
    expectPicture(picture(at(both).tipTexture), expectedBoth);
    EXPECT_EQ(at(both).tipHeight, titleStep + 4 + bodyStep);
    EXPECT_EQ(at(both).tipWidth,
              std::max(fonts.width(bodyStyle(), "Body text") - 2, fonts.width(titleStyle(), "Title") - 2 + 4));

    // Without a title the body moves up to the first line, with neither title step nor gap.
    const tga::Pixels expectedBody = Screen::stackLines({{fonts.draw(bodyStyle(), "Body text"), 9 + shift}}, top);
    EXPECT_EQ(at(bodyOnly).tipBaseline, top);
    expectPicture(picture(at(bodyOnly).tipTexture), expectedBody);
    EXPECT_EQ(at(bodyOnly).tipHeight, bodyStep);
    EXPECT_EQ(at(bodyOnly).tipWidth, fonts.width(bodyStyle(), "Body text") - 2);
}

TEST_F(TipTest, aLongBodyKeepsTheLinesOfAboutFiveHundredPixels) {
    open();
    std::string body;
    for (int k = 0; k < 60; ++k)
        body += "line " + std::to_string(k) + (k % 2 == 0 ? "\r\n" : "\r");
    // The line count below rests on this height: 41 lines of 12 are 492 pixels, a 42nd would make
    // 504.
    ASSERT_EQ(fonts.lineHeight(bodyStyle()), 12);
    int width = 0;
    const std::vector<std::string> lines = screen->tipLines(body, bodyStyle(), width);
    // These lines are short and end in breaks, so a wider wrap could not reduce their number; the
    // lines past the 41st are left out.
    ASSERT_EQ(lines.size(), 41u);
    EXPECT_EQ(lines.front(), "line 0");
    EXPECT_EQ(lines.back(), "line 40");
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, fonts.width(bodyStyle(), line));
    // The width comes from the widest line that is kept, less 2.
    EXPECT_EQ(width, widest - 2);
}

TEST_F(TipTest, tipLinesWidenTheWrapUntilTheLinesFit) {
    open();
    // One paragraph of 600 words would need too many lines at the usual width, but here a wider
    // wrap does help.
    std::string words;
    for (int k = 0; k < 600; ++k)
        words += "word ";
    int width = 0;
    const std::vector<std::string> lines = screen->tipLines(words, bodyStyle(), width);
    EXPECT_LE(lines.size(), 41u);
    EXPECT_GT(width, 240);
    std::string joined;
    for (const std::string& line : lines)
        joined += line + " ";
    // The words joined again are the whole text, so the wrap was widened and nothing was cut off.
    EXPECT_EQ(joined, words);
    // One width narrower would have needed more lines than fit.
    EXPECT_GT(screen->wrapAt(words, bodyStyle(), width + 2 - 10).size(), 41u);
    EXPECT_TRUE(screen->tipLines("", bodyStyle(), width).empty());
    // The width is set to 0 for an empty text, so no value from an earlier call remains.
    EXPECT_EQ(width, 0);
}

// The red value tells which line a stacked pixel came from.
tga::Pixels column(std::uint32_t height, std::uint8_t alpha, std::uint8_t red) {
    return flatPicture(2, height, {red, 0, 0, alpha});
}

TEST(Tips, stackLinesPlacesEachImageByItsBaselineAndKeepsTheHigherAlpha) {
    std::vector<Screen::PlacedLine> lines;
    lines.push_back({TextImage{column(4, 100, 1), 3}, 2});                // top row at 1 + 2 - 3 = 0
    lines.push_back({TextImage{column(3, 200, 2), 1}, 3});                // top row at 1 + 3 - 1 = 3
    lines.push_back({TextImage{flatPicture(3, 1, {3, 0, 0, 50}), 0}, 6}); // row 7, three wide
    int top = -1;
    const tga::Pixels stacked = Screen::stackLines(lines, top);
    // The first image reaches highest, 3 rows above its baseline at 2, which is layout row -1.
    // Everything moves down by 1 to make that row 0.
    EXPECT_EQ(top, 1);
    EXPECT_EQ(stacked.width, 3u);
    EXPECT_EQ(stacked.height, 8u); // bottom 7 rows below layout row 0
    auto pixel = [&](int x, int y) {
        // The picture is three pixels wide, so a row is 3 * 4 bytes.
        const std::uint8_t* p = stacked.rgba.data() + (y * 3 + x) * 4;
        return std::vector<int>{p[0], p[3]};
    };
    // The first image covers rows 0 to 3 and the second rows 3 to 5; row 3 belongs to both and
    // goes to alpha 200. Row 6 has no line over it and stays clear.
    const std::vector<int> expected[8] = {{1, 100}, {1, 100}, {1, 100}, {2, 200}, {2, 200}, {2, 200}, {0, 0}, {3, 50}};
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(pixel(0, y), expected[y]) << y;
    EXPECT_EQ(pixel(2, 0), (std::vector<int>{0, 0}));
    EXPECT_EQ(pixel(2, 7), (std::vector<int>{3, 50}));

    // Each pixel keeps the more opaque of the lines over it.
    lines.push_back({TextImage{column(1, 150, 4), 0}, 2}); // row 3, under the 200 there
    lines.push_back({TextImage{column(1, 120, 5), 0}, 0}); // row 1, over the 100 there
    const tga::Pixels over = Screen::stackLines(lines, top);
    // Colour and alpha come from the same line: row 3 keeps red 2 with 200, row 1 takes red 5 with
    // 120. Nothing is blended.
    EXPECT_EQ(over.rgba[3 * 3 * 4], 2);
    EXPECT_EQ(over.rgba[3 * 3 * 4 + 3], 200);
    EXPECT_EQ(over.rgba[1 * 3 * 4], 5);
    EXPECT_EQ(over.rgba[1 * 3 * 4 + 3], 120);

    // A value other than 0 shows that top is written even when there are no lines.
    top = -1;
    EXPECT_EQ(Screen::stackLines({}, top).rgba.size(), 0u);
    EXPECT_EQ(top, 0);
}

TEST_F(TipTest, setTipKeepsThePictureForTheSameTextAndRebuildsTheHoveredOne) {
    open();
    const int h = tipped(0, 0, 10, 10, "First");
    screen->drawTip(h);
    const int slot = at(h).tipTexture;
    ASSERT_GE(slot, 0);
    // Clears the record of the first drawing, so that the unchanged text can be seen to cause
    // none.
    screen->takeChangedTextures();
    screen->setTip(h, "First");
    EXPECT_EQ(at(h).tipTexture, slot);
    EXPECT_TRUE(screen->takeChangedTextures().empty());

    screen->setTip(h, "Second");
    EXPECT_EQ(at(h).tipTexture, -1); // not hovered: drawn when shown
    EXPECT_EQ(screen->tip(h), "Second");
    // Marks the window as hovered without moving the mouse; a new text is then drawn at once, as
    // the tip may be on show.
    screen->tipWindow = h;
    screen->setTip(h, "Third");
    ASSERT_GE(at(h).tipTexture, 0);
    EXPECT_THAT(screen->takeChangedTextures(), ElementsAre(at(h).tipTexture));
    EXPECT_EQ(at(h).tipWidth, fonts.width(titleStyle(), "Third") - 2 + 4);
    EXPECT_EQ(screen->tip(-1), "");
    // No window has the index -1. The call has no check after it: returning normally is what
    // counts.
    screen->setTip(-1, "x");
}

// The eleven quads of a tip box, as emitTip gives them.
std::vector<Quad> tipBox(const Screen& screen, const TipPlace& box, int texture, int top, int y0) {
    std::vector<Quad> quads;
    // The quads are added to the end of the list, in the order in which they are drawn.
    screen.emitTip(box.position.x, box.position.y, box.size.width, box.size.height, texture, top, y0, quads);
    return quads;
}

TEST_F(TipTest, emitTipDrawsShadowsBodyBorderAndText) {
    open();
    const int text = screen->texture(flatPicture(30, 14, {255, 255, 255, 255}));
    // One quad is already in the list and must stay, so the eleven new ones start at index 1.
    std::vector<Quad> quads(1);
    screen->emitTip(10, 20, 60, 30, text, 5, 40, quads);
    ASSERT_EQ(quads.size(), 12u);
    // The box runs from (10, 20) to (70, 50). Its border ends 2 pixels short of the right and 3
    // short of the bottom, at 68 and 47, and the shadow strips fill that margin. The text starts
    // 12 in from the left, at 22, and at row 40 - 5 = 35, which is y0 less top; its picture of 30
    // by 14 ends at (52, 49).
    const float rects[11][4] = {{12, 47, 70, 48}, {12, 48, 70, 49}, {12, 49, 70, 50}, {68, 22, 69, 47},
                                {69, 22, 70, 47}, {11, 21, 67, 46}, {10, 20, 68, 21}, {10, 46, 68, 47},
                                {10, 21, 11, 46}, {67, 21, 68, 46}, {22, 35, 52, 49}};
    const float alphas[5] = {0.4f, 0.2f, 0.07f, 0.2f, 0.07f};
    for (int k = 0; k < 11; ++k) {
        const Quad& q = quads[static_cast<std::size_t>(k) + 1];
        expectRect(q, rects[k][0], rects[k][1], rects[k][2], rects[k][3]);
        expectTex(q, 0, 0, 1, 1);
        // The ten plain quads share the white texture and get their look from the colour alone.
        EXPECT_EQ(q.texture, k == 10 ? text : screen->whiteTexture) << k;
        if (k < 5) {
            EXPECT_THAT(q.color, ElementsAre(0, 0, 0, alphas[k])) << k;
        }
    }
    // These indices count the quad that was there before: 6 is the body, 7 to 10 are the border's
    // edges and 11 is the text.
    EXPECT_THAT(quads[6].color, ElementsAre(236 / 255.0f, 210 / 255.0f, 140 / 255.0f, 212 / 255.0f));
    for (int k = 7; k < 11; ++k)
        EXPECT_THAT(quads[static_cast<std::size_t>(k)].color, ElementsAre(29 / 255.0f, 39 / 255.0f, 126 / 255.0f, 1));
    EXPECT_THAT(quads[11].color, ElementsAre(0, 0, 0, 1));
}

TEST_F(TipTest, theHoverTipShowsAfterTheMouseRestsAndTimesOut) {
    Screen& s = open();
    s.screenSize = {800, 600};
    const int h = tipped(100, 200, 40, 20, "Save");
    // Counts the quads without a tip, so the tip's own can be found after them.
    const std::size_t windowQuads = s.quads(0).size();
    s.mouse(110, 205, false, 10.0);
    ASSERT_EQ(s.tipWindow, h);
    ASSERT_GE(at(h).tipTexture, 0);
    // The tip is placed about the middle of the window, (100 + 20, 200 + 10), not about the mouse
    // at (110, 205). The box is 20 wider and 12 higher than the text.
    const TipPlace box = placeTip(120, 210, at(h).tipWidth + 20, at(h).tipHeight + 12, s.screenSize);
    const std::vector<Quad> expected = tipBox(s, box, at(h).tipTexture, at(h).tipBaseline, box.position.y + 6);

    // The mouse came to rest at 10.0: the tip shows from 0.4 seconds later and is gone 3 seconds
    // after the rest began, at 13.0.
    EXPECT_EQ(s.quads(10.39).size(), windowQuads);
    std::vector<Quad> shown = s.quads(10.4);
    ASSERT_EQ(shown.size(), windowQuads + 11);
    EXPECT_EQ(std::vector<Quad>(shown.begin() + static_cast<std::ptrdiff_t>(windowQuads), shown.end()), expected);
    EXPECT_EQ(s.quads(12.9).size(), windowQuads + 11);
    EXPECT_EQ(s.quads(13.0).size(), windowQuads);
    // Without the time-out the same rest still shows the tip 50 seconds later.
    s.windows[static_cast<std::size_t>(h)].tipsTimeOut = false;
    EXPECT_EQ(s.quads(60.0).size(), windowQuads + 11);

    s.pressedWindow = h; // a press held
    // At 11.0 the tip would be due with or without a time-out, so the held press alone hides it.
    EXPECT_EQ(s.quads(11.0).size(), windowQuads);
    s.pressedWindow = -1;
    s.release(at(h).tipTexture);
    s.windows[static_cast<std::size_t>(h)].tipTexture = -1; // no picture drawn
    EXPECT_EQ(s.quads(11.0).size(), windowQuads);
}

TEST_F(TipTest, mouseOverAPlainTipDrawsItOnce) {
    Screen& s = open();
    const int h = tipped(0, 0, 40, 20, "Tip");
    s.mouse(5, 5, false, 0);
    const int slot = at(h).tipTexture;
    ASSERT_GE(slot, 0);
    // The mouse leaves the window and comes back; the picture drawn the first time is used again.
    s.mouse(50, 50, false, 1);
    s.mouse(5, 5, false, 2);
    EXPECT_EQ(at(h).tipTexture, slot);
}

// x and y are the point the box belongs to, width and height the size asked for; the expected size
// can be larger.
struct PlaceCase {
    const char* name;
    int x, y, width, height;
    TipPlace expected;
};

class TipPlacement : public testing::TestWithParam<PlaceCase> {};

TEST_P(TipPlacement, putsTheBoxWhereThereIsRoom) {
    const PlaceCase& c = GetParam();
    // The area is 400 by 300 and the box keeps 8 pixels away from the point.
    EXPECT_EQ(placeTip(c.x, c.y, c.width, c.height, Edges{0, 0, 400, 300}, 8), c.expected);
}

// A box above is centred on the point: 200 - 18 / 2 = 191 and 150 - 8 - 9 = 133, after 5 by 5 was
// raised to 18 by 9. With the point at y 10 there is no room above, so it starts below at 10 + 8 =
// 18. A box beside the point is raised to a height of 12 but keeps its width of 5. Where no side
// has room it goes above, past the edge: 150 - 8 - 300 = -158.
INSTANTIATE_TEST_SUITE_P(
    Tips, TipPlacement,
    testing::Values(PlaceCase{"aboveRaisedToMinimum", 200, 150, 5, 5, {{191, 133}, {18, 9}}},
                    PlaceCase{"belowRaisedToMinimum", 200, 10, 5, 5, {{191, 18}, {18, 9}}},
                    PlaceCase{"besideRaisedToMinimum", 3, 150, 5, 5, {{11, 144}, {5, 12}}},
                    PlaceCase{"nearTheLeftEdgeGoesRight", 5, 7, 40, 20, {{13, 0}, {40, 20}}},
                    PlaceCase{"tooHighForTheLeftRule", 5, 6, 40, 20, {{0, 14}, {40, 20}}},
                    PlaceCase{"nearTheRightEdgeGoesLeft", 395, 150, 40, 20, {{347, 140}, {40, 20}}},
                    PlaceCase{"aboveClampedAtTheRight", 390, 150, 60, 20, {{340, 122}, {60, 20}}},
                    PlaceCase{"aboveClampedAtTheLeft", 20, 150, 60, 20, {{0, 122}, {60, 20}}},
                    PlaceCase{"besideClampedAtTheBottom", 8, 290, 300, 290, {{16, 10}, {300, 290}}},
                    PlaceCase{"leftWhenOnlyLeftHasRoom", 300, 150, 200, 290, {{92, 5}, {200, 290}}},
                    PlaceCase{"rightWhenOnlyRightHasRoom", 100, 150, 200, 290, {{108, 5}, {200, 290}}},
                    PlaceCase{"aboveWithNoRoom", 200, 150, 400, 300, {{0, -158}, {400, 300}}}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

TEST(Tips, placeTipOnAScreenOfNoSizeNeverClamps) {
    // The position is the plain one above the point, 5 - 50 = -45 and 5 - 8 - 20 = -23. One side
    // of 0 is enough to turn the limits off, as the next line shows.
    EXPECT_EQ(placeTip(5, 5, 100, 20, Size{0, 0}), (TipPlace{{-45, -23}, {100, 20}}));
    EXPECT_EQ(placeTip(5, 5, 100, 20, Size{800, 0}), (TipPlace{{-45, -23}, {100, 20}}));
    // On a screen the area is 16 pixels in: this point is near its left edge.
    EXPECT_EQ(placeTip(20, 100, 100, 20, Size{800, 600}), (TipPlace{{28, 90}, {100, 20}}));
    // The box is wider than the area, and the right edge wins: 800 - 16 - 1000 = -216 leaves its
    // left part off the screen.
    EXPECT_EQ(placeTip(400, 100, 1000, 20, Size{800, 600}), (TipPlace{{-216, 72}, {1000, 20}}));
}

TEST_F(TipTest, theSpotTipIsOneLineInItsAreaAwayFromThePoint) {
    Screen& s = open();
    s.screenSize = {800, 600};
    s.spotTipAt = {400, 300};
    const std::size_t before = s.quads(0).size();
    s.setSpotTip("Bella Goth");
    const TextImage image = fonts.draw(style("Default"), "Bella Goth");
    ASSERT_GE(s.spotTipTexture, 0);
    expectPicture(picture(s.spotTipTexture), image.pixels);
    EXPECT_EQ(s.spotTipWidth, static_cast<int>(image.pixels.width) - 2);
    EXPECT_EQ(s.spotTipBaseline, image.baseline);

    const int lineHeight = fonts.lineHeight(style("Default"));
    // The spot tip has its own area and keeps 28 pixels from the point, where other tips keep 8.
    const TipPlace box = placeTip(400, 300, s.spotTipWidth + 20, lineHeight + 12, Edges{8, 8, 784, 584}, 28);
    EXPECT_EQ(box.position.y + box.size.height, 300 - 28);
    // This picture is a single drawn line with the font's own baseline, so the ascent is added to
    // the 6 pixels of padding. A hover tip has its first baseline in the layout already and needs
    // just the 6.
    const std::vector<Quad> expected =
        tipBox(s, box, s.spotTipTexture, s.spotTipBaseline, box.position.y + 6 + fonts.ascent(style("Default")));
    std::vector<Quad> quads = s.quads(0);
    ASSERT_EQ(quads.size(), before + 11);
    EXPECT_EQ(std::vector<Quad>(quads.begin() + static_cast<std::ptrdiff_t>(before), quads.end()), expected);

    s.spotTipAt = {5, 300};
    const TipPlace atEdge = placeTip(5, 300, s.spotTipWidth + 20, lineHeight + 12, Edges{8, 8, 784, 584}, 28);
    // The point is near the left edge, so the box goes to its right, at 5 + 28 = 33.
    EXPECT_EQ(atEdge.position.x, 33);
    // The sixth quad of the tip is the body, which lies 1 pixel inside the box at the left and
    // top, 3 at the right and 4 at the bottom.
    expectRect(s.quads(0)[before + 5], 34, static_cast<float>(atEdge.position.y) + 1,
               static_cast<float>(33 + atEdge.size.width - 3),
               static_cast<float>(atEdge.position.y + lineHeight + 12 - 4));

    // A screen without a width shows no spot tip, though its text and picture are kept.
    s.screenSize = {0, 600};
    EXPECT_EQ(s.quads(0).size(), before);
    s.screenSize = {800, 600};
    const int slot = s.spotTipTexture;
    s.setSpotTip("");
    EXPECT_EQ(s.spotTipTexture, -1);
    // An empty text gives up the texture, so the old slot holds no picture any more.
    EXPECT_EQ(picture(slot).width, 0u);
    EXPECT_EQ(s.quads(0).size(), before);
}

TEST_F(TipTest, aSpotTipOfANarrowImageHasNoWidth) {
    Screen& s = open();
    s.setSpotTip("\u200B"); // measures nothing, so its image is narrower than 3 pixels
    EXPECT_LT(picture(s.spotTipTexture).width, 3u);
    // The width is the picture's less 2 and stops at 0, so a very narrow picture cannot make it
    // negative.
    EXPECT_EQ(s.spotTipWidth, 0);
    s.setSpotTip(".");
    const std::uint32_t dot = picture(s.spotTipTexture).width;
    ASSERT_GE(dot, 3u);
    EXPECT_EQ(s.spotTipWidth, static_cast<int>(dot) - 2);
    const int slot = s.spotTipTexture;
    // Drops the changes made so far; setting the same text again must then keep the slot and
    // report none.
    s.takeChangedTextures();
    s.setSpotTip(".");
    EXPECT_EQ(s.spotTipTexture, slot);
    EXPECT_TRUE(s.takeChangedTextures().empty());
}

std::vector<std::uint8_t> greyArrow() {
    std::vector<std::uint8_t> grey(1024);
    for (int j = 0; j < 32; ++j) {
        for (int i = 0; i < 32; ++i)
            grey[static_cast<std::size_t>(j * 32 + i)] = static_cast<std::uint8_t>((i * 7 + j * 13) % 256);
    }
    return grey;
}

std::vector<std::uint8_t> expectedPixel(std::uint8_t grey) {
    // The source has one byte for both brightness and shape: up to 32 is fully clear, from 33 on
    // the pixel is opaque in that grey.
    if (grey <= 32) return {0, 0, 0, 0};
    return {grey, grey, grey, 255};
}

std::vector<std::uint8_t> pixelOf(const tga::Pixels& picture, int i, int j) {
    // The row length is fixed at 32 pixels, so this fits the arrow's picture and no other width.
    const std::uint8_t* p = picture.rgba.data() + (j * 32 + i) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(Tips, turnDragArrowAtAngleZeroKeepsTheSourceBytes) {
    const std::vector<std::uint8_t> grey = greyArrow();
    const tga::Pixels turned = turnDragArrow(grey, 0);
    ASSERT_EQ(turned.width, 32u);
    ASSERT_EQ(turned.height, 32u);
    ASSERT_EQ(turned.rgba.size(), 32u * 32 * 4);
    int opaque = 0;
    // The last row and column are not compared, as in the quarter turn below.
    for (int j = 0; j < 31; ++j) {
        for (int i = 0; i < 31; ++i) {
            EXPECT_EQ(pixelOf(turned, i, j), expectedPixel(grey[static_cast<std::size_t>(j * 32 + i)]))
                << i << "," << j;
            opaque += pixelOf(turned, i, j)[3] == 255;
        }
    }
    // Both clear and opaque pixels must occur, or half of expectedPixel would go untested.
    EXPECT_GT(opaque, 0);
    EXPECT_LT(opaque, 31 * 31);
}

TEST(Tips, turnDragArrowAQuarterTurnSamplesTheSourceTurned) {
    const std::vector<std::uint8_t> grey = greyArrow();
    // The angle is in radians, and acos(-1) is pi.
    const tga::Pixels turned = turnDragArrow(grey, std::acos(-1.0) / 2);
    // Output (i, j) samples source (31 - j, i), exact away from the clamped last column.
    for (int j = 1; j < 32; ++j) {
        // Output (0, 1), for one, is source (30, 0) with the grey 30 * 7 = 210, so it is opaque.
        // Row 0 would read source column 31 and is left out.
        for (int i = 0; i < 31; ++i)
            EXPECT_EQ(pixelOf(turned, i, j), expectedPixel(grey[static_cast<std::size_t>(i * 32 + 31 - j)]))
                << i << "," << j;
    }
}

TEST(Tips, turnDragArrowOfTooFewBytesIsTransparent) {
    // One byte short of 32 * 32. The value 200 would give opaque pixels if the bytes were used,
    // yet the result keeps its full size and is clear throughout.
    const std::vector<std::uint8_t> grey(1023, 200);
    const tga::Pixels turned = turnDragArrow(grey, 1.0);
    EXPECT_EQ(turned.width, 32u);
    EXPECT_EQ(turned.height, 32u);
    EXPECT_EQ(turned.rgba, std::vector<std::uint8_t>(32 * 32 * 4, 0));
}

} // namespace
} // namespace wrn::ui
