/*
 * Checks which pieces a staircase hands over, how it reshapes terrain and what it reports on
 * refusal, both for a given bottom and for one that buildStairsDown finds itself. Most tests go
 * through build(), which fixes the start and side, with a StairLot answering for the terrain and a
 * PieceLog receiving the pieces; refusals can come from either. loftStaircase() is the full
 * expected list for the plain loft, and several tests measure against it whole, by a prefix or by
 * its length.
 */
#include "content/build/stairs.h"

#include "content/build/stair_lot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace wrn::content {
namespace {

using test::describe;
using test::described;
using test::errorAt;
using test::kTestStaircase;
using test::loftLot;
using test::PieceLog;
using test::StairLot;

// Start and foot of the plain loft's run: 16 steps of 0.25 lead from the front edge at y 2 to y 6,
// and 16 drops of 0.1875 make up the 3 units between the floors.
constexpr StairTile kLoftStart{3, 1, 1};
constexpr StairPoint kLoftBottom{3.5f, 6, 0};

struct Built {
    bool fits = false;
    std::vector<std::string> errors;
};

// Pass null for `pieces` when just the terrain or the errors matter; the build then gets a
// default-made StairPieceTest and nothing is recorded. The error list is fresh on each call, while
// the lot's log and the PieceLog keep growing over repeated calls.
Built build(StairLot& lot, PieceLog* pieces, StairPoint bottom = kLoftBottom, bool adjust = false,
            bool wholeTiles = false) {
    std::vector<StairError> errors;
    Built built;
    built.fits = buildStairs(lot.world(), kTestStaircase, kLoftStart, 2, wholeTiles, bottom, adjust,
                             pieces ? pieces->test() : StairPieceTest{}, errors);
    built.errors = described(errors);
    return built;
}

// Steps carry the price of kTestStaircase, 30; landings and placeholders are expected at 0.
StairPiece step(std::uint32_t guid, float y, int level, float height) {
    return {guid, 3.5f, y, level, 0, height, 30, true, 0, false};
}

// The last field, true here and false for landings and steps, shows as "set" in the text that
// describe gives.
StairPiece placeholder(float y, std::uint16_t flags) { return {0xB2, 3.5f, y, 1, 0, 0, 0, false, flags, true}; }

// The loft's staircase: the top landing, sixteen steps down to the ground with a placeholder on level 1 at every
// tile's third step (marked from the second tile on), and the bottom landing facing back up.
std::vector<StairPiece> loftStaircase() {
    std::vector<StairPiece> pieces = {{0xA1, 3.5f, 1.5f, 1, 0, 0, 0, false, 0, false}};
    // Step i lies at y 2.25 + 0.25 * i: the first is 2.8125 high, the last is at y 6 with height
    // 0. These multiples of 1/16 are exact as floats, so no rounding gets into the compared texts.
    for (int i = 0; i < 16; ++i) {
        const float y = 2.25f + 0.25f * static_cast<float>(i);
        const float height = 3 - 0.1875f * static_cast<float>(i + 1);
        const std::uint32_t guid = i == 0 ? 0xD4 : i == 15 ? 0xE5 : 0xC3;
        // The first step still belongs to level 1; the others count as level 0 even while they are
        // high above the ground.
        pieces.push_back(step(guid, y, i == 0 ? 1 : 0, height));
        // This picks i 2, 6, 10 and 14, at y 2.75, 3.75, 4.75 and 5.75, and the placeholder
        // follows its step in the list. The one at i 2 goes without the flag 1024.
        if (i % 4 == 2) pieces.push_back(placeholder(y, i > 3 ? 1024 : 0));
    }
    pieces.push_back({0xA1, 3.5f, 6.5f, 0, 4, 0, 0, false, 0, false});
    return pieces;
}

TEST(StairRun, handsOverEveryPieceOfAStaircaseInOrder) {
    StairLot lot = loftLot();
    PieceLog pieces;
    const Built built = build(lot, &pieces);
    EXPECT_TRUE(built.fits);
    EXPECT_TRUE(built.errors.empty());
    // One landing, 16 steps, 4 placeholders and one more landing. This checks the expected list
    // itself, before it is used as the measure.
    ASSERT_EQ(loftStaircase().size(), 22u);
    EXPECT_EQ(described(pieces.pieces), described(loftStaircase()));
    EXPECT_FALSE(lot.called("moveCorner")) << "without adjust";
}

TEST(StairRun, usesTheStepObjectForTheLastStepWithoutABottomStep) {
    StairLot lot = loftLot();
    PieceLog pieces;
    StairProduct product = kTestStaircase;
    product.bottomStepObject = 0;
    product.price = 0;
    std::vector<StairError> errors;
    EXPECT_TRUE(buildStairs(lot.world(), product, kLoftStart, 2, false, kLoftBottom, false, pieces.test(), errors));
    ASSERT_EQ(pieces.pieces.size(), 22u);
    // Index 20 is the last step: the top landing, fifteen steps and four placeholders come before
    // it, and the bottom landing follows at 21.
    EXPECT_EQ(pieces.pieces[20].guid, 0xC3u);
    EXPECT_EQ(pieces.pieces[20].price, 0);
}

TEST(StairRun, layMoreThanOneLevelOfPlaceholdersForADeepRun) {
    // A loft on level 2 over a ground at 0: placeholders go on levels 1 and 2 at each tile's third step.
    StairLot lot;
    lot.addFloors(0, 0, 7, 1, 2);
    lot.setLevelHeight(0, 0);
    // A drop of 1.5 takes 1.5 / 0.1875 = 8 steps, or two tiles, which puts the foot at y 4.
    lot.setLevelHeight(2, 1.5f);
    PieceLog pieces;
    std::vector<StairError> errors;
    EXPECT_TRUE(
        buildStairs(lot.world(), kTestStaircase, {3, 1, 2}, 2, false, {3.5f, 4, 0}, false, pieces.test(), errors))
        << testing::PrintToString(described(errors));
    std::vector<std::string> placeholders;
    for (const StairPiece& piece : pieces.pieces)
        if (piece.guid == 0xB2) placeholders.push_back(describe(piece));
    // At each spot the lower level comes first, and the flag 1024 appears on both levels from the
    // second tile on.
    EXPECT_EQ(placeholders,
              (std::vector<std::string>{describe(StairPiece{0xB2, 3.5f, 2.75f, 1, 0, 0, 0, false, 0, true}),
                                        describe(StairPiece{0xB2, 3.5f, 2.75f, 2, 0, 0, 0, false, 0, true}),
                                        describe(StairPiece{0xB2, 3.5f, 3.75f, 1, 0, 0, 0, false, 1024, true}),
                                        describe(StairPiece{0xB2, 3.5f, 3.75f, 2, 0, 0, 0, false, 1024, true})}));
}

// Adjust is on for these builds, so the lack of moves shows that the bottom is judged before
// terrain is touched. Apart from the first two cases and the last, the error lies at the centre of
// the bottom's own tile: a bottom at (4.5, 6) is reported at (4.5, 6.5).
TEST(StairRun, refusesABottomOutOfPlaceBeforeAnyPiece) {
    struct Case {
        const char* name;
        std::function<void(StairLot&)> setup;
        StairPoint bottom;
        std::string error;
    };
    // NaN lies on no tile; the error is expected at the centre of x tile 0, which is 0.5.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"no floor on the start tile",
         [](StairLot& lot) {
             lot.floors.erase({3, 1, 1});
         },
         kLoftBottom, errorAt(109, 3.5f, 1.5f, 1)},
        {"a bottom on the start tile", [](StairLot&) {}, {3.75f, 1.25f, 1}, errorAt(121, 3.5f, 1.5f, 1)},
        {"a bottom diagonally away on level 1", [](StairLot&) {}, {4.5f, 6, 1}, errorAt(114, 4.5f, 6.5f, 1)},
        {"a bottom at a ground corner under water",
         [](StairLot& lot) {
             // Water at a given bottom is reported as 114 here, whereas the search for a bottom
             // reports water as 29.
             lot.waterCorners.insert({3, 6});
         },
         kLoftBottom, errorAt(114, 3.5f, 6.5f, 0)},
        {"a bottom to the side", [](StairLot&) {}, {6.5f, 1.5f, 1}, errorAt(114, 6.5f, 1.5f, 1)},
        {"a bottom behind", [](StairLot&) {}, {3.5f, -2, 0}, errorAt(114, 3.5f, -1.5f, 0)},
        {"a bottom that is no number", [](StairLot&) {}, {nan, 6, 0}, errorAt(114, 0.5f, 6.5f, 0)},
    };
    for (const Case& c : cases) {
        StairLot lot = loftLot();
        c.setup(lot);
        PieceLog pieces;
        const Built built = build(lot, &pieces, c.bottom, true);
        EXPECT_FALSE(built.fits) << c.name;
        EXPECT_EQ(built.errors, std::vector<std::string>{c.error}) << c.name;
        EXPECT_TRUE(pieces.pieces.empty()) << c.name;
        EXPECT_FALSE(lot.called("moveCorner")) << c.name;
    }
}

