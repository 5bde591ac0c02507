/*
 * Runs the age meter against a scripted screen and reads the result back from its windows. The
 * fixture opens the resources, adds the script and keeps its top window in holder; a test then
 * attaches the meter, which fills stages and fillPicture, and calls show or showStage to pick a
 * stage window, size its fill and set the tip. Attaching comes first because the later calls work
 * on what it found.
 */
#include "app/panels/age_meter.h"

#include "support/panel_screen.h"
#include "support/panel_scripts.h"

#include <gmock/gmock.h>

namespace app {
namespace {

namespace panels = wrn::test::panels;
using wrn::content::AgeTip;

class AgeMeterTest : public wrn::test::PanelScreen {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        open(panels::ageMeterResources());
        holder = addScript(panels::ageMeterScriptText());
    }

    int stage(std::uint32_t id) const { return screen->find(holder, id); }
    // The fill sits two levels down: window 3 inside window 1 of the stage.
    int fillOf(std::uint32_t id) const { return screen->find(screen->find(stage(id), 1), 3); }
    // The stage windows shown, in the order of the ids.
    std::vector<std::uint32_t> shownStages(std::span<const std::uint32_t> ids) const {
        std::vector<std::uint32_t> shown;
        for (std::uint32_t id : ids)
            if (screen->visible(stage(id))) shown.push_back(id);
        return shown;
    }
    std::string tip() const { return screen->tip(screen->find(holder, kAgeTipWindow)); }

