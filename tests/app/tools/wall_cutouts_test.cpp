#include "wall_game.h"

#include "app/tools/wall_drawing.h"
#include "diag/timings.h"
#include "sim/core/sim_globals.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "support/captured_warnings.h"
#include "support/sample_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace app::handtest {
namespace {

constexpr const char* kMaskPrefix = "sample-door_0_0_0_";
constexpr const char* kWindowMaskPrefix = "sample-window_";

// The game over the sample lot, counting the walls each recut redraws and reading the holes objects cut.
class CutGame : public WallGame {
protected:
    explicit CutGame(const wrn::test::SampleInstallOptions& options = {}) : WallGame(options) {
        wrn::diag::setTimings(true);
        wrn::diag::takeTimings();
    }
    ~CutGame() override { wrn::diag::setTimings(false); }

    wrn::scene::Scene& shown() { return GameTestAccess::lotScene(*game); }
    WallDrawing& drawing() { return GameTestAccess::wallDrawing(*game); }

    // The walls redrawn by one recut: 0 or 1.
    std::size_t recut() {
        wrn::diag::takeTimings();
        game->recutWalls();
        return wrn::test::occurrences(wrn::diag::takeTimings(), "walls: draw again: 1 calls");
    }

    const wrn::scene::Instance& instanceOf(std::uint32_t object) {
        for (const wrn::scene::PlacedObject& placed : shown().placedObjects)
            if (placed.objectId == object && placed.instance >= 0)
                return shown().instances.at(static_cast<std::size_t>(placed.instance));
        ADD_FAILURE() << "object " << object << " isn't drawn";
        return shown().instances.at(0);
    }

    // The cut-out texts of the masks on the walls the object's instance cuts, one per side.
    std::vector<std::string> holesOf(std::uint32_t object, const char* prefix) {
        std::vector<std::string> holes;
        const wrn::scene::LotWalls& walls = *shown().lotWalls;
        for (const int record :
             std::set<int>(instanceOf(object).wallRecords.begin(), instanceOf(object).wallRecords.end())) {
            const std::size_t wall = static_cast<std::size_t>(record - walls.firstWallRecord);
            for (const std::string& side : walls.walls.at(wall).masks)
                if (side.rfind(prefix, 0) == 0) holes.push_back(side);
        }
        return holes;
    }
    // Every cut-out text of the masks on the lot's walls.
    std::size_t holesOnTheWalls(const char* prefix) {
        std::size_t count = 0;
        for (const wrn::scene::ThickWall& wall : shown().lotWalls->walls)
            for (const std::string& side : wall.masks)
                count += side.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
    // The lower corner (x, y) of the one wall the object's instance cuts; none unless it cuts exactly one.
    std::optional<std::array<float, 2>> cutWall(std::uint32_t object) {
        const std::vector<int>& records = instanceOf(object).wallRecords;
        if (records.empty() ||
            std::adjacent_find(records.begin(), records.end(), std::not_equal_to<>()) != records.end())
            return std::nullopt;
        const wrn::scene::LotWalls& walls = *shown().lotWalls;
        const wrn::scene::ThickWall& wall =
            walls.walls.at(static_cast<std::size_t>(records.front() - walls.firstWallRecord));
        return std::array{std::min(wall.start[0], wall.end[0]), std::min(wall.start[1], wall.end[1])};
    }
};

// The sample's doors cut the walls they stand in: their model has a wall mask facing each way.
class RecutWalls : public CutGame {
protected:
    RecutWalls() {
        for (const char* facing : {"n", "s", "e", "w"})
            life->assets.materialNames.push_back(std::string(kMaskPrefix) + facing + "_wallmask_txmt");
        door = static_cast<std::uint32_t>(lot.sample().frontDoor());
        // The sample's door type says nothing of its opening: a door (kind 8) opening its first side.
        wrn::sim::SimObject& opening = *life->lotObject(door);
        opening.definition.words.resize(std::max<std::size_t>(opening.definition.words.size(), 10));
        opening.definition.words[9] = 8;
        opening.objectData[13] = 0x1;
    }

