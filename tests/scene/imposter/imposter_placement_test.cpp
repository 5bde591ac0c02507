/*
 * Checks how a lot's imposter gets from its package into the painted terrain: turned, moved to the
 * lot's corner and raised. lotAt and wallLot build the two inputs, and addFrom writes the package
 * to a folder, runs addImposter on it and gathers what came out. Tests that need a terrain or a
 * highest value with something already in it call addImposter directly. Two tests ask lotPlacement
 * alone for the corner and the turn, without a package. The expected numbers rest on lot cells of
 * 10 units.
 */
#include "scene/imposter/imposters.h"

#include "imposter_lots.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace wrn::scene::placement_tests {
namespace {

using test::ImposterPackage;
using test::squareGroup;

// Elevation and lot number are fixed so that results can be traced to them: 7 goes into each
// placed height, and 42 comes back as the part's lot. With turns = 3 the late byte is 5, and 5 - 2
// gives the 3 turns back.
nhood::LotDescription lotAt(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t depth, int turns) {
    nhood::LotDescription lot;
    lot.x = x;
    lot.y = y;
    lot.width = width;
    lot.depth = depth;
    lot.elevation = 7;
    lot.lotNumber = 42;
    // The turn is the late byte less the early one, wrapped to a quarter turn.
    lot.baseRotation = 2;
    lot.rotation = static_cast<std::uint8_t>(2 + turns);
    return lot;
}

// One wall part "A" whose page picture is in the package.
ImposterPackage wallLot(const test::ImposterGroup& group) {
    // The picture added next must be named after the page this material leads to: "walls_" and the
    // property "A" make "walls_A", which stands between "Lot7!" and "_txtr".
    ImposterPackage package = test::imposterOf({{group, "wall", "ImposterWallMaterial", {{"page", "A"}}}});
    package.picture({.name = "Lot7!walls_A_txtr", .width = 4, .height = 4});
    return package;
}

// What one addImposter call returned and wrote. highest starts at minus infinity because the call
// may raise it but not lower it, so the top placed vertex sets it whatever its height.
struct Added {
    bool added = false;
    PaintedTerrain terrain;
    std::vector<std::string> warnings;
    std::vector<ImposterObject> objects;
    float highest = -std::numeric_limits<float>::infinity();
};

// The terrain starts empty, so part 0 of the result comes from this package. Failure isn't
// asserted here: callers look at added themselves.
Added addFrom(const ImposterPackage& package, const nhood::LotDescription& lot, float lift = 0) {
    test::TempFolder folder;
    package.write(folder / "lot.package");
    Added out;
    out.added =
        addImposter(out.terrain, folder / "lot.package", lot, lift, out.warnings, &out.highest, nullptr, &out.objects);
    return out;
}

// Lot (10, 20) starts at (100, 200), and one turn adds the width of 3 cells to y, which gives
// (100, 230). The point (5, 1) turns to (1, -5) and so lands at (101, 225), on the elevation of 7.
TEST(ImposterPlacement, aQuarterTurnedLotMovesItsCornerAndTurnsItsPoints) {
    const LotPlacement placement = lotPlacement(lotAt(10, 20, 3, 2, 1), 0);
    EXPECT_EQ(placement.turns, 1);
    EXPECT_EQ(placement.origin, (std::array<float, 2>{100, 230}));
    EXPECT_EQ(placement.place(5, 1, 0), (std::array<float, 3>{101, 225, 7}));
}

// The late byte is below the early one here: 0 - 3 = -3, which is one quarter turn once a full
// turn of 4 is added.
TEST(ImposterPlacement, turnsWrapAcrossTheByteOrder) {
    nhood::LotDescription lot = lotAt(0, 0, 1, 1, 0);
    lot.baseRotation = 3;
    lot.rotation = 0;
    EXPECT_EQ(lotPlacement(lot, 0).turns, 1);
}

TEST(ImposterPlacement, everyTurnPlacesVerticesAsTheTableSays) {
    // (lot x, y) = (10, 20), size 3 x 2 cells; per turn the corner offset in cells and where (x, y) goes.
    struct Row {
        int turns;
        std::array<float, 2> origin;
        std::array<float, 2> (*place)(float, float);
    };
    // Turning about the corner sends points to negative coordinates, and the offset brings them
    // back onto the lot's ground: nothing at turn 0, the width of 3 cells on y at turn 1, (3, 2)
    // at turn 2 and the depth of 2 cells on x at turn 3.
    const Row rows[] = {
        {0,
         {100, 200},
         [](float x, float y) {
             return std::array<float, 2>{x, y};
         }},
        {1,
         {100, 230},
         [](float x, float y) {
             return std::array<float, 2>{y, -x};
         }},
        {2,
         {130, 220},
         [](float x, float y) {
             return std::array<float, 2>{-x, -y};
         }},
        {3,
         {120, 200},
         [](float x, float y) {
             return std::array<float, 2>{-y, x};
         }},
    };
    const test::ImposterGroup group = squareGroup("walls", 1, 2, 6, 3, 4);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.turns);
        Added added = addFrom(wallLot(group), lotAt(10, 20, 3, 2, row.turns), 0.5f);
        ASSERT_TRUE(added.added);
        ASSERT_EQ(added.terrain.imposterParts.size(), 1u);
        const PaintedTerrain::ImposterPart& part = added.terrain.imposterParts[0];
        EXPECT_EQ(part.lot, 42u);
        ASSERT_EQ(part.vertices.size(), 4 * kFloatsPerImposterVertex);
        for (std::size_t i = 0; i < 4; ++i) {
            const float* v = part.vertices.data() + i * kFloatsPerImposterVertex;
            const std::array<float, 2> moved = row.place(group.positions[3 * i], group.positions[3 * i + 1]);
            // Exact comparison works because these positions are small whole numbers, which a
            // float holds without rounding.
            EXPECT_EQ(v[0], row.origin[0] + moved[0]);
            EXPECT_EQ(v[1], row.origin[1] + moved[1]);
            // Elevation 7, lift 0.5 and the group's own height 4 add up to the 11.5 expected of
            // highest below.
            EXPECT_EQ(v[2], 7 + 0.5f + 4);
            EXPECT_EQ(v[3], group.uvs[2 * i]);
            EXPECT_EQ(v[6], group.secondUvs[2 * i + 1]);
        }
        EXPECT_EQ(added.highest, 11.5f);
    }
}

