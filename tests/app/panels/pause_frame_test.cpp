/*
 * Checks a frame of eight windows around the screen: where its pieces are laid, when they show,
 * and when the frame gives up. Each test attaches a PauseFrame to a screen built from a script
 * whose corners are 32 units wide, then drives layout, show and setEnabled and reads the windows
 * back. The frame keeps window handles in piece order, with -1 for a piece it does not have. Being
 * dropped outlasts later calls, so tests that need a new start assign a new PauseFrame before
 * attaching again.
 */
#include "app/panels/pause_frame.h"

#include "support/needs_scripts.h"
#include "support/panel_screen.h"
#include "support/ui_package.h"

#include <gmock/gmock.h>

namespace app {
namespace {

namespace panels = wrn::test::panels;

class PauseFrameTest : public wrn::test::PanelScreen {
protected:
    void attach(int width, int height, bool withBottomRight = true) {
        open({wrn::test::scriptEntry(panels::kScriptGroup, panels::kPauseFrameScript,
                                     panels::pauseFrameText(32, withBottomRight))});
        frame.attach(*screen, width, height);
    }
    std::array<int, 4> place(std::size_t piece) const {
        const int h = frame.pieces[piece];
        return {screen->x(h), screen->y(h), screen->width(h), screen->height(h)};
    }
    // Counts all visible top-level windows, not just the frame's, so a window a test adds itself
    // is part of the number.
    int shownWindows() const {
        return static_cast<int>(
            std::count_if(screen->topLevel.begin(), screen->topLevel.end(), [&](int h) { return screen->visible(h); }));
    }

    PauseFrame frame;
};

TEST_F(PauseFrameTest, theCornersStandInTheScreensCornersAndTheEdgesStretchBetweenThem) {
    attach(1280, 800);
    // With 32-unit corners the edges get what is left: 1280 - 2 * 32 = 1216 across and 800 - 2 *
    // 32 = 736 down. The far corners start at 1280 - 32 = 1248 and 800 - 32 = 768.
    const std::array<std::array<int, 4>, 8> expected{{
        {0, 0, 32, 32},      // top-left
        {32, 0, 1216, 32},   // top edge
        {1248, 0, 32, 32},   // top-right
        {0, 32, 32, 736},    // left edge
        {1248, 32, 32, 736}, // right edge
        {0, 768, 32, 32},    // bottom-left
        {32, 768, 1216, 32}, // bottom edge
        {1248, 768, 32, 32}, // bottom-right
    }};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        // The window ids run on from the first one in piece order, so reordering the pieces breaks
        // this match.
        EXPECT_EQ(screen->id(frame.pieces[k]), 0x6C364770 + k);
        EXPECT_EQ(place(k), expected[k]) << "piece " << k;
    }
    EXPECT_EQ(screen->topLevel.size(), 9u) << "every top window of the script is added";
    EXPECT_EQ(shownWindows(), 0) << "all hidden until shown";

    frame.layout(640, 480);
    EXPECT_EQ(place(PauseFrame::top), (std::array{32, 0, 576, 32}));
    EXPECT_EQ(place(PauseFrame::bottomRight), (std::array{608, 448, 32, 32}));
}

TEST_F(PauseFrameTest, aScreenWithoutRoomBesideTheCornersDropsTheFrameForGood) {
    // Two corners take 64 units, so 64 leaves nothing for an edge and 65 leaves one unit, which is
    // enough. Either direction alone can drop the frame.
    const struct {
        int width, height;
        bool kept;
    } cases[] = {{64, 800, false}, {65, 800, true}, {1280, 64, false}, {1280, 65, true}};
    for (const auto& c : cases) {
        attach(c.width, c.height);
        EXPECT_EQ(frame.pieces[0] >= 0, c.kept) << c.width << " x " << c.height;
        frame.show(true);
        EXPECT_EQ(shownWindows(), c.kept ? 8 : 0) << c.width << " x " << c.height;
        frame = PauseFrame{};
    }
}

TEST_F(PauseFrameTest, aFrameDroppedWhileShownLeavesNothingOnTheScreen) {
    attach(1280, 800);
    frame.show(true);
    ASSERT_EQ(shownWindows(), 8);
    frame.layout(64, 800);
    EXPECT_EQ(shownWindows(), 0);
    frame.layout(1280, 800);
    // Hiding first makes the next show a real change; a repeated show(true) could be ignored for
    // being a repeat and prove nothing.
    frame.show(false);
    frame.show(true);
    EXPECT_EQ(shownWindows(), 0);
}

TEST_F(PauseFrameTest, showingTwiceRaisesThePiecesOnlyTheFirstTime) {
    attach(1280, 800);
    const int other = addScript("<LEGACY iid=IGZWinGen id=0x00000042 area=(0,0,10,10) winflag_visible=yes>\n");
    frame.show(true);
    // The back of topLevel is the front of the screen, so the last eight entries must be the
    // pieces, now above the window added after them.
    EXPECT_THAT(std::vector<int>(screen->topLevel.end() - 8, screen->topLevel.end()),
                testing::ElementsAreArray(frame.pieces))
        << "raised in piece order";
    screen->raise(other);
    frame.show(true);
    EXPECT_EQ(screen->topLevel.back(), other);
    frame.show(false);
    // The one window still visible is the added one.
    EXPECT_EQ(shownWindows(), 1);
    frame.show(true);
    EXPECT_EQ(screen->topLevel.back(), frame.pieces.back());
}

TEST_F(PauseFrameTest, enablingTouchesTheFirstPieceOnly) {
    attach(1280, 800);
    frame.setEnabled(false);
    // State 3 marks the disabled window; the comparison also fails if a later piece gets it.
    for (std::size_t k = 0; k < frame.pieces.size(); ++k)
        EXPECT_EQ(at(frame.pieces[k]).state == 3, k == 0) << "piece " << k;
    frame.setEnabled(true);
    EXPECT_EQ(at(frame.pieces[0]).state, 0);
}

TEST_F(PauseFrameTest, aMissingPieceLeavesTheFrameUnlaidAndAMissingScriptLeavesItOut) {
    attach(1280, 800, false);
    EXPECT_EQ(frame.pieces[PauseFrame::bottomRight], -1);
    EXPECT_EQ(place(PauseFrame::topRight), (std::array{0, 0, 32, 32})) << "not laid out";
    frame.show(true);
    EXPECT_EQ(shownWindows(), 7) << "the first piece is there, so the rest show";

    // The screen now has no script at all. The new PauseFrame drops the handles of the earlier
    // screen, and show(true) must leave its shown flag false because there is nothing to show.
    open({});
    frame = PauseFrame{};
    frame.attach(*screen, 1280, 800);
    frame.show(true);
    frame.setEnabled(false);
    EXPECT_THAT(screen->topLevel, testing::IsEmpty());
    EXPECT_FALSE(frame.shown);
}

} // namespace
} // namespace app
