/*
 * Checks the two steps of putting a destination object on the ground: clearOfWalls moves a point
 * away from the walls of its tile, and groundDestination creates the object at the moved point.
 * The first tests give clearOfWalls a bare WallTiles, while the fixture's tests run the whole
 * creation with a registered destination type and one wall on tile (3, 3). Points go in as floats
 * in tiles and come out on the object as integers in 1/65536 tile.
 */
#include "sim/placement/ground_destination.h"

#include "sim/rooms/wall_tiles.h"
#include "sim/vm/vm_fixture.h"
#include "support/fake_object_services.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace wrn::test {
namespace {

using sim::GroundPoint;
using sim::WallTiles;

TEST(ClearOfWalls, PushesThePointOffEachWallOfItsTile) {
    struct Case {
        const char* name;
        std::uint8_t bits;
        float x, y;
        float clearX, clearY;
    };
    // The clearance is 0.451 tiles, measured at right angles to the wall: the low-x wall of tile 3
    // gives 3 + 0.451, the high-x wall 4 - 0.451. A diagonal moves both coordinates: (3.5, 3.6)
    // lies 0.071 from the line x + y = 7, so each grows by 0.268905 to bring the distance to
    // 0.451.
    const Case cases[] = {
        {"lowX", WallTiles::kLowX, 3.2f, 3.5f, 3.451f, 3.5f},
        {"lowY", WallTiles::kLowY, 3.5f, 3.2f, 3.5f, 3.451f},
        {"highY", WallTiles::kHighY, 3.5f, 3.8f, 3.5f, 3.549f},
        {"highX", WallTiles::kHighX, 3.8f, 3.5f, 3.549f, 3.5f},
        {"farFromTheWall", WallTiles::kLowX, 3.6f, 3.5f, 3.6f, 3.5f},
        {"fallingAbove", WallTiles::kFalling, 3.5f, 3.6f, 3.768905f, 3.868905f},
        {"fallingBelow", WallTiles::kFalling, 3.5f, 3.4f, 3.231095f, 3.131095f},
        {"risingBelow", WallTiles::kRising, 3.5f, 3.3f, 3.718905f, 3.081095f},
        {"risingAbove", WallTiles::kRising, 3.3f, 3.5f, 3.081095f, 3.718905f},
        {"risingFar", WallTiles::kRising, 3.9f, 3.1f, 3.9f, 3.1f},
        // The diagonal takes the y the low-y wall left: from (3.5, 3.2) on it would give (3.331, 3.031).
        {"inOrder", WallTiles::kLowY | WallTiles::kFalling, 3.5f, 3.2f, 3.205595f, 3.156595f},
    };
    for (const Case& c : cases) {
        WallTiles tiles;
        // Levels count from 0 here but from 1 in a GroundPoint, so index 1 holds the walls for
        // level 2.
        tiles.mark(1, 3, 3, c.bits);
        const GroundPoint moved = sim::clearOfWalls(tiles, {c.x, c.y, 2});
        EXPECT_NEAR(moved.x, c.clearX, 2e-6f) << c.name;
        EXPECT_NEAR(moved.y, c.clearY, 2e-6f) << c.name;
        EXPECT_EQ(moved.level, 2) << c.name;
        // Another level's walls leave the point alone.
        const GroundPoint ground = sim::clearOfWalls(tiles, {c.x, c.y, 1});
        EXPECT_EQ(ground.x, c.x) << c.name;
        EXPECT_EQ(ground.y, c.y) << c.name;
    }
}

TEST(ClearOfWalls, LeavesAPointOffTheLotAlone) {
    WallTiles tiles;
    // Marks go on the outermost tiles and just past them, so an index clamped or truncated into
    // the lot would meet walls and move the point. Truncating -0.1 toward zero, for one, would
    // give tile 0.
    for (int x : {-1, 0, 255, 256})
        for (int y : {-1, 0, 255, 256})
            tiles.mark(0, x, y, 0x3F);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (auto [x, y] : {std::pair{256.0f, 0.2f}, {0.2f, -0.1f}, {-0.1f, 0.2f}, {0.2f, 256.5f}}) {
        const GroundPoint same = sim::clearOfWalls(tiles, {x, y, 1});
        EXPECT_EQ(same.x, x);
        EXPECT_EQ(same.y, y);
    }
    // NaN equals nothing, itself included, so it needs isnan instead of the loop's comparison. The
    // valid y must come back untouched as well.
    const GroundPoint notANumber = sim::clearOfWalls(tiles, {nan, 0.2f, 1});
    EXPECT_TRUE(std::isnan(notANumber.x));
    EXPECT_EQ(notANumber.y, 0.2f);
}

class GroundDestination : public VmTest {
protected:
    void SetUp() override {
        services.install(vm);
        sim::ObjectType type;
        type.group = kObjectGroup;
        type.instance = 9;
        // The high GUID word is fixed at 0, so the lookup by kDestinationGuid works only while
        // that constant fits in 16 bits.
        type.definition = definitionOf({{objd_word::kKind, 4},
                                        {objd_word::kGuidLow, static_cast<std::uint16_t>(sim::kDestinationGuid)},
                                        {objd_word::kGuidHigh, 0}});
        code.addType(std::move(type));
        auto tiles = std::make_shared<WallTiles>();
        tiles->mark(0, 3, 3, WallTiles::kLowX);
        world.walls = tiles;
    }

