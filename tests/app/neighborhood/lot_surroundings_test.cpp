/*
 * Checks the rings of ground around a lot: how a built ring joins the scene, how the game switches
 * between rings, and which instances are shown. A ring's key is twice its margin in tiles, plus
 * one when the sea is drawn as pool water, and the table keeps finished rings under that key.
 * showMargin or a changed option shows a ring from the table if it is there and otherwise starts a
 * build in the surroundings future. addSurroundings takes a finished build, appends it to the
 * scene and the renderer, and asks for another if a different width is wanted by then.
 */
#include "lot_view_fixture.h"

#include "app/lot_light/lot_daylight.h"
#include "scene/assets/assets.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>

namespace app::gametest {
namespace {

using namespace std::chrono_literals;
using Surroundings = Game::Surroundings;

class SurroundingsTest : public LotViewTest {
protected:
    // Counts the calls recorded so far, including those from show(), so tests compare it with a
    // count taken earlier.
    std::size_t count(const std::string& call) const {
        return static_cast<std::size_t>(std::count(renderer.calls.begin(), renderer.calls.end(), call));
    }
    // A finished ring of `instances` plain instances, the first `props` of them props.
    static Game::SurroundingsBuilt ring(std::int32_t key, std::size_t instances, std::uint64_t props) {
        Game::SurroundingsBuilt built;
        built.key = key;
        built.propCount = props;
        built.scene.instances.resize(instances);
        built.scene.paintedTerrain = wrn::scene::PaintedTerrain{};
        built.scene.paintedTerrain->imposterParts.resize(3);
        // The ring's pool water flag comes from this mode and not from its key: a ring added under
        // the even key 8 still reports pool water.
        built.scene.paintedTerrain->secondMode = true;
        return built;
    }
};

TEST_F(SurroundingsTest, theRingTheLotBuildMadeIsKeptUnderItsKeyAndShowingItAgainCallsNothing) {
    show();
    // Margin 3 without pool water gives 3 * 2 = 6.
    EXPECT_EQ(GameTestAccess::surroundingsKey(*game), 6);
    const auto& table = GameTestAccess::surroundingsTable(*game);
    ASSERT_EQ(table.size(), 1u);
    const Surroundings& kept = table.at(6);
    // The lot build puts its ring at the front of the scene, props first and then the skirt.
    EXPECT_EQ(kept.firstInstance, 0u);
    EXPECT_EQ(kept.instanceCount, std::uint64_t{kProps + kSkirt});
    EXPECT_EQ(kept.propCount, std::uint64_t{kProps});
    EXPECT_EQ(kept.imposterParts.size(), 2u);

    const std::vector<std::string> before = renderer.calls;
    GameTestAccess::showMargin(*game, 3);
    EXPECT_EQ(renderer.calls, before) << "the current key: no renderer call";
    EXPECT_FALSE(GameTestAccess::surroundings(*game).valid()) << "and no build";
}

TEST_F(SurroundingsTest, theSeaDrawnAsPoolWaterAddsOneToTheKeyAndTheLogNamesTheMargin) {
    source->poolStyleSea = true;
    show();
    EXPECT_EQ(GameTestAccess::surroundingsKey(*game), 7) << "margin 3 with pool water";
    testing::internal::CaptureStdout();
    // Key 11 is 5 * 2 + 1, so the log names 5 tiles; halving the key drops the pool water bit.
    GameTestAccess::addSurroundings(*game, ring(11, 4, 1));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("lot view: the ground 5 tiles around the lot built (4 instances)"), std::string::npos) << out;
}

TEST_F(SurroundingsTest, aRingInTheTableIsShownWithOneCallAfterItsImposterPartsAndPoolFlagAreSwappedIn) {
    show();
    Surroundings wider;
    wider.firstInstance = 7;
    wider.instanceCount = 0;
    wider.imposterParts.resize(5);
    wider.poolWater = true;
    // Key 10 is margin 5 without pool water, so showMargin finds this entry and has no need to
    // build.
    GameTestAccess::surroundingsTable(*game).emplace(10, std::move(wider));
    const std::size_t calls = count("setSurroundings");
    GameTestAccess::showMargin(*game, 5);
    EXPECT_EQ(count("setSurroundings"), calls + 1);
    ASSERT_FALSE(renderer.surroundingsTaken.empty());
    // The renderer double notes the number of imposter parts and the pool flag at the moment of
    // the call, so a swap made after it would still show the old ring's values.
    EXPECT_EQ(renderer.surroundingsTaken.back(), std::pair(std::size_t{5}, true)) << "swapped in before the call";
    EXPECT_EQ(GameTestAccess::surroundingsKey(*game), 10);
    EXPECT_FALSE(GameTestAccess::surroundings(*game).valid()) << "nothing is built";

    GameTestAccess::showMargin(*game, 3);
    // The first ring's two parts must have survived being swapped out, or going back would show
    // none.
    EXPECT_EQ(renderer.surroundingsTaken.back(), std::pair(std::size_t{2}, false)) << "and back to the first ring";
}

TEST_F(SurroundingsTest, anotherSeaStyleShowsItsOwnRingAndLeavesTheOldSourceAsItWas) {
    show();
    Surroundings pooled;
    pooled.firstInstance = 7;
    // Margin 3 with pool water is key 7, so the change of sea style finds its ring ready.
    GameTestAccess::surroundingsTable(*game).emplace(7, std::move(pooled));
    GameTestAccess::poolStyleSea(*game) = 1;
    GameTestAccess::applySeaWater(*game);
    EXPECT_EQ(GameTestAccess::surroundingsKey(*game), 7);
    ASSERT_TRUE(GameTestAccess::skirtSource(*game));
    // The game now holds a different source object with the new style. Changing the shared one in
    // place would alter data that a build on another thread may be reading.
    EXPECT_TRUE(GameTestAccess::skirtSource(*game)->poolStyleSea);
    EXPECT_FALSE(source->poolStyleSea) << "a build that still reads the old source sees no change";
}

TEST_F(SurroundingsTest, aNewWidthWhileABuildRunsWaitsAndTheArrivingBuildAsksForTheWantedWidthAgain) {
    // The second half of the test runs a real build, which needs assets to read from.
    source->assets = std::make_shared<wrn::scene::Assets>(install.install());
    show();
    std::promise<Game::SurroundingsBuilt> running;
    // A future whose promise isn't fulfilled yet counts as a build in progress until set_value
    // below.
    GameTestAccess::surroundings(*game) = running.get_future();
    services->options.skirtSize = 5;
    GameTestAccess::applyLotViewOptions(*game);
    auto& task = GameTestAccess::surroundings(*game);
    ASSERT_TRUE(task.valid());
    EXPECT_NE(task.wait_for(0s), std::future_status::ready) << "the running build is left alone";
    EXPECT_EQ(GameTestAccess::surroundingsKey(*game), 6);

    // Key 8 is margin 4, neither the 3 that is shown nor the 5 that is wanted. It is kept for
    // later but not shown.
    running.set_value(ring(8, 2, 1));
    // get() empties the future before addSurroundings runs, so the game can store the next build
    // in it. `task` is a reference and therefore sees that new build.
    GameTestAccess::addSurroundings(*game, task.get());
    EXPECT_TRUE(GameTestAccess::surroundingsTable(*game).contains(8));
    EXPECT_EQ(GameTestAccess::surroundingsKey(*game), 6) << "the arrived width isn't the wanted one";
    ASSERT_TRUE(task.valid()) << "the wanted width is built next";
    ASSERT_EQ(task.wait_for(1min), std::future_status::ready);
    Game::SurroundingsBuilt wanted = task.get();
    // The wanted width of 5 gives 5 * 2 = 10.
    EXPECT_EQ(wanted.key, 10);
    EXPECT_FALSE(wanted.scene.instances.empty()) << "the skirt over the neighborhood's terrain";
}

TEST_F(SurroundingsTest, anAddedRingFollowsTheSceneGoesToTheRendererAndIsPicked) {
    show();
    // The ring is appended, so the scene's old size is the index of its first instance.
    const std::size_t first = scene().instances.size();
    wrn::test::fillInstances(renderer, first); // as the lot's prepared scene left it
    const std::size_t materialsBefore = count("addMaterials");
    GameTestAccess::addSurroundings(*game, ring(8, 3, 2));
    const Surroundings& added = GameTestAccess::surroundingsTable(*game).at(8);
    EXPECT_EQ(added.firstInstance, first);
    EXPECT_EQ(added.instanceCount, 3u);
    EXPECT_EQ(added.propCount, 2u);
    EXPECT_EQ(added.imposterParts.size(), 3u);
    EXPECT_TRUE(added.poolWater);
    EXPECT_EQ(scene().instances.size(), first + 3);
    EXPECT_EQ(renderer.instances.size(), first + 3) << "every new instance is set";
    EXPECT_EQ(count("addMaterials"), materialsBefore + 1);
    const auto materials = std::find(renderer.calls.rbegin(), renderer.calls.rend(), "addMaterials");
    const auto meshes = std::find(renderer.calls.rbegin(), renderer.calls.rend(), "addMeshes");
    // The search runs backwards, so the greater reverse iterator belongs to the earlier call. The
    // meshes come after the materials they refer to.
    EXPECT_GT(materials, meshes) << "materials go first";
    EXPECT_EQ(GameTestAccess::lotPicker(*game).boxes.size(), scene().instances.size()) << "every new one is picked";
}

TEST_F(SurroundingsTest, theSkirtAndPoolWaterAreLitForTheLotsPartOfDay) {
    show();
    struct Case {
        const char* state; // none: the lot has no lighting state
        float shade;
    };
    // Each round needs a key of its own (8, 10, 12), because a ring under a key already in the
    // table is dropped.
    std::int32_t key = 8;
    for (const Case& c : {Case{nullptr, 0.75f}, Case{"night", 0.2f}, Case{"day", 0.75f}}) {
        SCOPED_TRACE(c.state ? c.state : "no state");
        auto& daylight = GameTestAccess::lotDaylight(*game);
        daylight.reset();
        if (c.state) daylight = makePart<LotDaylight>(nullptr, c.state, Colour{1, 1, 1}, wrn::scene::Transform{});
        Game::SurroundingsBuilt water = ring(key, 1, 0);
        key += 2;
        water.scene.instances[0].water = true;
        water.scene.instances[0].noMerge = true;
        // 0.5 is none of the expected shades, so a match shows that adding the ring set the shade.
        water.scene.instances[0].shade = 0.5f;
        GameTestAccess::addSurroundings(*game, std::move(water));
        // The ring has a single instance and goes to the end of the scene, so back() is the water
        // just added.
        EXPECT_FLOAT_EQ(scene().instances.back().shade, c.shade);
    }
}

TEST_F(SurroundingsTest, aRingAfterTheLotWasLeftOrForAKeyAlreadyThereIsDropped) {
    show();
    const std::size_t instances = scene().instances.size();
    GameTestAccess::addSurroundings(*game, ring(6, 4, 1));
    EXPECT_EQ(scene().instances.size(), instances) << "key 6 is there";
    GameTestAccess::lotShown(*game) = false;
    // Key 8 isn't in the table, so the ring is dropped here just because no lot is shown.
    GameTestAccess::addSurroundings(*game, ring(8, 4, 1));
    EXPECT_EQ(scene().instances.size(), instances) << "no lot shown";
    EXPECT_FALSE(GameTestAccess::surroundingsTable(*game).contains(8));
}

// Flags of the 11 instances: 3 props (1 on lot 7, 2 on lot 8), 2 skirt, 2 of the lot, 2 of a wider ring, then the
// house of lot 7 and a ring that both run past the end of the scene from 9 and 10.
TEST_F(SurroundingsTest, theShownFlagsFollowTheRingsTheHousesAndTheOptions) {
    show();
    // The lot's scene has 3 + 2 + 2 = 7 instances; four more give the wider ring 7 and 8, the
    // house 9 and the last ring 10.
    scene().instances.resize(11);
    Surroundings wider;
    wider.firstInstance = 7;
    wider.instanceCount = 2;
    wider.propCount = 1;
    GameTestAccess::surroundingsTable(*game).emplace(10, std::move(wider));
    Surroundings pastTheEnd;
    pastTheEnd.firstInstance = 10;
    pastTheEnd.instanceCount = 1000;
    GameTestAccess::surroundingsTable(*game).emplace(12, std::move(pastTheEnd));
    Game::NeighborHouse house;
    house.lot = 7;
    house.firstInstance = 9;
    // 9 + 5 reaches 14, so the range has to be cut at 11. What is left includes instance 10, which
    // also belongs to a ring that isn't shown and stays hidden in each case.
    house.instanceCount = 5; // runs past the scene
    GameTestAccess::houses(*game).push_back(house);

    struct Case {
        bool occupants;
        bool realHouses;
        bool imposters;
        std::vector<std::uint8_t> shown;
    };
    // Instance 1 is the prop on lot 7 and instance 2 the one on lot 8. Instances 7 and 8 stay
    // hidden throughout, since the ring under key 6 is the one shown.
    const Case cases[] = {
        {true, true, true, {1, 0, 1, 1, 1, 1, 1, 0, 0, 1, 0}},   // lot 7 is a house: its prop goes
        {false, true, true, {0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0}},  // no occupants: props go, the skirt stays
        {true, false, true, {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0}},  // no houses: they go, lot 7's prop stays
        {true, false, false, {1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0}}, // no imposters: other lots' props go
        {true, true, false, {1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.occupants << c.realHouses << c.imposters);
        // The three options are set anew for each case, so no case inherits from the one before.
        LotViewOptions& options = GameTestAccess::lotViewOptions(*game);
        options.neighborhoodOccupantsInLot = c.occupants;
        options.realHouses = c.realHouses;
        options.lotImpostersInLot = c.imposters;
        EXPECT_EQ(GameTestAccess::lotShownFlags(*game), c.shown);
    }
}

} // namespace
} // namespace app::gametest
