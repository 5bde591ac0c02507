/*
 * Tests a modal dialog for changing a character's looks: its tabs, colour swatches, paged grid of
 * hairs and a view that can be turned by dragging. A fake source stands in for the game's data. It
 * answers hairs, tones and pictures set by the test and records each call, so the tests can check
 * what the dialog asked for and how often. The dialog keeps the shown colour, whose hairs fill the
 * grid, apart from the working tone, which the view is drawn with. Changing a choice redraws the
 * view at once, while a drag waits for the next update.
 */
#include "app/dialogs/change_appearance_dialog.h"

#include "change_appearance_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace app {
namespace {

using Dialog = ChangeAppearanceDialog;
using ColourCall = FakeAppearanceSource::ColourCall;

constexpr appearance::Colour kRed{230, 40, 40, 255};

// Modal is set to a number of its own first, so that an open which fails halfway and changes it
// would be noticed.
TEST_F(ChangeAppearanceTest, aMissingScriptOpensNothing) {
    open(appearance::resourcesWithout(appearance::kDialogScript));
    screen->modal = 7;
    EXPECT_FALSE(openDialog());
    EXPECT_EQ(dialog.window, -1);
    EXPECT_EQ(screen->modal, 7);
    EXPECT_TRUE(screen->topLevel.empty());
}

// The window that was modal before is kept in savedModal, since close has to give the screen back
// to it.
TEST_F(ChangeAppearanceTest, openCentresRaisesAndHoldsTheScreenPaintingFillsAndCuttingTheSwatches) {
    const int before = screen->addWindows({wrn::ui::Window{}}, 0, 0, -1);
    screen->modal = before;
    ASSERT_TRUE(openDialog());
    EXPECT_EQ(screen->x(dialog.window), (kScreenWidth - appearance::kDialogWidth) / 2); // 100, truncated
    EXPECT_EQ(screen->y(dialog.window), (kScreenHeight - appearance::kDialogHeight) / 2);
    EXPECT_EQ(screen->topLevel.back(), dialog.window);
    EXPECT_EQ(screen->modal, dialog.window);
    EXPECT_EQ(dialog.savedModal, before);
    EXPECT_EQ(firstPixel(control(0x0F00)), appearanceBytes(appearance::kDialogFill));

    for (const auto& [button, instance] : appearance::kSwatchPictures) {
        SCOPED_TRACE(button);
        // The picture is a sibling of the button and not its child, so the search goes up to the
        // parent first. The id 1 is used again for each swatch and is unique only below that
        // parent.
        const int picture = screen->find(screen->parent(control(button)), 1);
        ASSERT_EQ(pictureSize(picture), (wrn::ui::Size{appearance::kSwatchSide, appearance::kSwatchSide}));
        EXPECT_EQ(pixelOf(picture, 3, 3), appearanceBytes(appearance::swatchColour(button))) << "the mask's opaque top";
        // The fourth byte of a pixel is its alpha. Zero here means the mask has cut the lower part
        // away, whatever colour is left in the other three bytes.
        EXPECT_EQ(pixelOf(picture, 3, 25).at(3), 0) << "cut below";
    }
    EXPECT_LT(at(screen->find(screen->parent(control(0x8804)), 1)).image, 0) << "the custom swatch has no picture";
}

// A swatch is made by cutting a colour to the mask's shape, so without the mask there is nothing
// to show. Hair pictures differ: they are shown uncut when their mask is missing.
TEST_F(ChangeAppearanceTest, withoutTheSwatchMaskTheSwatchesKeepNoPicture) {
    open(appearance::resourcesWithout(appearance::kSwatchMask));
    ASSERT_TRUE(openDialog());
    for (const auto& [button, instance] : appearance::kSwatchPictures)
        EXPECT_LT(at(screen->find(screen->parent(control(button)), 1)).image, 0) << button;
}

// Hairs per page are kept between 1 and 64 and default to 8. Columns are kept between 1 and the
// number per page and default to 2. So 0 per page becomes 1 and pulls the default of two columns
// down to 1, and nine columns with eight hairs become 8.
TEST_F(ChangeAppearanceTest, theHairGridConstantsAreLimited) {
    struct Case {
        std::vector<std::string> lines;
        std::size_t perPage;
        std::size_t columns;
    };
    const std::vector<Case> cases{
        {{"kHairGridNumPerPage=100", "kHairGridNumColumns=3"}, 64, 3},
        {{"kHairGridNumPerPage=0"}, 1, 1},
        {{"kHairGridNumPerPage=-3", "kHairGridNumColumns=2"}, 1, 1},
        {{}, 8, 2},
        {{"kHairGridNumPerPage=8", "kHairGridNumColumns=9"}, 8, 8},
        {{"kHairGridNumPerPage=12"}, 12, 2},
        {{"kHairGridNumColumns=0"}, 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.empty() ? std::string{"none"} : c.lines.front());
        open(appearance::resources({.hairConstants = c.lines}));
        ASSERT_TRUE(openDialog());
        EXPECT_EQ(dialog.hairsPerPage, c.perPage);
        EXPECT_EQ(dialog.hairColumns, c.columns);
        // Closed before the next turn loads other resources, so that the dialog doesn't hold
        // window numbers from this turn's screen.
        dialog.close(*screen);
    }
}

TEST_F(ChangeAppearanceTest, openShowsTheHairTabWithItsButtonChecked) {
    ASSERT_TRUE(openDialog());
    EXPECT_EQ(dialog.tab, Dialog::hairTab);
    // The tab buttons work as a group in which exactly one is checked. The hair tab is the first
    // entry of kTabs, hence k == 0.
    for (std::size_t k = 0; k < Dialog::kTabs.size(); ++k)
        EXPECT_EQ(screen->checked(control(Dialog::kTabs[k].button)), k == 0) << k;
    EXPECT_TRUE(screen->visible(control(appearance::kHairPanel)));
    EXPECT_FALSE(screen->visible(control(appearance::kOverlayPanel)));
    EXPECT_FALSE(screen->visible(control(0xAD4F1B1C)));
}

// The list turns the hair tab off, yet it stays enabled, so there is always a tab to fall back to.
TEST_F(ChangeAppearanceTest, setTabsEnablesTheOfferedTabsAndTheHairTabAlways) {
    ASSERT_TRUE(openDialog());
    // Another tab is shown first, since otherwise the return to the hair tab couldn't be told from
    // never having left it. Tab 5 is also one that the list below doesn't offer.
    dialog.showTab(*screen, static_cast<Dialog::Tab>(5));
    dialog.setTabs(*screen, {false, true, false, true, false, false, true, true});
    const std::array<bool, 8> expected{true, true, false, true, false, false, true, true};
    for (std::size_t k = 0; k < Dialog::kTabs.size(); ++k)
        EXPECT_EQ(enabled(control(Dialog::kTabs[k].button)), expected[k]) << k;
    EXPECT_EQ(dialog.tab, Dialog::hairTab) << "the hair tab shows again";
    EXPECT_TRUE(screen->visible(control(appearance::kHairPanel)));
}

// Eight tabs share five panels: 3 and 4 use one panel, and 5 to 7 another. Going from one tab to
// the next in such a group must keep the panel visible and move only the check mark.
TEST_F(ChangeAppearanceTest, tabsShowTheirPanelsAndShareThem) {
    ASSERT_TRUE(openDialog());
    const std::array<std::uint32_t, 8> panels{0x2CEDF326, 0x2CEDF329, 0x2CEDF327, 0x2CEDF328,
                                              0x2CEDF328, 0xAD4F1B1C, 0xAD4F1B1C, 0xAD4F1B1C};
    for (std::size_t k = 0; k < Dialog::kTabs.size(); ++k) {
        SCOPED_TRACE(k);
        // An empty Clicked means that the dialog dealt with the click itself and the caller has
        // nothing to finish or apply.
        EXPECT_EQ(click(Dialog::kTabs[k].button), Dialog::Clicked{});
        EXPECT_EQ(dialog.tab, k);
        for (std::size_t other = 0; other < Dialog::kTabs.size(); ++other)
            EXPECT_EQ(screen->checked(control(Dialog::kTabs[other].button)), other == k) << other;
        for (std::uint32_t panel : {0x2CEDF326u, 0x2CEDF329u, 0x2CEDF327u, 0x2CEDF328u, 0xAD4F1B1Cu})
            EXPECT_EQ(screen->visible(control(panel)), panel == panels[k]) << std::hex << panel;
    }
}

// Ten hairs fill the first page of eight and leave two for the next.
TEST_F(ChangeAppearanceTest, aStockColourChecksItsSwatchAndShowsItsHairsOnTheFirstPage) {
    fake.hairs[kColour2] = hairsFrom(100, 10);
    fake.hairs[kColour6] = hairsFrom(900, 2);
    openWith(kColour2);
    EXPECT_EQ(checkedSwatches(), std::vector<std::uint32_t>{0x8801});
    // The custom colour is asked for first, as an exact match, because its answer decides whether
    // the custom swatch is enabled. The character's own colour follows and needn't match exactly.
    EXPECT_EQ(fake.colourCalls, (std::vector<ColourCall>{{kColour6, true}, {kColour2, false}}));
    EXPECT_EQ(dialog.shownHairs.size(), 10u);
    EXPECT_EQ(dialog.hairPage, 0u);
    EXPECT_EQ(dialog.hairCells.size(), 8u);
    EXPECT_EQ(dialog.workingTone, kColour2);
    EXPECT_TRUE(enabled(control(0x8804)));
}

// A colour without a swatch of its own counts as custom. Its own six hairs are asked for but not
// shown, and the three custom ones take their place.
TEST_F(ChangeAppearanceTest, anOtherColourChecksTheCustomSwatchAndShowsOnlyTheCustomHairs) {
    fake.hairs[kColour5] = hairsFrom(500, 6);
    fake.hairs[kColour6] = hairsFrom(900, 3);
    openWith(kColour5);
    EXPECT_EQ(checkedSwatches(), std::vector<std::uint32_t>{0x8804});
    EXPECT_EQ(dialog.shownHairs.size(), 3u);
    EXPECT_TRUE(std::ranges::equal(dialog.shownHairs, hairsFrom(900, 3), sameHair));
    EXPECT_EQ(std::ranges::count(fake.colourCalls, ColourCall{kColour6, true}), 1);
    EXPECT_EQ(fake.colourCalls.size(), 2u) << "the Zora's own colour, not exact, besides";
}

// With no custom hairs to offer, the dialog falls back to the hairs of the character's own colour.
// No swatch stands for that colour, so none is checked.
TEST_F(ChangeAppearanceTest, withoutCustomHairsTheCustomSwatchIsDisabledAndNothingIsChecked) {
    fake.hairs[kColour5] = hairsFrom(500, 2);
    openWith(kColour5);
    EXPECT_FALSE(enabled(control(0x8804)));
    EXPECT_TRUE(checkedSwatches().empty());
    EXPECT_EQ(dialog.shownHairs.size(), 2u);
    EXPECT_EQ(click(0x8804), Dialog::Clicked{});
    EXPECT_EQ(dialog.shownHairs.size(), 2u) << "a disabled custom swatch shows nothing else";
}

// hairPage is the index of the first hair shown and not a page number. With 17 hairs it takes the
// values 0, 8 and 16, and the last page holds a single cell.
TEST_F(ChangeAppearanceTest, hairPagesStepByThePerPageCountWithTheirButtonsShownWhereTheyLead) {
    fake.hairs[kColour1] = hairsFrom(100, 17);
    openWith(kColour1);
    struct Page {
        std::size_t first;
        std::size_t cells;
        bool previous;
        bool next;
    };
    const std::array<Page, 3> pages{{{0, 8, false, true}, {8, 8, true, true}, {16, 1, true, false}}};
    for (const Page& page : pages) {
        SCOPED_TRACE(page.first);
        EXPECT_EQ(dialog.hairPage, page.first);
        EXPECT_EQ(dialog.hairCells.size(), page.cells);
        EXPECT_EQ(screen->visible(control(Dialog::kPreviousHairs)), page.previous);
        EXPECT_EQ(screen->visible(control(Dialog::kNextHairs)), page.next);
        // The click comes after the checks, so each turn leads to the next row. The third one is
        // made on the last page, where the hidden button must not move the page any further.
        EXPECT_EQ(click(Dialog::kNextHairs), Dialog::Clicked{});
    }
    EXPECT_EQ(dialog.hairPage, 16u) << "next on the last page does nothing";
    click(Dialog::kPreviousHairs);
    EXPECT_EQ(dialog.hairPage, 8u);
    click(Dialog::kPreviousHairs);
    // One click more than needed: the first goes from 8 to 0, and the second must stay at 0 and
    // not wrap below it, as the index is unsigned.
    click(Dialog::kPreviousHairs);
    EXPECT_EQ(dialog.hairPage, 0u);
}

// Cells fill the grid row by row, two to a row and 75 pixels apart. Cell 5, for example, is in
// column 1 and row 2, at x 75 and y 150.
TEST_F(ChangeAppearanceTest, hairCellsStandInColumnsOfTheGrid) {
    fake.hairs[kColour1] = hairsFrom(100, 8);
    openWith(kColour1);
    ASSERT_EQ(dialog.hairCells.size(), 8u);
    const int grid = control(Dialog::kHairGrid);
    for (std::size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(screen->parent(dialog.hairCells[k]), grid);
        EXPECT_EQ(screen->x(dialog.hairCells[k]), static_cast<int>(k % 2) * 75);
        EXPECT_EQ(screen->y(dialog.hairCells[k]), static_cast<int>(k / 2) * 75);
    }
}

// Turning pages back and forth must not ask for a picture again. The hair without one is
// remembered as well, or it would be asked for each time its page is shown.
TEST_F(ChangeAppearanceTest, eachHairPictureIsAskedOnceScaledToTheMaskAndCut) {
    const std::vector<Link> hairs = hairsFrom(100, 10);
    fake.hairs[kColour1] = hairs;
    for (const Link& hair : hairs) {
        if (hair.instance != 101)
            fake.pictures[FakeAppearanceSource::keyOf(hair)] = FakeAppearanceSource::solid(8, 8, kRed);
    }
    openWith(kColour1);
    click(Dialog::kNextHairs);
    click(Dialog::kPreviousHairs);
    click(Dialog::kNextHairs);
    ASSERT_EQ(fake.pictureCalls.size(), hairs.size()) << "every hair once, the one without a picture too";
    EXPECT_TRUE(std::ranges::equal(fake.pictureCalls, hairs, sameHair));

    // Back to the first page, where cells 0 and 1 hold hairs 100 and 101, the second of them
    // without a picture. The 8 by 8 source is stretched to the mask's size before it is cut.
    click(Dialog::kPreviousHairs);
    const int picture = cellChild(0, 6);
    ASSERT_EQ(pictureSize(picture), (wrn::ui::Size{appearance::kHairMaskSide, appearance::kHairMaskSide}));
    EXPECT_EQ(pixelOf(picture, 10, 30), appearanceBytes(kRed)) << "the mask's opaque left half";
    EXPECT_EQ(pixelOf(picture, 50, 30).at(3), 0) << "cut on the right";
    EXPECT_LT(at(cellChild(1, 6)).image, 0) << "a hair without a picture shows none";
}

// Without a mask there is no size to scale to, so the 8 by 6 picture keeps its own. The pixel at
// 7, 5 is its last one.
TEST_F(ChangeAppearanceTest, withoutTheHairMaskHairPicturesShowUnchanged) {
    open(appearance::resourcesWithout(appearance::kHairMask));
    fake.hairs[kColour1] = hairsFrom(100, 1);
    fake.pictures[FakeAppearanceSource::keyOf(FakeAppearanceSource::hair(100))] =
        FakeAppearanceSource::solid(8, 6, kRed);
    openWith(kColour1);
    EXPECT_EQ(pictureSize(cellChild(0, 6)), (wrn::ui::Size{8, 6}));
    EXPECT_EQ(pixelOf(cellChild(0, 6), 7, 5), appearanceBytes(kRed));
}

// The last three hairs share the number 101 and differ in other parts of the link. Comparing that
// number alone would check three cells where only one is worn.
TEST_F(ChangeAppearanceTest, theChosenHairIsTheOneInSlotZeroByAllFourNumbers) {
    fake.hairs[kColour1] = {FakeAppearanceSource::hair(100), FakeAppearanceSource::hair(101),
                            FakeAppearanceSource::hair(101, 1), Link{1, 0x7F000001, 101, 0}};
    Dialog::HairSlots slots;
    slots[0] = FakeAppearanceSource::hair(101);
    openWith(kColour1, slots);
    ASSERT_EQ(dialog.hairCells.size(), 4u);
    const std::array<bool, 4> chosen{false, true, false, false};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(screen->checked(cellChild(k, 5)), chosen[k]) << k;
}

// A picked hair brings its tone along only if it names a real one. No colour, an empty string and
// the custom colour itself leave the working tone at kColour1. kColour5 is taken even though it
// has no swatch, and so the custom swatch is checked.
TEST_F(ChangeAppearanceTest, pickingAHairTakesItsStockToneAndChecksTheToneSwatch) {
    struct Case {
        const char* tone;
        const char* working;
        std::vector<std::uint32_t> checked;
    };
    const std::vector<Case> cases{
        {kColour3, kColour3, {0x8802}}, {kNoColour, kColour1, {0x8800}}, {"", kColour1, {0x8800}},
        {kColour6, kColour1, {0x8800}}, {kColour5, kColour5, {0x8804}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tone);
        // A new fake for each case keeps the tone set for this hair in the last turn from
        // answering in the next.
        fake = FakeAppearanceSource{};
        const Link picked = FakeAppearanceSource::hair(100);
        fake.hairs[kColour1] = {picked};
        fake.tones[FakeAppearanceSource::keyOf(picked)] = c.tone;
        openWith(kColour1);
        EXPECT_EQ(pickCell(0), Dialog::Clicked{});
        EXPECT_EQ(dialog.workingTone, c.working);
        EXPECT_EQ(checkedSwatches(), c.checked);
        dialog.close(*screen);
    }
}

// Slots that held a hair all get the picked one, and empty slots stay empty, so a pick never adds
// a hair where there was none. All slots change in one go and the view is redrawn once.
TEST_F(ChangeAppearanceTest, pickingAHairPutsItInEverySlotThatHeldOneAndRedrawsTheView) {
    const Link picked = FakeAppearanceSource::hair(100);
    fake.hairs[kColour1] = {FakeAppearanceSource::hair(99), picked};
    Dialog::HairSlots slots;
    slots[0] = FakeAppearanceSource::hair(7);
    slots[1] = FakeAppearanceSource::hair(8);
    slots[12] = FakeAppearanceSource::hair(9);
    openWith(kColour1, slots);
    const std::size_t views = fake.viewCalls.size();
    pickCell(1);
    for (std::size_t slot = 0; slot < 13; ++slot) {
        SCOPED_TRACE(slot);
        const bool held = slot == 0 || slot == 1 || slot == 12;
        ASSERT_EQ(dialog.hairSlots[slot].has_value(), held);
        if (held) {
            EXPECT_TRUE(sameHair(*dialog.hairSlots[slot], picked));
        }
    }
    EXPECT_FALSE(screen->checked(cellChild(0, 5)));
    EXPECT_TRUE(screen->checked(cellChild(1, 5)));
    ASSERT_EQ(fake.viewCalls.size(), views + 1);
    EXPECT_TRUE(sameHair(*fake.viewCalls.back().slots[12], picked));
}

// A new tone keeps the hair in slot 0 and asks the source for one that goes with it in slot 1. The
// answer, hair 77, replaces what slot 1 held before the view is drawn.
TEST_F(ChangeAppearanceTest, anotherStockSwatchSetsTheToneMatchesSlotOneAndShowsItsHairs) {
    fake.hairs[kColour1] = hairsFrom(100, 3);
    fake.hairs[kColour3] = hairsFrom(300, 5);
    fake.matching = FakeAppearanceSource::hair(77);
    Dialog::HairSlots slots;
    slots[0] = FakeAppearanceSource::hair(100);
    slots[1] = FakeAppearanceSource::hair(101);
    openWith(kColour1, slots);
    const std::size_t views = fake.viewCalls.size();
    EXPECT_EQ(click(0x8802), Dialog::Clicked{});
    EXPECT_EQ(dialog.workingTone, kColour3);
    EXPECT_EQ(dialog.shownColour, kColour3);
    EXPECT_EQ(dialog.shownHairs.size(), 5u);
    EXPECT_EQ(fake.colourCalls.back(), (ColourCall{kColour3, false}));
    EXPECT_EQ(checkedSwatches(), std::vector<std::uint32_t>{0x8802});
    ASSERT_EQ(fake.outfitCalls.size(), 1u);
    EXPECT_TRUE(sameHair(fake.outfitCalls[0].hair, FakeAppearanceSource::hair(100)));
    EXPECT_EQ(fake.outfitCalls[0].slot, 1u);
    EXPECT_EQ(fake.outfitCalls[0].tone, kColour3);
    EXPECT_FALSE(fake.outfitCalls[0].flag);
    EXPECT_TRUE(sameHair(*dialog.hairSlots[1], FakeAppearanceSource::hair(77)));
    ASSERT_EQ(fake.viewCalls.size(), views + 1);
    EXPECT_EQ(fake.viewCalls.back().tone, kColour3);
}

// A matching hair is ready in the fake on purpose: if the dialog asked after all, it would show up
// both in the calls and in slot 1.
TEST_F(ChangeAppearanceTest, withoutASecondHairTheToneAsksNoMatch) {
    fake.matching = FakeAppearanceSource::hair(77);
    Dialog::HairSlots slots;
    slots[0] = FakeAppearanceSource::hair(100);
    openWith(kColour1, slots);
    click(0x8802);
    EXPECT_EQ(dialog.workingTone, kColour3);
    EXPECT_TRUE(fake.outfitCalls.empty());
    EXPECT_FALSE(dialog.hairSlots[1]);
}

// A click is ignored only if the swatch is checked and its colour is the one shown. With the check
// mark gone, the hairs are asked for and the mark is set again, but the same tone gives no reason
// to redraw the view.
TEST_F(ChangeAppearanceTest, theShownColoursCheckedSwatchClickedAgainDoesNothing) {
    fake.hairs[kColour1] = hairsFrom(100, 3);
    openWith(kColour1);
    const std::size_t asked = fake.colourCalls.size();
    const std::size_t views = fake.viewCalls.size();
    click(0x8800);
    EXPECT_EQ(fake.colourCalls.size(), asked);
    EXPECT_EQ(fake.viewCalls.size(), views);

    screen->setChecked(control(0x8800), false); // as the click itself left it
    click(0x8800);
    EXPECT_EQ(fake.colourCalls.size(), asked + 1) << "an unchecked one shows its colour again";
    EXPECT_EQ(checkedSwatches(), std::vector<std::uint32_t>{0x8800});
    EXPECT_EQ(fake.viewCalls.size(), views) << "the tone didn't change";
}

// Picking the hair moved the working tone to kColour3 while the grid still shows the hairs of
// kColour1. The click must therefore change the grid although its swatch is already the checked
// one.
TEST_F(ChangeAppearanceTest, aSwatchOfTheWorkingToneShowsItsHairsWithoutRedrawingTheView) {
    const Link toned = FakeAppearanceSource::hair(100);
    fake.hairs[kColour1] = {toned};
    fake.hairs[kColour3] = hairsFrom(300, 4);
    fake.tones[FakeAppearanceSource::keyOf(toned)] = kColour3;
    openWith(kColour1);
    pickCell(0);
    ASSERT_EQ(dialog.workingTone, kColour3);
    // Counted after the pick, which draws the view itself and would otherwise be taken for a
    // redraw by the swatch.
    const std::size_t views = fake.viewCalls.size();
    click(0x8802);
    EXPECT_EQ(dialog.shownColour, kColour3);
    EXPECT_EQ(dialog.shownHairs.size(), 4u);
    EXPECT_EQ(fake.viewCalls.size(), views);
}

// Going to the second page first shows that a new list starts at its beginning. Index 8 would lie
// past the end of the three custom hairs. The custom swatch names no tone, so the working one
// stays.
TEST_F(ChangeAppearanceTest, theCustomSwatchShowsTheCustomHairs) {
    fake.hairs[kColour1] = hairsFrom(100, 12);
    fake.hairs[kColour6] = hairsFrom(900, 3);
    openWith(kColour1);
    click(Dialog::kNextHairs);
    click(0x8804);
    EXPECT_TRUE(std::ranges::equal(dialog.shownHairs, hairsFrom(900, 3), sameHair));
    EXPECT_EQ(dialog.hairPage, 0u);
    EXPECT_EQ(checkedSwatches(), std::vector<std::uint32_t>{0x8804});
    EXPECT_EQ(dialog.workingTone, kColour1);
}

// Opening with the choices in place draws the view a single time, with all of them in that one
// call, at the size of the window and not yet turned.
TEST_F(ChangeAppearanceTest, theViewIsAskedWithTheChoicesAndTheWindowsSize) {
    worn = {"lips", "brows"};
    Dialog::HairSlots slots;
    slots[0] = FakeAppearanceSource::hair(5);
    openWith(kColour2, slots);
    ASSERT_EQ(fake.viewCalls.size(), 1u);
    const FakeAppearanceSource::ViewCall& call = fake.viewCalls[0];
    EXPECT_TRUE(sameHair(*call.slots[0], FakeAppearanceSource::hair(5)));
    EXPECT_FALSE(call.slots[1]);
    EXPECT_EQ(call.worn, worn);
    EXPECT_EQ(call.tone, kColour2);
    EXPECT_EQ(call.width, static_cast<unsigned>(appearance::kViewWidth));
    EXPECT_EQ(call.height, static_cast<unsigned>(appearance::kViewHeight));
    EXPECT_EQ(call.turn, 0.0f);
    EXPECT_EQ(firstPixel(control(Dialog::kZoraView)), (std::vector<std::uint8_t>{200, 30, 160, 255}));
}

// Each side is limited by itself to 4096: the width is cut from 5000 and the height stays, so the
// proportions aren't kept.
TEST_F(ChangeAppearanceTest, aViewWiderThanAPictureMayBeIsAskedAtTheWidestPicture) {
    open(appearance::resources({.viewWidth = 5000}));
    openWith(kColour2);
    ASSERT_EQ(fake.viewCalls.size(), 1u);
    EXPECT_EQ(fake.viewCalls[0].width, 4096u);
    EXPECT_EQ(fake.viewCalls[0].height, static_cast<unsigned>(appearance::kViewHeight));
}

// A pixel of drag turns the view by 0.01, so going from 50 to 150 gives 1.0 and on to 160 gives
// 1.1. Moves only add to the turn and mark the view as dirty. The next update draws it once,
// however many moves came before.
TEST_F(ChangeAppearanceTest, aDragTurnsTheViewRedrawnOnceAFrame) {
    openWith(kColour1);
    const std::size_t views = fake.viewCalls.size();
    dialog.turnTo(300);
    dialog.update(*screen);
    EXPECT_EQ(dialog.turn, 0.0f) << "a move without a press";
    EXPECT_EQ(fake.viewCalls.size(), views);

    dialog.startTurn(50);
    dialog.turnTo(150);
    EXPECT_FLOAT_EQ(dialog.turn, 1.0f);
    // A move to the same x adds nothing, because each move counts from the position of the last
    // one or of the press, not from zero.
    dialog.turnTo(150);
    for (int x = 151; x <= 160; ++x)
        dialog.turnTo(x);
    EXPECT_EQ(fake.viewCalls.size(), views) << "nothing drawn until the frame";
    dialog.update(*screen);
    ASSERT_EQ(fake.viewCalls.size(), views + 1);
    EXPECT_FLOAT_EQ(fake.viewCalls.back().turn, 1.1f);
    dialog.update(*screen);
    EXPECT_EQ(fake.viewCalls.size(), views + 1) << "not dirty again";

    const wrn::ui::Point origin = screen->origin(control(Dialog::kZoraView));
    // Ending the drag answers the middle of the view in screen coordinates. With the dialog closed
    // there is no view to measure, and the answer is 0, 0.
    EXPECT_EQ(dialog.endTurn(*screen),
              (wrn::ui::Point{origin.x + appearance::kViewWidth / 2, origin.y + appearance::kViewHeight / 2}));
    dialog.turnTo(400);
    EXPECT_FLOAT_EQ(dialog.turn, 1.1f) << "the drag ended";
    dialog.close(*screen);
    EXPECT_EQ(dialog.endTurn(*screen), (wrn::ui::Point{0, 0}));
}

// The area takes in its left and top edges but not the pixel at x + w or y + h, so views side by
// side would never both claim a point.
TEST_F(ChangeAppearanceTest, overTheViewExcludesItsRightAndBottomEdges) {
    openWith(kColour1);
    const wrn::ui::Point o = screen->origin(control(Dialog::kZoraView));
    const int w = appearance::kViewWidth;
    const int h = appearance::kViewHeight;
    struct Case {
        int x;
        int y;
        bool over;
    };
    const std::vector<Case> cases{{o.x, o.y, true},      {o.x + w - 1, o.y + h - 1, true},
                                  {o.x + w, o.y, false}, {o.x, o.y + h, false},
                                  {o.x - 1, o.y, false}, {o.x, o.y - 1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(dialog.overZoraView(*screen, c.x, c.y), c.over) << c.x - o.x << ", " << c.y - o.y;
    screen->setVisible(control(Dialog::kZoraView), false);
    EXPECT_FALSE(dialog.overZoraView(*screen, o.x, o.y)) << "a hidden view";
    dialog.close(*screen);
    EXPECT_FALSE(dialog.overZoraView(*screen, o.x, o.y));
}

// The first value of Clicked says the dialog is finished and the second that the choices are to be
// applied. OK doesn't close the dialog by itself: Cancel still answers right after it, so closing
// is up to the caller.
TEST_F(ChangeAppearanceTest, okAppliesCancelOnlyFinishesAndOtherClicksNeither) {
    fake.hairs[kColour1] = hairsFrom(100, 3);
    openWith(kColour1);
    EXPECT_EQ(click(Dialog::kOk), (Dialog::Clicked{true, true}));
    EXPECT_EQ(click(Dialog::kCancel), (Dialog::Clicked{true, false}));
    for (std::uint32_t id : {0x8800u, 0x8CB8C2B9u, Dialog::kZoraView, 0x0F00u})
        EXPECT_EQ(click(id), Dialog::Clicked{}) << std::hex << id;
    EXPECT_EQ(pickCell(2), Dialog::Clicked{});
    EXPECT_EQ(dialog.clicked(*screen, -1), Dialog::Clicked{});
    // The number is looked up while the button still exists. After close the dialog must refuse
    // it, as the same number could by then belong to another window.
    const int ok = control(Dialog::kOk);
    dialog.close(*screen);
    EXPECT_EQ(dialog.clicked(*screen, ok), Dialog::Clicked{}) << "closed";
}

// The cell's place is added to the start of the page: cell 2 on the page starting at 8 is hair 10.
// Without that offset the pick would put hair 2 in the slot.
TEST_F(ChangeAppearanceTest, aCellsPickButtonPicksItsHairOnThePageShown) {
    const std::vector<Link> hairs = hairsFrom(100, 12);
    fake.hairs[kColour1] = hairs;
    Dialog::HairSlots slots;
    slots[0] = hairs[0];
    openWith(kColour1, slots);
    click(Dialog::kNextHairs);
    pickCell(2);
    EXPECT_TRUE(sameHair(*dialog.hairSlots[0], hairs[10]));
    EXPECT_TRUE(screen->checked(cellChild(2, 5)));
}

// Every kind of state is changed before closing: a hair, a cached picture, a drag still under way,
// a view not yet redrawn and another tab. What close leaves behind would show up the next time the
// dialog opens.
TEST_F(ChangeAppearanceTest, closeTakesTheDialogDownAndForgetsEveryChoice) {
    fake.hairs[kColour1] = hairsFrom(100, 3);
    fake.pictures[FakeAppearanceSource::keyOf(FakeAppearanceSource::hair(100))] =
        FakeAppearanceSource::solid(8, 8, kRed);
    const int before = screen->addWindows({wrn::ui::Window{}}, 0, 0, -1);
    screen->modal = before;
    Dialog::HairSlots slots;
    slots[0] = FakeAppearanceSource::hair(100);
    openWith(kColour1, slots);
    dialog.startTurn(0);
    dialog.turnTo(50);
    click(Dialog::kTabs[3].button);
    dialog.close(*screen);

    EXPECT_EQ(dialog.window, -1);
    EXPECT_EQ(dialog.savedModal, -1);
    EXPECT_EQ(screen->modal, before);
    EXPECT_EQ(screen->topLevel, std::vector<int>{before});
    EXPECT_TRUE(std::ranges::none_of(dialog.hairSlots, [](const auto& slot) { return slot.has_value(); }));
    EXPECT_EQ(dialog.turn, 0.0f);
    EXPECT_FALSE(dialog.turning);
    EXPECT_FALSE(dialog.viewDirty);
    EXPECT_EQ(dialog.tab, Dialog::hairTab);
    EXPECT_TRUE(dialog.hairPictures.empty());
    EXPECT_TRUE(dialog.shownHairs.empty());
    EXPECT_TRUE(dialog.hairCells.empty());
    EXPECT_TRUE(dialog.workingTone.empty());
    EXPECT_TRUE(dialog.shownColour.empty());
    // The source is let go as well, so a closed dialog can't ask for another view through it.
    EXPECT_FALSE(dialog.source.zoraView);
    dialog.close(*screen);
    EXPECT_EQ(screen->modal, before) << "closing a closed dialog does nothing";
}

// The second open leaves two top-level windows, the earlier one and the new dialog. savedModal is
// the earlier window and not the first dialog, and the tone chosen for the first one is gone.
TEST_F(ChangeAppearanceTest, openingAnOpenDialogTakesItDownFirst) {
    const int before = screen->addWindows({wrn::ui::Window{}}, 0, 0, -1);
    screen->modal = before;
    openWith(kColour1);
    ASSERT_TRUE(openDialog());
    EXPECT_NE(std::ranges::find(screen->topLevel, dialog.window), screen->topLevel.end());
    EXPECT_EQ(screen->topLevel.size(), 2u) << "the first one went";
    EXPECT_EQ(dialog.savedModal, before);
    EXPECT_TRUE(dialog.workingTone.empty());
}

} // namespace
} // namespace app