TEST(StairRun, testsADiagonalBottomOnlyOffTheGround) {
    StairLot lot = loftLot();
    PieceLog pieces;
    build(lot, &pieces, {4.5f, 6, 1});
    // The log is not cleared between the two builds, so this check has to come before the second
    // one.
    EXPECT_FALSE(lot.called("cornerUnderWater")) << "refused before the water and direction tests";

    build(lot, &pieces, {4.5f, 6, 0});
    ASSERT_FALSE(pieces.pieces.empty()) << "on the ground a bottom a little to the side is in the run's direction";
    EXPECT_EQ(pieces.pieces.front().guid, 0xA1u);
}

TEST(StairRun, roundsTheStepCountUpAndToWholeTilesWhenAsked) {
    struct Case {
        float length; // from the start tile's centre to the bottom
        int steps;
        int wholeTileSteps;
    };
    // The half tile from the start's centre to its front edge holds no steps; the rest is cut into
    // quarters and rounded up, so 2.3 gives (2.3 - 0.5) * 4 = 7.2 and thus 8 steps. Whole tiles
    // round on to a multiple of 4: 6 becomes 8 and 14 becomes 16.
    const Case cases[] = {
        {2.0f, 6, 8}, {2.25f, 7, 8}, {2.3f, 8, 8}, {4.0f, 14, 16}, {4.5f, 16, 16},
    };
    for (const Case& c : cases) {
        for (bool wholeTiles : {false, true}) {
            StairLot lot = loftLot();
            PieceLog pieces;
            build(lot, &pieces, {3.5f, 1.5f + c.length, 0}, false, wholeTiles);
            // Counts the steps handed over; whether the staircase fits in the end is not checked
            // here.
            EXPECT_EQ(pieces.steps(), wholeTiles ? c.wholeTileSteps : c.steps) << c.length << " " << wholeTiles;
        }
    }
}