    FakeObjectServices services;
};

TEST_F(GroundDestination, MakesADestinationSnappedToThePointClearOfWalls) {
    sim::SimObject& zora = person();
    const GroundPoint point{3.2f, 3.75f, 1};
    const GroundPoint moved = sim::clearOfWalls(*world.walls, point);
    EXPECT_NEAR(moved.x, 3.451f, 1e-6f);
    sim::SimObject* made = sim::groundDestination(vm, world, &zora, point);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(sim::guidOf(*made), sim::kDestinationGuid);
    // The expected value comes from the moved float itself, since 3.451 is only approximate and
    // the stored integer is compared exactly.
    EXPECT_EQ(made->x, static_cast<std::int32_t>(static_cast<double>(moved.x) * 65536.0));
    EXPECT_EQ(made->y, static_cast<std::int32_t>(3.75 * 65536.0));
    EXPECT_EQ(made->level, 1);
    EXPECT_EQ(made->objectData[sim::object_data::kDirection], 0);
    EXPECT_TRUE(made->onGrid);
    EXPECT_EQ(made->tileX, 3);
    // Made through the interpreter: reset, stamped and valued like any new object.
    EXPECT_EQ(services.calls.front(), "stamp " + std::to_string(made->id));
}

TEST_F(GroundDestination, TruncatesThePointTowardZero) {
    sim::SimObject& zora = person();
    // 10.00001 is 655360.65... in 1/65536 tiles.
    sim::SimObject* made = sim::groundDestination(vm, world, &zora, {10.00001f, 12.5f, 1});
    ASSERT_NE(made, nullptr);
    // Rounding to nearest would give 655361. Tile (10, 12) has no wall in this fixture, so the
    // point is not moved beforehand.
    EXPECT_EQ(made->x, 655360);
    EXPECT_EQ(made->y, 819200);
}

TEST_F(GroundDestination, NoneWithoutAZoraOffTheLotOrWithoutTheType) {
    sim::SimObject& zora = person();
    const std::int16_t highest = world.highestId;
    EXPECT_EQ(sim::groundDestination(vm, world, nullptr, {3.5f, 3.5f, 1}), nullptr);
    EXPECT_EQ(sim::groundDestination(vm, world, &zora, {256.0f, 3.5f, 1}), nullptr);
    EXPECT_EQ(sim::groundDestination(vm, world, &zora, {3.5f, -0.1f, 1}), nullptr);
    // An unchanged highest id shows that the refused calls took no id, instead of making an object
    // and dropping it.
    EXPECT_EQ(world.highestId, highest);
    // The types go last, because the calls above must fail for their own reason while the
    // destination type is still registered.
    code.types.clear();
    EXPECT_EQ(sim::groundDestination(vm, world, &zora, {3.5f, 3.5f, 1}), nullptr);
    EXPECT_EQ(world.highestId, highest);
}

} // namespace
} // namespace wrn::test
