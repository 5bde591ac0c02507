/*
 * Checks PlacementGround, which decides from a lot's heights, water, floors, quarter kinds and
 * bounds whether an object may stand at a spot. The main table starts from one plain 8 by 8 lot,
 * applies a row's edit through PlacementLotBuilder and compares the code with the expected reason.
 * Further tests cover the beach bands, the helper queries by themselves, and lots whose numbers
 * contradict each other or reach the limits of int. A PlacementGround is built after the edits, so
 * an edit has to come before it.
 */
#include "sim/placement/placement_ground.h"

#include "support/placement_lot.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

namespace wrn::sim {
namespace {

using test::PlacementLotBuilder;

// These bits belong to the placement word, the next group to placement2 and kNoSurfaceCheck to the
// object flags. Values repeat between the words, 0x100 being kOnSlope in one and kOnShore in
// another, so a constant passed in the wrong argument compiles and tests something else.
constexpr std::uint16_t kOnFloor = 0x1, kOnGround = 0x2, kInWater = 0x4, kOnSlope = 0x100, kNoFloorCheck = 0x200,
                        kOnPool = 0x800, kNoGroundTests = 0x2000;
constexpr std::uint16_t kNoFloorCheckToo = 0x4, kAnyCeiling = 0x20, kOnBeach = 0x40, kNearShore = 0x80,
                        kOnShore = 0x100;
// In the placement word the same value acts differently: cornerUnderWaterAllowedToo passes 0x4000
// there to lift the water refusal.
constexpr std::uint16_t kNoSurfaceCheck = 0x4000;
// Comparisons with NaN are false, so a bounds test that only looks for values too low or too high
// would let it through; the notFinite row expects reason 2.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

using LotEdit = std::function<void(PlacementLotBuilder&)>;

struct CodeCase {
    const char* name;
    LotEdit edit;
    PlacedFlags flags;
    float x, y;
    int level;
    // Just the reason number; the test adds the bit 0x10000 to a reason that is not 0.
    unsigned reason; // 0: allowed
    bool floorProvided = false;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CodeCase; failures then print the row's name instead of raw bytes.
void PrintTo(const CodeCase& row, std::ostream* out) { *out << row.name; }

// The parameters are not in the order of the PlacedFlags fields: the object flags come third here
// but first in the struct. By default both floor and ground are allowed, but no slope, water or
// pool.
PlacedFlags anywhere(std::uint16_t placement = kOnFloor | kOnGround, std::uint16_t placement2 = 0,
                     std::uint16_t objectFlags = 0, int type = 0) {
    return {objectFlags, placement, placement2, type, false};
}

// A floored, laid tile (2, 2) on the upper storey, over the ground's tile (2, 2).
void upperFloor(PlacementLotBuilder& lot) { lot.floorTile(1, 2, 2).laid(1, 2, 2); }
void noEdit(PlacementLotBuilder&) {}

// An 8 x 8 lot of two storeys within bounds 0 to 7; tile (2, 2) unless a row says otherwise.
const CodeCase kCodes[] = {
    {"noBounds", [](auto& lot) { lot.lot().worldBounds.reset(); }, anywhere(), 2.5f, 2.5f, 0, 2},
    {"onTheFarEdgePasses", noEdit, anywhere(kOnFloor | kOnGround | kOnSlope), 8.0f, 8.0f, 0, 0},
    {"aHairBeyondX", noEdit, anywhere(kOnFloor | kOnGround | kOnSlope), 8.001f, 3.0f, 0, 2},
    {"aHairBeyondY", noEdit, anywhere(kOnFloor | kOnGround | kOnSlope), 3.0f, 8.001f, 0, 2},
    {"belowMinimumX", noEdit, anywhere(), -0.001f, 3.0f, 0, 2},
    {"notFinite", noEdit, anywhere(), kNaN, 3.0f, 0, 2},
    {"aboveTheLevels", noEdit, anywhere(), 2.5f, 2.5f, 2, 3},
    {"belowTheLevels", noEdit, anywhere(), 2.5f, 2.5f, -1, 3},
    {"upperWithoutFloor", noEdit, anywhere(), 2.5f, 2.5f, 1, 143},
    {"upperFloorNotLaid", [](auto& lot) { lot.floorTile(1, 2, 2); }, anywhere(), 2.5f, 2.5f, 1, 143},
    {"upperFloorNotLaidWithoutSurfaceCheck", [](auto& lot) { lot.floorTile(1, 2, 2); },
     anywhere(kOnFloor | kOnGround, 0, kNoSurfaceCheck), 2.5f, 2.5f, 1, 0},
    {"upperFloorOnThreeQuarters",
     [](auto& lot) {
         // One quarter loses its floor again. Waiving the surface check excuses a floor that is
         // not laid, as in the row before, but not a missing quarter.
         upperFloor(lot);
         lot.floor(1, 2, 2, 1, 0);
     },
     anywhere(kOnFloor | kOnGround, 0, kNoSurfaceCheck), 2.5f, 2.5f, 1, 143},
    {"upperFloorProvided", noEdit, anywhere(), 2.5f, 2.5f, 1, 0, true},
    {"upperFloor", upperFloor, anywhere(), 2.5f, 2.5f, 1, 0},
    {"poolQuarterBelow",
     [](auto& lot) {
         // A single quarter of this kind on the tile below is enough to refuse a floor that is
         // complete and laid.
         upperFloor(lot);
         lot.quarterKind(0, 2, 2, 2, 5);
     },
     anywhere(), 2.5f, 2.5f, 1, 143},
    {"noFloorCheck", noEdit, anywhere(kOnFloor | kOnGround | kNoFloorCheck), 2.5f, 2.5f, 1, 0},
    {"noFloorCheckToo", noEdit, anywhere(kOnFloor | kOnGround, kNoFloorCheckToo), 2.5f, 2.5f, 1, 0},
    {"noGroundTestsStillNeedFloor", noEdit, anywhere(kNoGroundTests), 2.5f, 2.5f, 1, 143},
    {"noGroundTestsOnUnevenWater",
     [](auto& lot) {
         // Sets up three refusals at once, a wet corner (145), a whole pool tile (144) and uneven
         // corners (18), to show that kNoGroundTests lifts them together.
         lot.water(2, 2, 1).height(0, 3, 3, 0.5f).quarterKind(0, 2, 2, 0, 3).quarterKind(0, 2, 2, 1, 3);
         lot.quarterKind(0, 2, 2, 2, 3).quarterKind(0, 2, 2, 3, 3);
     },
     anywhere(kNoGroundTests), 2.5f, 2.5f, 0, 0},
    {"cornerUnderWater", [](auto& lot) { lot.water(3, 2, 0.5f); }, anywhere(), 2.5f, 2.5f, 0, 145},
    {"cornerUnderWaterAllowed", [](auto& lot) { lot.water(3, 2, 0.5f); }, anywhere(kOnFloor | kOnGround | kInWater),
     2.5f, 2.5f, 0, 0},
    {"cornerUnderWaterAllowedToo", [](auto& lot) { lot.water(3, 2, 0.5f); }, anywhere(kOnFloor | kOnGround | 0x4000),
     2.5f, 2.5f, 0, 0},
    {"cornerUnderWaterOnlyCountsOnTheGround",
     [](auto& lot) {
         // Corner (3, 2) would refuse with 145 on level 0; the object stands on level 1, where
         // water is not tested.
         lot.water(3, 2, 5.0f);
         upperFloor(lot);
     },
     anywhere(), 2.5f, 2.5f, 1, 0},
    {"wholePoolTile",
     [](auto& lot) {
         // The pool refusal needs all four quarters; with only one of them, as in
         // partPoolTileIsNoPool, the tile passes.
         for (int q = 0; q < 4; ++q)
             lot.quarterKind(0, 2, 2, q, 3);
     },
     anywhere(), 2.5f, 2.5f, 0, 144},
    {"wholePoolTileAllowed",
     [](auto& lot) {
         for (int q = 0; q < 4; ++q)
             lot.quarterKind(0, 2, 2, q, 5);
     },
     anywhere(kOnFloor | kOnGround | kOnPool), 2.5f, 2.5f, 0, 0},
    {"partPoolTileIsNoPool", [](auto& lot) { lot.quarterKind(0, 2, 2, 0, 3); }, anywhere(), 2.5f, 2.5f, 0, 0},
    {"unevenCorners", [](auto& lot) { lot.height(0, 3, 3, 0.25f); }, anywhere(), 2.5f, 2.5f, 0, 18},
    {"unevenCornersAllowed", [](auto& lot) { lot.height(0, 3, 3, 0.25f); }, anywhere(kOnFloor | kOnGround | kOnSlope),
     2.5f, 2.5f, 0, 0},
    {"groundOnlyOnFloor", [](auto& lot) { lot.floorTile(0, 2, 2); }, anywhere(kOnGround), 2.5f, 2.5f, 0, 141},
    {"groundOnlyOnPartFloor", [](auto& lot) { lot.floor(0, 2, 2, 3); }, anywhere(kOnGround), 2.5f, 2.5f, 0, 141},
    {"floorOnlyOnGround", noEdit, anywhere(kOnFloor), 2.5f, 2.5f, 0, 142},
    {"floorOnlyOnPartFloor", [](auto& lot) { lot.floor(0, 2, 2, 3).laid(0, 2, 2); }, anywhere(kOnFloor), 2.5f, 2.5f, 0,
     142},
    {"floorOnlyOnLaidFloor", [](auto& lot) { lot.floorTile(0, 2, 2).laid(0, 2, 2); }, anywhere(kOnFloor), 2.5f, 2.5f, 0,
     0},
    {"floorOnlyOnUnlaidFloor", [](auto& lot) { lot.floorTile(0, 2, 2); }, anywhere(kOnFloor), 2.5f, 2.5f, 0, 142},
    {"beachObjectOnFloor", [](auto& lot) { lot.floorTile(0, 2, 2); }, anywhere(0, kOnBeach), 2.5f, 2.5f, 0, 166},
    {"beachObjectOnGround", noEdit, anywhere(kOnFloor, kOnBeach), 2.5f, 2.5f, 0, 166},
    {"allCornersUnderWaterAreWet",
     [](auto& lot) { lot.floorTile(0, 2, 2).water(2, 2, 1).water(3, 2, 1).water(2, 3, 1).water(3, 3, 1); },
     anywhere(kOnGround | kInWater), 2.5f, 2.5f, 0, 0},
    {"poolBelowIsWet",
     [](auto& lot) {
         // An object for ground only would get 141 on this floor, but the pool below makes the
         // tile wet and lifts that. kNoFloorCheck is needed as well, since a pool quarter below
         // otherwise gives 143.
         lot.floorTile(1, 2, 2);
         for (int q = 0; q < 4; ++q)
             lot.quarterKind(0, 2, 2, q, 3);
     },
     anywhere(kOnGround | kNoFloorCheck), 2.5f, 2.5f, 1, 0},
    {"lowCeiling",
     [](auto& lot) {
         upperFloor(lot);
         // Lowering one corner of the storey above is enough. The ground is at 0, so the clearance
         // there is 2.99, less than the 3 required.
         lot.height(1, 3, 3, 2.99f);
     },
     anywhere(), 2.5f, 2.5f, 0, 47},
    {"ceilingOfThreeIsNotLow", upperFloor, anywhere(), 2.5f, 2.5f, 0, 0},
    {"ceilingAHairUnder3IsNotLow",
     [](auto& lot) {
         upperFloor(lot);
         // The limit has a small tolerance: 2.9995 still counts as 3, while 2.99 does not.
         lot.height(1, 2, 3, 2.9995f);
     },
     anywhere(), 2.5f, 2.5f, 0, 0},
    {"lowCeilingWithoutFloorAbove", [](auto& lot) { lot.height(1, 3, 3, 2.99f); }, anywhere(), 2.5f, 2.5f, 0, 0},
    {"lowCeilingWithoutFloorAboveForType5", [](auto& lot) { lot.height(1, 3, 3, 2.99f); },
     anywhere(kOnFloor | kOnGround, 0, 0, 5), 2.5f, 2.5f, 0, 47},
    {"lowCeilingWithoutFloorAboveForType10", [](auto& lot) { lot.height(1, 2, 2, 2.99f); },
     anywhere(kOnFloor | kOnGround, 0, 0, 10), 2.5f, 2.5f, 0, 47},
    {"anyCeiling",
     [](auto& lot) {
         // The same lot as in lowCeiling, so only the kAnyCeiling bit accounts for the different
         // result.
         upperFloor(lot);
         lot.height(1, 3, 3, 2.99f);
     },
     anywhere(kOnFloor | kOnGround, kAnyCeiling), 2.5f, 2.5f, 0, 0},
    {"ceilingOnTheTopLevelIsNeverLow", [](auto& lot) { lot.height(1, 3, 3, 2.99f); },
     anywhere(kOnFloor | kOnGround | kOnSlope, 0, 0, 5), 2.5f, 2.5f, 1, 0, true},
};

class GroundCode : public testing::TestWithParam<CodeCase> {};

TEST_P(GroundCode, refusesWithTheFirstFailingTestsReason) {
    const CodeCase& row = GetParam();
    PlacementLotBuilder builder(8, 8, 2);
    // The bounds name the last tile, 7, so spots are valid up to its far edge: 8.0 passes and
    // 8.001 does not. A spot at 8.0 falls in tile 8, which has no corners in the grid to be flat,
    // so the edge rows carry kOnSlope.
    builder.bounds(0, 0, 7, 7, 0, 1);
    row.edit(builder);
    PlacementGround ground(builder.build());
    // Stays empty unless the row provides a floor, so the code must cope with an empty function.
    std::function<bool(int, int, int)> provided;
    if (row.floorProvided) provided = [](int level, int x, int y) { return level == 1 && x == 2 && y == 2; };
    unsigned code = ground.code(row.flags, row.x, row.y, row.level, provided, std::nullopt);
    // Reason 47 becomes 0x1002F, while 0 stays a plain 0 without the refusal bit.
    EXPECT_EQ(code, row.reason == 0 ? 0u : 0x10000u | row.reason);
}

// Row names become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, GroundCode, testing::ValuesIn(kCodes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GroundCodeBeach, refusesTheBandsOnTheGroundStorey) {
    PlacementLotBuilder builder(24, 24, 2);
    builder.bounds(0, 0, 23, 23, 0, 1);
    PlacementGround ground(builder.build());
    struct Row {
        float y;
        std::uint16_t placement2;
        unsigned reason;
    };
    // Side 1 is the low y edge: band 4 lies 12 to 20 tiles from it, band 2 8 to 12 and band 1 0 to 8.
    for (Row row : {Row{15.5f, 0, 159}, Row{15.5f, kOnBeach, 0}, Row{10.5f, 0, 160}, Row{10.5f, kNearShore, 0},
                    Row{3.5f, 0, 161}, Row{3.5f, kOnShore, 0}, Row{22.5f, 0, 0}}) {
        // Each band has its own reason and its own flag to lift it: 15.5 gives 159, 10.5 gives 160
        // and 3.5 gives 161. At 22.5 the spot is past the last band and passes without a flag.
        unsigned code = ground.code(anywhere(kOnFloor | kOnGround, row.placement2), 5.5f, row.y, 0, {}, 1);
        EXPECT_EQ(code, row.reason == 0 ? 0u : 0x10000u | row.reason) << row.y;
    }
    // Without a beach side the bands do not exist, so the spot refused with 161 above is allowed.
    EXPECT_EQ(ground.code(anywhere(), 5.5f, 3.5f, 0, {}, std::nullopt), 0u);
    // Band, spot and side are the same in both calls; only the level differs, and the bands count
    // on level 0 alone.
    EXPECT_FALSE(ground.beach(1, 5.5f, 3.5f, 1, 1));
    EXPECT_TRUE(ground.beach(1, 5.5f, 3.5f, 0, 1));
}

TEST(GroundHelpers, answerOnTheirConditions) {
    PlacementLotBuilder builder(8, 8, 2);
    // Bounds of 1 to 6 inside an 8 by 8 grid leave a ring of tiles that exist but are not valid,
    // which separates the queries that use the bounds from those that use the grid.
    builder.bounds(1, 1, 6, 6, 0, 1).quarterKind(0, 2, 2, 0, 3).water(1, 1, 1).water(7, 7, 1).water(0, 0, 1);
    // One floored quarter on (3, 3), and a raised corner (5, 5), which is the far corner of tile
    // (4, 4).
    builder.floor(0, 3, 3, 2).height(0, 5, 5, 1.0f);
    content::Lot lot = builder.build();
    PlacementGround ground(lot);
    EXPECT_EQ(ground.wholeRegion({3, 3, 0}), 0);
    EXPECT_EQ(ground.wholeRegion({2, 2, 0}), -1); // mixed kinds
    EXPECT_EQ(ground.wholeRegion({0, 3, 0}), -1); // outside the bounds
    EXPECT_EQ(ground.wholeRegion({3, 3, 1}), 0);
    // Either of the two kinds may match: the quarter of kind 3 is found with 5 and 3, but not with
    // 5 and 4.
    EXPECT_TRUE(ground.anyQuarterRegion({2, 2, 0}, 5, 3));
    EXPECT_FALSE(ground.anyQuarterRegion({2, 2, 0}, 5, 4));
    EXPECT_FALSE(ground.anyQuarterRegion({0, 2, 0}, 0, 0));
    EXPECT_TRUE(ground.cornerUnderWater(1, 1, 0));
    EXPECT_TRUE(ground.cornerUnderWater(7, 7, 0)); // corners reach maximum + 1
    EXPECT_FALSE(ground.cornerUnderWater(0, 0, 0));
    EXPECT_FALSE(ground.cornerUnderWater(1, 1, 1));
    EXPECT_TRUE(ground.flat({3, 3, 0}));
    EXPECT_FALSE(ground.flat({4, 4, 0}));
    // Flatness goes by the grid and not the bounds: tile 7 is outside the bounds, yet its corners
    // at 7 and 8 exist. Tile 8 would need a corner at 9.
    EXPECT_TRUE(ground.flat({7, 3, 0})); // its far corner is the grid's last
    EXPECT_FALSE(ground.flat({8, 3, 0}));
    EXPECT_FALSE(ground.flat({-1, 3, 0}));
    EXPECT_TRUE(ground.validTile({6, 6, 1}));
    EXPECT_FALSE(ground.validTile({7, 6, 1}));
    EXPECT_FALSE(ground.validTile({6, 6, 2}));
    EXPECT_TRUE(ground.validCorner(7, 7, 0));
    EXPECT_FALSE(ground.validCorner(8, 7, 0));
    EXPECT_TRUE(ground.floorTest({3, 3, 0}, false, true));
    EXPECT_FALSE(ground.floorTest({3, 3, 0}, true, false));
    // Tile (4, 4) has no floor on either level; on level 0 the ground itself carries, on level 1
    // nothing does.
    EXPECT_TRUE(ground.solidFloor({4, 4, 0}, true, true));
    EXPECT_FALSE(ground.solidFloor({4, 4, 1}, true, true));

    // bare is built from the stripped lot. With no bounds no tile is valid, so (3, 3), which gave
    // 0 before, now gives -1.
    lot.grids.erase(20);
    lot.worldBounds.reset();
    PlacementGround bare(lot);
    EXPECT_EQ(bare.wholeRegion({3, 3, 0}), -1);
    EXPECT_FALSE(bare.cornerUnderWater(1, 1, 0));
    EXPECT_FALSE(bare.lowCeiling({3, 3, 0}, false));
}

TEST(GroundHostileLots, buildAndAnswer) {
    PlacementLotBuilder builder(8, 8, 2);
    // The bounds and level counts claim far more than the 8 by 8 grids of two levels hold, so
    // valid by bounds no longer means present in a grid.
    builder.bounds(-1000000, -5, 1000000, 300, -17, 17);
    builder.lot().grids[0].cellSize = 4;
    builder.lot().grids[20].cellSize = 16;
    builder.lot().grids[1].levels = 17;
    PlacementGround ground(builder.build());
    // The results are dropped on purpose: these calls only have to return without reading outside
    // the grids.
    for (float x : {-1e9f, -1.0f, 0.5f, 7.5f, 300.0f, 1e9f})
        for (int level : {-17, -1, 0, 1, 17})
            (void)ground.code(anywhere(0xFFFF, 0xFFFF, 0xFFFF, 5), x, x, level, {}, 1);
    EXPECT_EQ(ground.code(anywhere(), 1e9f, 1.0f, 0, {}, std::nullopt), 0x10000u | 2);

    // With limits at INT_MAX, a corner limit of maximum + 1 or a look at the level above would
    // overflow int, which is undefined behaviour.
    builder.bounds(INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MAX);
    PlacementGround widest(builder.build());
    for (int level : {INT_MIN, -1, 0, 1, INT_MAX})
        (void)widest.code(anywhere(0, 0, 0, 5), 2.5f, 2.5f, level, {}, 0);
}

} // namespace
} // namespace wrn::sim