TEST(ImposterPlacement, highestRisesToTheTopPlacedHeight) {
    test::ImposterGroup slope = squareGroup("walls", 0, 0, 2, 2);
    slope.positions[5] = 9; // the second corner's z
    test::TempFolder folder;
    wallLot(slope).write(folder / "lot.package");
    PaintedTerrain terrain;
    std::vector<std::string> warnings;
    // Both calls place the same slope, whose top is 17. Only the value highest holds beforehand
    // differs: 100 must stay, 3 must rise.
    float highest = 100;
    ASSERT_TRUE(addImposter(terrain, folder / "lot.package", lotAt(0, 0, 1, 1, 0), 1, warnings, &highest));
    EXPECT_EQ(highest, 100); // never lowered
    highest = 3;
    ASSERT_TRUE(addImposter(terrain, folder / "lot.package", lotAt(0, 0, 1, 1, 0), 1, warnings, &highest));
    EXPECT_EQ(highest, 7 + 1 + 9);
}

TEST(ImposterPlacement, aPackageWithoutImposterLeavesTheTerrainUnchanged) {
    ImposterPackage package;
    package.mesh(test::kMeshName, {squareGroup("walls", 0, 0, 1, 1)});
    test::TempFolder folder;
    package.write(folder / "lot.package");
    PaintedTerrain terrain;
    // One part and one image are there beforehand, so a call that cleared the terrain would show
    // as well as one that added to it. The package has a mesh but no shape, so it holds no
    // imposter.
    terrain.imposterParts.push_back({.lot = 3, .image = 0});
    terrain.imposterImages.push_back(Image{.width = 1, .height = 1, .pixels = {1, 2, 3, 4}});
    std::vector<std::string> warnings;
    std::vector<ImposterObject> objects;
    float highest = -1;
    EXPECT_FALSE(
        addImposter(terrain, folder / "lot.package", lotAt(0, 0, 1, 1, 0), 0, warnings, &highest, nullptr, &objects));
    EXPECT_EQ(terrain.imposterParts.size(), 1u);
    EXPECT_EQ(terrain.imposterImages.size(), 1u);
    EXPECT_TRUE(objects.empty());
    EXPECT_EQ(highest, -1);
}

// The numbers given as children are places in the block list: the root leads to block 1, the
// transform, and that one to block 2, the reference whose name the object takes.
TEST(ImposterPlacement, objectsTakeTheLotsPlaceTimesTheirOwn) {
    ImposterPackage package = wallLot(squareGroup("walls", 0, 0, 1, 1));
    package.sceneGraph("Lot7!imposter_cres",
                       {test::imposterRoot("Lot7!imposter_cres", {1}),
                        test::transformBlock({.children = {2}, .position = {2, 3, 1}}), test::referenceNode("desk")});
    const nhood::LotDescription lot = lotAt(10, 20, 3, 2, 3);
    Added added = addFrom(package, lot, 2);
    ASSERT_EQ(added.objects.size(), 1u);
    EXPECT_EQ(added.objects[0].name, "desk");
    // The object's own place is the right-hand factor, so it applies first and the lot's turn and
    // move follow. Three turns put the corner at (120, 200), the height is 7 + 2 = 9, and each
    // turn is minus 90 degrees about z.
    const Transform expected = Transform::at(120, 200, 9, 3 * -1.5707964f) * Transform::of({2, 3, 1}, {0, 0, 0, 1});
    EXPECT_EQ(added.objects[0].placement.m, expected.m);
    EXPECT_EQ(lotPlacement(lot, 2).transform().m, Transform::at(120, 200, 9, 3 * -1.5707964f).m);
}

} // namespace
} // namespace wrn::scene::placement_tests
