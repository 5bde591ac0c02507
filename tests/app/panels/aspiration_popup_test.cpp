/*
 * Drives a popup that opens once the mouse has rested on a button for half a second. mouseAt
 * starts or ends the hover, and update compares the clock with its start, then asks a callback for
 * the content, loads the script, fills the windows and places the popup at an anchor in the panel.
 * The fixture puts its own clock into the popup, so time passes just when a test adds to it. Tests
 * of the layout call fill directly and need neither hover nor clock. A popup has to be attached to
 * a screen and panel before it can show anything.
 */
#include "app/panels/mood_meters.h"

#include "support/needs_scripts.h"
#include "support/panel_screen.h"
#include "support/ui_package.h"

#include <gmock/gmock.h>

#include <chrono>

namespace app {
namespace {

namespace panels = wrn::test::panels;
using namespace std::chrono_literals;

class AspirationPopupTest : public wrn::test::PanelScreen {
protected:
    // withScript false leaves the popup's script out of the resources, so loading it must fail;
    // reachShown is handed on to the panel's script and changes the size of the tail.
    void attach(bool withScript = true, bool reachShown = false) {
        std::vector<wrn::test::RawEntry> resources{panels::wantPicture()};
        if (withScript)
            resources.push_back(
                wrn::test::scriptEntry(panels::kScriptGroup, panels::kPopupScript, panels::popupText()));
        open(std::move(resources));
        panel = addScript(panels::meterPanelText(reachShown));
        // Reads the member at each call, so a later clock += is seen at once. It is set on every
        // attach because a test may have replaced the popup with a new one.
        popup.now = [this] { return clock; };
        popup.attach(*screen, panel);
    }
    AspirationPopup::Content content(bool withWant = true) const {
        AspirationPopup::Content made{"Grow Up", "Wants to reach the top of a career.", "Current want", std::nullopt};
        if (withWant) made.want = AspirationPopup::Want{panels::kWantPicture, "Cook a meal", "For the family.", true};
        return made;
    }
    // Counts how often the popup asks for its content, which tells one showing from the next.
    void update() {
        popup.update([this] {
            ++asked;
            return content(withWant);
        });
    }
    void hover() { popup.mouseAt(panels::kHoverX + 5, panels::kHoverY + 5); }
    int find(std::uint32_t id) const { return screen->find(popup.popup, id); }
    // The first row below the window, in its parent's coordinates, so it compares directly with
    // the y of a sibling.
    int bottom(int h) const { return screen->y(h) + screen->height(h); }

