/*
 * Tests how a shown lot gets real houses for neighbors: which lots wait, which worker builds
 * which, and how a finished house joins the scene. Footprints go into a waiting list,
 * buildNextNeighborHouse starts a worker's task on one, and addNeighborHouse merges the result
 * into the scene, the table of shared images and the renderer. The tests drive these steps by hand
 * through GameTestAccess and often write the list or the result themselves. The lot has to be
 * shown first, which moves the fixture's lot away, so a test can do it just once.
 */
#include "lot_view_fixture.h"

#include "app/lot_light/lot_daylight.h"
#include "scene/assets/assets.h"
#include "support/scene_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>

namespace app::gametest {
namespace {

using namespace std::chrono_literals;
using Footprint = wrn::scene::LotFootprint;

// The ground runs from (x, y) over side units each way and the height from 1 to 9. The placement
// stands at the same corner, also at elevation 1.
Footprint footprintAt(std::uint32_t lotNumber, float x, float y, float side = 10) {
    Footprint footprint;
    footprint.lotId = lotNumber;
    footprint.fromX = x;
    footprint.fromY = y;
    footprint.toX = x + side;
    footprint.toY = y + side;
    footprint.elevation = 1;
    footprint.topHeight = 9;
    footprint.placement = wrn::scene::Transform::at(x, y, 1, 0);
    return footprint;
}

// The lot of the fixture with lots 10 to 13 around it, each with imposter parts; 13 has none.
class NeighborHousesTest : public LotViewTest {
protected:
    NeighborHousesTest() {
        services->options.realHouses = true;
        services->options.propFadeSquared = 0;
        // The three parts added here have the same corners, so the order of the waiting list can't
        // come from them; the footprints decide it.
        auto& parts = lot.scene.paintedTerrain->imposterParts;
        for (std::uint32_t n : {10u, 11u, 12u})
            parts.push_back(imposterPart(n, {0, 0, 0}, {1, 1, 1}));
        auto& footprints = GameTestAccess::built(*game).statistics.lotFootprints;
        // The played lot ends at x = 120, so lot 11 starts 10 units away, lot 12 80 and lot 10
        // 180. Lot 13 is nearest at 5, so it can only be missing from the list for want of an
        // imposter part.
        footprints = {footprintAt(10, 300, 60), footprintAt(11, 130, 60), footprintAt(12, 200, 60),
                      footprintAt(13, 125, 60)};
    }
    std::vector<std::uint32_t> waiting() {
        std::vector<std::uint32_t> lots;
        for (const Footprint& footprint : GameTestAccess::housesToBuild(*game))
            lots.push_back(footprint.lotId);
        return lots;
    }
    void addShownHouses(std::uint32_t count) {
        // Numbers from 1000 up stay clear of the lots that can wait, so these houses just use up
        // places.
        for (std::uint32_t i = 0; i < count; ++i) {
            Game::NeighborHouse house;
            house.lot = 1000 + i;
            house.lightState = "day";
            GameTestAccess::houses(*game).push_back(house);
        }
    }
    // The result a worker hands back, waited for.
    NeighborBuilt taken(int worker) {
        // A build that takes over a minute is reported, but get() still waits for it. get() also
        // leaves the future invalid, so it can be called once per build, and a later valid() tells
        // whether a new task was started.
        auto& task = GameTestAccess::houseBuild(*game, worker);
        EXPECT_EQ(task.wait_for(1min), std::future_status::ready);
        return task.get();
    }
};

TEST_F(NeighborHousesTest, theWaitingListHoldsTheNearestLotsWithImpostersUpToThirtyTwoHousesNearestLast) {
    struct Case {
        std::uint32_t shown;
        std::vector<std::uint32_t> waiting;
    };
    // Shown and waiting houses share the limit of 32. With 30 shown, two places are left for the
    // nearest lots, 12 and 11. With 33 the limit is already passed, and the places left must count
    // as none.
    for (const Case& c : {Case{0, {10, 12, 11}}, Case{30, {12, 11}}, Case{32, {}}, Case{33, {}}}) {
        SCOPED_TRACE(c.shown);
        GameTestAccess::houses(*game).clear();
        addShownHouses(c.shown);
        GameTestAccess::lotViewOptions(*game).realHouses = true;
        if (!GameTestAccess::lotShown(*game)) show();
        // Starts after show() has ended its own capture, as GoogleTest allows one capture of
        // stdout at a time.
        testing::internal::CaptureStdout();
        GameTestAccess::startNeighborHouses(*game);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(waiting(), c.waiting);
        EXPECT_NE(out.find(fmt::format("lot view: {} neighbors to build as real houses", c.waiting.size())),
                  std::string::npos)
            << out;
    }
}

TEST_F(NeighborHousesTest, lotsAlreadyShownAsHousesDontWaitAndWithoutRealHousesNothingDoes) {
    show();
    Game::NeighborHouse house;
    house.lot = 11;
    GameTestAccess::houses(*game).push_back(house);
    GameTestAccess::startNeighborHouses(*game);
    EXPECT_EQ(waiting(), (std::vector<std::uint32_t>{10, 12}));
    // Turning the option off has to empty a list that is already filled, not just stop it from
    // growing.
    GameTestAccess::lotViewOptions(*game).realHouses = false;
    GameTestAccess::startNeighborHouses(*game);
    EXPECT_TRUE(waiting().empty());
}

TEST_F(NeighborHousesTest, theRendererLeavesOutTheHousesImpostersAndTakesTheirGroundsOnlyWhileRealHousesAreOn) {
    show();
    Game::NeighborHouse house;
    house.lot = 11;
    // Stored as from x, to x, from y, to y, unlike the rectangles of tilesTakenFrom, which give
    // both lower bounds first.
    house.ground = {130, 140, 60, 70};
    GameTestAccess::houses(*game).push_back(house);
    GameTestAccess::showNeighborHouses(*game);
    EXPECT_EQ(renderer.impostersLeftOut, (std::set<unsigned>{11}));
    EXPECT_EQ(renderer.neighborGrounds, (std::vector<std::array<float, 4>>{{130, 140, 60, 70}}));
    // The house itself stays listed, so the empty sets below come from the option alone.
    GameTestAccess::lotViewOptions(*game).realHouses = false;
    GameTestAccess::showNeighborHouses(*game);
    EXPECT_TRUE(renderer.impostersLeftOut.empty());
    EXPECT_TRUE(renderer.neighborGrounds.empty());
}

TEST_F(NeighborHousesTest, theGroundOtherLotsKeepIsThePlayedLotsAndThatOfOverlappingLotsOfSmallerNumbers) {
    show();
    auto& footprints = GameTestAccess::built(*game).statistics.lotFootprints;
    // Lot 5 covers x 110 to 120 and y 60 to 70, lot 3 x 115 to 125 and y 65 to 75, lot 4 x 120 to
    // 130 and y 70 to 80. Lot 3 overlaps both others, while 4 and 5 meet at the point (120, 70).
    footprints = {footprintAt(5, 110, 60), footprintAt(3, 115, 65), footprintAt(4, 120, 70)};
    using Rects = std::vector<std::array<float, 4>>;
    EXPECT_EQ(GameTestAccess::tilesTakenFrom(*game, footprints[0]), (Rects{{100, 50, 120, 70}, {115, 65, 125, 75}}))
        << "the played lot's, then lot 3's (smaller); lot 4 only touches it";
    EXPECT_EQ(GameTestAccess::tilesTakenFrom(*game, footprints[1]), (Rects{{100, 50, 120, 70}}))
        << "lot 3 keeps its ground against 4 and 5";
    EXPECT_EQ(GameTestAccess::tilesTakenFrom(*game, footprintAt(9, 120, 40)), Rects{})
        << "edges that only meet don't overlap";
}

TEST_F(NeighborHousesTest, twoFootprintsGoToTwoWorkersButOneLotNeverToBoth) {
    show();
    GameTestAccess::startNeighborHouses(*game);
    GameTestAccess::housesToBuild(*game).resize(1); // lot 10 alone waits
    GameTestAccess::buildNextNeighborHouse(*game, 0);
    GameTestAccess::buildNextNeighborHouse(*game, 1);
    EXPECT_TRUE(GameTestAccess::houseBuild(*game, 0).valid());
    EXPECT_EQ(GameTestAccess::houseWorker(*game, 0).lot, 10u);
    EXPECT_FALSE(GameTestAccess::houseBuild(*game, 1).valid()) << "lot 10 is already being built";

    GameTestAccess::housesToBuild(*game).push_back(footprintAt(11, 130, 60));
    GameTestAccess::buildNextNeighborHouse(*game, 1);
    EXPECT_EQ(GameTestAccess::houseWorker(*game, 1).lot, 11u);
    const NeighborBuilt first = taken(0);
    EXPECT_EQ(first.lot, 10);
    EXPECT_EQ(first.lightState, "day") << "no lighting state: lit by day";
    EXPECT_TRUE(first.failed) << "the sample neighborhood has no lot files";
    EXPECT_FALSE(first.relight);
    EXPECT_EQ(taken(1).worker, 1u);
}

TEST_F(NeighborHousesTest, afterTheLotTurnsToNightEachHouseIsRebuiltOnceForItsLightOnlyWhenNothingWaits) {
    show();
    Game::NeighborHouse house;
    house.lot = 11;
    house.lightState = "day";
    // A relight starts when the waiting list is empty, so the footprint has to come from the
    // house.
    house.footprint = footprintAt(11, 130, 60);
    GameTestAccess::houses(*game).push_back(house);
    // The house still says day, and this difference from the lot's state is what calls for a
    // relight.
    GameTestAccess::lotDaylight(*game) =
        makePart<LotDaylight>(nullptr, "night", Colour{1, 1, 1}, wrn::scene::Transform{});
    GameTestAccess::housesToBuild(*game) = {footprintAt(12, 200, 60)};
    GameTestAccess::buildNextNeighborHouse(*game, 0);
    EXPECT_EQ(GameTestAccess::houseWorker(*game, 0).lot, 12u) << "a waiting house goes first";
    const NeighborBuilt waited = taken(0);
    EXPECT_FALSE(waited.relight);
    EXPECT_EQ(waited.lightState, "night");

    // Leaves nothing waiting, so that the relight gets its turn.
    GameTestAccess::housesToBuild(*game).clear();
    GameTestAccess::buildNextNeighborHouse(*game, 0);
    ASSERT_TRUE(GameTestAccess::houseBuild(*game, 0).valid());
    EXPECT_EQ(GameTestAccess::houseWorker(*game, 0).lot, 11u);
    NeighborBuilt relit = taken(0);
    EXPECT_TRUE(relit.relight);
    EXPECT_TRUE(relit.failed);
    // The relight failed, yet the house takes over its state. Otherwise the two states would go on
    // differing and the same relight would start again.
    GameTestAccess::addNeighborHouse(*game, std::move(relit));
    EXPECT_EQ(GameTestAccess::houses(*game)[0].lightState, "night") << "a failed relight counts for its state";
    GameTestAccess::buildNextNeighborHouse(*game, 0);
    EXPECT_FALSE(GameTestAccess::houseBuild(*game, 0).valid()) << "and isn't repeated";
}

TEST_F(NeighborHousesTest, aWorkerKeepsTheAssetsOfItsResultsAlsoOfOneThatIsDropped) {
    show();
    // Made just for this test, so an equal pointer proves that this very object was handed on.
    const auto assets = std::make_shared<wrn::scene::Assets>(install.install());
    NeighborBuilt dropped;
    dropped.lot = 99; // not waiting
    dropped.worker = 1;
    dropped.assets = assets;
    GameTestAccess::addNeighborHouse(*game, std::move(dropped));
    EXPECT_EQ(GameTestAccess::houseWorker(*game, 1).assets, assets);
    EXPECT_TRUE(GameTestAccess::houses(*game).empty());

    // Worker 1 again, since assets are kept per worker: lot 12 is built with what the dropped
    // result left behind.
    GameTestAccess::housesToBuild(*game) = {footprintAt(12, 200, 60)};
    GameTestAccess::buildNextNeighborHouse(*game, 1);
    EXPECT_EQ(taken(1).assets, assets) << "the next task used the same assets";
}

// A house of two instances over three images named "a", "b" and "c"; the second instance is light-mapped by the
// third image.
NeighborBuilt builtHouse(std::int32_t lotNumber) {
    NeighborBuilt house;
    house.lot = lotNumber;
    house.imageNames = {"a", "b", "c"};
    // No image was in the shared table when the task copied it.
    house.sharedIndexes = {-1, -1, -1};
    house.scene.images.resize(3);
    for (wrn::scene::Image& image : house.scene.images) {
        image.width = 1;
        image.height = 1;
        image.pixels = {1, 2, 3, 4};
    }
    house.scene.materials.resize(1);
    house.scene.meshes.resize(1);
    wrn::scene::Primitive primitive;
    primitive.material = 0;
    primitive.name = "walls";
    // Flags, name and origin get recognisable values because they have to outlive the freeing of
    // the geometry.
    primitive.groupFlags = 5;
    primitive.origin = {1, 2, 3};
    primitive.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    primitive.indices = {0, 1, 2};
    house.scene.meshes[0].primitives.push_back(primitive);
    house.scene.instances.resize(2);
    house.scene.instances[0].mesh = 0;
    house.scene.instances[1].mesh = 0;
    // An index into the house's own images, which adding the house has to turn into one of the
    // played scene's.
    house.scene.instances[1].lightMap = 2;
    house.lightState = "day";
    return house;
}

class AddedHouseTest : public NeighborHousesTest {
protected:
    AddedHouseTest() {
        // The list is filled by hand after showing. A new house whose lot isn't waiting is
        // dropped, so the lots these tests add must be on it.
        show();
        GameTestAccess::housesToBuild(*game) = {footprintAt(12, 200, 60), footprintAt(11, 130, 60)};
    }
    std::string add(NeighborBuilt house) {
        testing::internal::CaptureStdout();
        GameTestAccess::addNeighborHouse(*game, std::move(house));
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(AddedHouseTest, theHouseIsAppendedUnderItsFootprintItsOwnLightMapsListedAndItsDataFreed) {
    auto& shared = GameTestAccess::sharedImagesTable(*game);
    // The scene starts with one image, known to the table as "a". The house's "b" and "c" then
    // land at 1 and 2.
    scene().images.resize(1);
    shared["a"] = 0; // the played lot's
    const std::size_t images = scene().images.size();
    const std::size_t instances = scene().instances.size();
    const std::string out = add(builtHouse(11));
    EXPECT_NE(out.find("lot view: lot 11 shows as a real house (2 instances, 1 images shared)"), std::string::npos)
        << out;
    EXPECT_EQ(GameTestAccess::housesToBuild(*game).size(), 1u) << "it waits no longer";
    ASSERT_EQ(GameTestAccess::houses(*game).size(), 1u);
    const Game::NeighborHouse& house = GameTestAccess::houses(*game)[0];
    EXPECT_EQ(house.firstInstance, instances);
    EXPECT_EQ(house.instanceCount, 2u);
    EXPECT_EQ(house.ground, (std::array<float, 4>{130, 140, 60, 70}));
    // The footprint less the played lot's placement at (100, 50, 0): 130 - 100 = 30 and 60 - 50 =
    // 10, with the heights 1 and 9 unchanged.
    EXPECT_EQ(house.box.min, (std::array<float, 3>{30, 10, 1})) << "in the played lot's coordinates";
    EXPECT_EQ(house.box.max, (std::array<float, 3>{40, 20, 9}));
    EXPECT_EQ(house.alpha, 1.0f);
    using Pairs = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
    // Each pair holds an image's index in the house and its index in the scene. "b" is appended
    // too but isn't listed, as no instance uses it as a light map.
    EXPECT_EQ(house.ownImages, (Pairs{{2, images + 1}})) << "image 0 is shared, 1 and 2 are appended";
    EXPECT_EQ(shared.at("b"), images);
    EXPECT_EQ(shared.at("c"), images + 1);

    ASSERT_EQ(scene().images.size(), images + 2);
    for (std::size_t i = images; i < scene().images.size(); ++i) {
        EXPECT_TRUE(scene().images[i].pixels.empty());
        EXPECT_EQ(scene().images[i].width, 1u) << "the size stays";
    }
    const wrn::scene::Primitive& freed = scene().meshes.back().primitives.at(0);
    EXPECT_TRUE(freed.positions.empty());
    EXPECT_TRUE(freed.indices.empty());
    EXPECT_EQ(freed.name, "walls");
    EXPECT_EQ(freed.groupFlags, 5u);
    EXPECT_EQ(freed.origin, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(scene().instances.at(instances + 1).lightMap, static_cast<int>(images + 1));
    EXPECT_EQ(wrn::test::checkScene(scene()), std::vector<std::string>{}) << "nothing points at freed data";
    EXPECT_EQ(renderer.impostersLeftOut, (std::set<unsigned>{11}));
}

TEST_F(AddedHouseTest, aHouseWhoseImagesAreAllSharedAddsNone) {
    auto& shared = GameTestAccess::sharedImagesTable(*game);
    // The result's shared indexes still say -1, so the 3 in the log comes from looking the names
    // up when the house is added. The light map "c" is then a shared image and not the house's
    // own, which keeps ownImages empty.
    shared = {{"a", 0}, {"b", 1}, {"c", 2}};
    scene().images.resize(3);
    const std::string out = add(builtHouse(11));
    EXPECT_NE(out.find("(2 instances, 3 images shared)"), std::string::npos) << out;
    EXPECT_EQ(scene().images.size(), 3u);
    EXPECT_TRUE(GameTestAccess::houses(*game)[0].ownImages.empty());
}

TEST_F(AddedHouseTest, anImageAnotherHouseRegisteredAfterTheTasksCopyIsLeftOutOfThePreparedAddition) {
    auto& shared = GameTestAccess::sharedImagesTable(*game);
    scene().images.resize(4);
    NeighborBuilt house = builtHouse(11);
    // The prepared addition holds the images marked -1, "a" and "c". As "c" is now in the table,
    // position 1 must be left out, counted among those two and not among the house's three.
    house.sharedIndexes = {-1, 0, -1}; // "b" was shared when the task copied the table
    shared = {{"b", 0}, {"c", 3}};     // "c" came with another house since
    house.prepared = std::make_unique<wrn::render::IRenderer::AdditionBase>();
    add(std::move(house));
    EXPECT_EQ(renderer.leftOutImages, (std::vector<std::vector<std::size_t>>{{1}}))
        << "the second of the addition's two new images";
}

TEST_F(AddedHouseTest, aFailedBuildLeavesTheListAndAddsNothing) {
    NeighborBuilt house = builtHouse(12);
    house.failed = true;
    const std::size_t instances = scene().instances.size();
    add(std::move(house));
    // Lot 11 still waits. Lot 12 is gone although it failed, so it isn't tried again from the
    // list.
    EXPECT_EQ(GameTestAccess::housesToBuild(*game).size(), 1u);
    EXPECT_TRUE(GameTestAccess::houses(*game).empty());
    EXPECT_EQ(scene().instances.size(), instances);
}

TEST_F(AddedHouseTest, aRelightSwapsInOnlyTheHousesOwnLightMapsInRange) {
    add(builtHouse(11));
    // The reference stays good through the relight, which adds no house to the vector.
    Game::NeighborHouse& house = GameTestAccess::houses(*game)[0];
    const std::uint64_t lightMap = house.ownImages.at(0).second;
    // Neither added pair can be followed: the relit result has 3 images, so index 7 is past its
    // end, and the scene has far fewer than 1 << 20. Both must be skipped, which leaves one image
    // to upload.
    house.ownImages.emplace_back(7, lightMap); // own index past the result's images
    house.ownImages.emplace_back(0, 1u << 20); // scene index past the scene's
    NeighborBuilt relit = builtHouse(11);
    relit.relight = true;
    relit.lightState = "night";
    relit.scene.images[2].pixels = {9, 9, 9, 9};
    // Forgets what the first add may have uploaded, so the list below belongs to the relight.
    renderer.imageUploads.clear();
    // Lot 11 left the waiting list with the first add. A relight is taken all the same, because it
    // belongs to a house already shown.
    add(std::move(relit));
    EXPECT_EQ(house.lightState, "night");
    EXPECT_EQ(renderer.imageUploads,
              (std::vector<std::pair<std::vector<int>, bool>>{{{static_cast<int>(lightMap)}, true}}));
    EXPECT_TRUE(scene().images[lightMap].pixels.empty()) << "freed again once uploaded";
}

} // namespace
} // namespace app::gametest
