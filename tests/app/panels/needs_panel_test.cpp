/*
 * Covers the needs panel from its script to its pixels: which layout a life stage picks, where the
 * bars stand, how they are named and coloured, and when the trend arrows change. The fixture
 * builds the resources from a Setup, attaches the panel and replaces its clock with one the tests
 * move by hand. Tests then call show and inspect the windows and the panel's own layouts. The same
 * panel object is attached again within many tests, so attach has to replace whatever the previous
 * one left. Colours and trends depend on earlier show calls, so the order of calls matters.
 */
#include "app/panels/needs_panel.h"

#include "content/ui/ui_meters.h"
#include "content/ui/ui_pictures.h"
#include "support/needs_scripts.h"
#include "support/panel_screen.h"
#include "support/ui_package.h"

#include <gmock/gmock.h>

#include <chrono>

namespace app {
namespace {

namespace panels = wrn::test::panels;
using namespace std::chrono_literals;

class NeedsPanelTest : public wrn::test::PanelScreen {
protected:
    // What a test may vary about the resources. The area is the text written into the bar script,
    // malformed in some tests; without names a layout and the slot to leave out of it; 0 palette
    // rows stands for no palette.
    struct Setup {
        bool pet = false;
        bool withBarScript = true;
        std::string area = "(4,3,104,19)";
        std::optional<std::pair<std::uint32_t, std::uint32_t>> without = std::nullopt;
        int paletteRows = 9;
    };

    void attach(const Setup& setup) {
        std::vector<wrn::test::RawEntry> resources = panels::needsPictures(setup.paletteRows);
        resources.push_back(panels::needNames());
        if (setup.withBarScript)
            resources.push_back(wrn::test::scriptEntry(panels::kScriptGroup, panels::kNeedsBarScript,
                                                       panels::needsBarText(setup.area)));
        open(std::move(resources));
        page = addScript(panels::needsPageText(setup.without));
        // The lambda reads clock at each call, so moving clock forward is all a test needs to do
        // to let time pass for the panel.
        panel.now = [this] { return clock; };
        panel.attach(*screen, page, setup.pet);
    }
    void attach(bool pet = false) { attach(Setup{.pet = pet}); }

    static NeedsPanel::Needs steady(std::int32_t value) {
        NeedsPanel::Needs needs;
        needs.fill(value);
        return needs;
    }
    // Puts the values most tests vary first. The order differs from panel.show, which takes the
    // species before the needs.
    void show(const NeedsPanel::Needs& needs, bool visible = true, std::int16_t zora = 5, std::int16_t stage = 19,
              std::int16_t species = 0) {
        panel.show(zora, stage, species, needs, visible);
    }

    std::vector<int> motives(std::size_t layout) const {
        std::vector<int> out;
        for (const NeedsPanel::Bar& bar : panel.layouts[layout].bars)
            out.push_back(bar.motive);
        return out;
    }
    // The reference points into the panel's layouts, so fetch it anew after another attach.
    const NeedsPanel::Bar& bar(std::size_t layout, int motive) const {
        for (const NeedsPanel::Bar& each : panel.layouts[layout].bars)
            if (each.motive == motive) return each;
        throw std::runtime_error("no bar of that motive");
    }
    // Arrows 1 to 3 stand for a rising need and 4 to 6 for a falling one. They fill outwards from
    // the middle: a small rise shows 3 alone, a large one 1, 2 and 3.
    std::vector<std::uint32_t> shownArrows(const NeedsPanel::Bar& of) const {
        std::vector<std::uint32_t> out;
        for (std::uint32_t id = 1; id <= 6; ++id)
            if (screen->visible(screen->find(of.slot, id))) out.push_back(id);
        return out;
    }
    std::string label(const NeedsPanel::Bar& of) const { return screen->text(screen->find(of.slot, 8)); }
    // An unpainted fill has no valid image index, and at() then throws instead of reading another
    // texture.
    const wrn::tga::Pixels& fillPicture(const NeedsPanel::Bar& of) const {
        return screen->textures.at(static_cast<std::size_t>(at(of.fill).image));
    }
    std::array<std::uint8_t, 3> fillColour(const NeedsPanel::Bar& of) const {
        const wrn::tga::Pixels& picture = fillPicture(of);
        return {picture.rgba.at(0), picture.rgba.at(1), picture.rgba.at(2)};
    }
    static std::array<std::uint8_t, 3> rowColour(int row) {
        const panels::Colour colour = panels::needsRowColour(row);
        return {colour[0], colour[1], colour[2]};
    }