    const wrn::scene::Instance& doorInstance() { return instanceOf(door); }
    std::vector<std::string> doorHoles() { return holesOf(door, kMaskPrefix); }
    std::size_t holesOnTheWalls() { return CutGame::holesOnTheWalls(kMaskPrefix); }

    std::uint32_t door = 0;
};

TEST_F(RecutWalls, theFirstRecutStoresTheDoorwaysAndCutsTheDoorsWallThenAQuietFrameRedrawsNothing) {
    ASSERT_FALSE(drawing().doorwaysMade);
    EXPECT_EQ(recut(), 1u);
    EXPECT_TRUE(drawing().doorwaysMade);
    EXPECT_FALSE(drawing().doorways.empty()) << "the sample's doors open their walls";
    EXPECT_FALSE(doorInstance().wallRecords.empty());
    EXPECT_EQ(doorHoles().size(), doorInstance().wallRecords.size());
    ASSERT_TRUE(drawing().cuts.contains(door));
    EXPECT_EQ(drawing().cuts.at(door).walls, doorInstance().wallRecords);
    EXPECT_EQ(drawing().cuts.at(door).maskKey, "sample-door");

    EXPECT_EQ(recut(), 0u) << "nothing moved";
}

TEST_F(RecutWalls, aCarriedDoorLosesItsHoleAndCutsItsWallAgainOncePutDown) {
    recut();
    const std::vector<int> cut = doorInstance().wallRecords;
    const std::size_t holes = holesOnTheWalls();
    ASSERT_FALSE(cut.empty());

    hand().held = door;
    EXPECT_EQ(recut(), 1u);
    EXPECT_TRUE(doorInstance().wallRecords.empty());
    EXPECT_EQ(holesOnTheWalls(), holes - cut.size());
    EXPECT_FALSE(drawing().cuts.contains(door));
    EXPECT_EQ(recut(), 0u) << "carried still, nothing changed";

    hand().held = 0;
    EXPECT_EQ(recut(), 1u);
    EXPECT_EQ(doorInstance().wallRecords, cut);
    EXPECT_EQ(holesOnTheWalls(), holes);
}

TEST_F(RecutWalls, aSoldDoorsHoleIsClearedAndComesBackWhenTheSaleIsUndone) {
    recut();
    const std::vector<int> cut = doorInstance().wallRecords;
    ASSERT_FALSE(cut.empty());
    wrn::sim::World& world = life->simulation->world();
    world.keepSold(*world.find(static_cast<std::int16_t>(door)));
    EXPECT_EQ(recut(), 1u);
    EXPECT_TRUE(doorHoles().empty());
    EXPECT_TRUE(doorInstance().wallRecords.empty());

    world.restoreKept(*world.findIncludingRemoved(static_cast<int>(door)));
    EXPECT_EQ(recut(), 1u);
    EXPECT_EQ(doorInstance().wallRecords, cut);
    EXPECT_EQ(doorHoles().size(), cut.size());
}

TEST_F(RecutWalls, aDoorTurnedToAnotherWallChangesTheDoorwaysAndRedrawsOnce) {
    recut();
    const std::vector<wrn::scene::Doorway> before = drawing().doorways;
    wrn::sim::SimObject& turned = *life->lotObject(door);
    turned.objectData[1] = static_cast<std::int16_t>((turned.objectData[1] + 2) % 8);
    EXPECT_EQ(recut(), 1u);
    EXPECT_NE(drawing().doorways.size() == before.size() &&
                  std::equal(before.begin(), before.end(), drawing().doorways.begin(),
                             [](const wrn::scene::Doorway& a, const wrn::scene::Doorway& b) {
                                 return a.x == b.x && a.y == b.y && a.level == b.level && a.object == b.object;
                             }),
              true);
    EXPECT_EQ(recut(), 0u);
}

// The sample with its window in the east room's north wall, whose model's masks cut both sides of that wall.
class WindowRecut : public CutGame {
protected:
    WindowRecut() : CutGame({.window = true}) {
        window = static_cast<std::uint32_t>(lot.sample().firstOf(wrn::test::sample::kWindowGuid));
    }

