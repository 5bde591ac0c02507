/*
 * Checks the scroll bar widget by its numbers, without drawing: where its pieces stand, which
 * picture parts they show and how it answers the mouse. The fixture opens a screen with pictures
 * of known size, attachBar builds a bar in a holder, and showWith sets the counts before show lays
 * out the thumb. The tests then pass screen points to the mouse methods and read the bar's fields.
 * Many numbers come from 25 items with 10 visible on a bar 100 long: a thumb of 100 * 10 / 25 =
 * 40, 60 pixels of travel and a last top of 15, so 4 pixels an item.
 */
#include "app/widgets/game_scroll_bar.h"

#include "app/widgets/window_recipes.h"
#include "support/panel_screen.h"
#include "support/panel_scripts.h"

namespace app {
namespace {

namespace panels = wrn::test::panels;
using wrn::ui::Edges;

constexpr std::uint32_t kScrollBarGroup = panels::kPictureGroup;
// 20 × 16, cut along the bar into a 4-pixel cap, an 8-pixel middle that stretches and another
// 4-pixel cap.
constexpr std::uint32_t kTrack = panels::kTrackPicture;
// 64 × 16: four frames side by side. The second is the normal one, the third hovered, the fourth
// pressed.
constexpr std::uint32_t kThumb = panels::kThumbPicture;
constexpr std::uint32_t kUprightThumb = 0x50; // the thumb's frames stacked, for a horizontal bar
constexpr std::uint32_t kNarrowThumb = 0x51;  // 3 wide
constexpr std::uint32_t kSlimThumb = 0x52;    // 4 wide: one pixel a frame
constexpr std::uint32_t kWideTrack = 0x53;    // 24 wide
constexpr std::uint32_t kSquareTrack = 0x54;  // 16 × 16, for a horizontal bar
constexpr std::uint32_t kMissing = 0x99;
// Neither offset is 0, so a screen point taken for an offset along the bar gives a wrong number.
constexpr int kHolderX = 50;
constexpr int kHolderY = 20;

std::vector<std::uint8_t> plain(int width, int height) { return panels::solidPicture(width, height, {1, 2, 3, 255}); }

class GameScrollBarTest : public wrn::test::PanelScreen {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        std::vector<wrn::test::RawEntry> resources = panels::barPictures();
        resources.push_back(wrn::test::pictureEntry(kScrollBarGroup, kUprightThumb, plain(16, 64)));
        resources.push_back(wrn::test::pictureEntry(kScrollBarGroup, kNarrowThumb, plain(3, 16)));
        resources.push_back(wrn::test::pictureEntry(kScrollBarGroup, kSlimThumb, plain(4, 16)));
        resources.push_back(wrn::test::pictureEntry(kScrollBarGroup, kWideTrack, plain(24, 16)));
        resources.push_back(wrn::test::pictureEntry(kScrollBarGroup, kSquareTrack, plain(16, 16)));
        // open takes the list by move, so a picture for a new test has to be added above this
        // call.
        open(std::move(resources));
    }

    // A holder 20 across and `length` along, at (50, 20), and the bar attached to it.
    void attachBar(int length = 100, bool horizontal = false) {
        holderWindow =
            screen->addWindows({horizontal ? holder(length, 20) : holder(20, length)}, kHolderX, kHolderY, -1);
        // The pictures change with the direction: a horizontal bar cuts its caps along x and needs
        // its frames stacked along y.
        ASSERT_TRUE(bar.attach(*screen, holderWindow, kScrollBarGroup, horizontal ? kSquareTrack : kTrack,
                               horizontal ? kUprightThumb : kThumb, horizontal));
    }
    // Setting the fields moves nothing until show works out the thumb. Each call also overwrites
    // the top left by an earlier press or drag.
    void showWith(int count, int visible, int top) {
        bar.count = count;
        bar.visible = visible;
        bar.top = top;
        bar.show(*screen);
    }
    // Position and size of a piece in the holder.
    Edges place(int piece) const {
        // Here Edges carries x, y, width and height, while in part it is left, top, right and
        // bottom. So place {0, 64, 16, 32} is 32 high, but part {16, 4, 32, 12} is 8 high.
        return {screen->x(piece), screen->y(piece), screen->width(piece), screen->height(piece)};
    }
    Edges part(int piece) const { return at(piece).imagePart; }
    // A point on the bar at this offset along it.
    int barY(int along) const { return kHolderY + along; }

