/*
 * Drives the checks that decide whether a wall piece may be built on a segment. A test fills a
 * TerrainLot, gets the edit from make() and compares the whole list of refusals, each a code with
 * the x, y and level it is reported at, so an extra entry or a changed order fails too. A side
 * outside the lot ends the checks at once, later refusals can add up, and objects are looked at
 * only while the list is still empty. Positions tell the source: 3.5, 2.5 is a tile's centre, 3.5,
 * 3 a segment's middle.
 */
#include "content/terrain/terrain_edit.h"

#include "content/terrain/terrain_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wrn::content {
namespace {

using namespace testing;
using Refusals = std::vector<TerrainRefusal>;

// The last two are the kinds of styles 300 and 301. Values outside 0 to 5 are refused with 64
// wherever the segment lies.
enum Piece : std::int32_t { kWallPiece = 0, kFencePiece = 1, kArchPiece = 2, kHalfWallPiece = 3, k300 = 4, k301 = 5 };

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// Everything allowed but the kind: each test turns on the rule it is about.
WallRules rules(std::int32_t kind) {
    // Fields not set here keep the defaults of WallRules; a test that needs flat ground, support
    // or blocked walking sets that field itself.
    WallRules r;
    r.kind = kind;
    r.mayPlaceDiagonally = true;
    r.submersible = true;
    return r;
}

// The verdict is handed out apart from the list because a diagonal over a stair piece is refused
// with an empty list: no entries alone does not prove that the wall passed.
Refusals checkedWall(TerrainEdit& edit, const WallSegment& segment, const WallRules& r, bool* result = nullptr) {
    Refusals refusals;
    const bool passed = edit.checkWall(segment, r, refusals);
    if (result) *result = passed;
    return refusals;
}

// Walls of a lot as it was read, for styles the wall manager would not add itself (300 and 301 in the all-walls
// layer, fences without a fence callback).
void preload(TerrainLot& terrain, const std::vector<std::pair<std::uint32_t, WallSegment>>& walls) {
    // Each wall gets two points of its own, even where walls meet, and ids count from 1: wall 1
    // uses points 1 and 2, wall 2 uses 3 and 4. The wall's id ties its edge in the graph to its
    // style in the wall layer.
    std::vector<GraphPoint> points;
    std::vector<GraphWall> edges;
    for (const auto& [style, s] : walls) {
        const std::int32_t from = std::int32_t(points.size()) + 1;
        points.push_back({from, s.x1, s.y1, s.level});
        points.push_back({from + 1, s.x2, s.y2, s.level});
        const std::uint32_t id = std::uint32_t(edges.size()) + 1;
        edges.push_back({id, from, 0, from + 1, 0});
        terrain.lot().wallLayer.push_back({id, style, -1, -1});
    }
    // The graph is replaced while the layer is appended to, and ids start again at 1, so call this
    // once per lot, and before make() as the tests do.
    terrain.lot().wallGraphs[0x18] = wallGraph(points, {0}, edges, 100, 200, terrain.minLevel);
}

TEST(WallChecks, kindOfNamesWallsFencesHalfWallsAndTheTwoStageStyles) {
    TerrainLot fenced;
    TerrainEdit& edit = fenced.make();
    EXPECT_EQ(edit.kindOf(kWall), 0);
    EXPECT_EQ(edit.kindOf(kFence), 1);
    EXPECT_EQ(edit.kindOf(kHalfWall), 3);
    EXPECT_EQ(edit.kindOf(300), 4);
    EXPECT_EQ(edit.kindOf(301), 5);
    TerrainLot plain;
    // With the manager from make(false) the fence and half wall styles read as plain walls, while
    // 300 and 301 keep their kinds.
    WallManager& manager = plain.walls.make(false);
    TerrainEdit bare(plain.lot(), manager, plain.walls.scripts, {}, plain.changes, std::nullopt);
    EXPECT_EQ(bare.kindOf(kFence), 0);
    EXPECT_EQ(bare.kindOf(kHalfWall), 0);
    EXPECT_EQ(bare.kindOf(300), 4);
    EXPECT_EQ(bare.kindOf(301), 5);
}

// The two tiles beside a segment are its sides, and the drawing direction decides which is first:
// toward +x it is the -y tile, toward +y the +x tile, and reversing swaps them. Walls and arches
// need both sides in the lot; fences and half walls get by with one. {0, 3, 0, 4} lies between (0,
// 3) and (-1, 3), so its 64 stands at the outer tile's centre, -0.5, 3.5, whichever way it is
// drawn.
TEST(WallChecks, piecesWithASideOutsideTheLotGive64AndNothingElse) {
    struct Row {
        const char* name;
        std::int32_t kind;
        WallSegment segment;
        Refusals expected;
    };
    // The lot is 8 tiles wide, so x = 8 and y = 8 are edges. A NaN coordinate ends up as tile
    // INT32_MIN, where the added 0.5 is lost in float rounding. An unknown kind is reported at the
    // first side, which is why the reversed segment gives 2.5 and not 3.5.
    const Row rows[] = {
        {"a wall along the edge", kWallPiece, {0, 3, 0, 4, 0}, {{64, -0.5f, 3.5f, 0}}},
        {"the same wall the other way", kWallPiece, {0, 4, 0, 3, 0}, {{64, -0.5f, 3.5f, 0}}},
        {"a fence along the edge", kFencePiece, {0, 3, 0, 4, 0}, {}},
        {"a fence the other way", kFencePiece, {0, 4, 0, 3, 0}, {}},
        {"a fence wholly outside", kFencePiece, {-1, 3, -1, 4, 0}, {{64, -1.5f, 3.5f, 0}}},
        {"a half wall along the edge", kHalfWallPiece, {8, 3, 8, 4, 0}, {{69, 8, 3.5f, 0}}},
        {"a wall on the border row", kWallPiece, {1, 3, 1, 4, 0}, {{69, 1, 3.5f, 0}}},
        {"an arch along the edge", kArchPiece, {3, 8, 4, 8, 0}, {{64, 3.5f, 8.5f, 0}}},
        {"a wall reaching far out", kWallPiece, {3, 3, 3, 1e30f, 0}, {{64, 3.5f, 3.5f, 0}}},
        {"a wall of NaN", kWallPiece, {kNan, 3, kNan, 4, 0}, {{64, float(INT32_MIN) + 0.5f, 3.5f, 0}}},
        {"a kind past the last, inside", 6, {3, 3, 3, 4, 0}, {{64, 3.5f, 3.5f, 0}}},
        {"a negative kind, inside", -1, {3, 4, 3, 3, 0}, {{64, 2.5f, 3.5f, 0}}},
        {"the lowest kind along the edge", INT32_MIN, {0, 4, 0, 3, 0}, {{64, -0.5f, 3.5f, 0}}},
    };
    for (const Row& row : rows) {
        TerrainLot terrain(0, 1);
        TerrainEdit& edit = terrain.make();
        bool passed = true;
        EXPECT_EQ(checkedWall(edit, row.segment, rules(row.kind), &passed), row.expected) << row.name;
        EXPECT_EQ(passed, row.expected.empty()) << row.name;
    }
    // After a 64 nothing else is tested: not the locked tile, not the uneven ends.
    TerrainLot terrain(0, 1);
    // Either would be refused on its own: the lock with 69, and the uneven ends with 73 once flat
    // ground is required.
    terrain.lockTile(0, 3, 0);
    terrain.setHeight(0, 4, 0, 1);
    TerrainEdit& edit = terrain.make();
    WallRules flat = rules(kWallPiece);
    flat.requiresFlatBottom = true;
    EXPECT_EQ(checkedWall(edit, {0, 3, 0, 4, 0}, flat), (Refusals{{64, -0.5f, 3.5f, 0}}));
    // Inside, the lock speaks at the first side and the border row is then not tested.
    EXPECT_EQ(checkedWall(edit, {1, 3, 1, 4, 0}, rules(kWallPiece)), (Refusals{{69, 1.5f, 3.5f, 0}}));
    // A fence needs one usable side. Here one is outside and the other locked, and the answer is
    // 69, not 64, since one side still lies in the lot.
    EXPECT_EQ(checkedWall(edit, {0, 3, 0, 4, 0}, rules(kFencePiece)), (Refusals{{69, 0.5f, 3.5f, 0}}))
        << "a fence beside a locked tile and the outside";
}

// The standing wall rises from (3, 3) to (4, 4) and the new piece crosses it in the same tile.
// Wall and half wall pieces look for ordinary walls only and kind 301 for style 301 only, so these
// pass over each other.
TEST(WallChecks, diagonalsGive76WhereNoneIsAllowedOrOneAlreadyCrosses) {
    struct Row {
        const char* name;
        std::int32_t kind;
        bool mayPlaceDiagonally;
        std::uint32_t standing; // style of the crossing diagonal; 0 for none
        bool refused;
    };
    const Row rows[] = {
        {"a crossing wall", kWallPiece, true, kWall, true},
        {"nothing crossing", kWallPiece, true, 0, false},
        {"a crossing stage side is no wall", kWallPiece, true, 301, false},
        {"a crossing style 300", kHalfWallPiece, true, 300, false},
        {"a stage piece over a stage side", k301, true, 301, true},
        {"a stage piece over a wall", k301, true, kWall, false},
        {"no diagonals allowed", kFencePiece, false, 0, true},
    };
    for (const Row& row : rows) {
        TerrainLot terrain(0, 0);
        if (row.standing != 0) preload(terrain, {{row.standing, {3, 3, 4, 4, 0}}});
        TerrainEdit& edit = terrain.make();
        WallRules r = rules(row.kind);
        r.mayPlaceDiagonally = row.mayPlaceDiagonally;
        const Refusals refusals = checkedWall(edit, {4, 3, 3, 4, 0}, r);
        EXPECT_EQ(refusals, (row.refused ? Refusals{{76, 3.5f, 3.5f, 0}} : Refusals{})) << row.name;
        // Quarters use the side bits 1 for -x, 2 for +y, 4 for +x and 8 for -y, so 6 is the half
        // of the tile on the +x, +y side of the falling diagonal. The direct call knows nothing of
        // mayPlaceDiagonally, so the row refused by that rule alone must answer false.
        EXPECT_EQ(edit.crossesDiagonal({3, 3, 0, 6}, row.kind == k301), row.refused && row.mayPlaceDiagonally)
            << row.name;
    }
}

// What a piece may share a segment with depends on its kind: a wall is refused on all four styles
// tried, a fence on a wall or fence but not on an arch, an arch on a wall or arch but not on a
// fence. Pieces on one segment also share its ends, so a wall against an arch gets a second entry
// from the meeting rule.
TEST(WallChecks, whatStandsOnTheSegmentGives65ByEachKindsMask) {
    struct Row {
        const char* name;
        std::int32_t kind;
        std::uint32_t standing;
        Refusals expected;
    };
    const WallSegment segment{3, 3, 4, 3, 0};
    const Row rows[] = {
        {"a wall on a wall", kWallPiece, kWall, {{65, 3.5f, 3, 0}}},
        {"a wall on a fence", kWallPiece, kFence, {{65, 3.5f, 3, 0}}},
        {"a wall on a half wall", kWallPiece, kHalfWall, {{65, 3.5f, 3, 0}}},
        {"a wall on an arch, which also meets its end", kWallPiece, kArch, {{65, 3.5f, 3, 0}, {77, 3.5f, 3, 0}}},
        {"a fence on a wall", kFencePiece, kWall, {{65, 3.5f, 3, 0}}},
        {"a fence on a fence", kFencePiece, kFence, {{65, 3.5f, 3, 0}}},
        {"a fence on an arch", kFencePiece, kArch, {}},
        {"an arch on a wall, which also meets its end", kArchPiece, kWall, {{65, 3.5f, 3, 0}, {80, 3.5f, 3, 0}}},
        {"an arch on an arch", kArchPiece, kArch, {{65, 3.5f, 3, 0}}},
        {"an arch on a fence", kArchPiece, kFence, {}},
        {"a half wall on a fence", kHalfWallPiece, kFence, {{65, 3.5f, 3, 0}}},
        {"a style 300 piece on a wall", k300, kWall, {}},
    };
    for (const Row& row : rows) {
        TerrainLot terrain(0, 0);
        TerrainEdit& edit = terrain.make();
        // The standing piece must really be there, or a row that expects no refusal would pass for
        // the wrong reason.
        ASSERT_TRUE(terrain.walls.manager->add(row.standing, "", "", segment)) << row.name;
        EXPECT_EQ(checkedWall(edit, segment, rules(row.kind)), row.expected) << row.name;
    }
    // Styles 300 and 301 as the lot holds them.
    struct Stage {
        std::int32_t kind;
        std::uint32_t standing;
        bool refused;
    };
    // Only 301 on 301 is refused. A wall may lie on either style, and a 300 piece even on another
    // 300.
    for (const Stage& row : {Stage{k301, 301, true}, Stage{k300, 300, false}, Stage{kWallPiece, 300, false},
                             Stage{kWallPiece, 301, false}, Stage{k301, kWall, false}}) {
        TerrainLot terrain(0, 0);
        preload(terrain, {{row.standing, segment}});
        TerrainEdit& edit = terrain.make();
        EXPECT_EQ(checkedWall(edit, segment, rules(row.kind)), (row.refused ? Refusals{{65, 3.5f, 3, 0}} : Refusals{}))
            << row.kind << " on " << row.standing;
    }
}

// The new piece runs from (3, 3) to (4, 3), and the refusal is placed at the middle of the piece
// it meets, so {4, 3, 5, 3} reports 4.5, 3. The code depends on the new piece: 77 for a wall or
// half wall at an arch, 80 for an arch at a wall, 0 for kinds 300 and 301 at an arch. Fences and
// arches may meet in either order.
TEST(WallChecks, wallsAndArchesMeetingAtTheEndsGive77_80And0AtTheFoundPiece) {
    struct Row {
        const char* name;
        std::int32_t kind;
        std::uint32_t standing;
        WallSegment at;
        Refusals expected;
    };
    const Row rows[] = {
        {"a wall meeting an arch", kWallPiece, kArch, {4, 3, 5, 3, 0}, {{77, 4.5f, 3, 0}}},
        {"a half wall meeting an arch", kHalfWallPiece, kArch, {3, 2, 3, 3, 0}, {{77, 3, 2.5f, 0}}},
        {"an arch meeting a wall", kArchPiece, kWall, {2, 3, 3, 3, 0}, {{80, 2.5f, 3, 0}}},
        {"an arch meeting a fence", kArchPiece, kFence, {4, 3, 4, 4, 0}, {}},
        {"an arch meeting a half wall", kArchPiece, kHalfWall, {4, 3, 4, 4, 0}, {}},
        {"a fence meeting an arch", kFencePiece, kArch, {4, 3, 5, 3, 0}, {}},
        {"a style 300 piece meeting an arch", k300, kArch, {4, 3, 5, 3, 0}, {{0, 4.5f, 3, 0}}},
        {"a stage piece meeting an arch", k301, kArch, {2, 3, 3, 3, 0}, {{0, 2.5f, 3, 0}}},
        {"a wall meeting a wall", kWallPiece, kWall, {4, 3, 5, 3, 0}, {}},
        {"an arch on another storey", kWallPiece, kArch, {4, 3, 5, 3, 1}, {}},
    };
    for (const Row& row : rows) {
        TerrainLot terrain(0, 1);
        TerrainEdit& edit = terrain.make();
        ASSERT_TRUE(terrain.walls.manager->add(row.standing, "", "", row.at)) << row.name;
        EXPECT_EQ(checkedWall(edit, {3, 3, 4, 3, 0}, rules(row.kind)), row.expected) << row.name;
    }
    // An arch meeting a style 300 or 301 wall finds no ordinary wall there.
    for (std::uint32_t style : {300u, 301u}) {
        TerrainLot terrain(0, 0);
        preload(terrain, {{style, {2, 3, 3, 3, 0}}});
        EXPECT_TRUE(checkedWall(terrain.make(), {3, 3, 4, 3, 0}, rules(kArchPiece)).empty()) << style;
    }
}

// A lock is reported at the first side whichever tile is locked: with (3, 3) locked the entry is
// still 3.5, 2.5. One locked side is enough against a wall or arch; a fence needs both, and a side
// outside the lot counts as one of them. The border rule is separate and reported at the segment's
// middle: it stops walls, half walls and kind 301, but not fences, arches or kind 300.
TEST(WallChecks, lockedTilesGive69AtTheFirstSideAndBorderTilesAtTheMiddle) {
    struct Row {
        const char* name;
        std::int32_t kind;
        WallSegment segment;
        std::vector<std::pair<int, int>> locked;
        Refusals expected;
    };
    const Row rows[] = {
        {"a wall beside one locked tile", kWallPiece, {3, 3, 4, 3, 0}, {{3, 3}}, {{69, 3.5f, 2.5f, 0}}},
        {"a fence beside one", kFencePiece, {3, 3, 4, 3, 0}, {{3, 3}}, {}},
        {"a fence between two", kFencePiece, {3, 3, 4, 3, 0}, {{3, 3}, {3, 2}}, {{69, 3.5f, 2.5f, 0}}},
        {"a fence on the edge beside a locked tile", kFencePiece, {0, 4, 0, 3, 0}, {{0, 3}}, {{69, -0.5f, 3.5f, 0}}},
        {"an arch beside one", kArchPiece, {3, 3, 4, 3, 0}, {{3, 2}}, {{69, 3.5f, 2.5f, 0}}},
        {"a wall on the border row", kWallPiece, {3, 1, 4, 1, 0}, {}, {{69, 3.5f, 1, 0}}},
        {"a stage piece on the border row", k301, {7, 3, 7, 4, 0}, {}, {{69, 7, 3.5f, 0}}},
        {"a style 300 piece on the border row", k300, {7, 3, 7, 4, 0}, {}, {}},
        {"an arch on the border row", kArchPiece, {7, 3, 7, 4, 0}, {}, {}},
        {"a fence on the border row", kFencePiece, {7, 3, 7, 4, 0}, {}, {}},
    };
    for (const Row& row : rows) {
        TerrainLot terrain(0, 0);
        for (const auto& [x, y] : row.locked)
            terrain.lockTile(x, y, 0);
        TerrainEdit& edit = terrain.make();
        EXPECT_EQ(checkedWall(edit, row.segment, rules(row.kind)), row.expected) << row.name;
    }
    TerrainLot terrain(0, 0);
    terrain.lockTile(2, 2, 0);
    TerrainEdit& edit = terrain.make();
    EXPECT_TRUE(edit.tileLocked({2, 2, 0}));
    EXPECT_FALSE(edit.tileLocked({2, 3, 0}));
    // Inside means off the border too: of the 8 tiles each way only 1 to 6 count, and only on a
    // storey the lot has.
    EXPECT_TRUE(edit.tileInside({1, 6, 0}));
    EXPECT_FALSE(edit.tileInside({0, 3, 0}));
    EXPECT_FALSE(edit.tileInside({3, 7, 0}));
    EXPECT_FALSE(edit.tileInside({3, 3, 1}));
}

// 73 and 72 concern the whole segment and are reported at its middle; 70, 71 and 164 concern the
// tiles beside it and are reported from the first side. Pool and water refuse a wall only when
// both sides have them.
TEST(WallChecks, terrainRulesGive73_72_70_71And164) {
    struct Row {
        const char* name;
        WallSegment segment;
        bool flat, support, submersible;
        // Applied before make(), so the edit is built on the finished terrain.
        std::function<void(TerrainLot&)> setUp;
        Refusals expected;
    };
    const WallSegment across{3, 3, 4, 3, 1}; // tiles (3, 2) and (3, 3) beside it
    const WallSegment ground{3, 3, 4, 3, 0};
    // The pool is looked for one storey below the wall, in the quarter that touches it: index 1,
    // +y, of tile (3, 2) and index 3, -y, of tile (3, 3). The regions 3 and 5 may differ because
    // each side is judged alone. The 70 stands a third of a tile from the centre toward the wall,
    // at y 2.8333.
    const Row rows[] = {
        {"ends at 1.0 and 1.25",
         ground,
         true,
         false,
         true,
         [](TerrainLot& t) { t.setHeight(3, 3, 0, 1), t.setHeight(4, 3, 0, 1.25f); },
         {{73, 3.5f, 3, 0}}},
        {"ends at one height",
         ground,
         true,
         false,
         true,
         [](TerrainLot& t) { t.setHeight(3, 3, 0, 1), t.setHeight(4, 3, 0, 1); },
         {}},
        {"uneven ends without the rule",
         ground,
         false,
         false,
         true,
         [](TerrainLot& t) { t.setHeight(3, 3, 0, 1); },
         {}},
        {"unsupported above the ground", across, false, true, true, [](TerrainLot&) {}, {{72, 3.5f, 3, 1}}},
        {"on the ground", ground, false, true, true, [](TerrainLot&) {}, {}},
        {"pool on both sides below",
         across,
         false,
         false,
         true,
         [](TerrainLot& t) { t.setRegion(3, 2, 0, 1, 3), t.setRegion(3, 3, 0, 3, 5); },
         {{70, 3.5f, 2.5f + 0.33333334f, 1}}},
        {"pool on one side", across, false, false, true, [](TerrainLot& t) { t.setRegion(3, 2, 0, 1, 3); }, {}},
        {"both sides under water",
         ground,
         false,
         false,
         false,
         [](TerrainLot& t) { t.addWater(0.5f); },
         {{71, 3.5f, 2.5f, 0}}},
        {"submersible", ground, false, false, true, [](TerrainLot& t) { t.addWater(0.5f); }, {}},
        {"one side dry",
         ground,
         false,
         false,
         false,
         [](TerrainLot& t) {
             // The four corners of tile (3, 2) drop below the ground, which dries that side. Tile
             // (3, 3) keeps its water at (3, 4) and (4, 4), so the row shows that one wet side
             // does not refuse.
             t.addWater(0.5f);
             for (int x = 3; x <= 4; ++x)
                 for (int y = 2; y <= 3; ++y)
                     t.setWater(x, y, -1);
         },
         {}},
        {"the water is level with the ground", ground, false, false, false, [](TerrainLot& t) { t.addWater(0); }, {}},
        {"on the beach", ground, false, false, true, [](TerrainLot& t) { t.beachSide = 2; }, {{164, 3.5f, 2.5f, 0}}},
        {"ends apart from the beach",
         {25, 3, 26, 3, 0},
         false,
         false,
         true,
         [](TerrainLot& t) { t.beachSide = 2; },
         {}},
    };
    for (const Row& row : rows) {
        // 32 tiles wide, to leave room for the row at x = 25, clear of the beach.
        TerrainLot terrain(0, 1, 32);
        terrain.addGrid(20, 16, 0xFF);
        row.setUp(terrain);
        TerrainEdit& edit = terrain.make();
        WallRules r = rules(kWallPiece);
        r.requiresFlatBottom = row.flat;
        r.requiresSupportUnderneath = row.support;
        r.submersible = row.submersible;
        bool passed = false;
        EXPECT_EQ(checkedWall(edit, row.segment, r, &passed), row.expected) << row.name;
        EXPECT_EQ(passed, row.expected.empty()) << row.name;
    }
}

TEST(WallChecks, overPoolAndTileWetLookAtTheSidesInTheLot) {
    TerrainLot terrain(0, 1);
    terrain.addGrid(20, 16, 0xFF);
    // Index 0 is quarter bit 1 and index 1 is bit 2. Asking for both at once, as 3, fails because
    // they lie over different regions, while bit 1 alone succeeds.
    terrain.setRegion(0, 3, 0, 0, 3);
    terrain.setRegion(0, 3, 0, 1, 5); // its quarters differ
    terrain.setRegion(4, 4, 0, 0, 3);
    terrain.addWater(-1);
    // One corner above the ground is enough to make a tile wet: (5, 5) is a corner of both (4, 4)
    // and (5, 5), while the corners of tile (5, 3) end at y = 4.
    terrain.setWater(5, 5, 1);
    TerrainEdit& edit = terrain.make();
    Refusals refusals;
    // A fence on the lot's edge over a pool has only its inside tile tested.
    EXPECT_TRUE(edit.overPool({0, 4, 0, 3, 1}, refusals));
    // The position still comes from the first side, (-1, 3), although that tile is outside and not
    // tested: its centre -0.5 plus a third toward the fence.
    EXPECT_EQ(refusals, (Refusals{{70, -0.5f + 0.33333334f, 3.5f, 1}}));
    refusals.clear();
    EXPECT_FALSE(edit.overPool({4, 4, 5, 4, 1}, refusals)) << "only one side over the pool";
    EXPECT_TRUE(refusals.empty());
    EXPECT_TRUE(edit.poolUnder({4, 4, 1, 1}));
    EXPECT_FALSE(edit.poolUnder({0, 3, 1, 3})) << "quarters of two kinds";
    EXPECT_TRUE(edit.poolUnder({0, 3, 1, 1}));
    EXPECT_FALSE(edit.poolUnder({4, 4, 0, 1})) << "nothing below the lowest storey";
    EXPECT_FALSE(edit.poolUnder({8, 4, 1, 1})) << "outside the lot";
    EXPECT_TRUE(edit.tileWet({4, 4, 0}));
    EXPECT_TRUE(edit.tileWet({5, 5, 0}));
    EXPECT_FALSE(edit.tileWet({5, 3, 0}));
    EXPECT_FALSE(edit.tileWet({4, 4, 1})) << "only the ground holds water";
}

// One source of support is enough, and each row offers at most one kind. What holds the wall up is
// looked for under it, so a roof on the wall's own storey doesn't count.
TEST(WallChecks, supportComesFromHeldQuartersRoofsFloorsOrSupportingWallsBelow) {
    struct Row {
        const char* name;
        WallSegment segment;
        std::function<void(TerrainLot&)> setUp;
        bool supported;
    };
    auto roof = [](float x1, float y1, float x2, float y2, std::int32_t level, std::uint32_t shape) {
        roofs::Roof r;
        r.x1 = x1, r.y1 = y1, r.x2 = x2, r.y2 = y2, r.level = level, r.shape = shape;
        return r;
    };
    const WallSegment upper{5, 5, 6, 5, 1}; // tiles (5, 4) and (5, 5)
    // A roof holds only what lies three tiles in from its edges: 1 and 10 leave 4 to 7, which
    // takes in (5, 4) and (5, 5). With 2.5 and 8.9 only 5.5 to 5.9 is left in x, too little for
    // tile 5. The shape must be 6 as well.
    const Row rows[] = {
        {"nothing under it", upper, [](TerrainLot&) {}, false},
        {"the ground holds it", {5, 5, 6, 5, 0}, [](TerrainLot&) {}, true},
        {"a roof over walls below", upper, [&](TerrainLot& t) { t.lot().roofs = {roof(1, 1, 10, 10, 0, 6)}; }, true},
        {"its margin of three", upper, [&](TerrainLot& t) { t.lot().roofs = {roof(2.5f, 2, 8.9f, 9, 0, 6)}; }, false},
        {"a roof of another kind", upper, [&](TerrainLot& t) { t.lot().roofs = {roof(1, 1, 10, 10, 0, 5)}; }, false},
        {"a roof on its own storey", upper, [&](TerrainLot& t) { t.lot().roofs = {roof(1, 1, 10, 10, 1, 6)}; }, false},
        {"roof corners past the range", upper,
         [&](TerrainLot& t) {
             // The second roof would cover the whole lot by its numbers. Corners this far out give
             // no support, just as the infinite and NaN ones don't.
             t.lot().roofs = {roof(-kInf, kNan, 1e30f, 1e7f, 0, 6), roof(-1e9f, -1e9f, 1e9f, 1e9f, 0, 6)};
         },
         false},
        {"a floor with its quarter flag", upper,
         [](TerrainLot& t) {
             t.addGrid(0, 8), t.addGrid(21, 4);
             t.tileCell(0, 5, 5, 1)[6] = 1; // the -y quarter of tile (5, 5)
             t.tileCell(21, 5, 5, 1)[3] = 1;
         },
         true},
        {"a floor without its quarter flag", upper,
         [](TerrainLot& t) {
             t.addGrid(0, 8), t.addGrid(21, 4);
             t.tileCell(0, 5, 5, 1)[6] = 1;
             // The floor is the same, but its flag is at index 0, the -x quarter, while the wall
             // touches the -y quarter at index 3.
             t.tileCell(21, 5, 5, 1)[0] = 1;
         },
         false},
        {"a supporting wall below", upper,
         [](TerrainLot& t) {
             t.walls.manager->add(kWall, "", "", {5, 5, 6, 5, 0});
         },
         true},
        {"a wall of another style below", upper,
         [](TerrainLot& t) {
             // Same segment and storey as the row before; the style alone decides that this wall
             // carries nothing.
             t.walls.manager->add(kRoofWall, "", "", {5, 5, 6, 5, 0});
         },
         false},
    };
    for (const Row& row : rows) {
        TerrainLot terrain(0, 1, 12);
        TerrainEdit& edit = terrain.make();
        // The set-up comes after make() here, because two rows add walls through walls.manager,
        // which the tests touch only once make() has run. The edit must therefore see changes made
        // after it was built.
        row.setUp(terrain);
        EXPECT_EQ(edit.supported(row.segment), row.supported) << row.name;
    }
    // A held-up answer replaces the ground rule, quarter by quarter.
    TerrainLot held(0, 1);
    TerrainEdit& edit = held.make();
    std::vector<TileQuarter> asked;
    // Grants the quarters 1 and 4 and refuses 2 and 8. It records each question, so the list has
    // to be compared right after the first call, before later ones add to it.
    edit.setHeldUp([&](const TileQuarter& quarter) {
        asked.push_back(quarter);
        return quarter.quarters != 8 && quarter.quarters != 2;
    });
    EXPECT_FALSE(edit.supported({3, 3, 4, 4, 1}));
    // All four quarters are asked, first the half with 4 and 8, then the half with 1 and 2: a no
    // for 8 does not end the questions.
    EXPECT_EQ(asked, (std::vector<TileQuarter>{{3, 3, 1, 4}, {3, 3, 1, 8}, {3, 3, 1, 1}, {3, 3, 1, 2}}));
    EXPECT_FALSE(edit.supported({3, 3, 4, 3, 0})) << "q2 (3, 3) asks quarter 8";
    // A wall along x = 3 asks for bit 4 of tile (2, 3) and bit 1 of tile (3, 3), the two quarters
    // the callback grants.
    EXPECT_TRUE(edit.supported({3, 4, 3, 3, 0}));
}

// wallSides mixes two senses: bits 8 to 11 forbid a side when set, bits 5 and 7 forbid a diagonal
// when clear. Passing 0 would thus forbid both diagonals, so start from kNoSides for an object
// that should forbid nothing.
TerrainObject objectAt(float x, float y, std::uint16_t wallSides, std::int32_t direction = 0) {
    TerrainObject o;
    o.x = x;
    o.y = y;
    o.wallSides = wallSides;
    o.direction = direction;
    return o;
}

constexpr std::uint16_t kNoSides = 0xA0; // bits 5 and 7 set: no diagonal forbidden

// At direction 0 the bits 0x100, 0x200, 0x400 and 0x800 forbid +y, +x, -y and -x. Each step of 2
// in direction turns them one side on, so 0x100 goes through +y, -x, -y and +x. A diagonal turned
// by a quarter becomes the other one, so those rows alternate. With each setting just one of the
// six segments is refused, whichever way it is drawn.
TEST(WallChecks, objectsForbidTheSidesTheirWallSidesSelectInEveryDirection) {
    // The tile (3, 3)'s edges and diagonals.
    const WallSegment low{3, 3, 4, 3, 0}, high{3, 4, 4, 4, 0}, west{3, 3, 3, 4, 0}, east{4, 3, 4, 4, 0};
    const WallSegment rising{3, 3, 4, 4, 0}, falling{4, 3, 3, 4, 0};
    const std::vector<WallSegment> all{low, high, west, east, rising, falling};
    struct Row {
        std::uint16_t sides;
        std::array<WallSegment, 4> forbidden; // by direction 0, 2, 4, 6
    };
    const Row rows[] = {
        {0x100 | kNoSides, {high, west, low, east}}, {0x200 | kNoSides, {east, high, west, low}},
        {0x400 | kNoSides, {low, east, high, west}}, {0x800 | kNoSides, {west, low, east, high}},
        {0x80, {falling, rising, falling, rising}},  {0x20, {rising, falling, rising, falling}},
    };
    for (const Row& row : rows)
        for (int turn = 0; turn < 4; ++turn)
            for (const WallSegment& segment : all)
                for (bool reversed : {false, true}) {
                    TerrainLot terrain(0, 0);
                    // Turn 1 uses direction 3 in place of 2 and expects the same sides, so the
                    // lowest bit of the direction must not matter.
                    terrain.objects[{3, 3, 0}] = {objectAt(3.5f, 3.5f, row.sides, 2 * turn + (turn == 1 ? 1 : 0))};
                    TerrainEdit& edit = terrain.make();
                    const bool forbidden = segment == row.forbidden[std::size_t(turn)];
                    const WallSegment built = reversed ? segment.reversed() : segment;
                    EXPECT_EQ(checkedWall(edit, built, rules(kWallPiece)),
                              (forbidden ? Refusals{{12, 3.5f, 3.5f, 0}} : Refusals{}))
                        << "sides " << row.sides << " direction " << 2 * turn << " segment " << segment.x1 << ","
                        << segment.y1 << "-" << segment.x2 << "," << segment.y2;
                }
    // The same segment one tile away passes.
    TerrainLot terrain(0, 0);
    // The forbidden side of this tile is at y = 4; the wall below is built at y = 5.
    terrain.objects[{3, 3, 0}] = {objectAt(3.5f, 3.5f, 0x100 | kNoSides)};
    EXPECT_TRUE(checkedWall(terrain.make(), {3, 5, 4, 5, 0}, rules(kWallPiece)).empty());
}

// The first side is visited first, so the 12 from tile (3, 2) leads each list that isn't empty.
// Findings from several objects add up, but a pinned object gives 75 and ends its tile: the object
// listed after it would forbid this very side and is not reported.
TEST(WallChecks, objectsBesideTheSegmentAreScannedInOrderWithTheirPassesAndStops) {
    TerrainObject pinned = objectAt(3.25f, 3.25f, kNoSides);
    pinned.pinned = true;
    TerrainObject child = objectAt(3.75f, 3.75f, 0x100 | kNoSides);
    child.parent = 7;
    TerrainObject beside = objectAt(3.5f, 3.5f, 0x400 | kNoSides); // forbids tile (3, 3)'s -y side
    beside.flags = TerrainObject::kBesideHalfWall;
    TerrainObject other = objectAt(3.6f, 2.5f, 0x100 | kNoSides); // tile (3, 2), forbids its +y side
    struct Row {
        const char* name;
        std::int32_t kind;
        std::vector<TerrainObject> onTile;
        Refusals expected;
    };
    const Row rows[] = {
        {"a child object is passed over", kWallPiece, {child}, {{12, 3.6f, 2.5f, 0}}},
        {"a pinned object ends its tile",
         kWallPiece,
         {pinned, objectAt(3.5f, 3.5f, 0x400 | kNoSides)},
         {{12, 3.6f, 2.5f, 0}, {75, 3.25f, 3.25f, 0}}},
        {"a half wall passes objects of flag 12", kHalfWallPiece, {beside}, {{12, 3.6f, 2.5f, 0}}},
        {"a wall doesn't", kWallPiece, {beside}, {{12, 3.6f, 2.5f, 0}, {12, 3.5f, 3.5f, 0}}},
        {"an arch looks at no object", kArchPiece, {pinned}, {}},
        {"nor a style 300 piece", k300, {pinned}, {}},
    };
    for (const Row& row : rows) {
        TerrainLot terrain(0, 0);
        terrain.objects[{3, 2, 0}] = {other};
        terrain.objects[{3, 3, 0}] = row.onTile;
        TerrainEdit& edit = terrain.make();
        // q1 is tile (3, 2) and q2 tile (3, 3).
        Refusals expected = row.expected;
        if (row.kind == kArchPiece || row.kind == k300) expected.clear();
        EXPECT_EQ(checkedWall(edit, {3, 3, 4, 3, 0}, rules(row.kind)), expected) << row.name;
        // The count proves that no object was asked for; an empty list could also mean that they
        // were looked at and passed.
        if (row.kind == kArchPiece || row.kind == k300) {
            EXPECT_EQ(terrain.objectQueries, 0) << row.name;
        }
    }
    // After any earlier refusal no object is looked at.
    TerrainLot terrain(0, 0);
    terrain.objects[{3, 3, 0}] = {pinned};
    // Alone, the pinned object would give 75. The lock is found earlier, and its 69 keeps the
    // object scan from starting.
    terrain.lockTile(3, 3, 0);
    TerrainEdit& edit = terrain.make();
    EXPECT_EQ(checkedWall(edit, {3, 3, 4, 3, 0}, rules(kWallPiece)), (Refusals{{69, 3.5f, 2.5f, 0}}));
    EXPECT_EQ(terrain.objectQueries, 0);
}

// Each tile falls into four squares of half a tile: the rising diagonal passes the lower-left and
// upper-right ones, the falling diagonal the other two. The footprint is drawn in a little first,
// so 3.4995 no longer reaches below 3.5 and a strip 0.0015 high vanishes. A square's place within
// its own tile decides: 4.0 to 4.5 is the lower-left square of tile (4, 3) and cuts the rising
// diagonal.
TEST(WallChecks, aDiagonalIsCutByFootprintsInTheQuarterSquaresItPasses) {
    struct Row {
        const char* name;
        TerrainObject::Rect footprint;
        bool cutRising, cutFalling;
    };
    const Row rows[] = {
        {"the lower-right square", {3.5f, 3.0f, 4.0f, 3.5f}, false, true},
        {"the lower-left square", {3.0f, 3.0f, 3.5f, 3.5f}, true, false},
        {"a hair over the square line", {3.4995f, 3.0f, 4.0f, 3.5f}, false, true},
        {"two squares", {3.3f, 3.0f, 4.0f, 3.5f}, true, true},
        {"a square of the next tile", {4.0f, 3.0f, 4.5f, 3.5f}, true, false},
        {"a flat footprint", {3.0f, 3.0f, 4.0f, 3.0f}, false, false},
        {"thinner than the inset", {3.0f, 3.2f, 4.0f, 3.2015f}, false, false},
        {"everywhere", {-kInf, -kInf, kInf, kInf}, true, true},
        {"huge", {-1e30f, -1e30f, 1e30f, 1e30f}, true, true},
        {"not a number", {kNan, 3, kNan, 4}, false, false},
    };
    for (const Row& row : rows)
        for (bool rising : {true, false}) {
            TerrainLot terrain(0, 0);
            // kNoSides keeps the side rule silent, so a 12 can come only from the footprint.
            TerrainObject o = objectAt(3.5f, 3.5f, kNoSides);
            o.footprint = {row.footprint};
            terrain.objects[{3, 3, 0}] = {o};
            TerrainEdit& edit = terrain.make();
            const WallSegment diagonal = rising ? WallSegment{3, 3, 4, 4, 0} : WallSegment{4, 3, 3, 4, 0};
            const bool cut = rising ? row.cutRising : row.cutFalling;
            // One finding per object, though both halves beside the diagonal lie in its tile.
            EXPECT_EQ(checkedWall(edit, diagonal, rules(kWallPiece)),
                      (cut ? Refusals{{12, 3.5f, 3.5f, 0}} : Refusals{}))
                << row.name << (rising ? ", rising" : ", falling");
            // Walls along the tile's sides are never cut.
            EXPECT_TRUE(checkedWall(edit, {3, 3, 3, 4, 0}, rules(kWallPiece)).empty()) << row.name;
        }
}

// Four things must come together: the object is a door, the piece blocks walking, the door forbids
// at least one side or diagonal, and a wall already standing divides its box. The box spans all
// the footprint's rectangles. 0x20 forbids only the rising diagonal, so the new wall on the tile's
// +y side breaks no side rule by itself.
TEST(WallChecks, doorsWhoseBoxAWallDividesRefuseWallsThatBlockWalking) {
    struct Row {
        const char* name;
        bool door, blocks;
        std::uint16_t sides;
        std::vector<TerrainObject::Rect> footprint;
        bool refused;
    };
    const std::vector<TerrainObject::Rect> across{{3.2f, 3.2f, 4.4f, 3.6f}, {4.2f, 3.4f, 4.8f, 3.8f}};
    const Row rows[] = {
        {"a door divided by a wall", true, true, 0x20, across, true},
        {"not blocking walking", true, false, 0x20, across, false},
        {"not a door", false, true, 0x20, across, false},
        {"a door that forbids no side", true, true, kNoSides, across, false},
        {"a door within one tile", true, true, 0x20, {{3.2f, 3.2f, 3.8f, 3.8f}}, false},
        {"a door reaching past the lot", true, true, 0x20, {{3.2f, 3.2f, kInf, 3.8f}}, true},
        {"a door without a footprint", true, true, 0x20, {}, false},
    };
    for (const Row& row : rows) {
        TerrainLot terrain(0, 0);
        TerrainObject o = objectAt(3.5f, 3.5f, row.sides);
        o.door = row.door;
        o.footprint = row.footprint;
        terrain.objects[{3, 3, 0}] = {o};
        TerrainEdit& edit = terrain.make();
        // This wall at x = 4 divides the box, which runs from 3.2 to 4.8. The wall being checked
        // lies along y = 4, beyond the box's end at 3.8.
        ASSERT_TRUE(terrain.walls.manager->add(kWall, "", "", {4, 3, 4, 4, 0}));
        WallRules r = rules(kWallPiece);
        r.blocksLocomotion = row.blocks;
        EXPECT_EQ(checkedWall(edit, {3, 4, 4, 4, 0}, r), (row.refused ? Refusals{{12, 3.5f, 3.5f, 0}} : Refusals{}))
            << row.name;
        // Asked directly, the box is cut in the rows with two rectangles or an infinite one, door
        // or not. Where such a row still passes, one of the other conditions let it through.
        EXPECT_EQ(edit.boxCutByWall(o, 0),
                  row.footprint.size() == 2 || (row.footprint.size() == 1 && std::isinf(row.footprint[0].x1)))
            << row.name;
    }
}

// A wall along an edge cuts only from strictly inside the box: x = 4 lies between 3.5 and 4.5,
// while x = 3 is the box's own border. A diagonal cuts when the box reaches a quarter square it
// passes: 3.1 to 3.4 both ways is the lower-left square, on the rising diagonal, and x from 3.6 to
// 3.9 is the lower-right one, on the falling diagonal.
TEST(WallChecks, boxCutByWallLooksAtInnerEdgesAndTheDiagonalsThroughTheBox) {
    struct Row {
        const char* name;
        WallSegment wall;
        TerrainObject::Rect box;
        bool cut;
    };
    const Row rows[] = {
        {"an inner edge across x", {4, 3, 4, 4, 0}, {3.5f, 3.2f, 4.5f, 3.8f}, true},
        {"an inner edge across y", {3, 4, 4, 4, 0}, {3.2f, 3.5f, 3.8f, 4.5f}, true},
        {"the box's own outer edge", {3, 3, 3, 4, 0}, {3.0f, 3.2f, 3.8f, 3.8f}, false},
        {"a diagonal through the box", {3, 3, 4, 4, 0}, {3.1f, 3.1f, 3.4f, 3.4f}, true},
        {"a diagonal through other squares", {3, 3, 4, 4, 0}, {3.6f, 3.1f, 3.9f, 3.4f}, false},
        {"the other diagonal", {4, 3, 3, 4, 0}, {3.6f, 3.1f, 3.9f, 3.4f}, true},
        {"another storey", {4, 3, 4, 4, 1}, {3.5f, 3.2f, 4.5f, 3.8f}, false},
    };
    for (const Row& row : rows) {
        TerrainLot terrain(0, 1);
        TerrainEdit& edit = terrain.make();
        ASSERT_TRUE(terrain.walls.manager->add(kWall, "", "", row.wall)) << row.name;
        TerrainObject o;
        o.footprint = {row.box};
        EXPECT_EQ(edit.boxCutByWall(o, 0), row.cut) << row.name;
    }
    TerrainLot terrain(0, 0);
    TerrainEdit& edit = terrain.make();
    TerrainObject o;
    o.footprint = {{3.5f, 3.2f, 4.5f, 3.8f}};
    EXPECT_FALSE(edit.boxCutByWall(o, 5)) << "a storey outside the lot";
}

// The refusal adds nothing to the list, so the verdict is its only sign. It applies to walls and
// fences on a diagonal; arches, kind 300 and straight walls pass over the same tile.
TEST(WallChecks, aDiagonalOverAStairPieceIsRefusedWithoutAReason) {
    struct Row {
        std::int32_t kind;
        WallSegment segment;
        bool passes;
    };
    for (const Row& row : {Row{kWallPiece, {3, 3, 4, 4, 0}, false}, Row{kFencePiece, {4, 4, 3, 3, 0}, false},
                           Row{kArchPiece, {3, 3, 4, 4, 0}, true}, Row{k300, {3, 3, 4, 4, 0}, true},
                           Row{kWallPiece, {3, 3, 4, 3, 0}, true}}) {
        TerrainLot terrain(0, 0);
        // A grid filled with 0xFF holds no piece; a 0 in a tile's first byte puts one there.
        terrain.addGrid(27, 8, 0xFF);
        terrain.tileCell(27, 3, 3, 0)[0] = 0;
        terrain.tileCell(27, 3, 2, 0)[0] = 0; // beside the straight wall too: no matter
        TerrainEdit& edit = terrain.make();
        // Starts as the wrong answer, so a check that never set the verdict would fail the row.
        bool passed = !row.passes;
        EXPECT_TRUE(checkedWall(edit, row.segment, rules(row.kind), &passed).empty()) << row.kind;
        EXPECT_EQ(passed, row.passes) << row.kind;
        EXPECT_TRUE(edit.pieceOn({3, 3, 0}));
        EXPECT_FALSE(edit.pieceOn({4, 4, 0}));
        EXPECT_FALSE(edit.pieceOn({9, 3, 0}));
    }
}

TEST(WallChecks, fencesAndHalfWallsGive49WhenSteepAnd28BelowTheGround) {
    struct Row {
        const char* name;
        std::int32_t kind;
        WallSegment segment;
        float rise;
        Refusals expected;
    };
    const Row rows[] = {
        {"a fence rising 2 over a tile", kFencePiece, {3, 3, 4, 3, 0}, 2, {{49, 3.5f, 3, 0}}},
        {"a fence rising 1.7", kFencePiece, {3, 3, 4, 3, 0}, 1.7f, {}},
        {"a half wall rising 2", kHalfWallPiece, {3, 3, 4, 3, 0}, 2, {{49, 3.5f, 3, 0}}},
        {"a diagonal fence rising 2.4", kFencePiece, {3, 3, 4, 4, 0}, 2.4f, {}},
        {"a wall rising 2", kWallPiece, {3, 3, 4, 3, 0}, 2, {}},
        {"a fence below the ground", kFencePiece, {3, 3, 4, 3, -1}, 0, {{28, 3.5f, 3, -1}}},
        {"a half wall below the ground", kHalfWallPiece, {3, 3, 4, 3, -1}, 0, {{28, 3.5f, 3, -1}}},
        {"a half wall on the border and steep",
         kHalfWallPiece,
         {1, 3, 1, 4, 0},
         2,
         {{69, 1, 3.5f, 0}, {49, 1, 3.5f, 0}}},
        {"an arch below the ground", kArchPiece, {3, 3, 4, 3, -1}, 0, {}},
    };
    for (const Row& row : rows) {
        // The first number is the lowest storey; -1 gives the rows below the ground a storey to
        // stand on.
        TerrainLot terrain(-1, 0);
        // Only the segment's second end is set. Storeys are 3 apart, so the storey's own height
        // goes in first; otherwise a row at level -1 with rise 0 would end up with a difference of
        // 3 between its ends.
        terrain.setHeight(int(row.segment.x2), int(row.segment.y2), row.segment.level,
                          float(row.segment.level) * 3 + row.rise);
        TerrainEdit& edit = terrain.make();
        bool passed = false;
        EXPECT_EQ(checkedWall(edit, row.segment, rules(row.kind), &passed), row.expected) << row.name;
        EXPECT_EQ(passed, row.expected.empty()) << row.name;
    }
}

} // namespace
} // namespace wrn::content
