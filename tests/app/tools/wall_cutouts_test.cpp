#include "wall_game.h"

#include "app/tools/wall_drawing.h"
#include "diag/timings.h"
#include "sim/core/world.h"
#include "support/captured_warnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace app::handtest {
namespace {

constexpr const char* kMaskPrefix = "sample-door_0_0_0_";

// The sample's doors cut the walls they stand in: their model has a wall mask facing each way.
class RecutWalls : public WallGame {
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
        wrn::diag::setTimings(true);
        wrn::diag::takeTimings();
    }
    ~RecutWalls() override { wrn::diag::setTimings(false); }

    wrn::scene::Scene& shown() { return GameTestAccess::lotScene(*game); }
    WallDrawing& drawing() { return GameTestAccess::wallDrawing(*game); }

    // The walls redrawn by one recut: 0 or 1.
    std::size_t recut() {
        wrn::diag::takeTimings();
        game->recutWalls();
        return wrn::test::occurrences(wrn::diag::takeTimings(), "walls: draw again: 1 calls");
    }

    const wrn::scene::Instance& doorInstance() {
        for (const wrn::scene::PlacedObject& placed : shown().placedObjects)
            if (placed.objectId == door && placed.instance >= 0)
                return shown().instances.at(static_cast<std::size_t>(placed.instance));
        ADD_FAILURE() << "the door isn't drawn";
        return shown().instances.at(0);
    }

    // The cut-out texts on the walls the door's instance cuts, one per cut.
    std::vector<std::string> doorHoles() {
        std::vector<std::string> holes;
        const wrn::scene::LotWalls& walls = *shown().lotWalls;
        for (const int record : doorInstance().wallRecords) {
            const std::size_t wall = static_cast<std::size_t>(record - walls.firstWallRecord);
            for (const std::string& side : walls.walls.at(wall).masks)
                if (side.rfind(kMaskPrefix, 0) == 0) holes.push_back(side);
        }
        return holes;
    }
    // Every cut-out text of the door's masks on the lot's walls.
    std::size_t holesOnTheWalls() {
        std::size_t count = 0;
        for (const wrn::scene::ThickWall& wall : shown().lotWalls->walls)
            for (const std::string& side : wall.masks)
                count += side.rfind(kMaskPrefix, 0) == 0 ? 1 : 0;
        return count;
    }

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

} // namespace
} // namespace app::handtest