    int panel = -1;
    AspirationPopup popup;
    AspirationPopup::Clock::time_point clock{1h};
    int asked = 0;
    bool withWant = true;
};

TEST_F(AspirationPopupTest, thePopupShowsAfterHalfASecondOnTheButtonFilledOnce) {
    attach();
    EXPECT_TRUE(screen->visible(popup.hoverButton)) << "attach shows the button";
    hover();
    clock += 400ms;
    update();
    EXPECT_EQ(popup.popup, -1) << "not loaded before the rest is over";
    EXPECT_EQ(asked, 0);
    // Now 500 ms since the hover began, which is enough: the limit itself counts as rested.
    clock += 100ms;
    // Added after the panel, this window lies on top of it, so the popup must be raised to end up
    // last in topLevel.
    const int other = addScript("<LEGACY iid=IGZWinGen id=0x00000042 area=(0,0,10,10) winflag_visible=yes>\n");
    update();
    ASSERT_GE(popup.popup, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(screen->visible(popup.popup));
    EXPECT_EQ(screen->topLevel.back(), popup.popup) << "raised over " << other;
    EXPECT_TRUE(at(popup.popup).passive);
    const std::size_t windows = screen->windows.size();
    // Further mouse moves on the button while the popup is up must neither ask for the content nor
    // load the script again.
    for (int frame = 0; frame < 5; ++frame) {
        clock += 100ms;
        hover();
        update();
    }
    EXPECT_EQ(asked, 1) << "asked once per showing";
    EXPECT_EQ(screen->windows.size(), windows) << "the script is loaded once";

    // The button is 40 wide, so offset 40 is the first column outside it. mouseAt hides the popup
    // by itself, with no update in between.
    popup.mouseAt(panels::kHoverX + 40, panels::kHoverY + 5); // the right edge is outside
    EXPECT_FALSE(screen->visible(popup.popup));
    EXPECT_FALSE(popup.hovering);
    // A new hover has to wait the full half second again and asks for fresh content, but reuses
    // the loaded windows.
    hover();
    clock += 500ms;
    update();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(screen->windows.size(), windows) << "kept for the next showing";
}

TEST_F(AspirationPopupTest, theNextUpdateHidesThePopupWhenTheButtonIsNoLongerUnderTheMouse) {
    attach();
    hover();
    clock += 500ms;
    update();
    ASSERT_TRUE(screen->visible(popup.popup));
    screen->setVisible(screen->find(panel, 0x7120), false); // a window above the button hides
    // No mouseAt came since the window was hidden, so update itself has to notice that the button
    // can no longer be hit.
    update();
    EXPECT_FALSE(screen->visible(popup.popup));
    EXPECT_FALSE(popup.hovering);

    screen->setVisible(screen->find(panel, 0x7120), true);
    hover();
    clock += 500ms;
    update();
    popup.hide();
    EXPECT_FALSE(screen->visible(popup.popup));
    EXPECT_TRUE(popup.hovering) << "hide leaves the hover";
}

TEST_F(AspirationPopupTest, aHiddenButtonOrAPointOutsideItIsNoHover) {
    attach();
    const struct {
        int x, y;
        bool over;
    } cases[] = {{panels::kHoverX, panels::kHoverY, true},
                 {panels::kHoverX + 39, panels::kHoverY + 19, true},
                 {panels::kHoverX - 1, panels::kHoverY, false},
                 {panels::kHoverX, panels::kHoverY + 20, false}};
    // The button covers 40 x 20 pixels: offsets 0 to 39 across and 0 to 19 down are inside, so
    // (39, 19) is its last pixel and row 20 is already below it.
    for (const auto& c : cases)
        EXPECT_EQ(popup.overButton(c.x, c.y), c.over) << c.x << ", " << c.y;
    screen->setVisible(popup.hoverButton, false);
    EXPECT_FALSE(popup.overButton(panels::kHoverX, panels::kHoverY));
}

TEST_F(AspirationPopupTest, aWantIsLaidOutUnderTheAspirationAndTheFooterUnderIt) {
    attach();
    // No hover came before, so fill has to load the script itself before it can lay anything out.
    popup.fill(content());
    const int header = find(0xA000);
    EXPECT_EQ(screen->y(find(0xA003)), bottom(find(0xA001)) - 2);
    EXPECT_EQ(screen->y(find(0xA002)), screen->y(find(0xA003)) + 4);
    EXPECT_EQ(bottom(header), bottom(find(0xA003)));
    EXPECT_EQ(screen->y(find(0xA004)), bottom(header) + 3);
    EXPECT_EQ(screen->text(find(0xA004)), "Grow Up");
    EXPECT_EQ(screen->y(find(0xA006)), bottom(find(0xA004)));
    EXPECT_EQ(screen->height(find(0xA006)), 30) << "the aspiration text keeps its height";
    EXPECT_EQ(screen->y(find(0xA005)), screen->y(find(0xA006)));
    // From here on positions follow from the bottom of the aspiration text. Some windows overlap
    // on purpose of the layout: the heading starts 4 above that bottom and the box 3 above the
    // heading's.
    const int r = bottom(find(0xA006));
    const int heading = find(0xA009);
    const int box = find(0xA00A);
    EXPECT_TRUE(screen->visible(heading));
    EXPECT_TRUE(screen->visible(box));
    EXPECT_EQ(screen->y(heading), r - 4);
    EXPECT_EQ(screen->text(heading), "Current want");
    EXPECT_EQ(screen->y(box), bottom(heading) - 3);
    EXPECT_EQ(screen->y(find(0xA00E)), bottom(find(0xA00C)) - 8);
    EXPECT_EQ(screen->height(box), panels::kWantBoxHeight) << "a short want text keeps the box";
    const int footer = find(0xA008);
    EXPECT_EQ(screen->y(footer), bottom(box) + 9);
    const int back = find(0xA007);
    // The window behind the footer must take over the whole rectangle, not just the position.
    EXPECT_EQ((std::array{screen->x(back), screen->y(back), screen->width(back), screen->height(back)}),
              (std::array{screen->x(footer), screen->y(footer), screen->width(footer), screen->height(footer)}));
    EXPECT_TRUE(at(footer).wrapped);
}

TEST_F(AspirationPopupTest, aLongWantTextGrowsTheBoxAndAShortOneAfterItShrinksItBack) {
    attach();
    AspirationPopup::Content long_ = content();
    // Adds 300 characters, enough to wrap over several lines.
    for (int word = 0; word < 60; ++word)
        long_.want->text += "word ";
    popup.fill(long_);
    const int box = find(0xA00A);
    // Makes sure the text really got long; otherwise the growth of the box below would prove
    // nothing.
    ASSERT_GT(bottom(find(0xA00E)), 53);
    EXPECT_EQ(screen->height(box), bottom(find(0xA00E)));
    EXPECT_EQ(screen->y(find(0xA008)), bottom(box) + 9);
    // Same popup, same windows: a box that took its present height as its smallest would stay tall
    // here.
    popup.fill(content());
    EXPECT_EQ(screen->height(box), panels::kWantBoxHeight);
}

TEST_F(AspirationPopupTest, theWantsPictureIsCentredAndItsMarkFollowsTheFlag) {
    attach();
    AspirationPopup::Content made = content();
    popup.fill(made);
    const int place = find(0xA00B);
    EXPECT_TRUE(screen->visible(place));
    EXPECT_TRUE(screen->visible(find(0xA00D)));
    const wrn::tga::Pixels& picture = screen->textures.at(static_cast<std::size_t>(at(place).image));
    ASSERT_EQ(picture.width, 30u);
    // Four bytes a pixel with alpha last, in rows of 30 pixels: (10, 12) is pixel 370, so its
    // alpha is byte 1483.
    auto alphaAt = [&](int x, int y) { return picture.rgba.at((static_cast<std::size_t>(y) * 30 + x) * 4 + 3); };
    // Centring gives (30 - 10) / 2 = 10 across and (30 - 6) / 2 = 12 down, so the picture covers
    // columns 10 to 19 and rows 12 to 17. The last two points lie just left of it and just below
    // it and must stay transparent.
    EXPECT_EQ(alphaAt(10, 12), 255) << "the 10 x 6 picture from (10, 12)";
    EXPECT_EQ(alphaAt(19, 17), 255);
    EXPECT_EQ(alphaAt(9, 12), 0);
    EXPECT_EQ(alphaAt(10, 18), 0);

    made.want->flag = false;
    popup.fill(made);
    EXPECT_FALSE(screen->visible(find(0xA00D)));
    made.want->picture = 0x7A1000FF; // not in the data
    // The flag is set again, so the mark now hides because of the picture alone: it needs both.
    made.want->flag = true;
    popup.fill(made);
    EXPECT_FALSE(screen->visible(place));
    EXPECT_FALSE(screen->visible(find(0xA00D)));
}

TEST_F(AspirationPopupTest, withoutAWantTheHeadingAndBoxHideAndTheFooterFollowsTheAspiration) {
    attach();
    popup.fill(content(false));
    EXPECT_FALSE(screen->visible(find(0xA009)));
    EXPECT_FALSE(screen->visible(find(0xA00A)));
    // The gap of 9 is the one used under the want box, now measured from the aspiration text.
    EXPECT_EQ(screen->y(find(0xA008)), bottom(find(0xA006)) + 9);
}

TEST_F(AspirationPopupTest, theTailPointsAtTheAnchorWithThePopupsBottomOnItsBottom) {
    for (const bool reachShown : {false, true}) {
        attach(true, reachShown);
        hover();
        clock += 500ms;
        update();
        const int tail = find(2);
        // With the reach shown the tail's height is worked out from the inset and the reach;
        // without it the tail keeps the height from the script.
        const int reach = reachShown ? panels::kPopupTailInset + panels::kTailReach : panels::kPopupTailHeight;
        EXPECT_EQ(popup.tailOffset.has_value(), reachShown);
        EXPECT_EQ(screen->height(tail), reach) << reachShown;
        EXPECT_EQ(screen->width(tail), panels::kAnchorWidth + 2 * panels::kPopupTailInset);
        const int footerGap = panels::kPopupHeight - (panels::kPopupFooterY + panels::kPopupFooterHeight);
        // The popup keeps the script's gap under the footer and swaps the script's tail height for
        // the new one, so it grows or shrinks by the change in the tail and in the footer's
        // position.
        const int height = footerGap + reach + bottom(find(0xA008)) - panels::kPopupTailHeight;
        EXPECT_EQ(screen->height(popup.popup), height) << reachShown;
        EXPECT_EQ(screen->y(tail), height - reach);
        // The tail's right edge keeps its distance from the popup's right edge, so a wider tail
        // grows to the left.
        const int tailRightGap = panels::kPopupWidth - (panels::kPopupTailX + 30);
        EXPECT_EQ(screen->x(tail), panels::kPopupWidth - tailRightGap - screen->width(tail));
        // How far the body reaches below the top of the tail in the script; this overlap must
        // survive the new height.
        const int bodyExtra = panels::kPopupBodyHeight - panels::kPopupTailY;
        EXPECT_EQ(bottom(find(1)), height + bodyExtra - reach);
        const wrn::ui::Point popupAt = screen->origin(popup.popup);
        EXPECT_EQ(popupAt.y + height, panels::kAnchorY + panels::kAnchorHeight) << reachShown;
        // The tail is wider than the anchor by one inset on each side, so the anchor's left edge
        // meets the tail one inset in.
        EXPECT_EQ(popupAt.x + screen->x(tail) + panels::kPopupTailInset, panels::kAnchorX) << reachShown;
        // The next round opens the screen again, and a popup kept from this one would still hold
        // window handles of the old round.
        popup = AspirationPopup{};
    }
}

TEST_F(AspirationPopupTest, withoutTheAnchorTheLayoutStopsAfterTheFooter) {
    attach();
    // Without the anchor there is nothing to point at, so popup, tail and position keep the
    // script's values.
    screen->remove(screen->find(panel, kAspirationPopupAnchor));
    popup.fill(content());
    EXPECT_EQ(screen->origin(popup.popup), (wrn::ui::Point{0, 0}));
    EXPECT_EQ(screen->height(popup.popup), panels::kPopupHeight);
    EXPECT_EQ(screen->height(find(2)), panels::kPopupTailHeight);
    EXPECT_EQ(screen->y(find(0xA008)), bottom(find(0xA00A)) + 9) << "the footer is still laid out";
}

TEST_F(AspirationPopupTest, aMissingScriptLeavesNoPopup) {
    attach(false);
    hover();
    clock += 500ms;
    update();
    // The second update must not try again: the content was asked for once, and the showing counts
    // as done although nothing could be loaded.
    update();
    EXPECT_EQ(popup.popup, -1);
    EXPECT_EQ(asked, 1);
    // Just the panel is left at the top level, so the failed load left no window behind.
    EXPECT_EQ(screen->topLevel.size(), 1u);
    // Never attached, so it has no button to hit: both calls must do nothing and leave asked as it
    // was.
    AspirationPopup detached;
    detached.mouseAt(0, 0);
    detached.update([&] {
        ++asked;
        return content();
    });
    EXPECT_EQ(asked, 1);
}

} // namespace
} // namespace app