TEST(StairRun, leavesThePiecesHandedOverBeforeARefusal) {
    struct Case {
        const char* name;
        std::uint32_t guid;
        int nth;
        std::size_t handed;
        std::string error;
    };
    // The refused piece is logged as well, so `handed` includes it: refusing the first placeholder
    // leaves the landing, three steps and that placeholder, 5 in all. The reason depends on the
    // place in the run: 113 for the top landing and 114 for the bottom one, 116 for the first step
    // and 117 for later ones.
    const Case cases[] = {
        {"the top landing", 0xA1, 1, 1, errorAt(113, 3.5f, 1.5f, 1)},
        {"the first step", 0xD4, 1, 2, errorAt(116, 3.5f, 2.25f, 1)},
        {"the second step", 0xC3, 1, 3, errorAt(117, 3.5f, 2.5f, 0)},
        {"the first placeholder", 0xB2, 1, 5, errorAt(115, 3.5f, 2.75f, 1)},
        {"the last step", 0xE5, 1, 21, errorAt(117, 3.5f, 6, 0)},
        {"the bottom landing", 0xA1, 2, 22, errorAt(114, 3.5f, 6.5f, 0)},
    };
    const std::vector<std::string> whole = described(loftStaircase());
    for (const Case& c : cases) {
        StairLot lot = loftLot();
        PieceLog pieces;
        pieces.refuseGuid = c.guid;
        pieces.refuseNth = c.nth;
        const Built built = build(lot, &pieces);
        EXPECT_FALSE(built.fits) << c.name;
        EXPECT_EQ(built.errors, std::vector<std::string>{c.error}) << c.name;
        // Nothing is taken back and nothing follows: the pieces must equal the start of the full
        // staircase, up to and including the refused one.
        EXPECT_EQ(described(pieces.pieces), std::vector<std::string>(whole.begin(), whole.begin() + c.handed))
            << c.name;
    }
}

