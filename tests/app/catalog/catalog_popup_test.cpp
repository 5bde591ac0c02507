/*
 * Drives a CatalogGrid on a scripted catalog window and checks the description popup it opens:
 * which child windows show, how they stack, where the popup stands, and what clicks, mouse moves
 * and scroll bar presses do to it. A test first calls attachGrid, because the helpers read the
 * screen and window handles it sets up; showDescription then fills the popup and the checks read
 * the windows back. Time is a plain counter that the grid reads through its clock, so a test moves
 * it by hand and calls tick to let a held button act.
 */
#include "app/catalog/catalog_grid.h"

#include "catalog_fixture.h"

#include <numeric>

namespace app {
namespace {

namespace fixture = wrn::test::lot_ui;

class CatalogPopupTest : public CatalogFixture {
protected:
    // The window text is laid out anew and the same grid attached to it, so a test may call this
    // again with another screen width or position. Handles taken from an earlier call should not
    // be kept across it.
    void attachGrid(int screenWidth = 640, int catalogX = 0, int catalogY = 300) {
        openCatalog(screenWidth, 600);
        catalog = addScript(fixture::catalogWindowText(fixture::kCatalogWindow, fixture::kSmallAreaHeight,
                                                       fixture::kLargeAreaHeight, true),
                            catalogX, catalogY);
        grid.attach(*screen, catalog);
        // The lambda captures this and reads the counter on every call, so a later change to it
        // reaches the grid without attaching again.
        grid.clock = [this] { return now; };
    }
    // Items are numbered from 1 in list order, so an id tells its position: with fourteen to a
    // page, item 15 opens the second page.
    void list(std::uint32_t count) {
        std::vector<std::uint32_t> items(count);
        std::iota(items.begin(), items.end(), 1u);
        grid.setItems(items, 1);
        grid.fit();
    }
    // The description carries only a bare picture pointer; the fixture's own member keeps that
    // picture alive while the popup uses it.
    CatalogGrid::Description described(std::vector<SwatchStrip::Choices> colours, bool buyable = true) const {
        return {"Chair", "§120", "A chair to sit on.", "Comfort 3", picture.get(), std::move(colours), buyable};
    }

    int in(std::uint32_t id) const { return screen->find(grid.popup, id); }
    // The first row below the window, in the same parent coordinates as y, so windows that touch
    // have one's bottom equal to the other's y.
    int bottomOf(int h) const { return screen->y(h) + screen->height(h); }
    // A point on the small half's bar this far along it.
    wrn::ui::Point onBar(int along) const {
        // Mouse calls take screen coordinates, so the offset is added to the bar's origin; 8
        // pixels down puts the point inside the bar's height.
        const wrn::ui::Point origin = screen->origin(grid.bars[0].holder);
        return {origin.x + along, origin.y + 8};
    }