    int holder = -1;
    AgeMeter meter;
};

TEST_F(AgeMeterTest, attachHidesEachStagesOwnMarksButNotItsFill) {
    meter.attach(*screen, holder);
    ASSERT_EQ(meter.stages.size(), 5u);
    for (const AgeMeter::Stage& each : meter.stages) {
        EXPECT_EQ(each.window, stage(each.id));
        EXPECT_EQ(each.fill, fillOf(each.id));
        // Of a stage's direct children just window 1 stays visible, as it holds the fill; hiding
        // it would hide the fill too.
        for (int child : screen->children(each.window))
            EXPECT_EQ(screen->visible(child), screen->id(child) == 1) << std::hex << each.id;
    }
    EXPECT_EQ(meter.fillPicture.width, static_cast<std::uint32_t>(panels::kAgeFillWidth));
}

TEST_F(AgeMeterTest, theAgeChoosesOneStageWindowOrNone) {
    meter.attach(*screen, holder);
    const struct {
        std::int16_t age;
        std::vector<std::uint32_t> shown;
    } cases[] = {{1, {}},
                 {2, {kZoraAgeStages[0]}},
                 {3, {kZoraAgeStages[1]}},
                 {16, {kZoraAgeStages[2]}},
                 {19, {kZoraAgeStages[3]}},
                 {51, {kZoraAgeStages[4]}},
                 {0, {}}};
    for (const auto& c : cases) {
        meter.show(c.age, 50, 100, {});
        EXPECT_EQ(shownStages(kZoraAgeStages), c.shown) << "age " << c.age;
    }
}

TEST_F(AgeMeterTest, theFillGrowsThroughTheStageAndZeroHidesItButKeepsTheStage) {
    meter.attach(*screen, holder);
    const int fill = fillOf(kZoraAgeStages[3]);
    const struct {
        std::int32_t progress;
        int width;
    } cases[] = {{50, 20}, {150, panels::kAgeFillWidth}, {0, 0}, {1, 0}, {99, 39}};
    // The widths are a share of the fill width, rounded down: with 40 in all, 99 of 100 gives 39.6
    // and so 39, and 1 of 100 gives 0.4 and so 0, which hides the fill. Progress above the total,
    // 150 of 100, stops at the full width. The order matters too: 99 after two zero widths shows
    // that a hidden fill comes back.
    for (const auto& c : cases) {
        meter.show(30, c.progress, 100, {});
        EXPECT_TRUE(screen->visible(stage(kZoraAgeStages[3])));
        EXPECT_EQ(screen->visible(fill), c.width > 0) << "progress " << c.progress;
        if (c.width > 0) {
            EXPECT_EQ(screen->width(fill), c.width);
            EXPECT_EQ(screen->imageSize(fill), (wrn::ui::Size{c.width, panels::kAgeFillHeight}));
        }
    }
}

TEST_F(AgeMeterTest, anUnchangedStageAndFillDrawNothing) {
    meter.attach(*screen, holder);
    meter.show(30, 50, 100, {});
    // Takes away what the first drawing changed, so that the lists below hold just the changes of
    // the show before them.
    screen->takeChangedTextures();
    meter.show(30, 51, 100, {});
    EXPECT_THAT(screen->takeChangedTextures(), testing::IsEmpty()) << "51 of 100 is still 20 wide";
    // 60 of 100 makes the fill 24 wide instead of 20, so one texture is drawn again.
    meter.show(30, 60, 100, {});
    EXPECT_THAT(screen->takeChangedTextures(), testing::SizeIs(1));
}

TEST_F(AgeMeterTest, theTipSaysTheDaysLeftAndIsSetOnlyWhenItChanges) {
    meter.attach(*screen, holder);
    meter.show(30, 1, 2, AgeTip{2, 12});
    EXPECT_EQ(tip(), "Grows up in 12 days");
    // A tip set from elsewhere stays while the meter's tip is the same.
    screen->setTip(screen->find(holder, kAgeTipWindow), "other");
    meter.show(30, 1, 2, AgeTip{2, 12});
    EXPECT_EQ(tip(), "other");
    // The first value of the tip picks the sentence: 2 and 1 give different ones and 0 empties the
    // tip, whatever the days are. Negative days are printed as they stand.
    meter.show(30, 1, 2, AgeTip{1, -3});
    EXPECT_EQ(tip(), "-3 days to go");
    meter.show(30, 1, 2, AgeTip{0, 5});
    EXPECT_EQ(tip(), "");
}

TEST_F(AgeMeterTest, thePetFormTakesItsSixStagesInOrder) {
    meter.attach(*screen, holder, kPetAgeStages);
    ASSERT_EQ(meter.stages.size(), 6u);
    for (std::size_t i = 0; i < kPetAgeStages.size(); ++i)
        EXPECT_EQ(meter.stages[i].window, stage(kPetAgeStages[i]));
    // showStage takes the id of the stage window itself, where show works it out from an age.
    meter.showStage(kPetAgeStages[1], 100, 100, {});
    EXPECT_EQ(shownStages(kPetAgeStages), std::vector<std::uint32_t>{kPetAgeStages[1]});
    EXPECT_EQ(screen->width(fillOf(kPetAgeStages[1])), panels::kAgeFillWidth);
    // An id that is not among the attached stages hides the stage shown before.
    meter.showStage(0x1234, 100, 100, {});
    EXPECT_THAT(shownStages(kPetAgeStages), testing::IsEmpty());
}

TEST_F(AgeMeterTest, aMeterWithoutItsWindowsOrPictureShowsNoFill) {
    const int bare = addScript("<LEGACY iid=IGZWinGen id=0x00000009 area=(0,0,10,10) winflag_visible=yes>\n");
    meter.attach(*screen, bare);
    meter.show(30, 50, 100, AgeTip{1, 2});
    EXPECT_EQ(screen->width(bare), 10);
    // Opening again without resources leaves the script's windows but no fill picture, so the
    // stage still shows while its fill stays hidden. The script has to be added and the meter
    // attached once more, as the old handles belong to the earlier windows.
    open();
    holder = addScript(panels::ageMeterScriptText());
    meter.attach(*screen, holder);
    EXPECT_EQ(meter.fillPicture.width, 0u);
    meter.show(30, 50, 100, {});
    EXPECT_TRUE(screen->visible(stage(kZoraAgeStages[3])));
    EXPECT_FALSE(screen->visible(fillOf(kZoraAgeStages[3])));
}

} // namespace
} // namespace app