// A hill on the ground tile (3, 4), 2 units high, that the run cuts into.
StairLot loftOverAHill() {
    StairLot lot = loftLot();
    // The shared corners make the ground slope up from y 3 to 4 as well. The seventh step, at y
    // 3.75, is 1.6875 high and clears the slope's 1.5; the eighth, at y 4, is 1.5 high against
    // ground at 2.
    lot.setTileHeights(3, 4, 0, 2);
    return lot;
}

TEST(StairRun, cutsStepsIntoRisingGroundOnlyWithAdjust) {
    StairLot still = loftOverAHill();
    PieceLog stillPieces;
    const Built refused = build(still, &stillPieces);
    EXPECT_FALSE(refused.fits);
    EXPECT_EQ(refused.errors, std::vector<std::string>{errorAt(112, 3.5f, 4.5f, 0)});
    EXPECT_TRUE(still.moves.empty());
    EXPECT_EQ(stillPieces.steps(), 7) << "refused at the eighth step, whose ground rises above it";

    StairLot cut = loftOverAHill();
    const Built fitted = build(cut, nullptr, kLoftBottom, true);
    EXPECT_TRUE(fitted.fits) << testing::PrintToString(fitted.errors);
    // The tile's last step is the twelfth, at 3 - 12 * 0.1875 = 0.75, and the tenth is 1.125 high,
    // so one step above it is 1.3125. The order of the moves is part of the check, and the final
    // ones to 0 are logged although that ground already lies at 0.
    EXPECT_EQ(cut.calls("moveCorner"),
              (std::vector<std::string>{
                  // the eighth step: the front edge to the step, the back edge above it
                  "moveCorner 3 5 0 1.5", "moveCorner 4 5 0 1.5", "moveCorner 3 4 0 2.0625", "moveCorner 4 4 0 2.0625",
                  // the ninth: the front edge down to the tile's last step
                  "moveCorner 3 5 0 0.75", "moveCorner 4 5 0 0.75",
                  // the tenth: the back edge a step above it
                  "moveCorner 3 4 0 1.3125", "moveCorner 4 4 0 1.3125",
                  // the last step: the ground past it up to the step
                  "moveCorner 3 6 0 0", "moveCorner 4 6 0 0", "moveCorner 3 7 0 0", "moveCorner 4 7 0 0"}));
}

TEST(StairRun, levelsAnUnevenStartTileOnlyWithAdjust) {
    for (bool adjust : {false, true}) {
        StairLot lot = loftLot();
        // One front corner goes up to 3.25 and the other three stay at 3. Levelling brings those
        // three up, so (3, 2) has no move of its own.
        lot.setHeight(3, 2, 1, 3.25f);
        build(lot, nullptr, kLoftBottom, adjust);
        const std::vector<std::string> expected =
            adjust ? std::vector<std::string>{"moveCorner 3 1 1 3.25", "moveCorner 4 1 1 3.25", "moveCorner 4 2 1 3.25"}
                   : std::vector<std::string>{};
        const std::vector<std::string> moves = lot.calls("moveCorner");
        // More terrain may move further down the run, so at most the first three moves are
        // compared, and std::min keeps the range inside a shorter list. Without adjust a single
        // move would already fail the check.
        EXPECT_EQ(std::vector<std::string>(moves.begin(), moves.begin() + std::min(moves.size(), std::size_t{3})),
                  expected)
            << adjust;
    }

    StairLot fixed = loftLot();
    fixed.setHeight(3, 2, 1, 3.25f);
    // With the front corners fixed at 3.25 and 3 the edge cannot be levelled even with adjust, and
    // the refusal comes before the top landing is handed over.
    fixed.fixedCorners = {{3, 2, 1}, {4, 2, 1}};
    PieceLog pieces;
    EXPECT_EQ(build(fixed, &pieces, kLoftBottom, true).errors, std::vector<std::string>{errorAt(111, 3.5f, 1.5f, 1)});
    EXPECT_TRUE(pieces.pieces.empty());
}