    int holderWindow = -1;
    GameScrollBar bar;
};

// The larger of the track's width and one thumb frame wins: 20 against 64 / 4 = 16 gives 20. With
// no track, the upright thumb gives 16 / 4 = 4.
TEST_F(GameScrollBarTest, widthIsTheTrackOrAQuarterOfTheThumbWithMissingPicturesCountingNothing) {
    struct Case {
        std::uint32_t track;
        std::uint32_t thumb;
        int width;
    };
    for (const Case& c : {Case{kTrack, kThumb, 20}, Case{kWideTrack, kThumb, 24}, Case{kMissing, kUprightThumb, 4},
                          Case{kMissing, kThumb, 16}, Case{kWideTrack, kMissing, 24}, Case{kMissing, kMissing, 0}}) {
        EXPECT_EQ(GameScrollBar::width(*screen, kScrollBarGroup, c.track, c.thumb), c.width)
            << c.track << ", " << c.thumb;
    }
}

TEST_F(GameScrollBarTest, attachRefusesWhatCantMakeABarAndBuildsNothing) {
    // One parent serves all the cases, so a piece left behind by a refusal would show up in its
    // children.
    const int parent = screen->addWindows({holder(16, 100)}, 0, 0, -1);
    struct Case {
        const char* name;
        int holder;
        std::uint32_t track;
        std::uint32_t thumb;
    };
    for (const Case& c :
         {Case{"no holder", -1, kTrack, kThumb}, Case{"missing track", parent, kMissing, kThumb},
          Case{"missing thumb", parent, kTrack, kMissing}, Case{"thumb 3 wide", parent, kTrack, kNarrowThumb}}) {
        GameScrollBar refused;
        EXPECT_FALSE(refused.attach(*screen, c.holder, kScrollBarGroup, c.track, c.thumb, false)) << c.name;
        EXPECT_EQ(refused.holder, -1) << c.name;
        EXPECT_EQ(refused.thumbEnd, -1) << c.name;
        EXPECT_TRUE(screen->children(parent).empty()) << c.name;
        // An unattached bar answers nothing.
        EXPECT_EQ(refused.hit(*screen, 5, 5), GameScrollBar::kNone);
        // (5, 5) lies inside the parent, so the press is refused because the bar has no holder,
        // not because the point misses.
        EXPECT_FALSE(refused.mouseDown(*screen, 5, 5, 0));
    }
    // The narrowest thumb that works: 4 / 4 gives a frame of 1 pixel, where 3 / 4 rounds down to
    // 0.
    GameScrollBar slim;
    EXPECT_TRUE(slim.attach(*screen, parent, kScrollBarGroup, kTrack, kSlimThumb, false));
    EXPECT_EQ(slim.frameSize, 1);
    EXPECT_EQ(screen->children(parent).size(), 6u);
}

TEST_F(GameScrollBarTest, attachBuildsSixPiecesAndHidesTheHolderUntilShown) {
    attachBar();
    // Order counts in this comparison: the track's pieces come before the thumb's.
    EXPECT_EQ(screen->children(holderWindow), (std::vector<int>{bar.trackStart, bar.trackMiddle, bar.trackEnd,
                                                                bar.thumbStart, bar.thumbMiddle, bar.thumbEnd}));
    EXPECT_FALSE(screen->visible(holderWindow));
    EXPECT_EQ(screen->imageSize(bar.trackMiddle), (wrn::ui::Size{20, 16}));
    EXPECT_EQ(screen->imageSize(bar.thumbMiddle), (wrn::ui::Size{64, 16}));
    EXPECT_EQ(part(bar.trackStart), (Edges{0, 0, 20, 4}));
    EXPECT_EQ(part(bar.trackMiddle), (Edges{0, 4, 20, 12}));
    EXPECT_EQ(part(bar.trackEnd), (Edges{0, 12, 20, 16}));
    EXPECT_EQ(place(bar.trackStart), (Edges{0, 0, 20, 4}));
    // The middle covers what the caps leave of the holder: 100 - 4 - 4 = 92.
    EXPECT_EQ(place(bar.trackMiddle), (Edges{0, 4, 20, 92}));
    EXPECT_EQ(place(bar.trackEnd), (Edges{0, 96, 20, 4}));
    EXPECT_EQ(part(bar.thumbStart), (Edges{16, 0, 32, 4}));
}

TEST_F(GameScrollBarTest, theThumbIsSizedAndPlacedFromCountVisibleAndTop) {
    attachBar();
    // 15 is the last top, so the thumb starts at 15 * 4 = 60 and ends exactly at the bar's end,
    // 100.
    showWith(25, 10, 15);
    EXPECT_TRUE(screen->visible(holderWindow));
    EXPECT_EQ(bar.thumbSize, 40);
    EXPECT_EQ(bar.thumbPosition, 60);
    EXPECT_EQ(place(bar.thumbStart), (Edges{0, 60, 16, 4}));
    EXPECT_EQ(place(bar.thumbMiddle), (Edges{0, 64, 16, 32}));
    EXPECT_EQ(place(bar.thumbEnd), (Edges{0, 96, 16, 4}));
    EXPECT_EQ(part(bar.thumbStart), (Edges{16, 0, 32, 4}));
    EXPECT_EQ(part(bar.thumbMiddle), (Edges{16, 4, 32, 12}));
    EXPECT_EQ(part(bar.thumbEnd), (Edges{16, 12, 32, 16}));

    // Rounded to the nearest pixel; a thumb never shorter than its two caps.
    showWith(25, 10, 1);
    EXPECT_EQ(bar.thumbPosition, 4);
    // The true share, 100 * 1 / 1000, is less than a pixel, so the two caps of 4 set the size.
    showWith(1000, 1, 0);
    EXPECT_EQ(bar.thumbSize, 8);
}

TEST_F(GameScrollBarTest, theHolderHidesWhenEverythingFitsOrNothingDoes) {
    attachBar();
    // Shown first, so that the checks below see show hide the holder and not just the hidden state
    // attach leaves.
    showWith(25, 10, 0);
    ASSERT_TRUE(screen->visible(holderWindow));
    showWith(10, 10, 0);
    EXPECT_FALSE(screen->visible(holderWindow));
    showWith(25, 0, 0);
    EXPECT_FALSE(screen->visible(holderWindow));
    EXPECT_EQ(bar.hit(*screen, kHolderX + 5, barY(50)), GameScrollBar::kNone);
}

TEST_F(GameScrollBarTest, aTrackPressPagesByAScreenfulLessOne) {
    attachBar();
    showWith(25, 10, 0);
    // At top 0 the thumb covers 0 to 39, so 90 is past it. The press pages at once by 10 - 1 = 9,
    // and 9 * 4 puts the thumb at 36.
    EXPECT_EQ(bar.hit(*screen, kHolderX + 5, barY(90)), GameScrollBar::kTrackAfter);
    EXPECT_TRUE(bar.mouseDown(*screen, kHolderX + 5, barY(90), 1234));
    EXPECT_EQ(bar.top, 9);
    EXPECT_EQ(bar.pressed, GameScrollBar::kTrackAfter);
    EXPECT_EQ(bar.pressTime, 1234u);
    EXPECT_EQ(bar.thumbPosition, 36);
    // Above the thumb it goes back, and stops at the ends.
    EXPECT_TRUE(bar.mouseDown(*screen, kHolderX + 5, barY(2), 1300));
    EXPECT_EQ(bar.top, 0);
    // page takes its direction from pressed, so both fields are set by hand. 14 + 9 = 23 is cut to
    // the last top, 15.
    bar.top = 14;
    bar.pressed = GameScrollBar::kTrackAfter;
    bar.page(*screen);
    EXPECT_EQ(bar.top, 15);
    // Outside the holder, or once it is hidden, the bar takes no press.
    EXPECT_FALSE(bar.mouseDown(*screen, kHolderX + 20, barY(50), 0));
    EXPECT_FALSE(bar.mouseDown(*screen, kHolderX + 5, barY(100), 0));
    screen->setVisible(holderWindow, false);
    EXPECT_FALSE(bar.mouseDown(*screen, kHolderX + 5, barY(90), 0));
}

TEST_F(GameScrollBarTest, oneOrTwoVisibleItemsPageByOne) {
    attachBar();
    // The step is visible less one, but at least 1: for a single visible item 1 - 1 = 0 would
    // never move.
    for (int visible : {1, 2}) {
        showWith(25, visible, 0);
        ASSERT_TRUE(bar.mouseDown(*screen, kHolderX + 5, barY(99), 0)) << visible;
        EXPECT_EQ(bar.top, 1) << visible;
    }
}

TEST_F(GameScrollBarTest, theThumbShowsItsHoveredAndPressedFrames) {
    attachBar();
    showWith(25, 10, 0);
    bar.mouseMove(*screen, kHolderX + 5, barY(20));
    EXPECT_EQ(bar.hover, GameScrollBar::kThumb);
    EXPECT_EQ(part(bar.thumbStart), (Edges{32, 0, 48, 4}));
    EXPECT_EQ(part(bar.thumbMiddle), (Edges{32, 4, 48, 12}));
    EXPECT_EQ(part(bar.thumbEnd), (Edges{32, 12, 48, 16}));
    ASSERT_TRUE(bar.mouseDown(*screen, kHolderX + 5, barY(20), 0));
    // grab is the distance from the thumb's start to the press. A drag subtracts it, so the thumb
    // doesn't jump to the mouse.
    EXPECT_EQ(bar.grab, 20);
    EXPECT_EQ(part(bar.thumbMiddle), (Edges{48, 4, 64, 12}));
    // Off the bar without a press: the normal frame again.
    bar.pressed = GameScrollBar::kNone;
    // With pressed cleared by hand, this move is a plain hover and not a drag.
    bar.mouseMove(*screen, 0, 0);
    EXPECT_EQ(bar.hover, GameScrollBar::kNone);
    EXPECT_EQ(part(bar.thumbMiddle), (Edges{16, 4, 32, 12}));
}

TEST_F(GameScrollBarTest, draggingTheThumbPastEitherEndStopsAtTheEnds) {
    attachBar();
    showWith(25, 10, 0);
    ASSERT_TRUE(bar.mouseDown(*screen, kHolderX + 5, barY(10), 0));
    bar.mouseMove(*screen, kHolderX + 5, barY(40));
    // The thumb is asked to go to 40 - 10 = 30, and 30 * 15 / 60 = 7.5 drops its half: a drag
    // rounds down, unlike the placing of the thumb.
    EXPECT_EQ(bar.top, 7); // 30 of 60 pixels, 15 items
    // 1010 - 10 = 1000 is cut to the 60 pixels of travel, and the move to -1000 below is cut to 0.
    bar.mouseMove(*screen, kHolderX + 5, barY(1010));
    EXPECT_EQ(bar.top, 15);
    EXPECT_EQ(bar.thumbPosition, 60);
    bar.mouseMove(*screen, kHolderX + 5, barY(-1000));
    EXPECT_EQ(bar.top, 0);
    EXPECT_EQ(bar.thumbPosition, 0);
}

TEST_F(GameScrollBarTest, aHorizontalBarGivesTheSameNumbersAlongXWithPartsSwapped) {
    attachBar(100, true);
    // The frame is measured across the bar, here down the stacked picture: 64 / 4 = 16.
    EXPECT_EQ(bar.frameSize, 16);
    EXPECT_EQ(bar.thumbCap, 4);
    EXPECT_EQ(part(bar.trackStart), (Edges{0, 0, 4, 16}));
    EXPECT_EQ(part(bar.trackMiddle), (Edges{4, 0, 12, 16}));
    EXPECT_EQ(part(bar.trackEnd), (Edges{12, 0, 16, 16}));
    showWith(25, 10, 15);
    EXPECT_EQ(bar.thumbSize, 40);
    EXPECT_EQ(bar.thumbPosition, 60);
    EXPECT_EQ(place(bar.trackMiddle), (Edges{4, 0, 92, 16}));
    EXPECT_EQ(place(bar.thumbStart), (Edges{60, 0, 4, 16}));
    EXPECT_EQ(place(bar.thumbMiddle), (Edges{64, 0, 32, 16}));
    EXPECT_EQ(place(bar.thumbEnd), (Edges{96, 0, 4, 16}));
    EXPECT_EQ(part(bar.thumbStart), (Edges{0, 16, 4, 32}));
    EXPECT_EQ(part(bar.thumbMiddle), (Edges{4, 16, 12, 32}));
    EXPECT_EQ(part(bar.thumbEnd), (Edges{12, 16, 16, 32}));
    EXPECT_EQ(bar.along(*screen, kHolderX + 70, kHolderY + 3), 70);
    EXPECT_EQ(bar.hit(*screen, kHolderX + 70, kHolderY + 3), GameScrollBar::kThumb);
    EXPECT_EQ(bar.hit(*screen, kHolderX + 10, kHolderY + 3), GameScrollBar::kTrackBefore);
    // The thumb covers 60 to 99, so 10 is before it and the page goes back: 15 - 9 = 6.
    ASSERT_TRUE(bar.mouseDown(*screen, kHolderX + 10, kHolderY + 3, 0));
    EXPECT_EQ(bar.top, 6);
}

} // namespace
} // namespace app