    int catalog = -1;
    CatalogGrid grid;
    unsigned long long now = 1000;
    SharedPicture picture = plainPicture(10, 20, 30);
};

TEST_F(CatalogPopupTest, theBuyMarksAndStripWindowsFollowTheColourRowsAndBuyability) {
    attachGrid();
    struct Case {
        std::size_t rows;
        bool buyable;
        bool first;
        bool second;
        bool buyMark;
        bool oneRowMark;
        bool twoRowMark;
    };
    // One grid runs through all the cases, so each call must also hide what the previous one
    // showed. 0x7000 follows buyability alone, 0x1000 needs exactly one row as well, and 0x2000
    // two or more. Three rows give the same result as two, because the popup has only two strips.
    for (const Case& c :
         {Case{0, true, false, false, true, false, false}, Case{0, false, false, false, false, false, false},
          Case{1, true, true, false, true, true, false}, Case{1, false, true, false, false, false, false},
          Case{2, true, true, true, true, false, true}, Case{2, false, true, true, false, false, false},
          Case{3, true, true, true, true, false, true}}) {
        grid.showDescription(described(std::vector<SwatchStrip::Choices>(c.rows, choicesOf(3)), c.buyable));
        const std::string name = std::to_string(c.rows) + (c.buyable ? " buyable" : "");
        EXPECT_TRUE(shown(grid.popup)) << name;
        EXPECT_EQ(screen->topLevel.back(), grid.popup) << name;
        EXPECT_EQ(grid.stripCount, std::min<std::size_t>(c.rows, 2)) << name;
        EXPECT_EQ(shown(in(0x9000)), c.first) << name;
        EXPECT_EQ(shown(in(0xA000)), c.second) << name;
        EXPECT_EQ(shown(in(0x7000)), c.buyMark) << name;
        EXPECT_EQ(shown(in(0x1000)), c.oneRowMark) << name;
        EXPECT_EQ(shown(in(0x2000)), c.twoRowMark) << name;
        EXPECT_EQ(grid.strips[0].choices.has_value(), c.rows > 0) << name;
        EXPECT_EQ(grid.strips[1].choices.has_value(), c.rows > 1) << name;
    }
}

TEST_F(CatalogPopupTest, theSecondStripsBackIsAsWideAsTheLongerRowUpToSevenSwatches) {
    attachGrid();
    struct Case {
        std::size_t first;
        std::size_t second;
        int width;
    };
    // Each swatch takes 50 pixels, less 4 at the end: 9 is capped to 7, giving 7 * 50 - 4 = 346,
    // and 5 gives 246. In the third case the longer row is the first, so 6 gives 296. Two empty
    // rows give 0, not -4.
    for (const Case& c : {Case{3, 9, 346}, Case{3, 5, 246}, Case{6, 2, 296}, Case{0, 0, 0}}) {
        grid.showDescription(described({choicesOf(c.first), choicesOf(c.second)}));
        EXPECT_EQ(screen->width(screen->find(in(0xA000), CatalogGrid::kStripBack)), c.width)
            << c.first << ", " << c.second;
    }
}

TEST_F(CatalogPopupTest, theTextsStackUnderTheTitleAndTheBarClosesThePopup) {
    attachGrid();
    grid.showDescription(described({choicesOf(3), choicesOf(4)}));
    const int title = in(CatalogGrid::kTitle);
    const int text = in(CatalogGrid::kText);
    const int ratings = in(CatalogGrid::kRatings);
    EXPECT_EQ(screen->text(title), "Chair   §120");
    EXPECT_EQ(screen->text(text), "A chair to sit on.");
    EXPECT_EQ(screen->text(ratings), "Comfort 3");
    EXPECT_TRUE(shown(ratings));
    EXPECT_EQ(screen->y(title), 17);
    EXPECT_GT(screen->height(title), 0);
    EXPECT_EQ(screen->y(text), bottomOf(title));
    EXPECT_EQ(screen->y(ratings), bottomOf(text));
    const int first = in(0x9000);
    const int second = in(0xA000);
    // Five pixels separate the texts from the first strip and the strips from each other, while
    // the texts themselves touch.
    EXPECT_EQ(screen->y(first), bottomOf(ratings) + 5);
    EXPECT_EQ(screen->y(second), bottomOf(first) + 5);
    // The marks centre on the whole block of strips, from the first one's top to the second one's
    // bottom; taking off 10 centres a mark 20 pixels tall.
    const int middle = (screen->y(first) + bottomOf(second)) / 2;
    EXPECT_EQ(screen->y(in(0x7000)), middle - 10);
    EXPECT_EQ(screen->y(in(0x2000)), middle - 10);

    const int bar = child(grid.popup, CatalogGrid::kBottomBar);
    // The popup grows only when the strips need more room than its initial height, and never
    // shrinks below that height.
    const int bottom = std::max(fixture::kPopupHeight, bottomOf(second) + 20 + 16);
    EXPECT_EQ(bottomOf(bar), bottom);
    EXPECT_EQ(screen->height(grid.popup), bottom);
    const int frame = child(grid.popup, CatalogGrid::kTopFrame);
    // The top frame reaches 2 pixels into the bottom bar. That overlap is added back when the 100
    // pixel piece is centred: a frame 300 tall puts it at (300 - 100 + 2) / 2 = 101.
    EXPECT_EQ(screen->height(frame), screen->y(bar) + 2);
    EXPECT_EQ(screen->y(in(CatalogGrid::kFrameCentred)), (screen->height(frame) - 100 + 2) / 2);
    EXPECT_TRUE(shown(in(CatalogGrid::kItemPicture)));
    EXPECT_EQ(firstPixel(in(CatalogGrid::kItemPicture)), (std::vector<std::uint8_t>{10, 20, 30, 255}));

    // Without ratings the strip follows the description text; without a picture 0x8001 hides.
    CatalogGrid::Description plain = described({choicesOf(3)});
    plain.ratings.clear();
    plain.picture = nullptr;
    // The handles found earlier are still used after this call, so the popup must refill its
    // windows rather than create new ones.
    grid.showDescription(plain);
    EXPECT_FALSE(shown(ratings));
    EXPECT_EQ(screen->y(first), bottomOf(text) + 5);
    EXPECT_FALSE(shown(in(CatalogGrid::kItemPicture)));
}

TEST_F(CatalogPopupTest, withoutStripsTheBuyMarkKeepsFivePixelsUnderALongText) {
    attachGrid();
    const int mark = in(0x7000);
    const int text = in(CatalogGrid::kText);
    grid.showDescription(described({}));
    EXPECT_EQ(screen->height(grid.popup), fixture::kPopupHeight);
    // With a short text the mark is placed from the popup's bottom edge, not from the text.
    EXPECT_EQ(screen->y(mark), fixture::kPopupHeight - fixture::kPopupBottomMargin - 20);

    CatalogGrid::Description longer = described({});
    longer.ratings.clear();
    for (int k = 0; k < 12; ++k)
        longer.text += " This chair is comfortable and sturdy, and it goes with every table.";
    grid.showDescription(longer);
    // Guards the test itself: with a shorter text the popup would keep its initial height and the
    // checks below would not exercise growth.
    ASSERT_GT(bottomOf(text) + 36, fixture::kPopupHeight) << "the text must be long enough";
    EXPECT_EQ(screen->y(mark), bottomOf(text) + 5);
    EXPECT_EQ(screen->height(grid.popup), screen->y(mark) + 20 + fixture::kPopupBottomMargin);
}

TEST_F(CatalogPopupTest, thePopupStandsOnTheAnchorAndStaysOnScreen) {
    struct Case {
        const char* name;
        int screenWidth;
        int catalogX;
        std::uint32_t items;
        int popupX;
        int barX; // in the popup
        int barWidth;
    };
    // In the three one-item cases popupX + barX is catalogX + 24: 24, 624 and 524. When the screen
    // edge stops the popup, the bar moves inside it to stay over the same spot. In the wide case
    // the bar stops at 500 pixels.
    for (const Case& c :
         {Case{"near the left edge", 640, 0, 1, 0, 24, 56}, Case{"near the right edge", 640, 600, 1, 120, 504, 56},
          Case{"in the middle", 1280, 500, 1, 70, 454, 56},
          Case{"over an area wider than the popup", 1280, 0, 30, 128, 10, 500}}) {
        attachGrid(c.screenWidth, c.catalogX, 300);
        list(c.items);
        grid.showDescription(described({choicesOf(2)}));
        const int bar = child(grid.popup, CatalogGrid::kBottomBar);
        EXPECT_EQ(screen->x(grid.popup), c.popupX) << c.name;
        EXPECT_EQ(screen->x(bar), c.barX) << c.name;
        EXPECT_EQ(screen->width(bar), c.barWidth) << c.name;
        EXPECT_GE(screen->x(grid.popup), 0) << c.name;
        EXPECT_LE(screen->x(grid.popup) + fixture::kPopupWidth, c.screenWidth) << c.name;
        // The popup's bottom edge lies one pixel below the catalog's top at 300, so the two
        // windows overlap by one row and leave no gap between them.
        EXPECT_EQ(screen->y(grid.popup) + screen->height(grid.popup), 300 + 1) << c.name;
    }
}

TEST_F(CatalogPopupTest, aPopupSwatchPickFlagsTheColourAndShowsItsPreview) {
    attachGrid();
    grid.showDescription(described({choicesOf(4, 1), choicesOf(3)}));
    EXPECT_FALSE(grid.clicked(child(grid.popup, CatalogGrid::kTopFrame)));
    // On the first page cell 2 is choice 2, counted from zero, which is why the chosen colours
    // become 2 and 0 and the preview's blue value is 3.
    const int swatch = child(grid.strips[0].cells[2], SwatchStrip::kCheck);
    EXPECT_TRUE(grid.clicked(swatch));
    EXPECT_TRUE(grid.colourPickedForHand);
    EXPECT_TRUE(grid.colourPickedForCatalog);
    EXPECT_EQ(firstPixel(in(CatalogGrid::kItemPicture)), (std::vector<std::uint8_t>{0, 0, 3, 255}));
    EXPECT_EQ(grid.chosenColours(), (std::vector<std::uint64_t>{2, 0}));
    EXPECT_TRUE(shown(grid.popup));

    // A choice without a preview keeps the picture; a page button is the strip's click without a pick.
    grid.colourPickedForHand = grid.colourPickedForCatalog = false;
    SwatchStrip::Choices bare = choicesOf(3);
    bare.previews.assign(3, nullptr);
    grid.showDescription(described({bare}));
    EXPECT_TRUE(grid.clicked(child(grid.strips[0].cells[1], SwatchStrip::kCheck)));
    EXPECT_TRUE(grid.colourPickedForHand);
    EXPECT_EQ(firstPixel(in(CatalogGrid::kItemPicture)), (std::vector<std::uint8_t>{10, 20, 30, 255}));
    grid.colourPickedForHand = false;
    EXPECT_TRUE(grid.clicked(screen->find(in(0x9000), SwatchStrip::kNext)));
    EXPECT_FALSE(grid.colourPickedForHand);

    // Pictures that arrive later go to the strips in use; with no strip the popup takes no click.
    SwatchStrip::Choices later = bare;
    later.swatches[0] = plainPicture(77, 0, 0);
    // Back on the first page, cell 0 stands for choice 0, the one whose swatch was replaced.
    grid.strips[0].page = 0;
    // Two rows arrive but only one strip is in use, so the second row must be ignored and not open
    // another strip.
    grid.showStripPictures({later, later});
    EXPECT_EQ(firstPixel(child(grid.strips[0].cells[0], SwatchStrip::kPicture)).at(0), 77);
    EXPECT_FALSE(grid.strips[1].choices.has_value());
    grid.showDescription(described({}));
    EXPECT_FALSE(grid.clicked(child(grid.strips[0].cells[0], SwatchStrip::kCheck)));
    EXPECT_TRUE(grid.chosenColours().empty());
}

TEST_F(CatalogPopupTest, movingOffBothThePopupAndTheCatalogHidesThePopupButKeepsTheCheck) {
    attachGrid(640, 100, 300);
    list(5);
    grid.choose(3);
    grid.showDescription(described({}));
    const wrn::ui::Point popupAt = screen->origin(grid.popup);
    grid.mouseAt(popupAt.x + 5, popupAt.y + 5);
    EXPECT_TRUE(shown(grid.popup));
    // The catalog window spans (100, 300) to (304, 484), right and bottom edges outside; the popup ends above 301.
    ASSERT_EQ(screen->width(catalog), 204);
    // The first and last pixels inside the catalog; one step right of the last, x = 304, already
    // counts as outside.
    for (const wrn::ui::Point inside : {wrn::ui::Point{100, 300}, wrn::ui::Point{303, 483}}) {
        grid.mouseAt(inside.x, inside.y);
        EXPECT_TRUE(shown(grid.popup)) << inside.x << ", " << inside.y;
    }
    grid.mouseAt(304, 483);
    EXPECT_FALSE(shown(grid.popup));
    EXPECT_EQ(grid.checked, 3u);
}

TEST_F(CatalogPopupTest, aPressOnTheTrackClosesTheDescriptionAndThePageFollowsTheBar) {
    attachGrid(460, 40, 300);
    list(30); // three pages of fourteen
    grid.choose(2);
    grid.showDescription(described({}));
    const GameScrollBar& bar = grid.bars[0];
    ASSERT_TRUE(screen->shown(bar.holder));
    // The thumb is at the start of the track on the first page, so a point 20 pixels past its
    // length lies on the track after it.
    const wrn::ui::Point after = onBar(bar.thumbSize + 20);
    grid.mouseButton(after.x, after.y, true);
    EXPECT_EQ(bar.pressed, GameScrollBar::kTrackAfter);
    EXPECT_EQ(grid.page, 1);
    EXPECT_EQ(grid.shown.at(0).item, 15u);
    EXPECT_FALSE(shown(grid.popup));
    // Turning the page drops the check along with the popup, unlike moving the mouse away, which
    // keeps it.
    EXPECT_FALSE(grid.checked.has_value());
    grid.mouseButton(after.x, after.y, false);
    EXPECT_EQ(bar.pressed, GameScrollBar::kNone);

    // A press elsewhere leaves the description alone.
    grid.choose(16);
    grid.mouseButton(0, 0, true);
    EXPECT_EQ(grid.checked, 16u);
    EXPECT_EQ(grid.page, 1);
}

TEST_F(CatalogPopupTest, holdingTheTracksEndStepsEveryThreeHundredMillisecondsWhileTheMouseStaysOnIt) {
    attachGrid(460, 40, 300);
    list(60); // five pages
    const GameScrollBar& bar = grid.bars[0];
    // Close to the track's far end, so the thumb does not reach the point during the steps below
    // and the press stays on the track.
    const wrn::ui::Point end = onBar(screen->width(bar.holder) - 12);
    grid.mouseAt(end.x, end.y);
    grid.mouseButton(end.x, end.y, true);
    ASSERT_EQ(grid.page, 1);
    // The press at 1000 turns one page at once. At 1299 nothing happens, at 1300 the next step
    // comes, and a second tick at the same time adds none; 1600 brings page 3. Five pages run from
    // 0 to 4, so the later stop at 3 is not the end of the list.
    now += 299;
    grid.tick();
    EXPECT_EQ(grid.page, 1);
    now += 1;
    grid.tick();
    EXPECT_EQ(grid.page, 2);
    grid.tick();
    EXPECT_EQ(grid.page, 2);
    now += 300;
    grid.tick();
    EXPECT_EQ(grid.page, 3);

    const wrn::ui::Point away = onBar(2); // on the track before the thumb
    grid.mouseAt(away.x, away.y);
    // Two full intervals pass while the button is still down, so only the pointer's place holds
    // the page; it must not step back either.
    now += 600;
    grid.tick();
    EXPECT_EQ(grid.page, 3);
    grid.mouseButton(away.x, away.y, false);
    // The pointer returns to where stepping worked, so only the release can explain the page
    // staying put.
    grid.mouseAt(end.x, end.y);
    now += 600;
    grid.tick();
    EXPECT_EQ(grid.page, 3) << "released";
}

} // namespace
} // namespace app