    std::vector<std::string> windowHoles() { return holesOf(window, kWindowMaskPrefix); }
    // A frame's recut as the game runs it, after the live lot has drawn its objects where they now stand.
    std::size_t frameRecut() {
        life->update(0, shown());
        return recut();
    }
    // A frame of the hand with the pointer over the ground storey's point (x, y) as objects stand; the route
    // point takes the lot's axes the other way round.
    void handAt(float x, float y) { hand().moved(*life, {life->scenePointAt(y, x, 1, scene()), 1}); }

    // The live window with the highest id: the one bought last.
    std::uint32_t newestWindow() {
        const wrn::sim::World& world = life->simulation->world();
        for (std::int16_t id = world.highestId; id >= 1; --id)
            if (const wrn::sim::SimObject* object = world.find(id);
                object && wrn::sim::guidOf(*object) == wrn::test::sample::kWindowGuid)
                return static_cast<std::uint32_t>(id);
        return 0;
    }

    std::uint32_t window = 0;
};

TEST_F(WindowRecut, theWindowsHoleIsKeptByTheFirstRecutThenAQuietFrameRedrawsNothing) {
    const std::array<float, 2> tile{float(wrn::test::sample::kWindowTile[0]), float(wrn::test::sample::kWindowTile[1])};
    ASSERT_EQ(windowHoles().size(), 2u) << "cut as the lot was built";
    EXPECT_EQ(recut(), 1u) << "the doorways stored";
    EXPECT_EQ(windowHoles().size(), 2u);
    EXPECT_EQ(cutWall(window), (std::array{tile[0], tile[1] + 1}));
    ASSERT_TRUE(drawing().cuts.contains(window));
    EXPECT_EQ(drawing().cuts.at(window).maskKey, "sample-window");
    EXPECT_EQ(drawing().cuts.at(window).walls, instanceOf(window).wallRecords);
    EXPECT_EQ(recut(), 0u) << "nothing moved";
}

TEST_F(WindowRecut, aWindowPickedUpLosesItsHoleAndCutsTheWallWhereItIsPutDown) {
    frameRecut();
    ASSERT_EQ(holesOnTheWalls(kWindowMaskPrefix), 2u);
    hand().click(*life, window);
    ASSERT_EQ(hand().held, window);
    EXPECT_EQ(frameRecut(), 1u);
    EXPECT_TRUE(instanceOf(window).wallRecords.empty());
    EXPECT_EQ(holesOnTheWalls(kWindowMaskPrefix), 0u) << "no side keeps the mask";
    EXPECT_FALSE(drawing().cuts.contains(window));

    const float y = float(wrn::test::sample::kWindowTile[1]) + 0.5f;
    handAt(13.5f, y);
    ASSERT_FALSE(hand().refused) << (hand().refusal ? hand().refusal->code : 0);
    EXPECT_EQ(frameRecut(), 0u) << "carried still";
    hand().click(*life, 0);
    ASSERT_EQ(hand().held, 0u) << "put down";
    EXPECT_EQ(frameRecut(), 1u);
    EXPECT_EQ(windowHoles().size(), 2u);
    EXPECT_EQ(cutWall(window), (std::array{13.0f, y + 0.5f})) << "the wall by its new tile";
    EXPECT_EQ(holesOnTheWalls(kWindowMaskPrefix), 2u) << "and no other";
}

TEST_F(WindowRecut, aSoldWindowsHoleIsClearedAndTheUndoneSaleCutsItAgain) {
    frameRecut();
    const std::vector<int> cut = instanceOf(window).wallRecords;
    const std::int32_t funds = wrn::sim::funds(life->globals());
    hand().click(*life, window);
    ASSERT_TRUE(hand().sell(*life));
    EXPECT_EQ(wrn::sim::funds(life->globals()), funds + wrn::test::sample::kWindowFacts.price)
        << "the price it was bought for";
    EXPECT_EQ(frameRecut(), 1u);
    EXPECT_EQ(holesOnTheWalls(kWindowMaskPrefix), 0u);

    ASSERT_TRUE(hand().undo(*life));
    EXPECT_EQ(frameRecut(), 1u);
    EXPECT_EQ(instanceOf(window).wallRecords, cut);
    EXPECT_EQ(windowHoles().size(), 2u);
}

// Two windows of one model write the same cut-out texts: the one leaving a wall in the same recut in which the other
// comes to it must not take the newcomer's hole away.
TEST_F(WindowRecut, aWindowPutWhereASoldOneStoodKeepsItsHole) {
    wrn::sim::setFunds(life->globals(), 100000);
    frameRecut();
    const float y = float(wrn::test::sample::kWindowTile[1]) + 0.5f;
    hand().buy(*life, wrn::test::sample::kWindowGuid, {});
    handAt(13.5f, y);
    hand().click(*life, 0);
    const std::uint32_t bought = newestWindow();
    ASSERT_NE(bought, window);
    ASSERT_EQ(frameRecut(), 1u);
    ASSERT_EQ(cutWall(bought), (std::array{13.0f, y + 0.5f}));

    // Sold, and the lot's window put in its place, before the next frame cuts the walls again.
    hand().click(*life, bought);
    ASSERT_TRUE(hand().sell(*life));
    life->update(0, shown());
    hand().click(*life, window);
    ASSERT_EQ(hand().held, window);
    handAt(13.5f, y);
    hand().click(*life, 0);
    ASSERT_EQ(hand().held, 0u) << "put down";
    EXPECT_EQ(frameRecut(), 1u);
    EXPECT_EQ(cutWall(window), (std::array{13.0f, y + 0.5f}));
    EXPECT_EQ(windowHoles().size(), 2u) << "both sides of its wall stay cut";
    EXPECT_EQ(holesOnTheWalls(kWindowMaskPrefix), 2u);
}

// A window bought and gone for good frees its drawing's slot for the next object made: a wall taken off the lot
// while the window stood there must not name that slot any more, or the wall coming back would cut the newcomer.
TEST_F(WindowRecut, aGoneWindowsSlotLeavesTheWallsTakenOffTheLot) {
    wrn::sim::setFunds(life->globals(), 100000);
    const float y = float(wrn::test::sample::kWindowTile[1]) + 0.5f;
    hand().buy(*life, wrn::test::sample::kWindowGuid, {});
    handAt(13.5f, y);
    hand().click(*life, 0);
    const std::uint32_t bought = newestWindow();
    ASSERT_NE(bought, window);
    frameRecut();
    const auto slot = static_cast<std::size_t>(&instanceOf(bought) - shown().instances.data());
    auto walls = std::make_shared<wrn::scene::LotWalls>(*shown().lotWalls);
    walls->gone.push_back({.wall = walls->walls.front(), .instances = {slot}});
    walls->gone.push_back({.wall = walls->walls.back(), .instances = {slot, 0}});
    shown().lotWalls = std::move(walls);

    hand().click(*life, bought);
    ASSERT_TRUE(hand().sell(*life));
    life->handFinishSales();
    life->update(0, shown());
    ASSERT_EQ(shown().lotWalls->gone.size(), 1u) << "the record of the slot alone is dropped";
    EXPECT_EQ(shown().lotWalls->gone.front().instances, std::vector<std::size_t>{0});

    hand().buy(*life, wrn::test::sample::kWindowGuid, {});
    handAt(13.5f, y);
    hand().click(*life, 0);
    life->update(0, shown());
    EXPECT_EQ(&instanceOf(newestWindow()) - shown().instances.data(), static_cast<std::ptrdiff_t>(slot))
        << "the slot is taken again";
    EXPECT_EQ(shown().lotWalls->gone.front().instances, std::vector<std::size_t>{0});
}

} // namespace
} // namespace app::handtest
