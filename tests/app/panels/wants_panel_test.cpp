/*
 * Checks what the panel writes to its windows when no animation is in play: the choice of layout,
 * the filling of slots, and the popup a click opens. The slot tests show wants and read the child
 * windows and pixels back. The popup tests start from four wants and three fears already shown,
 * click a window in a slot, and follow the popup through hovering, hiding and new wants. A check
 * of the random number step stands apart from the screen.
 */
#include "app/panels/wants_panel.h"

#include "wants_fixture.h"

#include <gmock/gmock.h>

#include <memory>

namespace app::wants_test {
namespace {

class WantsPanelTest : public WantsFixture {};

TEST_F(WantsPanelTest, theLayoutIsTheFirstWithRoomAndOnlyItsWindowShows) {
    struct Row {
        std::size_t wants;
        std::size_t fears;
        std::uint32_t layout;
    };
    // 8 wants and 3 fears get the same layout as 7 and 4, so an eighth want doesn't lead to a
    // larger one.
    const Row rows[] = {{4, 3, 0x2E9E02BA}, {4, 4, 0xCE9C9E38}, {5, 3, 0xEE9C9E55}, {5, 4, 0xCE9C9F29},
                        {6, 4, 0xCE9C9F40}, {8, 3, 0xCE9C9F39}, {7, 4, 0xCE9C9F39}};
    std::int16_t zora = 1;
    for (const Row& row : rows) {
        const std::vector<WantsPanel::Want> wants = wantsFrom(0, static_cast<int>(row.wants));
        const std::vector<WantsPanel::Want> fears = wantsFrom(20, static_cast<int>(row.fears));
        // A new id for each row makes the wants show at once; under the same id a changed want
        // could animate and the old one would still be in the slot.
        panel.show(wants, fears, row.wants, row.fears, {++zora, false, nullptr});
        for (const WantsLayoutRow& each : kLayouts)
            EXPECT_EQ(screen->visible(screen->find(page, each.window)), each.window == row.layout)
                << std::hex << row.layout << " " << each.window;
        const int layout = screen->find(page, row.layout);
        const WantsPanel::Layout& shown = panel.layouts.at(static_cast<std::size_t>(panel.shownLayout));
        ASSERT_EQ(shown.window, layout);
        // The loop runs over the slots and not the wants, so a want beyond the last slot is left
        // out. It also relies on each row passing at least as many wants as its layout has slots.
        for (std::size_t i = 0; i < shown.wantSlots.size(); ++i) {
            ASSERT_GE(shown.wantSlots[i].window, 0) << i;
            EXPECT_EQ(screen->parent(shown.wantSlots[i].window),
                      screen->find(layout, kFirstWantPlace + static_cast<std::uint32_t>(i)));
            EXPECT_EQ(shown.wantSlots[i].shown, wants[i]);
        }
        for (std::size_t i = 0; i < shown.fearSlots.size(); ++i) {
            EXPECT_EQ(screen->parent(shown.fearSlots[i].window),
                      screen->find(layout, kFirstFearPlace + static_cast<std::uint32_t>(i)));
            // A layout may have more fear slots than there are fears, as with {8, 3}; those must
            // be empty.
            EXPECT_EQ(shown.fearSlots[i].shown, i < fears.size() ? std::optional{fears[i]} : std::nullopt);
        }
    }
    // The eighth want of the last row has no slot anywhere.
    for (const WantsPanel::Layout& layout : panel.layouts)
        for (const WantsPanel::Slot& each : layout.wantSlots)
            EXPECT_NE(each.shown, want(7));
}

TEST_F(WantsPanelTest, aWantShowsItsMarksTipAndFrameAndAFearItsOwnFrame) {
    WantsPanel::Want marked = want(0);
    marked.power = marked.influence = marked.held = true;
    marked.secondIcon = fixture::kSecondIcon;
    show({marked, want(1)}, {want(2)});
    for (const std::uint32_t id : {kPowerMark, kInfluenceMark, kHeldMark, kWantFrame, kWantSecondIcon})
        EXPECT_TRUE(screen->visible(child(0, id))) << id;
    EXPECT_FALSE(screen->visible(child(0, kFearFrame)));
    EXPECT_EQ(screen->tip(child(0, kWantHighlight)), "tip 0");
    EXPECT_EQ(pixelOf(child(0, kWantSecondIcon), 0, 0), rgba(fixture::kSecondIconColour));
    // Want 1 has no marks set, which shows that the marks of slot 0 don't spill over to its
    // neighbour.
    for (const std::uint32_t id : {kPowerMark, kInfluenceMark, kHeldMark})
        EXPECT_FALSE(screen->visible(child(1, id))) << id;
    // Want and fear slots have the same child ids, so it is the kind of slot that decides which
    // frame shows.
    EXPECT_TRUE(screen->visible(child(0, kFearFrame, true)));
    EXPECT_FALSE(screen->visible(child(0, kWantFrame, true)));
    EXPECT_TRUE(screen->visible(slot(0).window));
    EXPECT_FALSE(screen->visible(slot(2).window)) << "an empty place";
}

TEST_F(WantsPanelTest, theIconStandsTwoPixelsInOnItsCanvasUnlessATargetPictureTakesItsPlace) {
    auto target = std::make_shared<const wrn::tga::Pixels>(wrn::tga::Pixels{2, 1, {9, 8, 7, 255, 6, 5, 4, 255}});
    WantsPanel::Want pictured = want(1);
    pictured.hasTargetPicture = true;
    pictured.targetPicture = target;
    WantsPanel::Want waiting = want(2);
    // The want says it has a target picture but holds none yet. Its icon 2 must not stand in for
    // it, so the window stays hidden.
    waiting.hasTargetPicture = true;
    WantsPanel::Want noIcon = want(3);
    noIcon.icon = 0;
    show({want(0), pictured, waiting, noIcon}, {});
    const int icon = child(0, kWantIcon);
    ASSERT_TRUE(screen->visible(icon));
    EXPECT_EQ(screen->imageSize(icon), (wrn::ui::Size{44, 44}));
    // The icon covers columns 2 to 41 and rows 0 to 39 of the 44 by 44 canvas. The pixels checked
    // lie just inside and just outside those edges; outside, the alpha is 0.
    EXPECT_EQ(pixelOf(icon, 1, 0)[3], 0);
    EXPECT_EQ(pixelOf(icon, 2, 0), rgba(fixture::iconColour(0)));
    EXPECT_EQ(pixelOf(icon, 41, 39), rgba(fixture::iconColour(0)));
    EXPECT_EQ(pixelOf(icon, 42, 0)[3], 0);
    EXPECT_EQ(pixelOf(icon, 2, 40)[3], 0);
    EXPECT_TRUE(screen->visible(child(1, kWantIcon)));
    // The target picture is drawn from its own corner, without the two pixel margin: x = 1 is its
    // second pixel, 6, 5, 4.
    EXPECT_EQ(pixelOf(child(1, kWantIcon), 1, 0), (std::vector<std::uint8_t>{6, 5, 4, 255}));
    EXPECT_FALSE(screen->visible(child(2, kWantIcon))) << "its picture isn't there yet";
    EXPECT_FALSE(screen->visible(child(3, kWantIcon)));
}

TEST_F(WantsPanelTest, aSecondIconOfNoneHidesItsWindow) {
    // Both 0 and kNoSecondIcon mean no second icon. The other want, in slot 0, shows that the
    // window does appear when there is one.
    for (const std::uint32_t none : {0u, kNoSecondIcon}) {
        WantsPanel::Want plain = want(0);
        plain.secondIcon = none;
        WantsPanel::Want other = want(1);
        other.secondIcon = fixture::kSecondIcon;
        show({other, plain}, {});
        EXPECT_TRUE(screen->visible(child(0, kWantSecondIcon)));
        EXPECT_FALSE(screen->visible(child(1, kWantSecondIcon))) << std::hex << none;
    }
}

TEST_F(WantsPanelTest, anUnchangedWantIsNotFilledAgainUntilTheSlotsAreMarkedStale) {
    WantsPanel::Want held = want(0);
    held.held = true;
    show({held}, {});
    const int mark = child(0, kHeldMark);
    ASSERT_TRUE(screen->visible(mark));
    // Hiding the mark behind the panel's back leaves a trace: it comes back only if the slot is
    // written again.
    screen->setVisible(mark, false);
    // Taking the list empties it, so the next take reports just what the second show changed.
    screen->takeChangedTextures();
    show({held}, {});
    EXPECT_FALSE(screen->visible(mark)) << "nothing written";
    EXPECT_THAT(screen->takeChangedTextures(), testing::IsEmpty());
    // Marks the slots stale; the show after it then writes the equal want once more, mark and
    // textures both.
    panel.refresh();
    show({held}, {});
    EXPECT_TRUE(screen->visible(mark));
    EXPECT_THAT(screen->takeChangedTextures(), testing::Not(testing::IsEmpty()));
}

TEST_F(WantsPanelTest, theGeneratorTakesTheMinimalStandardSteps) {
    std::uint64_t wide = 1;
    std::uint32_t x = 1;
    const std::uint32_t expected[] = {48271u, 182605794u, 1291394886u};
    for (const std::uint32_t value : expected) {
        // The product is taken in 64 bits as the reference, since it can pass 32 bits. The second
        // step is 48271 * 48271 = 2330089441, less 2147483647, which is 182605794.
        wide = wide * 48271 % 2147483647;
        x = minimalStandardStep(x);
        EXPECT_EQ(x, value);
        EXPECT_EQ(x, wide);
    }
    // Seeds at the edges: 2147483646 is the largest below the modulus and gives 2147435376, while
    // 44488 is the last whose product, 2147480248, is still under the modulus.
    for (const std::uint32_t seed : {2147483646u, 44487u, 44488u, 123456789u})
        EXPECT_EQ(minimalStandardStep(seed), std::uint64_t{seed} * 48271 % 2147483647) << seed;
}

class WantsPopupTest : public WantsFixture {
protected:
    void SetUp() override {
        WantsFixture::SetUp();
        // Wants 0 to 3 and fears 10 to 12, so the number of a want tells which slot it came from:
        // fear slot 2 holds want 12.
        show(wantsFrom(0, 4), wantsFrom(10, 3));
    }
    int popupChild(std::uint32_t id) const { return screen->find(panel.popup, id); }
    // The first row below the window, in the same coordinates as y, so a gap between two windows
    // is the difference of y and this.
    int bottomOf(int h) const { return screen->y(h) + screen->height(h); }
};

TEST_F(WantsPopupTest, aClickOnASlotOpensThePopupOnItsWantAndChecksOnlyThatSlot) {
    // The page belongs to no slot, so the click isn't taken. A slot's own window, its highlight
    // and its icon all count as the slot.
    EXPECT_FALSE(panel.clicked(page));
    ASSERT_TRUE(panel.clicked(child(1, kWantHighlight)));
    ASSERT_GE(panel.popup, 0);
    EXPECT_TRUE(screen->visible(panel.popup));
    EXPECT_EQ(panel.popupWant, want(1));
    EXPECT_EQ(screen->text(popupChild(0xA004)), "title 1");
    EXPECT_EQ(screen->text(popupChild(0xA005)), "text 1");
    EXPECT_FALSE(screen->visible(popupChild(0xA0CA)));
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(screen->checked(child(i, kWantHighlight)), i == 1) << i;
    EXPECT_FALSE(screen->checked(child(1, kWantHighlight, true)));
    ASSERT_TRUE(panel.clicked(child(2, kWantIcon, true)));
    EXPECT_EQ(panel.popupWant, want(12));
    // Wants and fears share one check: opening the popup on a fear clears the want checked before.
    EXPECT_FALSE(screen->checked(child(1, kWantHighlight)));
    EXPECT_TRUE(screen->checked(child(2, kWantHighlight, true)));
}

TEST_F(WantsPopupTest, thePopupStacksItsTextsAndStandsCentredOnTheAnchor) {
    ASSERT_TRUE(panel.clicked(slot(0).window));
    const int title = popupChild(0xA004);
    const int text = popupChild(0xA005);
    EXPECT_GE(screen->height(title), 47);
    // Each window is placed from the bottom of the one above, so a title that grows taller pushes
    // the rest down and the popup's height follows.
    EXPECT_EQ(screen->y(text), bottomOf(title) + 7);
    EXPECT_EQ(screen->y(popupChild(0xA007)), bottomOf(text) + 1);
    const int bottom = bottomOf(popupChild(0xA009));
    EXPECT_EQ(screen->height(panel.popup), bottom + 36);
    // This window runs beside the stack, from the top of the text to the bottom of the last piece,
    // and so has to be sized after them.
    EXPECT_EQ(screen->y(popupChild(0xA006)), screen->y(text));
    EXPECT_EQ(bottomOf(popupChild(0xA006)), bottom);
    EXPECT_EQ(bottomOf(popupChild(0xA0CB)), bottom + 19);

    const int bar = popupChild(0xA02A);
    EXPECT_EQ(screen->width(bar), fixture::kAnchorWidth - 5);
    EXPECT_EQ(screen->height(bar), 18);
    // Layout 0 is the one shown for four wants and three fears, so its anchor is the one the popup
    // stands on.
    const int anchor = screen->find(panel.layouts[0].window, kWantsPopupAnchor);
    ASSERT_GE(anchor, 0);
    const wrn::ui::Point anchorAt = panel.screenPlace(anchor);
    EXPECT_EQ(anchorAt, (wrn::ui::Point{100 + fixture::kAnchorX, 300}));
    const wrn::ui::Point popupAt = panel.screenPlace(panel.popup);
    const wrn::ui::Point barAt = panel.screenPlace(bar);
    // The bar is 5 narrower than the anchor, so whole number division puts it 5 / 2 = 2 pixels to
    // the right of the anchor's left edge.
    EXPECT_EQ(barAt.x, anchorAt.x + (fixture::kAnchorWidth - screen->width(bar)) / 2)
        << "the bar stands centred over the anchor";
    EXPECT_EQ(screen->x(bar), (fixture::kPopupWidth - screen->width(bar)) / 2);
    // The popup stands on the anchor: its bottom edge meets the anchor's top, so a taller popup
    // grows upwards.
    EXPECT_EQ(popupAt.y + screen->height(panel.popup), anchorAt.y);
    EXPECT_EQ(screen->parent(panel.popup), page);
}

TEST_F(WantsPopupTest, thePopupShowsTheIconCentredOrThePopupPicture) {
    ASSERT_TRUE(panel.clicked(slot(0).window));
    const int picture = popupChild(0xA002);
    EXPECT_TRUE(screen->visible(picture));
    EXPECT_EQ(screen->imageSize(picture), (wrn::ui::Size{46, 46}));
    // An icon 40 pixels wide centred on 46 leaves (46 - 40) / 2 = 3 on each side, so (2, 2) is
    // still clear and (3, 3) is the icon's first pixel.
    EXPECT_EQ(pixelOf(picture, 2, 2)[3], 0);
    EXPECT_EQ(pixelOf(picture, 3, 3), rgba(fixture::iconColour(0)));
    EXPECT_FALSE(screen->visible(popupChild(0xA001)));
    EXPECT_FALSE(screen->visible(popupChild(0xA003)));

    WantsPanel::Want other = want(5);
    other.power = true;
    other.popupPicture = std::make_shared<const wrn::tga::Pixels>(wrn::tga::Pixels{1, 1, {1, 2, 3, 255}});
    other.secondIcon = fixture::kSecondIcon;
    // showPopup takes a want that sits in no slot, and the popup's own picture comes before the
    // icon.
    panel.showPopup(other);
    EXPECT_EQ(pixelOf(picture, 0, 0), (std::vector<std::uint8_t>{1, 2, 3, 255}));
    EXPECT_TRUE(screen->visible(popupChild(0xA001)));
    EXPECT_TRUE(screen->visible(popupChild(0xA003)));
    other.popupPicture.reset();
    // With a target picture announced and no popup picture at hand, the window hides and doesn't
    // fall back on icon 5.
    other.hasTargetPicture = true;
    panel.showPopup(other);
    EXPECT_FALSE(screen->visible(picture));
}

TEST_F(WantsPopupTest, leavingTheHoverAreaHidesThePopupButKeepsItsWantChecked) {
    ASSERT_TRUE(panel.clicked(slot(3).window));
    // The page stands at (100, 300), so the hover area starts at its left edge, kHoverY down. The
    // left and top edges are inside; x = 100 + kPageWidth is already outside.
    panel.mouseAt(100, 300 + fixture::kHoverY);
    EXPECT_TRUE(screen->visible(panel.popup)) << "the area's top-left corner is inside";
    panel.mouseAt(100 + fixture::kPageWidth, 350);
    EXPECT_FALSE(screen->visible(panel.popup));
    // Leaving the area hides just the window. hidePopup goes further and drops the want and its
    // check.
    EXPECT_EQ(panel.popupWant, want(3));
    EXPECT_TRUE(screen->checked(child(3, kWantHighlight)));
    panel.hidePopup();
    EXPECT_FALSE(panel.popupWant);
    EXPECT_FALSE(screen->checked(child(3, kWantHighlight)));
}

TEST_F(WantsPopupTest, newWantsFollowThePopupsWantOrCloseIt) {
    ASSERT_TRUE(panel.clicked(slot(2).window));
    std::vector<WantsPanel::Want> moved = wantsFrom(0, 4);
    moved[2].title = "retitled";
    // Want 2 is now in slot 0 under another title. The popup still finds it, so neither the place
    // nor the title is what it is matched by.
    std::swap(moved[2], moved[0]);
    show(moved, wantsFrom(10, 3));
    EXPECT_TRUE(screen->visible(panel.popup));
    EXPECT_EQ(screen->text(popupChild(0xA004)), "retitled");
    EXPECT_EQ(panel.popupWant, moved[0]);

    // Wants 4 to 7 don't include want 2, so the popup closes as hidePopup would close it, with no
    // slot left checked.
    show(wantsFrom(4, 4), wantsFrom(10, 3));
    EXPECT_FALSE(screen->visible(panel.popup));
    EXPECT_FALSE(panel.popupWant);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_FALSE(screen->checked(child(i, kWantHighlight)));
}

} // namespace
} // namespace app::wants_test
