/*
 * Checks the list of textured quads a screen produces for its windows: their order, rectangles,
 * texture coordinates, colours and seam bits. Most tests add windows from script text, give them
 * pictures of known size and ask for the quads at a given time, so each expected number follows
 * from the window's area and the picture's size. The list runs from back to front, and a window
 * may give no quad, one, or several when its picture is sliced, tiled or cut. The clipping and
 * cutting steps are also tested alone on hand-made lists.
 */
#include "ui/screen/quad_matchers.h"
#include "ui/screen/screen_fixture.h"

#include <gmock/gmock.h>

namespace wrn::ui {
namespace {

using testing::ElementsAre;

// A picture set on a window gets a slot of its own in these tests, so the slots in list order tell
// which windows were drawn and in what order.
std::vector<int> texturesOf(const std::vector<Quad>& list) {
    std::vector<int> slots;
    for (const Quad& q : list)
        slots.push_back(q.texture);
    return slots;
}

// The bits mark the sides where a piece adjoins another piece of the same picture: 1 left, 2 top,
// 4 right, 8 bottom. A top left corner piece has 4 + 8 = 12, a centre piece 15, and a quad
// standing alone 0.
std::vector<int> edgesOf(const std::vector<Quad>& list) {
    std::vector<int> edges;
    for (const Quad& q : list)
        edges.push_back(q.edges);
    return edges;
}

// Because of these defaults, a quad with only its rectangle and slot filled in shows the whole
// picture untinted.
TEST(Quad, defaultsToTheWholePictureOfNoSlotInWhite) {
    const Quad q;
    expectRect(q, 0, 0, 0, 0);
    expectTex(q, 0, 0, 1, 1);
    EXPECT_EQ(q.texture, -1);
    EXPECT_THAT(q.color, ElementsAre(1, 1, 1, 1));
    EXPECT_EQ(q.edges, 0);
}

// a2 and b lack winflag_visible. a2a has it but sits under a2, so it must not be drawn either.
TEST_F(ScreenTest, drawsTopLevelWindowsInOrderEachWithItsSubtreeAndHiddenParentsHideChildren) {
    open();
    const int a = addScript("<LEGACY iid=IGZWinGen area=(0,0,50,50) winflag_visible=yes><CHILDREN>"
                            "<LEGACY iid=IGZWinGen area=(0,0,10,10) winflag_visible=yes><CHILDREN>"
                            "<LEGACY iid=IGZWinGen area=(0,0,5,5) winflag_visible=yes></CHILDREN>"
                            "<LEGACY iid=IGZWinGen area=(10,0,20,10)><CHILDREN>"
                            "<LEGACY iid=IGZWinGen area=(0,0,5,5) winflag_visible=yes></CHILDREN></CHILDREN>");
    const int b = addScript("<LEGACY iid=IGZWinGen area=(60,0,70,10)>");
    const int c = addScript("<LEGACY iid=IGZWinGen area=(80,0,90,10) winflag_visible=yes>");
    const int a1 = screen->children(a)[0];
    const int a1a = screen->children(a1)[0];
    const int a2 = screen->children(a)[1];
    const int a2a = screen->children(a2)[0];
    // The draw order lists hidden windows too; they are left out only when the quads are made. The
    // indices into slots below follow this order.
    EXPECT_THAT(screen->drawOrder(), ElementsAre(a, a1, a1a, a2, a2a, b, c));

    std::vector<int> slots;
    for (int h : screen->drawOrder()) {
        screen->setImage(h, flatPicture(1, 1, {9, 9, 9, 255}));
        slots.push_back(at(h).image);
    }
    // Starts with three stale quads to show that the call replaces the list's content instead of
    // appending to it.
    std::vector<Quad> list(3);
    screen->quads(0, list);
    EXPECT_THAT(texturesOf(list), ElementsAre(slots[0], slots[1], slots[2], slots[6]));
    expectRect(list[3], 80, 0, 90, 10);
    // Raising moves a behind its siblings in the order, so it is drawn last, and its subtree moves
    // with it.
    screen->raise(a);
    EXPECT_THAT(texturesOf(screen->quads(0)), ElementsAre(slots[6], slots[0], slots[1], slots[2]));
}

TEST_F(ScreenTest, leavesTheTipPopupOutUntilATipHasBeenWaitingFourTenthsOfASecond) {
    open();
    const int popup = addScript("<LEGACY iid=IGZWinGen area=(0,0,10,10) winflag_visible=yes>");
    screen->setImage(popup, flatPicture(1, 1, {9, 9, 9, 255}));
    screen->tipPopup = popup;
    EXPECT_TRUE(screen->quads(5).empty()) << "no tip window";
    // The popup serves as its own tip window here, as any valid handle will do. Shown at 1, it has
    // waited 0.35 seconds at the first call and 0.45 at the second.
    screen->tipWindow = popup;
    screen->tipShownAt = 1;
    EXPECT_TRUE(screen->quads(1.35).empty());
    EXPECT_EQ(screen->quads(1.45).size(), 1u);
}

// One row of button settings and the frame expected for them. Frames in a four-frame strip are 0
// disabled, 1 normal, 2 held, 3 hovered.
struct FrameCase {
    const char* name;
    int state;
    bool checked;
    bool toggle;
    int group;
    int frame;
};

TEST_F(ScreenTest, showsTheButtonFrameOfItsStateAtNaturalSizeOrAsANineSlice) {
    open();
    const int h = addScript("<LEGACY iid=IGZWinBtn area=(5,6,15,16) winflag_visible=yes>");
    screen->setImage(h, stripPicture(10, 10, 4));
    // Disabled wins over checked, and checked wins over hovered. A held toggle that is not yet
    // checked shows the hovered frame, unless it belongs to a group, where it shows the held one.
    const FrameCase rows[] = {
        {"normal", 0, false, false, -1, 1},
        {"hovered", 1, false, false, -1, 3},
        {"held", 2, false, false, -1, 2},
        {"disabled", 3, false, false, -1, 0},
        {"checked", 0, true, false, -1, 2},
        {"checkedDisabled", 3, true, false, -1, 0},
        {"heldToggle", 2, false, true, -1, 3},
        {"heldToggleOfAGroup", 2, false, true, 4, 2},
        {"checkedToggleHovered", 1, true, true, -1, 2},
    };
    // The window is reused, so a row has to set all four fields or it would inherit them from the
    // row before.
    for (const FrameCase& row : rows) {
        SCOPED_TRACE(row.name);
        screen->windows[h].state = row.state;
        screen->windows[h].checked = row.checked;
        screen->windows[h].toggle = row.toggle;
        screen->windows[h].buttonGroup = row.group;
        const std::vector<Quad> list = screen->quads(0);
        ASSERT_EQ(list.size(), 1u);
        expectRect(list[0], 5, 6, 15, 16);
        // A frame is a quarter of the strip: frame 3 runs from 0.75 to 1. The window is exactly 10
        // × 10 like the frame, which is why one quad is enough.
        expectTex(list[0], row.frame / 4.0f, 0, row.frame / 4.0f + 0.25f, 1);
        EXPECT_EQ(list[0].edges, 0);
    }

    screen->windows[h] = at(h);
    screen->windows[h].state = 0;
    screen->windows[h].checked = false;
    screen->windows[h].toggle = false;
    // One pixel wider than the frame is enough to switch to nine slices. The window now spans 5 to
    // 16 across and 6 to 16 down, so margins of 3 leave a centre from 8 to 13 and from 9 to 13.
    screen->resize(h, 11, 10);
    const std::vector<Quad> nine = screen->quads(0);
    EXPECT_THAT(edgesOf(nine), ElementsAre(12, 13, 9, 14, 15, 11, 6, 7, 3));
    ASSERT_EQ(nine.size(), 9u);
    expectRect(nine[0], 5, 6, 8, 9); // a third of the 10-pixel frame, floored
    // The normal frame starts at 10 / 40 = 0.25. Its 3-pixel margin is 3 / 40 of the strip's width
    // but 3 / 10 of its height.
    expectTex(nine[0], 0.25f, 0, 0.25f + 3 / 40.0f, 0.3f);
    expectRect(nine[4], 8, 9, 13, 13);
    expectRect(nine[8], 13, 13, 16, 16);
    expectTex(nine[8], 0.5f - 3 / 40.0f, 0.7f, 0.5f, 1);
}

TEST_F(ScreenTest, cutsANaturalSizeFrameToTheWindowForAutosizedAndCheckableButtons) {
    open();
    const int autosized = addScript("<LEGACY iid=IGZWinBtn area=(0,0,30,6) autosize=yes showcaption=no "
                                    "winflag_visible=yes>");
    const int checkbox = addScript("<LEGACY iid=IGZWinBtn area=(0,20,6,50) style=checkbox winflag_visible=yes>");
    screen->setImage(autosized, stripPicture(10, 10, 4));
    screen->setImage(checkbox, stripPicture(10, 10, 4));
    const std::vector<Quad> list = screen->quads(0);
    ASSERT_EQ(list.size(), 2u);
    // The window is 30 × 6 and the frame 10 × 10: the width stays at 10 and the height is cut to
    // 6, with the texture cut to match rather than squeezed.
    expectRect(list[0], 0, 0, 10, 6);
    expectTex(list[0], 0.25f, 0, 0.5f, 0.6f);
    // Here the width is what is cut, to 6 of 10 pixels, and the 30-pixel height leaves the frame
    // at its own 10.
    expectRect(list[1], 0, 20, 6, 30);
    expectTex(list[1], 0.25f, 0, 0.25f + 6 / 40.0f, 1);
}

TEST_F(ScreenTest, radioCheckButtonShowsTwoFramesPerStateAndItsCaptionRightOfThem) {
    open();
    const int h = addScript("<LEGACY iid=IGZWinBtn area=(5,0,200,30) style=radiocheck gutters=(2,0) "
                            "winflag_visible=yes>");
    screen->setImage(h, stripPicture(12, 10, 8));
    screen->setText(h, "Go");
    for (int state = 0; state < 4; ++state) {
        for (bool isChecked : {true, false}) {
            screen->windows[h].state = state;
            screen->setChecked(h, isChecked);
            // The checked frame comes first in each pair: state 2 shows frame 4 when checked and
            // frame 5 when not, the latter from 5 / 8 to 6 / 8.
            const int frame = 2 * state + (isChecked ? 0 : 1);
            const std::vector<Quad> list = screen->quads(0);
            ASSERT_EQ(list.size(), 2u);
            expectRect(list[0], 5, 0, 17, 10);
            expectTex(list[0], frame / 8.0f, 0, (frame + 1) / 8.0f, 1);
            EXPECT_EQ(list[1].texture, at(h).textTexture);
            // Window left 5, gutter 2 and frame width 12 put the caption at 19.
            EXPECT_FLOAT_EQ(list[1].left, 5 + 2 + 12);
        }
    }
}

TEST_F(ScreenTest, tilesAPictureFromTheTopLeftWithSeamsAndStretchesPastFourThousandTiles) {
    open();
    const int h = addScript("<LEGACY iid=IGZWinGen area=(0,0,25,10) winflag_visible=yes>");
    screen->setImage(h, flatPicture(10, 10, {1, 2, 3, 255}));
    screen->setTiled(h, true);
    std::vector<Quad> list = screen->quads(0);
    // Two whole tiles and a half one fill the 25 pixels. The last tile is cut, so it shows only
    // the left half of the picture.
    EXPECT_THAT(edgesOf(list), ElementsAre(4, 5, 1));
    ASSERT_EQ(list.size(), 3u);
    expectRect(list[1], 10, 0, 20, 10);
    expectRect(list[2], 20, 0, 25, 10);
    expectTex(list[2], 0, 0, 0.5f, 1);

    screen->resize(h, 25, 15);
    EXPECT_THAT(edgesOf(screen->quads(0)), ElementsAre(12, 13, 9, 6, 7, 3));
    screen->setImage(h, flatPicture(1, 1, {1, 2, 3, 255}));
    // One-pixel tiles make 64 × 64 = 4096 quads, which are still tiled. One more column would make
    // 4160, and the picture is stretched over a single quad instead.
    screen->resize(h, 64, 64);
    EXPECT_EQ(screen->quads(0).size(), 4096u);
    screen->resize(h, 65, 64);
    list = screen->quads(0);
    ASSERT_EQ(list.size(), 1u);
    expectRect(list[0], 0, 0, 65, 64);
    expectTex(list[0], 0, 0, 1, 1);
}

TEST_F(ScreenTest, nineSliceNarrowerThanTwoMarginsOverlapsOnlyOutsideABuffer) {
    open();
    const int plain = addScript("<LEGACY iid=IGZWinGen area=(0,0,15,40) winflag_visible=yes>");
    const int buffered = addScript("<LEGACY iid=IGZWinGen area=(0,0,15,40) winflag_pbuff=yes winflag_visible=yes>");
    // Margins of 10 need 20 pixels of width and the windows have 15. The height of 40 is enough,
    // so three rows of two columns remain.
    for (int h : {plain, buffered}) {
        screen->setImage(h, flatPicture(30, 30, {1, 2, 3, 255}));
        screen->setImageMargin(h, 10);
        screen->setImageColor(h, {0.5f, 0.25f, 1, 0.75f});
    }
    screen->setVisible(buffered, false);
    std::vector<Quad> list = screen->quads(0);
    ASSERT_EQ(list.size(), 6u) << "the middle column is empty";
    expectRect(list[0], 0, 0, 10, 10);
    expectRect(list[1], 5, 0, 15, 10); // over the left column
    for (const Quad& q : list)
        EXPECT_THAT(q.color, ElementsAre(0.5f, 0.25f, 1, 0.75f));

    screen->setVisible(plain, false);
    screen->setVisible(buffered, true);
    list = screen->quads(0);
    ASSERT_EQ(list.size(), 6u) << "no middle column";
    // In a buffered window the right column keeps its 10 pixels and the left gets the other 5,
    // showing 5 of the picture's 30 columns, so that nothing overlaps.
    expectRect(list[0], 0, 0, 5, 10);
    expectTex(list[0], 0, 0, 5 / 30.0f, 1 / 3.0f);
    expectRect(list[1], 5, 0, 15, 10);
    expectTex(list[1], 2 / 3.0f, 0, 1, 1 / 3.0f);
}

TEST_F(ScreenTest, showsAPictureByItsPartItsRectangleItsNaturalSizeOrStretched) {
    open({test::pictureEntry(kUiGroup, 5, rgbaTga(10, 10, std::vector<std::uint8_t>(400, 255)))});
    const int rect = addScript("<LEGACY iid=IGZWinGen area=(0,0,4,5) image={7F001234,5} imagerect=(3,2,9,9) "
                               "winflag_visible=yes>");
    const int picture = addScript("<LEGACY iid=IGZWinBMP area=(0,0,50,40) image={7F001234,5} winflag_visible=yes>");
    std::vector<Quad> list = screen->quads(0);
    ASSERT_EQ(list.size(), 2u);
    // The rectangle gives the starting corner (3, 2), but the 4 × 5 window limits the extent: 3 +
    // 4 = 7 and 2 + 5 = 7 of 10 pixels, not 9.
    expectTex(list[0], 0.3f, 0.2f, 0.7f, 0.7f);
    expectRect(list[1], 0, 0, 10, 10);

    // A part takes precedence over the script's rectangle and is not limited by the window's size:
    // 2 to 6 across is 0.2 to 0.6.
    screen->setImagePart(rect, {2, 4, 6, 8});
    expectTex(screen->quads(0)[0], 0.2f, 0.4f, 0.6f, 0.8f);

    screen->setImageMargin(picture, 3);
    const int shared = at(picture).image;
    // A picture set from code goes into a slot owned by the window, so the one loaded from the
    // package is not overwritten. The margin is dropped too, and the picture now stretches over
    // the window instead of showing at natural size.
    screen->setImage(picture, flatPicture(20, 20, {1, 2, 3, 255}));
    EXPECT_TRUE(at(picture).ownsImage);
    EXPECT_NE(at(picture).image, shared);
    EXPECT_FALSE(at(picture).edgeImage);
    EXPECT_EQ(at(picture).imageMargin, 0);
    list = screen->quads(0);
    ASSERT_EQ(list.size(), 2u);
    expectRect(list[1], 0, 0, 50, 40);
    const int owned = at(picture).image;
    screen->setImage(picture, flatPicture(2, 2, {1, 2, 3, 255}));
    EXPECT_EQ(at(picture).image, owned) << "an owned slot is replaced";

    screen->setImage(rect, flatPicture(10, 10, {1, 2, 3, 255}));
    // Setting a picture clears the script's rectangle but keeps the part set from code.
    EXPECT_THAT(at(rect).imageRect, ElementsAre(0, 0, 0, 0));
    EXPECT_THAT(at(rect).imagePart, ElementsAre(2, 4, 6, 8));
    // No window has this handle; the call only has to return.
    screen->setImage(-1, flatPicture(1, 1, {1, 2, 3, 255}));
}

TEST(ScreenClip, trimsCrossingQuadsInProportionAndDropsOutsideAndEmptyOnes) {
    // In order: crossing the right and bottom sides, wholly outside, of zero width, and crossing
    // the left and top sides.
    std::vector<Quad> list = {rectQuad(0, 0, 20, 10), rectQuad(30, 0, 40, 10), rectQuad(5, 5, 5, 9),
                              rectQuad(-10, -4, 10, 6)};
    list[0].texture = 7;
    list[3].texLeft = 0.5f;
    Screen::clip(list, 0, 0, 0, 15, 8);
    ASSERT_EQ(list.size(), 2u);
    expectRect(list[0], 0, 0, 15, 8);
    expectTex(list[0], 0, 0, 0.75f, 0.8f);
    EXPECT_EQ(list[0].texture, 7);
    expectRect(list[1], 0, 0, 10, 6);
    // Half of the width is cut away, so the left coordinate moves halfway from 0.5 to 1; 4 of 10
    // rows go at the top, giving 0.4.
    expectTex(list[1], 0.75f, 0.4f, 1, 1);

    std::vector<Quad> kept = {rectQuad(30, 0, 40, 10), rectQuad(0, 0, 20, 10)};
    // The second argument is the first index to clip. The quad before it stays, though it lies
    // wholly outside.
    Screen::clip(kept, 1, 0, 0, 15, 8);
    ASSERT_EQ(kept.size(), 2u);
    expectRect(kept[0], 30, 0, 40, 10);
}

TEST(ScreenCutOut, replacesAQuadByItsPiecesAboveBelowLeftAndRight) {
    Quad q = rectQuad(0, 0, 30, 30);
    q.texture = 3;
    q.color = {0.5f, 0.5f, 0.5f, 1};
    q.edges = 5;
    std::vector<Quad> list = {rectQuad(100, 100, 110, 110), q, rectQuad(50, 0, 60, 10)};
    // The pieces take the quad's place in the list, so its neighbours keep their drawing order.
    // Those above and below span the full width, those at the sides only the hole's height, so no
    // two overlap.
    Screen::cutOut(list, 1, 10, 10, 20, 20);
    ASSERT_EQ(list.size(), 6u);
    expectRect(list[0], 100, 100, 110, 110);
    expectRect(list[1], 0, 0, 30, 10);
    expectTex(list[1], 0, 0, 1, 1 / 3.0f);
    expectRect(list[2], 0, 20, 30, 30);
    expectRect(list[3], 0, 10, 10, 20);
    expectTex(list[3], 0, 1 / 3.0f, 1 / 3.0f, 2 / 3.0f);
    expectRect(list[4], 20, 10, 30, 20);
    for (std::size_t k = 1; k < 5; ++k) {
        EXPECT_EQ(list[k].texture, 3);
        EXPECT_EQ(list[k].edges, 5);
        EXPECT_THAT(list[k].color, ElementsAre(0.5f, 0.5f, 0.5f, 1));
    }
    expectRect(list[5], 50, 0, 60, 10);

    std::vector<Quad> corner = {rectQuad(0, 0, 30, 30)};
    // The hole reaches past the top left corner, so there is nothing above or to the left of it
    // and only two pieces remain.
    Screen::cutOut(corner, 0, -5, -5, 10, 10);
    ASSERT_EQ(corner.size(), 2u);
    expectRect(corner[0], 0, 10, 30, 30);
    expectRect(corner[1], 10, 0, 30, 10);
}

TEST_F(ScreenTest, coveringWindowCutsOnlyInsideItsNearestClippingAncestor) {
    open();
    const char* panel = "<LEGACY iid=IGZWinGen area=(0,0,30,30) %s winflag_visible=yes><CHILDREN>"
                        "<LEGACY iid=IGZWinGen area=(10,10,20,20) winflag_visible=yes>"
                        "<LEGACY iid=IGZWinGen area=(25,-5,40,35) winflag_visible=yes></CHILDREN>";
    char clipping[512];
    // The flags are filled into one shared script, so the two panels differ only in whether they
    // clip. snprintf truncates silently, so the buffer must stay larger than the filled script.
    std::snprintf(clipping, sizeof clipping, panel, "winflag_pbuff=yes");
    const int clips = addScript(clipping);
    std::snprintf(clipping, sizeof clipping, panel, "");
    const int plain = addScript(clipping);
    for (int h : {clips, plain}) {
        screen->setImage(h, flatPicture(4, 4, {1, 2, 3, 255}));
        // The covering child has no picture and adds no quad itself; it only cuts a hole in what
        // the panel drew before it.
        screen->setCovers(screen->children(h)[0], true);
        screen->setImage(screen->children(h)[1], flatPicture(4, 4, {1, 2, 3, 255}));
    }
    screen->setVisible(plain, false);
    std::vector<Quad> list = screen->quads(0);
    ASSERT_EQ(list.size(), 5u);
    expectRect(list[0], 0, 0, 30, 10);
    expectRect(list[1], 0, 20, 30, 30);
    expectRect(list[2], 0, 10, 10, 20);
    expectRect(list[3], 20, 10, 30, 20);
    expectRect(list[4], 25, 0, 30, 30); // the second child, clipped to the panel
    // The child is 15 × 40 and keeps 5 columns and the rows from 5 to 35, so the texture is
    // trimmed in the same proportions.
    expectTex(list[4], 0, 5 / 40.0f, 5 / 15.0f, 35 / 40.0f);

    screen->setVisible(clips, false);
    screen->setVisible(plain, true);
    list = screen->quads(0);
    // Without a clipping ancestor the cover cuts nothing, and the second child reaches beyond the
    // panel.
    ASSERT_EQ(list.size(), 2u);
    expectRect(list[0], 0, 0, 30, 30);
    expectRect(list[1], 25, -5, 40, 35);
}

} // namespace
} // namespace wrn::ui
