/*
 * Tests the eyedropper, which takes a covering, object, fence or staircase and opens the catalog
 * it belongs to. A request sets the mode at once, while an item or fence waits in itemToShow or
 * fenceToShow until a frame can show it; zero there means nothing waits. withCatalogs builds the
 * small catalogs the tests rely on, and frame advances the UI between a request and its effect.
 */
#include "build_catalog_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace app::build_catalogs {
namespace {

constexpr std::uint32_t kFireplace = 0x610;
constexpr std::uint32_t kStairs = 0x620;
constexpr std::uint32_t kChair = 0x630;
constexpr std::uint32_t kDoor = 0x640; // a build-catalog entry, so that the build catalog isn't empty

// The guid is written in decimal, so 0xABCD goes into the set as 43981 and has to come back as
// 0xABCD in chosenFloor.
wrn::test::RawEntry coveringSet(std::uint32_t instance, const char* type, std::uint32_t guid, const char* file) {
    return {wrn::content::kCoveringSetType,
            1,
            instance,
            0,
            propertySet({{"type", type}, {"guid", std::to_string(guid)}, {"filename", file}}),
            {},
            {}};
}

class Eyedropper : public BuildCatalogFixture {
protected:
    // Without folders the fences stay unloaded until a test calls setFolders, which lets it watch
    // a request wait.
    LotUi& withCatalogs(bool folders = true) {
        script("fireplaces.txt", "catalogtextresource BuildTexts 30\nfireplace 1\nmantle Hearth\ncatalogtextindex 0\n");
        script("modularstairs.txt",
               "catalogtextresource BuildTexts 30\nmodularstairs 3\nobjectid step 620\ncatalogtextindex 1\n");
        script("fences.txt", "catalogTextResource BuildTexts 30\nfence 31\ncatalogTextIndex 2\n");
        patterns("coverings.package",
                 {coveringSet(1, "floor", 0xABCD, "floor_tile"), coveringSet(2, "wall", 0x1234, "wall_brick")});
        addObject(kFireplace, "hearth", 500);
        addObject(kStairs, "stairs", 1);
        addObject(kChair, "chair", 80);
        addObject(kDoor, "door", 90, 0x1);
        return built({textTable(30, {"1", "Hearth", "Warm.", "2", "Stairs", "Up.", "3", "Picket", "White."})}, folders);
    }
};

TEST_F(Eyedropper, aCoveringOpensItsBuildPanelAndBecomesTheChoice) {
    LotUi& ui = withCatalogs();
    ui.setMode(LotUi::buy);
    ui.tool = LotUi::eyedropper;
    frame(ui);
    struct Row {
        const char* name;
        wrn::content::CoveringKind kind;
        int panel;
        int shownList;
    };
    // The wall covering is found by its whole file name, the floor by its name without the floor_
    // in front.
    for (const Row& row : {Row{"wall_brick", wrn::content::CoveringKind::wall, 4, BuildPanel::wallCoverings},
                           Row{"tile", wrn::content::CoveringKind::floor, 3, BuildPanel::floorCoverings}}) {
        // Each pass starts from buy mode again, since the covering before it has left the UI in
        // build mode.
        ui.setMode(LotUi::buy);
        const wrn::content::Covering* covering = ui.covering(row.name, row.kind);
        ASSERT_NE(covering, nullptr) << row.name;
        ui.eyedropCovering(*covering);
        EXPECT_EQ(ui.mode, LotUi::build) << row.name;
        EXPECT_EQ(ui.buildModePanel.panel, row.panel) << row.name;
        EXPECT_EQ(ui.buildModePanel.shownList, row.shownList) << row.name;
    }
    EXPECT_EQ(ui.chosenWallCovering, 0x1234u);
    EXPECT_TRUE(ui.wallCoveringPicked);
    EXPECT_EQ(ui.chosenFloor, 0xABCDu);
    EXPECT_TRUE(ui.floorPicked);
}

TEST_F(Eyedropper, anItemOpensBuildModeForAFireplaceAndBuyModeForAnotherObject) {
    LotUi& ui = withCatalogs();
    frame(ui); // fireplaces load in live mode too
    ASSERT_TRUE(ui.scriptedTexts.contains(kFireplace));
    ui.eyedropItem(kFireplace, false);
    EXPECT_EQ(ui.mode, LotUi::build);
    EXPECT_EQ(ui.itemToShow, kFireplace);
    frame(ui);
    EXPECT_EQ(ui.itemToShow, 0u);
    EXPECT_EQ(ui.buildModePanel.panel, 9) << "the fireplaces' panel";
    // With false the chair goes to buy mode; true sends the same chair to build mode.
    ui.eyedropItem(kChair, false);
    EXPECT_EQ(ui.mode, LotUi::buy);
    EXPECT_EQ(ui.itemToShow, kChair);
    ui.eyedropItem(kChair, true);
    EXPECT_EQ(ui.mode, LotUi::build) << "asked for in build mode";
}

TEST_F(Eyedropper, aFenceWaitsForTheFencesToLoadThenOpensThem) {
    LotUi& ui = withCatalogs(false);
    // No folders are set yet, so the first frame leaves the request standing. The frame after
    // setFolders loads the fences, chooses number 31 and clears the request.
    ui.eyedropFence(31);
    EXPECT_EQ(ui.mode, LotUi::build);
    frame(ui);
    EXPECT_FALSE(ui.fencesLoaded);
    EXPECT_EQ(ui.fenceToShow, 31u) << "kept until the fences are loaded";
    setFolders(ui);
    frame(ui);
    EXPECT_EQ(ui.fenceToShow, 0u);
    EXPECT_EQ(ui.chosenFence, 31u);
    EXPECT_EQ(ui.buildModePanel.panel, 9);
    EXPECT_EQ(ui.buildModePanel.shownList, BuildPanel::fenceList);

    ui.eyedropFence(31);
    ui.setMode(LotUi::live);
    frame(ui);
    EXPECT_EQ(ui.fenceToShow, 0u) << "dropped outside build mode";
}

TEST_F(Eyedropper, aStaircaseIsChosenAtOnceAndPickedOnceShown) {
    LotUi& ui = withCatalogs();
    ui.eyedropStaircase(3, kStairs);
    EXPECT_EQ(ui.mode, LotUi::build);
    EXPECT_EQ(ui.chosenStaircase, 3);
    EXPECT_EQ(ui.itemToShow, kStairs);
    // The flag marks that the waiting item came from a staircase. The frame that shows the item
    // sets staircasePicked and clears the flag.
    EXPECT_TRUE(ui.staircaseEyedropped);
    frame(ui);
    EXPECT_TRUE(ui.staircasePicked);
    EXPECT_EQ(ui.itemToShow, 0u);
    EXPECT_FALSE(ui.staircaseEyedropped);
    EXPECT_EQ(ui.buildModePanel.panel, 5) << "the staircases' panel";
}

} // namespace
} // namespace app::build_catalogs