    int page = -1;
    NeedsPanel panel;
    NeedsPanel::Clock::time_point clock{1h};
};

TEST_F(NeedsPanelTest, theKindAndLifeStagePickTheLayoutAndItsBarsInBuildOrder) {
    // Bars are listed in build order, which isn't the order of slot ids: slot 167 comes third for
    // Zoras. A slot's motive also depends on the kind, as 168 holds motive 13 for a Zora and
    // motive 1 for a pet.
    const struct {
        bool pet;
        std::int16_t stage;
        std::uint32_t layout;
        std::vector<int> motives;
        std::vector<std::uint32_t> slots;
    } cases[] = {
        {false, 2, 0xA003, {7, 8, 9, 5, 15, 14}, {161, 167, 163, 164, 165, 166}},
        {false, 3, 0xA004, {7, 6, 8, 9, 5, 15, 14}, {161, 162, 167, 163, 164, 165, 166}},
        {false, 16, 0xA005, {7, 6, 8, 9, 5, 15, 14, 13}, {161, 162, 167, 163, 164, 165, 166, 168}},
        {false, 19, 0xA005, {7, 6, 8, 9, 5, 15, 14, 13}, {161, 162, 167, 163, 164, 165, 166, 168}},
        {false, 51, 0xA005, {7, 6, 8, 9, 5, 15, 14, 13}, {161, 162, 167, 163, 164, 165, 166, 168}},
        {true, 10, 0xA008, {7, 6, 9, 5, 14}, {161, 162, 163, 164, 166}},
        {true, 25, 0xA007, {7, 6, 9, 5, 15, 14, 8, 1}, {161, 162, 163, 164, 165, 166, 167, 168}},
        {true, 60, 0xA007, {7, 6, 9, 5, 15, 14, 8, 1}, {161, 162, 163, 164, 165, 166, 167, 168}},
    };
    for (const auto& c : cases) {
        attach(c.pet);
        // Passing false for visible still switches the layout.
        show(steady(0), false, 5, c.stage);
        const std::size_t chosen = panel.layoutFor(c.stage);
        const int layout = panel.layouts[chosen].window;
        EXPECT_EQ(screen->id(layout), c.layout) << c.stage;
        EXPECT_TRUE(screen->visible(layout)) << c.stage;
        for (std::size_t k = 0; k < panel.layouts.size(); ++k)
            if (k != chosen) {
                EXPECT_FALSE(screen->visible(panel.layouts[k].window)) << c.stage << " layout " << k;
            }
        EXPECT_EQ(motives(chosen), c.motives) << c.stage;
        std::vector<std::uint32_t> slots;
        for (const NeedsPanel::Bar& each : panel.layouts[chosen].bars)
            slots.push_back(screen->id(each.slot));
        EXPECT_EQ(slots, c.slots) << c.stage;
    }
    // Relies on the last case being a pet: the Zora cases before it had filled this third layout,
    // so attaching again must have reset its window to -1.
    EXPECT_EQ(panel.layouts[2].window, -1) << "a pet's panel builds two layouts";
}

TEST_F(NeedsPanelTest, attachingHidesTheLayoutsTheKindDoesNotUse) {
    const struct {
        bool pet;
        std::vector<std::uint32_t> hidden;
        std::vector<std::uint32_t> kept;
    } cases[] = {
        {false, {0xA006, 0xA007, 0xA008, 0xA009, 0xA00A}, {0xA003, 0xA004, 0xA005}},
        {true, {0xA003, 0xA004, 0xA005, 0xA006, 0xA009, 0xA00A}, {0xA007, 0xA008}},
    };
    // No show call follows attach here, so all layouts of the kind are still visible; choosing one
    // of them is left to show.
    for (const auto& c : cases) {
        attach(c.pet);
        for (std::uint32_t id : c.hidden)
            EXPECT_FALSE(screen->visible(screen->find(page, id))) << c.pet << std::hex << " " << id;
        for (std::uint32_t id : c.kept)
            EXPECT_TRUE(screen->visible(screen->find(page, id))) << c.pet << std::hex << " " << id;
    }
}

TEST_F(NeedsPanelTest, aMissingSlotLeavesOnlyItsBarOutAndAMissingBarScriptEveryBar) {
    // Slot 163 holds motive 9, so that motive alone drops out and the bars after it keep their
    // order.
    attach(Setup{.without = std::pair{0xA005u, 163u}});
    EXPECT_EQ(motives(2), (std::vector{7, 6, 8, 5, 15, 14, 13}));
    EXPECT_EQ(motives(1), (std::vector{7, 6, 8, 9, 5, 15, 14})) << "the other layouts keep their slot 163";

    attach(Setup{.withBarScript = false});
    for (const NeedsPanel::Layout& layout : panel.layouts) {
        EXPECT_GE(layout.window, 0);
        EXPECT_THAT(layout.bars, testing::IsEmpty());
    }
    // Even with no bars to fill, show must still bring up the layout for the stage.
    show(steady(50));
    EXPECT_TRUE(screen->visible(panel.layouts[2].window));
}

TEST_F(NeedsPanelTest, theBarStandsInItsSlotAtTheScriptsAreaPosition) {
    // Only an area of exactly four numbers counts. With three, with five or with a letter among
    // them, the bar stands at 0, 0.
    const struct {
        std::string area;
        int x, y;
    } cases[] = {{"(4,3,104,19)", 4, 3}, {"(4,3,104)", 0, 0}, {"(4,3,104,19,1)", 0, 0}, {"(a,3,104,19)", 0, 0}};
    for (const auto& c : cases) {
        attach(Setup{.area = c.area});
        const NeedsPanel::Bar& first = panel.layouts[2].bars.front();
        const int root = screen->children(first.slot).at(0);
        EXPECT_EQ(screen->x(root), c.x) << c.area;
        EXPECT_EQ(screen->y(root), c.y) << c.area;
        EXPECT_EQ(screen->id(screen->parent(screen->parent(first.fill))), 0x100u) << "fill 3 under window 7";
    }
}

TEST_F(NeedsPanelTest, theNamesComeFromTheTextTableByKindAndMotive) {
    attach(false);
    // Pairs of motive and text index. Each pet name further down lies 19 entries after the Zora
    // name of the same motive: hunger's slot, motive 7, has 2 here and 21 there.
    const std::pair<int, int> zoraNames[] = {{5, 4}, {6, 6}, {7, 2}, {8, 10}, {9, 14}, {13, 16}, {14, 12}, {15, 8}};
    for (const auto& [motive, text] : zoraNames) {
        EXPECT_EQ(panel.needName(motive, std::nullopt), panels::needText(text)) << motive;
        EXPECT_EQ(label(bar(2, motive)), panels::needText(text)) << motive;
    }
    // Even with a species given, motive 1 has no name for a Zora.
    for (int motive : {0, 1, 2, 10, 11, 12})
        EXPECT_EQ(panel.needName(motive, 1), "") << motive;

    attach(true);
    const std::pair<int, int> petNames[] = {{5, 23}, {6, 25}, {7, 21}, {8, 29}, {9, 33}, {13, 35}, {14, 31}, {15, 27}};
    for (const auto& [motive, text] : petNames)
        EXPECT_EQ(panel.needName(motive, std::nullopt), panels::needText(text)) << motive;
    EXPECT_EQ(label(bar(1, 7)), panels::needText(21));
    EXPECT_EQ(label(bar(1, 1)), "") << "the species isn't known at attach";
}

TEST_F(NeedsPanelTest, aPetsSpeciesNamesMotiveOneAndTheSameSpeciesAgainSetsNoLabel) {
    attach(true);
    // Species 1 and 2 share a name and 3 has another. Going from 3 to 0 and back to 3 shows that
    // an unknown species clears the label and that the name returns afterwards.
    const struct {
        std::int16_t species;
        std::string name;
    } cases[] = {{1, panels::needText(37)},
                 {2, panels::needText(37)},
                 {3, panels::needText(35)},
                 {0, ""},
                 {3, panels::needText(35)}};
    for (const auto& c : cases) {
        show(steady(0), false, 5, 25, c.species);
        EXPECT_EQ(label(bar(1, 1)), c.name) << c.species;
    }
    // The label is overwritten by hand. The last case was species 3, so showing 3 again must not
    // write the label, and the text survives.
    screen->setText(screen->find(bar(1, 1).slot, 8), "kept");
    show(steady(0), false, 5, 25, 3);
    EXPECT_EQ(label(bar(1, 1)), "kept");
}

TEST_F(NeedsPanelTest, eachBarTakesThePaletteRowOfItsValueAndIsRepaintedOnlyWhenTheRowChanges) {
    attach(false);
    const wrn::tga::Pixels barPicture = *data->image(panels::kPictureGroup, 0xB2050);
    const wrn::tga::Pixels palette = *data->image(panels::kPictureGroup, 0xB2060);
    // Nine rows over -100..100 are about 22 points each: -78 gives 22 * 9 / 200 = 0.99, so row 0,
    // and -77 gives 1.035, so row 1. 0 gives 4.5, so row 4, and 100 would be row 9 but is held at
    // 8.
    const struct {
        std::int32_t value;
        int row;
    } cases[] = {{-100, 0}, {0, 4}, {100, 8}, {-150, 0}, {150, 8}, {-78, 0}, {-77, 1}, {99, 8}, {77, 7}};
    for (const auto& c : cases) {
        NeedsPanel::Needs needs = steady(0);
        needs[7] = c.value;
        show(needs, false);
        const NeedsPanel::Bar& hunger = bar(2, 7);
        EXPECT_EQ(hunger.paintedRow, c.row) << c.value;
        EXPECT_EQ(fillColour(hunger), rowColour(c.row)) << c.value;
        EXPECT_EQ(fillPicture(hunger).rgba, wrn::content::paintBar(barPicture, palette, c.row).rgba) << c.value;
        EXPECT_EQ(fillColour(bar(2, 6)), rowColour(4)) << "the other bars stay at 0";
    }
    // The loop left motive 7 at 77, row 7. 76 gives 176 * 9 / 200 = 7.92 and stays in that row,
    // and the second call also flips visible, which must not cause a repaint either.
    screen->takeChangedTextures();
    NeedsPanel::Needs needs = steady(0);
    needs[7] = 77;
    show(needs, false);
    needs[7] = 76;
    show(needs, true);
    EXPECT_THAT(screen->takeChangedTextures(), testing::IsEmpty()) << "the same rows paint nothing";
}

TEST_F(NeedsPanelTest, withoutAPaletteTheBarKeepsItsOwnColoursAndWithoutABarPictureTheFillStaysEmpty) {
    attach(Setup{.paletteRows = 0});
    // At 100 a palette would have recoloured the bar with its last row, so equality with the
    // untouched picture shows that no colouring took place.
    show(steady(100), false);
    const wrn::tga::Pixels barPicture = *data->image(panels::kPictureGroup, 0xB2050);
    EXPECT_EQ(fillPicture(bar(2, 7)).rgba, barPicture.rgba);
}

TEST_F(NeedsPanelTest, trendsAreSampledWhileVisibleAtLeastHalfASecondApart) {
    attach(false);
    // Each case is two samples and the arrows for their difference: +4 shows one, +6 two and +10
    // three, while -8 shows two and -20 three. Equal samples show none.
    const struct {
        std::int32_t first, second;
        std::vector<std::uint32_t> arrows;
    } cases[] = {{0, 10, {1, 2, 3}}, {0, 4, {3}}, {0, 6, {2, 3}}, {0, -8, {4, 5}}, {0, -20, {4, 5, 6}}, {30, 30, {}}};
    std::int16_t zora = 1;
    for (const auto& c : cases) {
        ++zora; // a new Zora starts each trend afresh
        show(steady(c.first), true, zora);
        clock += 500ms;
        show(steady(c.second), true, zora);
        EXPECT_EQ(shownArrows(bar(2, 7)), c.arrows) << c.first << " then " << c.second;
        EXPECT_EQ(bar(2, 7).trend.values.size(), 2u);
        // A new Zora clears the values but not the time of the last sample. Without this step the
        // next case's first show would come too early to be sampled, and its trend would hold one
        // value instead of two.
        clock += 500ms;
    }

    ++zora;
    show(steady(0), true, zora);
    // One millisecond short of the interval: the value 10 is shown but not sampled. The step of 1
    // ms below completes the half second, and the same value then counts as a rise of 10.
    clock += 499ms;
    show(steady(10), true, zora);
    EXPECT_THAT(shownArrows(bar(2, 7)), testing::IsEmpty()) << "too soon for a sample";
    clock += 1ms;
    show(steady(10), true, zora);
    EXPECT_EQ(shownArrows(bar(2, 7)), (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST_F(NeedsPanelTest, withTheTabClosedArrowsStayAndTheTrendDoesNotMove) {
    attach(false);
    show(steady(0), true);
    clock += 500ms;
    show(steady(10), true);
    ASSERT_EQ(shownArrows(bar(2, 7)).size(), 3u);
    // Each step is longer than the sampling interval, so only the closed tab keeps new values out.
    // Had the steady 10s been sampled, the trend would hold more than two values.
    for (int k = 0; k < 20; ++k) {
        clock += 600ms;
        show(steady(10), false);
    }
    EXPECT_EQ(shownArrows(bar(2, 7)).size(), 3u);
    EXPECT_EQ(bar(2, 7).trend.values.size(), 2u);
}

TEST_F(NeedsPanelTest, anotherZoraHidesEveryArrowAtOnceAndClearsEveryTrend) {
    attach(false);
    // Stage 3 uses layout 1 and the next Zora's stage 19 uses layout 2. The arrows therefore have
    // to go from a layout that is no longer shown, and this is why all layouts are searched.
    show(steady(0), true, 5, 3);
    clock += 500ms;
    show(steady(-30), true, 5, 3);
    ASSERT_EQ(shownArrows(bar(1, 7)).size(), 3u);
    clock += 100ms; // before the next sample is due
    show(steady(-30), true, 6, 19);
    for (const NeedsPanel::Layout& layout : panel.layouts)
        for (const NeedsPanel::Bar& each : layout.bars) {
            EXPECT_THAT(shownArrows(each), testing::IsEmpty());
            EXPECT_THAT(each.trend.values, testing::IsEmpty());
        }
}

} // namespace
} // namespace app
