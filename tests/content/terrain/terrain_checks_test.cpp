/*
 * Checks the rules that decide whether a ground corner may be moved to a new height. A fixture lot
 * is filled with tiles, floors, objects, walls, fences, pools or stairs, make gives an edit over
 * it, and check is asked about a corner, a height and a set of flags that choose the tests to run.
 * Refusals come back as a reason number with a place, though some tests refuse without adding one.
 * Nearly all checks go through a helper that asks twice, with a list and without, since the two
 * ways must agree. The last test repeats that comparison on random lots.
 */
#include "content/terrain/terrain_edit.h"

#include "content/terrain/terrain_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace wrn::content {
namespace {

using namespace testing;
using Refusals = std::vector<TerrainRefusal>;

constexpr std::uint32_t kMove = TerrainEdit::kMoveFlags;

// Sets only the position and the flags; the other fields keep their defaults until a test changes
// them.
TerrainObject object(float x, float y, std::uint16_t flags) {
    TerrainObject o;
    o.x = x;
    o.y = y;
    o.flags = flags;
    return o;
}

// Runs the check with a list first and then again without one, so callbacks and query counters see
// both runs. Entries at the front of a callback's log belong to the run with the list.
Refusals checked(TerrainEdit& edit, TerrainCorner corner, float h, std::uint32_t flags, bool* result = nullptr) {
    Refusals refusals;
    const bool passed = edit.check(corner, h, flags, &refusals);
    EXPECT_EQ(edit.check(corner, h, flags), passed) << "a check without a list must give the same answer";
    if (result) *result = passed;
    return refusals;
}

TEST(TerrainEditChecks, cornersOutsideTheLotGive90AndNothingElse) {
    TerrainLot terrain;
    // This tile touches none of the corners asked below. With the flags at 0xFFFF it would be easy
    // to collect further reasons, yet a corner outside the lot ends the check at once with a
    // single 90.
    terrain.lockTile(7, 7, 0);
    TerrainEdit& edit = terrain.make();
    for (TerrainCorner corner : {TerrainCorner{9, 3, 0}, TerrainCorner{3, -1, 0}, TerrainCorner{3, 3, 2},
                                 TerrainCorner{INT32_MIN, INT32_MAX, INT32_MIN}}) {
        bool passed = true;
        EXPECT_EQ(checked(edit, corner, 1, 0xFFFF, &passed),
                  (Refusals{{90, float(corner.x), float(corner.y), corner.level}}));
        EXPECT_FALSE(passed);
    }
    // Eight tiles a side have nine corners, so 8 is a valid corner but not a valid tile.
    EXPECT_TRUE(edit.cornerInLot({8, 8, 1}));
    EXPECT_FALSE(edit.tileInLot({8, 7, 0}));
    EXPECT_TRUE(edit.tileInLot({7, 7, 1}));
}

TEST(TerrainEditChecks, edgeCornersAndLockedOrOutsideTilesGive99) {
    struct Row {
        const char* name;
        TerrainCorner corner;
        Refusals expected;
    };
    // The tiles come in a ring around the corner: low x and low y, then high x, then high x and
    // high y, then low x and high y. For corner (8, 8) that gives (8.5, 7.5), (8.5, 8.5) and (7.5,
    // 8.5) after the inside tile is passed over. An edge corner itself is reported only on the
    // ground, before its tiles.
    const Row rows[] = {
        {"a side corner on the ground", {0, 3, 0}, {{99, 0, 3, 0}, {99, -0.5f, 2.5f, 0}, {99, -0.5f, 3.5f, 0}}},
        {"the lot's corner",
         {0, 0, 0},
         {{99, 0, 0, 0}, {99, -0.5f, -0.5f, 0}, {99, 0.5f, -0.5f, 0}, {99, -0.5f, 0.5f, 0}}},
        {"the far corner", {8, 8, 0}, {{99, 8, 8, 0}, {99, 8.5f, 7.5f, 0}, {99, 8.5f, 8.5f, 0}, {99, 7.5f, 8.5f, 0}}},
        {"an edge above the ground: only the tiles", {8, 4, 1}, {{99, 8.5f, 3.5f, 1}, {99, 8.5f, 4.5f, 1}}},
        {"a locked tile inside", {3, 3, 0}, {{99, 2.5f, 3.5f, 0}}},
        {"the lock is on its own storey", {3, 3, 1}, {}},
    };
    for (const Row& row : rows) {
        TerrainLot terrain;
        terrain.lockTile(2, 3, 0);
        TerrainEdit& edit = terrain.make();
        bool passed = true;
        // Storeys stand 3 apart, so this is one unit above the corner's present height. The corner
        // counts as moved and none of its tests are skipped.
        EXPECT_EQ(checked(edit, row.corner, float(row.corner.level) * 3 + 1, TerrainEdit::kTiles, &passed),
                  row.expected)
            << row.name;
        EXPECT_EQ(passed, row.expected.empty()) << row.name;
    }
}

TEST(TerrainEditChecks, anUnchangedHeightLooksOnlyAtTheLotAndItsTiles) {
    TerrainLot terrain;
    terrain.addGrid(0, 8); // the floor pattern grid
    terrain.tileCell(0, 3, 3, 0)[0] = 1;
    // The floor, this object and the wall added below would each refuse a move of corner (3, 3).
    // The first check asks for the height the corner already has, and so they must stay silent.
    terrain.objects[{2, 2, 0}] = {object(2.5f, 2.5f, 0)}; // never lets the ground move
    terrain.style(10, true, true);
    TerrainEdit& edit = terrain.make();
    ASSERT_TRUE(terrain.walls.manager->add(10, "", "", {3, 3, 3, 4, 0}));
    bool passed = false;
    EXPECT_TRUE(checked(edit, {3, 3, 0}, 0, 0xFFFF, &passed).empty());
    EXPECT_TRUE(passed);
    // Not merely unreported: for an unchanged height the objects aren't even looked up.
    EXPECT_EQ(terrain.objectQueries, 0);
    // Moved, every one of them speaks.
    Refusals refusals = checked(edit, {3, 3, 0}, 0.5f, 0xFFFF, &passed);
    EXPECT_FALSE(passed);
    std::vector<int> reasons;
    for (const TerrainRefusal& refusal : refusals)
        reasons.push_back(refusal.reason);
    // This also fixes the order of the findings: floor, object, wall.
    EXPECT_EQ(reasons, (std::vector<int>{91, 98, 92}));
    // The tile test still runs for the height the corner has.
    terrain.lockTile(3, 2, 0);
    EXPECT_EQ(checked(edit, {3, 3, 0}, 0, 0xFFFF, &passed), (Refusals{{99, 3.5f, 2.5f, 0}}));
    EXPECT_FALSE(passed);
}

TEST(TerrainEditChecks, heightsBeyond28125AreRefusedOnlyUnderTheirFlag) {
    struct Row {
        float height;
        std::uint32_t flags;
        int reason; // 0: passes
    };
    // 28.125 itself is allowed in both directions; 103 means too high and 102 too low. The last
    // two rows show that the limits depend on their flag: 40 passes under the tile flag alone, and
    // -40 is refused under the move flags, which include the limits.
    const Row rows[] = {{28.125f, TerrainEdit::kHeightLimits, 0},  {28.13f, TerrainEdit::kHeightLimits, 103},
                        {-28.125f, TerrainEdit::kHeightLimits, 0}, {-28.13f, TerrainEdit::kHeightLimits, 102},
                        {40.0f, TerrainEdit::kTiles, 0},           {-40.0f, kMove, 102}};
    for (const Row& row : rows) {
        // A single storey, so that a far move can't also bring in refusals from a storey above or
        // below.
        TerrainLot terrain(0, 0);
        TerrainEdit& edit = terrain.make();
        bool passed = false;
        Refusals refusals = checked(edit, {4, 4, 0}, row.height, row.flags, &passed);
        EXPECT_EQ(passed, row.reason == 0) << row.height;
        if (row.reason != 0)
            EXPECT_EQ(refusals, (Refusals{{row.reason, 4, 4, 0}})) << row.height;
        else
            EXPECT_TRUE(refusals.empty()) << row.height;
    }
}

TEST(TerrainEditChecks, floorsAroundTheCornerGive91AtTheirTiles) {
    TerrainLot terrain;
    terrain.addGrid(0, 8);
    // Any quarter with a floor counts, and both bytes of its id matter. This cell has only a high
    // byte set, so a test of the low bytes alone would miss the floor.
    terrain.tileCell(0, 3, 3, 0)[5] = 2; // quarter 2's id, high byte
    terrain.tileCell(0, 4, 4, 0)[0] = 1;
    terrain.tileCell(0, 4, 4, 1)[0] = 1; // another storey
    TerrainEdit& edit = terrain.make();
    EXPECT_EQ(checked(edit, {4, 4, 0}, 1, TerrainEdit::kFloors), (Refusals{{91, 3.5f, 3.5f, 0}, {91, 4.5f, 4.5f, 0}}));
    // Corner (3, 3) touches tiles 2 and 3 in both directions, so of the two floored tiles only (3,
    // 3) is found.
    EXPECT_EQ(checked(edit, {3, 3, 0}, 1, TerrainEdit::kFloors), (Refusals{{91, 3.5f, 3.5f, 0}}));
    EXPECT_TRUE(checked(edit, {6, 6, 0}, 1, TerrainEdit::kFloors).empty());
    // Without the floor flag floors don't count.
    EXPECT_TRUE(checked(edit, {4, 4, 0}, 1, TerrainEdit::kTiles).empty());
}

TEST(TerrainEditChecks, aHeldFloorGivesOne108AtTheCorner) {
    TerrainLot terrain;
    TerrainEdit& edit = terrain.make();
    std::vector<TerrainCorner> asked;
    edit.floorHeld = [&](const TerrainCorner& tile) {
        asked.push_back(tile);
        return tile.x == 3 || tile.y == 3;
    };
    // Tile (2, 2) says no and (3, 2) says yes, which ends the questions. The refusal names the
    // corner, unlike the floor test above, which names each tile.
    EXPECT_EQ(checked(edit, {3, 3, 0}, 1, TerrainEdit::kFloorHeld), (Refusals{{108, 3, 3, 0}}));
    EXPECT_EQ(asked.front(), (TerrainCorner{2, 2, 0}));
    EXPECT_EQ(asked[1], (TerrainCorner{3, 2, 0})); // the first that answers ends the test
    EXPECT_TRUE(checked(edit, {3, 3, 0}, 1, kMove).empty()) << "not asked under the move flags";
    EXPECT_EQ(checked(edit, {3, 3, 0}, 1, TerrainEdit::kMoveFlagsFloorHeld), (Refusals{{108, 3, 3, 0}}));
}

TEST(TerrainEditChecks, objectsThatKeepTheGroundGive98OncePerTile) {
    struct Row {
        const char* name;
        TerrainObject object;
        bool refused;
    };
    // Starts from an object that would let the ground move, so that being pinned is the only
    // reason left for a refusal. The next one does the same for the definition type.
    TerrainObject pinned = object(2.5f, 2.5f, TerrainObject::kTerrainMoves);
    pinned.pinned = true;
    TerrainObject typed = object(2.5f, 2.5f, TerrainObject::kTerrainMoves);
    typed.definitionType = 2;
    const Row rows[] = {{"lets the ground move", object(2.5f, 2.5f, TerrainObject::kTerrainMoves), false},
                        {"pinned", pinned, true},
                        {"of definition type 2", typed, true},
                        {"without flag 8", object(2.5f, 2.5f, 0x7F), true}};
    for (const Row& row : rows) {
        TerrainLot terrain;
        // Two equal objects on one tile must still give one refusal. Its place is the centre of
        // the tile, (2.5, 3.5), and not the object's own position, which is set to (2.5, 2.5) to
        // tell the two apart.
        terrain.objects[{2, 3, 0}] = {row.object, row.object};
        TerrainEdit& edit = terrain.make();
        const Refusals expected = row.refused ? Refusals{{98, 2.5f, 3.5f, 0}} : Refusals{};
        EXPECT_EQ(checked(edit, {3, 3, 0}, 1, TerrainEdit::kObjects), expected) << row.name;
        EXPECT_EQ(checked(edit, {3, 3, 0}, 1, TerrainEdit::kTiles), Refusals{}) << row.name;
    }
    TerrainLot unset;
    unset.objects[{2, 3, 0}] = {object(2.5f, 2.5f, 0)};
    // The same kind of object refuses nothing when the edit comes from make(false).
    EXPECT_TRUE(checked(unset.make(false), {3, 3, 0}, 1, TerrainEdit::kObjects).empty());
}

TEST(TerrainEditChecks, objectsBelowThatCannotStretchGive97WhenTheGapGetsSmall) {
    struct Row {
        float height;
        bool stretches;
        bool refused;
    };
    // The corner below stands at 0, so the gap is small below 2.999.
    for (const Row& row : {Row{2.5f, false, true}, Row{2.5f, true, false}, Row{3.5f, false, false},
                           Row{2.9985f, false, true}, Row{2.9995f, false, false}}) {
        TerrainLot terrain;
        TerrainObject below = object(5.5f, 5.5f, TerrainObject::kTerrainMoves);
        below.stretches = row.stretches;
        terrain.objects[{5, 5, 0}] = {below};
        TerrainEdit& edit = terrain.make();
        const Refusals expected = row.refused ? Refusals{{97, 5.5f, 5.5f, 0}} : Refusals{};
        EXPECT_EQ(checked(edit, {6, 6, 1}, row.height, TerrainEdit::kObjects), expected) << row.height;
    }
}

TEST(TerrainEditChecks, objectBasesAreTestedAtTheirSamplePointsInsideTheTile) {
    struct Row {
        const char* name;
        std::int32_t type;
        std::int32_t direction;
        float x, y;
        std::uint16_t flags;
        TerrainCorner moved;
        std::vector<std::pair<float, float>> refusedAt;
    };
    constexpr std::uint16_t kTested = TerrainObject::kTerrainMoves | TerrainObject::kBaseOnGround;
    // A sample point is refused when the raised ground there stands above the object's base. The
    // moved corner lifts only points on its side: raising (5, 5) leaves those at x = 6 at 0. In
    // the third row the object stands at 5.7, so its high-x points at 6.2 are off the tile, while
    // the point at 5.2 is lifted by 0.2 * 0.5 = 0.1.
    const Row rows[] = {
        {"facing 0, its low-x points", 11, 0, 5.5f, 5.5f, kTested, {5, 5}, {{5.0f, 5.5f}, {5.0f, 5.25f}}},
        {"facing 0, its high-x points", 11, 0, 5.5f, 5.5f, kTested, {6, 5}, {{6.0f, 5.25f}, {6.0f, 5.5f}}},
        {"points off the tile are left out", 12, 0, 5.7f, 5.5f, kTested, {6, 5}, {{5.7f - 0.5f, 5.5f}}},
        {"facing 2", 11, 2, 5.5f, 5.5f, kTested, {5, 5}, {{5.5f, 5.0f}, {5.75f, 5.0f}}},
        {"facing 4", 11, 4, 5.5f, 5.5f, kTested, {6, 6}, {{6.0f, 5.5f}, {6.0f, 5.75f}}},
        {"facing 6", 12, 6, 5.5f, 5.5f, kTested, {5, 6}, {{5.5f, 6.0f}, {5.25f, 6.0f}}},
        {"another type: its position", 7, 0, 5.5f, 5.5f, kTested, {5, 5}, {{5.5f, 5.5f}}},
        {"an odd direction: its position", 11, 1, 5.5f, 5.5f, kTested, {5, 5}, {{5.5f, 5.5f}}},
        {"without flag 7", 11, 0, 5.5f, 5.5f, TerrainObject::kTerrainMoves, {5, 5}, {}},
    };
    for (const Row& row : rows) {
        TerrainLot terrain(0, 0);
        TerrainObject placed = object(row.x, row.y, row.flags);
        placed.definitionType = row.type;
        placed.direction = row.direction;
        terrain.objects[{5, 5, 0}] = {placed};
        TerrainEdit& edit = terrain.make();
        Refusals expected;
        for (const auto& [x, y] : row.refusedAt)
            expected.push_back({105, x, y, 0});
        EXPECT_EQ(checked(edit, row.moved, 1, TerrainEdit::kObjects), expected) << row.name;
        // B and C stand 0.1875 higher: a small rise reaches only A and D.
        if (row.type == 11 && row.direction == 0 && row.flags == kTested && row.moved == TerrainCorner{5, 5, 0}) {
            // With a rise of 0.2 the ground is 0.5 * 0.2 = 0.1 at (5.0, 5.5), enough for a
            // refusal, and 0.75 * 0.2 = 0.15 at (5.0, 5.25), still under 0.1875.
            EXPECT_EQ(checked(edit, row.moved, 0.2f, TerrainEdit::kObjects), (Refusals{{105, 5.0f, 5.5f, 0}}));
        }
    }
}

TEST(TerrainEditChecks, groundAtBlendsTheTileCornersWithTheMovedOne) {
    TerrainLot terrain(0, 0);
    terrain.setHeight(3, 3, 0, 1);
    terrain.setHeight(4, 3, 0, 2);
    terrain.setHeight(3, 4, 0, 3);
    terrain.setHeight(4, 4, 0, 4);
    TerrainEdit& edit = terrain.make();
    // The moved corner (9, 9) isn't part of tile (3, 3), so its height of 8 must not matter: the
    // result is 0.5 * 1.25 + 0.5 * 3.25 = 2.25. In the next call it is a corner of the tile, and 8
    // takes the place of the stored 4, giving 14 / 4 = 3.5.
    EXPECT_FLOAT_EQ(edit.groundAt({9, 9, 0}, 8, 3.25f, 3.5f, 0),
                    0.5f * (0.75f * 1 + 0.25f * 2) + 0.5f * (0.75f * 3 + 0.25f * 4));
    EXPECT_FLOAT_EQ(edit.groundAt({4, 4, 0}, 8, 3.5f, 3.5f, 0), 0.25f * (1 + 2 + 3 + 8));
    // A position that isn't finite gives NaN and must not be turned into a tile index.
    EXPECT_TRUE(std::isnan(edit.groundAt({4, 4, 0}, 8, INFINITY, 3.5f, 0)));
}

TEST(TerrainEditChecks, storeysThatCannotFollowGive106And107) {
    struct Row {
        const char* name;
        int minLevel, maxLevel;
        TerrainCorner corner;
        float height;
        TerrainCorner locked;
        std::uint32_t flags;
        Refusals expected;
    };
    // A neighbouring storey has to follow only when the gap falls below 0.796875. Storey 1 stands
    // at 3: a height of 2.2 leaves 0.8 and passes, 2.204 leaves 0.796 and needs storey 1 to move,
    // which its locked tile forbids. For two storeys, 5.0 pushes storey 1 to 5.797, too close to
    // storey 2 at 6. From 4.4 it goes to 5.197 and leaves 0.803. The refusal names the storey next
    // to the moved corner, even if the obstacle is further on.
    const Row rows[] = {
        {"the storey above follows", 0, 1, {4, 4, 0}, 2.5f, {0, 0, 0}, kMove, {}},
        {"the storey above is locked", 0, 1, {4, 4, 0}, 2.5f, {4, 4, 1}, kMove, {{106, 4, 4, 1}}},
        {"far enough below the storey above", 0, 1, {4, 4, 0}, 2.2f, {4, 4, 1}, kMove, {}},
        {"just inside the margin of 0.796875", 0, 1, {4, 4, 0}, 2.204f, {4, 4, 1}, kMove, {{106, 4, 4, 1}}},
        {"far enough above the storey below", -1, 0, {4, 4, 0}, -2.2f, {3, 3, -1}, kMove, {}},
        {"just inside the margin below", -1, 0, {4, 4, 0}, -2.204f, {3, 3, -1}, kMove, {{107, 4, 4, -1}}},
        {"not without the flag", 0, 1, {4, 4, 0}, 2.5f, {4, 4, 1}, kMove & ~TerrainEdit::kUp, {}},
        {"two storeys up", 0, 2, {4, 4, 0}, 5.0f, {4, 4, 2}, kMove, {{106, 4, 4, 1}}},
        {"two storeys up, the second far enough", 0, 2, {4, 4, 0}, 4.4f, {4, 4, 2}, kMove, {}},
        {"the storey below is locked", -1, 0, {4, 4, 0}, -2.5f, {3, 3, -1}, kMove, {{107, 4, 4, -1}}},
        {"the top storey has none above", 0, 1, {4, 4, 1}, 6.0f, {4, 4, 0}, kMove, {}},
    };
    for (const Row& row : rows) {
        TerrainLot terrain(row.minLevel, row.maxLevel);
        // Locked at x = 0 stands for no lock at all.
        if (row.locked.x != 0) terrain.lockTile(row.locked.x, row.locked.y, row.locked.level);
        TerrainEdit& edit = terrain.make();
        bool passed = false;
        EXPECT_EQ(checked(edit, row.corner, row.height, row.flags, &passed), row.expected) << row.name;
        EXPECT_EQ(passed, row.expected.empty()) << row.name;
    }
}

// Bounds read from a hostile lot file: sides at the ends of the coordinates and storey ranges of the whole int32
// range. The walks of the storeys that have to follow stop at storey 64 and -64, however far the bounds say.
TEST(TerrainEditChecks, boundsAtTheEndsOfTheCoordinatesAreWalkedWithoutOverflowAndStoreysStopAt64) {
    constexpr std::int32_t kMax = INT32_MAX;
    constexpr std::int32_t kMin = INT32_MIN;
    // Floats just below 2 to the 31st are 128 apart, so the highest int and the tiles next to it
    // all round to this value. The refusals below can therefore be told apart only by their number
    // and storey.
    constexpr float kFar = 2147483648.0f; // every coordinate near the top as a float
    // A climb of 64 storeys at the margin of 0.796875 each adds 51, beyond the limit of 28.125.
    // With the height limits on, the walk would be refused for that reason before it met the
    // pinned object.
    constexpr std::uint32_t kNoLimits = kMove & ~TerrainEdit::kHeightLimits;
    struct Row {
        const char* name;
        WorldBounds bounds;
        TerrainCorner corner;
        float height;
        std::uint32_t flags;
        int pinnedStorey; // a pinned object on tile (4, 4) of this storey; 0 for none
        Refusals expected;
    };
    // The first two rows differ by one tile. With the last tile at the highest int minus 1, the
    // far corner is an edge corner with three tiles outside. With the last tile at the highest
    // int, the corner past it can't be expressed, and the highest int is an inner corner that
    // passes. Computing the last tile plus one in 32 bits would wrap and turn this round.
    const Row rows[] = {
        {"the far corner at the top",
         {kMax - 8, kMax - 8, 0, kMax - 1, kMax - 1, 1},
         {kMax, kMax, 0},
         1,
         TerrainEdit::kTiles,
         0,
         {{99, kFar, kFar, 0}, {99, kFar, kFar, 0}, {99, kFar, kFar, 0}, {99, kFar, kFar, 0}}},
        {"the last tile at the top: its corner is inside",
         {kMax - 7, kMax - 7, 0, kMax, kMax, 1},
         {kMax, kMax, 0},
         0.5f,
         kMove,
         0,
         {}},
        {"the first tile at the bottom",
         {kMin, kMin, 0, kMin + 7, kMin + 7, 1},
         {kMin + 1, kMin + 1, 0},
         0.5f,
         kMove,
         0,
         {}},
        {"far off a lot at the bottom",
         {kMin, kMin, 0, kMin + 7, kMin + 7, 1},
         {kMax, kMax, 0},
         0.5f,
         kMove,
         0,
         {{90, kFar, kFar, 0}}},
        // The tiles past the lowest coordinate are no tiles of the lot, on every storey.
        {"an edge corner at the bottom",
         {kMin, kMin, 0, kMin + 7, kMin + 7, 1},
         {kMin, kMin + 3, 0},
         0.5f,
         TerrainEdit::kTiles,
         0,
         {{99, -kFar, -kFar, 0}, {99, -kFar, -kFar, 0}, {99, -kFar, -kFar, 0}}},
        {"an edge corner at the bottom on storey 1",
         {kMin, kMin, 0, kMin + 7, kMin + 7, 1},
         {kMin + 3, kMin, 1},
         3.5f,
         TerrainEdit::kTiles,
         0,
         {{99, -kFar, -kFar, 1}, {99, -kFar, -kFar, 1}}},
        {"up to the top storey", {0, 0, kMin, 7, 7, kMax}, {4, 4, 0}, 2.5f, kNoLimits, 64, {{106, 4, 4, 1}}},
        {"not beyond it", {0, 0, kMin, 7, 7, kMax}, {4, 4, 0}, 2.5f, kNoLimits, 65, {}},
        {"down to the lowest storey", {0, 0, kMin, 7, 7, kMax}, {4, 4, 0}, -0.5f, kNoLimits, -64, {{107, 4, 4, -1}}},
        {"not beyond it", {0, 0, kMin, 7, 7, kMax}, {4, 4, 0}, -0.5f, kNoLimits, -65, {}},
        {"a hundred storeys up", {0, 0, 0, 7, 7, 100}, {4, 4, 0}, 2.5f, kNoLimits, 65, {}},
        {"a hundred storeys down", {0, 0, -100, 7, 7, 1}, {4, 4, 0}, -0.5f, kNoLimits, -65, {}},
    };
    for (const Row& row : rows) {
        TerrainLot terrain(0, 1);
        // Replaces the bounds while the grids keep their small size, so corners and storeys far
        // outside the grids are asked about as well. It is done before make, whose edit holds the
        // bounds with storeys cut to the limit.
        terrain.lot().worldBounds = row.bounds;
        if (row.pinnedStorey != 0) {
            // Pinned and without flags, so it stops any move of the ground on its storey. Whether
            // the check is refused shows whether the walk got that far.
            TerrainObject pinned = object(4.5f, 4.5f, 0);
            pinned.pinned = true;
            terrain.objects[{4, 4, row.pinnedStorey}] = {pinned};
        }
        TerrainEdit& edit = terrain.make();
        bool passed = false;
        EXPECT_EQ(checked(edit, row.corner, row.height, row.flags, &passed), row.expected) << row.name;
        EXPECT_EQ(passed, row.expected.empty()) << row.name;
        EXPECT_GE(edit.bounds().minLevel, -TerrainEdit::kStoreyLimit) << row.name;
        EXPECT_LE(edit.bounds().maxLevel, TerrainEdit::kStoreyLimit) << row.name;
    }
}

TEST(TerrainEditChecks, theFloorHeldTestIsPassedToTheStoreysAboveAndBelow) {
    // Bit 0x40 switches on bit 0x08 for the neighbouring storeys and stays set itself. 0x2BF7 has
    // 0x40 but lacks 0x08, so it becomes 0x2BFF; the move flags pass unchanged.
    EXPECT_EQ(TerrainEdit::gapFlags(0x40), 0x48u);
    EXPECT_EQ(TerrainEdit::gapFlags(kMove), kMove);
    EXPECT_EQ(TerrainEdit::gapFlags(0x2BF7), 0x2BFFu);
    TerrainLot terrain(-1, 1);
    TerrainEdit& edit = terrain.make();
    // Held everywhere except on the corner's own storey, so a refusal here can only come from a
    // storey that has to follow.
    edit.floorHeld = [](const TerrainCorner& tile) { return tile.level != 0; };
    EXPECT_TRUE(checked(edit, {4, 4, 0}, 2.5f, kMove).empty());
    EXPECT_EQ(checked(edit, {4, 4, 0}, 2.5f, kMove | TerrainEdit::kPassFloorHeld), (Refusals{{106, 4, 4, 1}}));
    EXPECT_EQ(checked(edit, {4, 4, 0}, -2.5f, kMove | TerrainEdit::kPassFloorHeld), (Refusals{{107, 4, 4, -1}}));
    EXPECT_EQ(checked(edit, {4, 4, 0}, 2.5f, kMove | TerrainEdit::kFloorHeld), (Refusals{{106, 4, 4, 1}}));
    // Now held on the corner's own storey alone. kFloorHeld tests that storey and gives 108, while
    // kPassFloorHeld leaves it out and asks only the storeys above and below.
    edit.floorHeld = [](const TerrainCorner& tile) { return tile.level == 0; };
    EXPECT_EQ(checked(edit, {4, 4, 0}, 2.5f, kMove | TerrainEdit::kFloorHeld), (Refusals{{108, 4, 4, 0}}));
    EXPECT_TRUE(checked(edit, {4, 4, 0}, 2.5f, kMove | TerrainEdit::kPassFloorHeld).empty());
}

TEST(TerrainEditChecks, wallsThatNeedFlatGroundGive92ThenThoseBelowNeedingAFlatTop93) {
    enum : std::uint32_t { kBottom = 10, kTop = 11, kNeither = 12, kOther = 13 };
    struct Row {
        const char* name;
        std::vector<std::pair<std::uint32_t, WallSegment>> walls;
        Refusals expected;
    };
    // A refusal sits at the middle of the wall, on the wall's own storey. A diagonal counts
    // without touching the corner: the one from (5, 4) to (4, 5) crosses tile (4, 4), which the
    // corner belongs to. The walls below are looked at only when the corner's own storey has given
    // no refusal, so the row with both expects 92 alone.
    const Row rows[] = {
        {"a wall leaving the corner", {{kBottom, {4, 4, 5, 4, 1}}}, {{92, 4.5f, 4, 1}}},
        {"a wall that doesn't need it", {{kNeither, {4, 4, 5, 4, 1}}, {kTop, {4, 4, 4, 5, 1}}}, {}},
        {"a diagonal round the corner", {{kBottom, {5, 4, 4, 5, 1}}}, {{92, 4.5f, 4.5f, 1}}},
        {"a half wall fence", {{kHalfWall, {4, 3, 4, 4, 1}}}, {{92, 4, 3.5f, 1}}},
        {"a plain fence", {{kFence, {4, 3, 4, 4, 1}}}, {}},
        {"a wall below with a flat top", {{kTop, {4, 4, 3, 4, 0}}}, {{93, 3.5f, 4, 0}}},
        {"a diagonal below", {{kTop, {3, 4, 4, 3, 0}}}, {{93, 3.5f, 3.5f, 0}}},
        {"below, a flat bottom alone", {{kBottom, {4, 4, 3, 4, 0}}}, {}},
        {"both storeys: only the own one", {{kBottom, {4, 4, 5, 4, 1}}, {kTop, {4, 4, 3, 4, 0}}}, {{92, 4.5f, 4, 1}}},
        {"a style without an entry", {{kOther, {4, 4, 5, 4, 1}}}, {}},
    };
    for (const Row& row : rows) {
        TerrainLot terrain(0, 1);
        terrain.style(kBottom, true, false);
        terrain.style(kTop, false, true);
        terrain.style(kNeither, false, false);
        terrain.style(kOther, true, true);
        TerrainEdit& edit = terrain.make();
        for (const auto& [style, segment] : row.walls)
            ASSERT_TRUE(terrain.walls.manager->add(style, "", "", segment)) << row.name;
        // Removed only after the wall has been added, which leaves a wall in place whose style can
        // no longer be looked up. Such a wall refuses nothing, although its style asked for flat
        // ground.
        terrain.walls.scripts.wallStyles.erase(kOther);
        bool passed = false;
        EXPECT_EQ(checked(edit, {4, 4, 1}, 3.5f, TerrainEdit::kWalls, &passed), row.expected) << row.name;
        EXPECT_EQ(passed, row.expected.empty()) << row.name;
    }
}

TEST(TerrainEditChecks, poolsBelowRefuseWithoutAReason) {
    struct Row {
        const char* name;
        std::int32_t first, second; // tile (3, 3) below: the quarters toward +y and +x touch corner (4, 4)
        bool refused;
    };
    // Both quarters next to the corner must be of one and the same pool kind, 3 or 5. A mix of the
    // two doesn't refuse.
    for (const Row& row : {Row{"a pool", 3, 3, true}, Row{"the other pool kind", 5, 5, true},
                           Row{"a stage", 4, 4, false}, Row{"two kinds", 3, 5, false}}) {
        TerrainLot terrain(0, 1);
        terrain.setRegion(3, 3, 0, 1, row.first);
        terrain.setRegion(3, 3, 0, 2, row.second);
        // This quarter is of a pool kind in each row. The rows that pass show that it isn't
        // counted.
        terrain.setRegion(3, 3, 0, 0, 3); // a quarter away from the corner
        TerrainEdit& edit = terrain.make();
        bool passed = true;
        // The list stays empty even when the move is refused, so callers have to go by the
        // returned bool and not by the number of refusals.
        EXPECT_TRUE(checked(edit, {4, 4, 1}, 3.5f, TerrainEdit::kPools, &passed).empty()) << row.name;
        EXPECT_EQ(passed, !row.refused) << row.name;
        EXPECT_TRUE(edit.poolBad({4, 4, 1}) == row.refused) << row.name;
        EXPECT_FALSE(edit.poolBad({4, 4, 0})) << "nothing lies below the lowest storey";
    }
}

TEST(TerrainEditChecks, fencesSteeperThanSixtyDegreesGive49) {
    constexpr std::uint32_t kTallFence = 70000;
    struct Row {
        float height;
        WallSegment fence;
        Refusals expected;
    };
    // The limit is the tangent of 60 degrees, about 1.732, for height difference over length. 2.0
    // over 1 is too steep and 1.7 is not. On the diagonal 2.4 / 1.414 = 1.70 passes and 2.5 /
    // 1.414 = 1.77 doesn't. The third row moves the fence's other end, and downwards, so the sign
    // of the slope doesn't matter.
    const Row rows[] = {{2.0f, {4, 4, 5, 4, 0}, {{49, 4.5f, 4, 0}}},
                        {1.7f, {4, 4, 5, 4, 0}, {}},
                        {-2.0f, {3, 4, 4, 4, 0}, {{49, 3.5f, 4, 0}}},
                        {3.0f, {4, 4, 6, 4, 0}, {}}, // 1.5 over a run of 2
                        {2.4f, {4, 4, 5, 5, 0}, {}}, // the diagonal is 1.414 long
                        {2.5f, {4, 4, 5, 5, 0}, {{49, 4.5f, 4.5f, 0}}}};
    for (const Row& row : rows) {
        TerrainLot terrain(0, 0);
        terrain.walls.fences[kTallFence] = {false, 0, 1.0f, false, false};
        TerrainEdit& edit = terrain.make();
        ASSERT_TRUE(terrain.walls.manager->add(kTallFence, "", "", row.fence));
        EXPECT_EQ(checked(edit, {4, 4, 0}, row.height, TerrainEdit::kFences), row.expected) << row.height;
    }
    // Styles below 65536 are walls, never fences here.
    TerrainLot terrain(0, 0);
    // The same segment with a far steeper slope of 5 passes, because the style number decides what
    // counts as a fence.
    terrain.style(9, false, false);
    TerrainEdit& edit = terrain.make();
    ASSERT_TRUE(terrain.walls.manager->add(9, "", "", {4, 4, 5, 4, 0}));
    EXPECT_TRUE(checked(edit, {4, 4, 0}, 5, TerrainEdit::kFences).empty());
}

TEST(TerrainEditChecks, stairPiecesAndBeachesRefuseWithoutAReason) {
    struct Row {
        const char* name;
        bool piece;
        std::optional<std::uint8_t> beachSide;
        TerrainCorner corner;
        bool refused;
    };
    const Row rows[] = {{"a stair piece on a tile around", true, std::nullopt, {4, 4, 0}, true},
                        {"a stair piece elsewhere", true, std::nullopt, {6, 6, 0}, false},
                        {"on the beach", false, std::uint8_t(2), {4, 4, 0}, true},
                        {"no beach side", false, std::nullopt, {4, 4, 0}, false},
                        {"the beach is on the ground only", false, std::uint8_t(2), {4, 4, 1}, false}};
    for (const Row& row : rows) {
        TerrainLot terrain(0, 1);
        // In this grid a cell filled with 0xFF holds no stair piece. Writing a 0 into it below is
        // enough to make one.
        terrain.addGrid(27, 8, 0xFF);
        // Tile (4, 3) touches corner (4, 4) but not (6, 6), which separates the first two rows.
        if (row.piece) terrain.tileCell(27, 4, 3, row.corner.level)[0] = 0;
        terrain.beachSide = row.beachSide;
        TerrainEdit& edit = terrain.make();
        bool passed = true;
        const float h = float(row.corner.level) * 3 + 0.5f;
        EXPECT_TRUE(checked(edit, row.corner, h, TerrainEdit::kPieces, &passed).empty()) << row.name;
        EXPECT_EQ(passed, !row.refused) << row.name;
        // The beach test needs no flag; the stair piece test does.
        EXPECT_EQ(edit.check(row.corner, h, 0), !row.beachSide || row.corner.level != 0) << row.name;
    }
}

// Random small lots: a check without a list stops at the first finding, so it must agree with a full one.
TEST(TerrainEditChecks, aCheckWithoutAListAgreesWithOneOnRandomLots) {
    // The fixed seed gives the same sequence in each run. Adding, removing or reordering a draw
    // changes what all later lots look like, and with it the two counts tested at the end.
    std::mt19937 random(1234);
    auto chance = [&](int percent) { return int(random() % 100) < percent; };
    // Both ends are included: pick(-8, 8) has 17 possible results.
    auto pick = [&](int low, int high) { return low + int(random() % unsigned(high - low + 1)); };
    const std::uint32_t flagSets[] = {kMove, TerrainEdit::kMoveFlagsFloorHeld, 0xFFFF, 0x2BF7, 0x1, 0x30};
    int refusedCount = 0;
    int passedCount = 0;
    for (int lotIndex = 0; lotIndex < 40; ++lotIndex) {
        TerrainLot terrain(-1, 1, 4);
        terrain.walls.fences[70000] = {false, 0, 1.0f, false, false};
        terrain.style(10, true, true);
        terrain.addGrid(0, 8);
        terrain.addGrid(27, 8, 0xFF);
        terrain.addGrid(3, 1);
        terrain.addGrid(20, 16, 0xFF);
        for (int storey = -1; storey <= 1; ++storey) {
            // Corners lie up to 2 above or below their storey's height, in steps of 0.25. With
            // storeys 3 apart, neighbouring storeys often come close enough to have to follow.
            for (int x = 0; x <= 4; ++x)
                for (int y = 0; y <= 4; ++y)
                    terrain.setHeight(x, y, storey, float(storey) * 3 + float(pick(-8, 8)) * 0.25f);
            for (int x = 0; x < 4; ++x)
                for (int y = 0; y < 4; ++y) {
                    if (chance(5)) terrain.tileCell(3, x, y, storey)[0] = 1;
                    if (chance(5)) terrain.tileCell(0, x, y, storey)[std::size_t(pick(0, 7))] = 1;
                    if (chance(5)) terrain.tileCell(27, x, y, storey)[0] = 0;
                    if (chance(10)) terrain.setRegion(x, y, storey, pick(0, 3), pick(3, 5));
                    if (chance(15)) {
                        std::uint16_t flags = std::uint16_t(random());
                        // Random flags alone would leave this bit clear in half of the objects.
                        // Setting it more often lets enough checks get past the objects to the
                        // later tests.
                        if (chance(70)) flags |= TerrainObject::kTerrainMoves;
                        TerrainObject o = object(float(x) + 0.5f, float(y) + 0.5f, flags);
                        o.pinned = chance(10);
                        o.stretches = chance(50);
                        o.definitionType = pick(10, 12);
                        o.direction = pick(0, 7);
                        o.base = float(storey) * 3 + float(pick(-4, 4)) * 0.25f;
                        terrain.objects[{x, y, storey}].push_back(o);
                    }
                }
        }
        terrain.beachSide = chance(30) ? std::optional<std::uint8_t>(std::uint8_t(pick(0, 3))) : std::nullopt;
        TerrainEdit& edit = terrain.make();
        for (int i = 0; i < 6; ++i) {
            const float x = float(pick(0, 4));
            const float y = float(pick(0, 4));
            const std::uint32_t style = chance(50) ? 10u : 70000u;
            // The result isn't checked, because both offsets can be 0 or lead off the lot. The
            // comparison holds whichever of these walls are really there.
            terrain.walls.manager->add(style, "", "",
                                       {x, y, x + float(pick(-1, 1)), y + float(pick(-1, 1)), pick(-1, 1)});
        }
        // Two equal draws leave one tile in the set. The storey isn't part of the key, so a held
        // tile is held on all storeys.
        const std::set<int> heldTiles{pick(0, 15), pick(0, 15)};
        edit.floorHeld = [&](const TerrainCorner& tile) { return heldTiles.count(tile.x * 4 + tile.y) > 0; };
        for (int i = 0; i < 40; ++i) {
            // One corner in ten may lie outside the lot or on a missing storey. The others are
            // inner corners, which don't run into the edge refusals and so reach the remaining
            // tests.
            const TerrainCorner corner = chance(10) ? TerrainCorner{pick(-1, 5), pick(-1, 5), pick(-2, 2)}
                                                    : TerrainCorner{pick(1, 3), pick(1, 3), pick(-1, 1)};
            const float h = float(corner.level) * 3 + float(pick(-12, 12)) * 0.25f;
            // Four in five use a chosen set of flags, and the rest are any mix of the lowest 14
            // bits, to reach combinations nobody listed.
            const std::uint32_t flags = chance(20) ? std::uint32_t(random() & 0x3FFF) : flagSets[pick(0, 5)];
            Refusals refusals;
            const bool full = edit.check(corner, h, flags, &refusals);
            // Stops at the first disagreement and prints the lot, corner, height and flags needed
            // to repeat it.
            ASSERT_EQ(edit.check(corner, h, flags), full)
                << "lot " << lotIndex << " corner " << corner.x << "," << corner.y << "," << corner.level << " height "
                << h << " flags " << flags;
            ++(full ? passedCount : refusedCount);
        }
    }
    // Both answers occur often, or the comparison shows nothing.
    EXPECT_GT(refusedCount, 200);
    EXPECT_GT(passedCount, 200);
}

} // namespace
} // namespace wrn::content