TEST(StairRun, refusesWhatTheRunMeetsOnTheWayAndAtTheFoot) {
    struct Case {
        const char* name;
        std::function<void(StairLot&)> setup;
        StairPoint bottom;
        bool adjust;
        std::string error; // empty: the staircase fits
    };
    // With the ground at -1.5 the run needs 4.5 / 0.1875 = 24 steps, which puts its foot at y 8,
    // past the last row of tiles. With the ground at -0.1 the last step still ends at 0, a gap of
    // 0.1; half a step, 0.09375, is the limit and itself passes.
    const Case cases[] = {
        {"a step within 0.75 above a stage quarter",
         [](StairLot& lot) {
             // Side 2 is the quarter at the tile's far end, where the run is already low: the step
             // at y 5.75 is 0.1875 high.
             lot.stageQuarters.insert({3, 5, 0, 2});
         },
         kLoftBottom, false, errorAt(121, 3.5f, 5.5f, 0)},
        {"a stage quarter passed high enough",
         [](StairLot& lot) {
             // One tile earlier the step at y 4.75 is 0.9375 above the ground, beyond the 0.75
             // limit.
             lot.stageQuarters.insert({3, 4, 0, 2});
         },
         kLoftBottom, false, ""},
        {"a foot over a pool",
         [](StairLot& lot) {
             // The same pool gives 110 here and 28 in the search for a bottom.
             lot.pools.insert({3, 6, -1});
         },
         kLoftBottom, false, errorAt(110, 3.5f, 6.5f, 0)},
        {"a foot outside the lot",
         [](StairLot& lot) { lot.setLevelHeight(0, -1.5f); },
         {3.5f, 8, 0},
         false,
         errorAt(110, 3.5f, 8.5f, 0)},
        {"a last step 0.1 above flat ground", [](StairLot& lot) { lot.setLevelHeight(0, -0.1f); }, kLoftBottom, false,
         errorAt(120, 3.5f, 6.5f, 0)},
        {"a last step half a step above flat ground", [](StairLot& lot) { lot.setLevelHeight(0, -0.09375f); },
         kLoftBottom, false, ""},
        {"a last step 0.1 above ground that may rise", [](StairLot& lot) { lot.setLevelHeight(0, -0.1f); }, kLoftBottom,
         true, ""},
        {"a wall across the run",
         [](StairLot& lot) {
             // The wall reaches past the run on both sides, so its ends match no single tile edge.
             // The error is placed at the foot tile, not where the wall stands.
             lot.walls.push_back({2, 4, 5, 4, 0});
         },
         kLoftBottom, false, errorAt(119, 3.5f, 6.5f, 0)},
        {"a foot tile that cannot be fitted",
         [](StairLot& lot) {
             // One corner, 0.05 up and fixed, spoils the foot tile when adjust is on; the next
             // case has the same slope without adjust, and the staircase fits.
             lot.setHeight(3, 7, 0, 0.05f);
             lot.fixedCorners.insert({3, 7, 0});
         },
         kLoftBottom, true, errorAt(112, 3.5f, 6.5f, 0)},
        {"an uneven foot tile left as it is", [](StairLot& lot) { lot.setHeight(3, 7, 0, 0.05f); }, kLoftBottom, false,
         ""},
    };
    for (const Case& c : cases) {
        StairLot lot = loftLot();
        c.setup(lot);
        PieceLog pieces;
        const Built built = build(lot, &pieces, c.bottom, c.adjust);
        EXPECT_EQ(built.fits, c.error.empty()) << c.name;
        EXPECT_EQ(built.errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error})
            << c.name;
        EXPECT_EQ(pieces.pieces.size() == loftStaircase().size(), c.error.empty())
            << c.name << ": the bottom landing is the last piece, handed over only when all else fits";
    }
}

TEST(StairRunDown, buildsOnlyWhenABottomIsFound) {
    StairLot edge = loftLot();
    PieceLog nothing;
    std::vector<StairError> errors;
    // Side 8 from y 0 leads straight off the lot, so the search's own error is what comes back and
    // no piece is handed over.
    EXPECT_FALSE(buildStairsDown(edge.world(), kTestStaircase, {3, 0, 1}, 8, true, nothing.test(), errors));
    EXPECT_EQ(described(errors), std::vector<std::string>{errorAt(117, 3.5f, -0.5f, 1)});
    EXPECT_TRUE(nothing.pieces.empty());

    StairLot lot = loftLot();
    PieceLog pieces;
    // Cleared because both builds share the list, and the check below is about the second alone.
    errors.clear();
    EXPECT_TRUE(buildStairsDown(lot.world(), kTestStaircase, kLoftStart, 2, false, pieces.test(), errors));
    EXPECT_TRUE(errors.empty());
    // Finding the bottom first must give the same staircase as handing in kLoftBottom.
    EXPECT_EQ(described(pieces.pieces), described(loftStaircase()));
}

TEST(StairRunDown, laysQuarterStepsRatherThanWholeTiles) {
    // The ground rises three quarter steps at the meeting tile, so the bottom lies three quarters short of it.
    StairLot lot = loftLot();
    lot.setHeight(3, 5, 0, 0.1f);
    lot.setHeight(4, 5, 0, 0.1f);
    lot.setHeight(3, 6, 0, 0.475f);
    lot.setHeight(4, 6, 0, 0.475f);
    // Row y 6 may not go below 0.05, so it cannot be lowered to the run's 0 there, and the bottom
    // falls at y 5.25 instead of 6.
    lot.mayMoveTo = [](StairTile corner, float to) { return !(corner.y == 6 && corner.level == 0 && to < 0.05f); };
    PieceLog pieces;
    std::vector<StairError> errors;
    EXPECT_TRUE(buildStairsDown(lot.world(), kTestStaircase, kLoftStart, 2, true, pieces.test(), errors))
        << testing::PrintToString(described(errors));
    // (5.25 - 2) * 4 = 13 steps, not rounded up to 16. The landing's centre is half a tile past
    // the bottom, at 5.75.
    EXPECT_EQ(pieces.steps(), 13);
    EXPECT_EQ(describe(pieces.pieces.back()), describe(StairPiece{0xA1, 3.5f, 5.75f, 0, 4, 0, 0, false, 0, false}));
}

// No floor on level 1 and a meeting tile on the ground whose raised front may not move.
void makeNoGround(StairLot& lot) {
    // The run would arrive at 0 where the ground is held at 0.2. With no bottom on level 0, the
    // reason left is 120, which stems from level 1.
    lot.setHeight(3, 6, 0, 0.2f);
    lot.setHeight(4, 6, 0, 0.2f);
    lot.fixedCorners = {{3, 6, 0}, {4, 6, 0}};
}

TEST(StairRunDown, reportsEveryRefusalWithoutThrowing) {
    struct Case {
        const char* name;
        std::function<void(StairLot&)> setup;
        int reason;
    };
    const Case cases[] = {
        {"no floor", [](StairLot& lot) { lot.floors.clear(); }, 109},
        {"no ground", [](StairLot& lot) { makeNoGround(lot); }, 120},
        {"a refused bottom landing",
         [](StairLot& lot) {
             lot.blocked.insert({0xA1, 3, 6, 0});
         },
         114},
        {"a wall across the run",
         [](StairLot& lot) {
             lot.walls.push_back({2, 4, 5, 4, 0});
         },
         119},
    };
    for (const Case& c : cases) {
        StairLot lot = loftLot();
        c.setup(lot);
        // This PieceLog refuses nothing, so the refusals here stem from the lot alone.
        PieceLog pieces;
        std::vector<StairError> errors;
        // Starts as true so that a call that throws, and so assigns nothing, fails the check below
        // as well.
        bool fits = true;
        EXPECT_NO_THROW(fits = buildStairsDown(lot.world(), kTestStaircase, kLoftStart, 2, true, pieces.test(), errors))
            << c.name;
        EXPECT_FALSE(fits) << c.name;
        // An ASSERT, because errors[0] is read next and an empty list has no such element.
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_EQ(errors[0].reason, c.reason) << c.name;
    }
}

} // namespace
} // namespace wrn::content
