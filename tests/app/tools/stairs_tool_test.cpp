/*
 * Drives the stairs tool from cursor to undo: a ray sets the hover point, a preview lays the run
 * as a trial and takes it back, and a press and release build or, with Control held, delete a
 * staircase. The live tests share the fixture's clock, markers, funds, sounds and undo list, so
 * the order of calls within a test matters; taking the sounds leaves the next check only what came
 * after. A build or deletion is checked in the world's pieces, its staircase listing, the money
 * and the built record that undo works from. The StairsPreview tests need no lot and check the
 * marker, landing and cost functions on plain numbers.
 */
#include "stairs_game.h"

#include "sim/core/world.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app::handtest {
namespace {

using wrn::content::StairPoint;
using wrn::content::StairTile;
using Kind = BuyHand::Change::Kind;
using Marker = LotLife::ToolMarker;

// The staircase from upperEdge(): it leaves the upper floor's tile (7, 5) by its high side and lands on the
// ground at (12, 5), sixteen steps down.
constexpr StairTile kStart{7, 5, 1};
// The run leaves tile 7 at x 8 and covers four tiles, so its bottom is at x 12 and the landing is
// the tile just past it.
constexpr StairTile kLanding{12, 5, 0};
// Four steps a tile over the four tiles from x 8 to x 12; at kStepPrice the whole run costs 16 *
// 10 = 160.
constexpr int kSteps = 16;
constexpr int kStaircasePrice = kSteps * kStepPrice;

// Adds the cursor, clock and ground set-ups that several tests share; each helper acts on the
// fixture's live game, so its effects stay for the rest of the test unless it undoes them itself.
class StairsTool : public StairsGame {
protected:
    // The ray from the eye to a stair point on its storey's floor.
    std::array<float, 3> rayTo(const StairPoint& point) {
        const std::array<float, 3> eye = GameTestAccess::orbit(*game).camera().eye;
        // Stair points count the ground as storey 0 while scene levels count it as 1, hence the
        // added one.
        const std::array<float, 3> at = life->scenePointAt(point.x, point.y, point.level + 1, scene());
        // The direction is left at its full length, from the eye to the point itself.
        return {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    }
    // Frames of the tool every 10 ms with the cursor on the upper edge, moving until `movingMs`, for `totalMs`;
    // the clock times of the frames whose preview was refreshed, from the first frame.
    std::vector<std::uint64_t> refreshes(std::uint64_t movingMs, std::uint64_t totalMs) {
        // The clock is never set back: a second call goes on from the last frame of the one
        // before, so a wait begun earlier can run out in the new call's first frame.
        const std::uint64_t start = clockNs;
        const std::array<float, 3> ray = rayTo(upperEdge());
        std::vector<std::uint64_t> at;
        for (std::uint64_t ms = 0; ms <= totalMs; ms += 10) {
            // The clock counts nanoseconds, so one 10 ms frame adds 10,000,000.
            clockNs = start + ms * 1'000'000;
            // The move is flagged before the update so that the same frame sees it; with movingMs
            // 10 only the frame at 0 moves, with 0 none does.
            if (ms < movingMs) GameTestAccess::lotMouse(*game).stairsMoved = true;
            game->updateStairsTool(ray);
            if (!markers().empty()) at.push_back(ms);
            // Clearing after each frame makes markers in the next one proof of a new refresh;
            // without it every frame after the first refresh would be counted.
            life->toolMarkers.clear();
        }
        return at;
    }
    // The ground under the landing bare of floors and its far corners raised, so that building levels them.
    void raiseTheLandingsGround() {
        // Covers x 11 to 14 and y 4 to 6, the landing tile with a margin around it; the grid takes
        // y before x, hence across before along.
        for (int along = kLanding.x - 1; along <= kLanding.x + 2; ++along)
            for (int across = kLanding.y - 1; across <= kLanding.y + 1; ++across)
                for (std::uint8_t& byte : record().grids.at(0).at(0, across, along))
                    byte = 0;
        // Raises corners (13, 5) and (13, 6), the landing tile's side away from the stairs, so the
        // tile slopes until a build levels it.
        for (const int across : {kLanding.y, kLanding.y + 1})
            setHeight(0, across, kLanding.x + 1, 0.2f);
    }
    // The lot mouse's pick hits the object; none for 0.
    void pickAt(std::uint32_t object) {
        // The object is captured by value because the pick is called later, after this function
        // has returned.
        GameTestAccess::lotMouseServices(*game).pick = [object](const auto&, const auto&) {
            return object == 0 ? std::nullopt : std::optional<wrn::scene::Picker::Hit>({0, 1, object});
        };
    }
    // A Control press on one object and its release on another.
    void controlClick(std::uint32_t pressed, std::uint32_t released) {
        modifiers = {true, false, false};
        // Gives the press a point under the cursor; a press without one is not held and its
        // release would do nothing.
        game->updateStairsTool(rayTo(upperEdge()));
        pickAt(pressed);
        game->stairsButton(true);
        // The pick is swapped between press and release because each of them is to find its own
        // object.
        pickAt(released);
        game->stairsButton(false);
        // Control must be let go again, or a later build in the same test would be taken as a
        // delete click.
        modifiers = {};
    }
    // Returns the world's own map, not a copy: a test that wants to compare with it later has to
    // copy it first.
    std::map<std::int32_t, std::vector<std::int16_t>>& staircases() { return life->simulation->world().staircases; }
    std::vector<BuyHand::Change> history() { return hand().undoList; }
    std::size_t liveObjects() {
        std::size_t live = 0;
        // Removed objects can still be in the map with their flag set, so its size alone would not
        // show that trial pieces are gone.
        for (const auto& [id, each] : life->simulation->world().objects)
            live += each->removed ? 0 : 1;
        return live;
    }
};

// A product's six values in their order; none for no product.
std::optional<std::array<std::int64_t, 6>> valuesOf(const std::optional<wrn::content::StairProduct>& product) {
    if (!product) return std::nullopt;
    // Plain 64-bit numbers hold the unsigned GUIDs and the signed price alike and let a whole
    // product be compared at once.
    return std::array<std::int64_t, 6>{product->landingObject, product->placeholderObject, product->stepObject,
                                       product->topStepObject, product->bottomStepObject,  product->price};
}

TEST_F(StairsTool, theProductIsTheChosenScriptsPiecesAndItsStepPrice) {
    using Values = std::array<std::int64_t, 6>;
    // The 0 is the bottom step, which the fixture's script leaves unset; the price is looked up
    // under the step's GUID.
    EXPECT_EQ(valuesOf(game->stairProduct()), (Values{kLandingGuid, kPlaceholderGuid, kStepGuid, kStepGuid, 0, 10}));

    screens().scriptedTexts.erase(kStepGuid);
    EXPECT_EQ(valuesOf(game->stairProduct()), (Values{kLandingGuid, kPlaceholderGuid, kStepGuid, kStepGuid, 0, 0}))
        << "a staircase without a price costs nothing";
    // Puts the price back, so that the zero below can only come from there being no household.
    screens().scriptedTexts[kStepGuid].price = kStepPrice;

    noHousehold();
    EXPECT_EQ(valuesOf(game->stairProduct()), (Values{kLandingGuid, kPlaceholderGuid, kStepGuid, kStepGuid, 0, 0}))
        << "building is free";
}

TEST_F(StairsTool, noProductWithoutAChosenStaircaseTheScriptsList) {
    // One value that means no choice and one, 43, that the build scripts have no entry for; both
    // must end the same way.
    for (const std::int32_t chosen : {-1, kStaircase + 1}) {
        screens().chosenStaircase = chosen;
        EXPECT_EQ(valuesOf(game->stairProduct()), std::nullopt) << chosen;
        game->previewStairs(upperEdge());
        EXPECT_TRUE(markers().empty()) << chosen;
    }
}

TEST_F(StairsTool, theCursorsFloorPointIsTheHoverPointOnItsStorey) {
    game->updateStairsTool(rayTo(upperEdge()));
    const std::optional<StairPoint>& hover = GameTestAccess::stairsHover(*game);
    ASSERT_TRUE(hover);
    // The point comes back from a ray cast through the camera in floats, so it is compared with a
    // tolerance.
    EXPECT_NEAR(hover->x, upperEdge().x, 0.05f);
    EXPECT_NEAR(hover->y, upperEdge().y, 0.05f);
    EXPECT_EQ(hover->level, 1);

    game->updateStairsTool(std::nullopt);
    EXPECT_FALSE(GameTestAccess::stairsHover(*game)) << "no ray, no point";
}

// While the cursor moves, refreshes come 260 ms apart in these 10 ms frames. The one at 1030 falls
// after the last move at 990, so a refresh still waiting is not lost when the cursor stops.
TEST_F(StairsTool, aMovingCursorIsPreviewedAtMostFourTimesASecondAndNeverDuringAPress) {
    // Each refresh comes more than 250 ms after the move that started its wait; moving on restarts it.
    EXPECT_EQ(refreshes(1000, 2000), (std::vector<std::uint64_t>{250, 510, 770, 1030}));
    EXPECT_EQ(refreshes(10, 2000), (std::vector<std::uint64_t>{250})) << "held still after one move";
    EXPECT_EQ(refreshes(0, 1000), std::vector<std::uint64_t>{}) << "held still";

    // The press is only held if there is a point under the cursor.
    GameTestAccess::stairsHover(*game) = upperEdge();
    game->stairsButton(true);
    ASSERT_TRUE(GameTestAccess::stairsHeld(*game));
    EXPECT_EQ(refreshes(1000, 2000), std::vector<std::uint64_t>{}) << "while the button is held";
    game->stairsButton(false);
    // The wait ran out during the two held seconds, so the first frame after the release
    // refreshes; that also serves the move made in this frame, and no second refresh follows.
    EXPECT_EQ(refreshes(10, 1000), (std::vector<std::uint64_t>{0})) << "the refresh held back comes at the release";
}

TEST_F(StairsTool, thePreviewMarksTheStartAndTheLandingAndPricesTheRun) {
    raiseTheLandingsGround(); // the trial levels it
    // Taken after the ground is raised, so that the comparison below would show any levelling the
    // trial left behind.
    const std::vector<std::uint8_t> heightsBefore = heights();
    const std::size_t objectsBefore = liveObjects();
    game->previewStairs(upperEdge());
    // Tile (7, 5) on storey 1 is marked at its middle, (7.5, 5.5), on scene level 2. The run
    // leaves by the high x side, whose marks face 2; the target mark faces 4 whatever the side.
    const std::vector<Marker> expected{{"objectPlacementIconGood", 7.5f, 5.5f, 2, 0, 2},
                                       {"modularStairsPreview", 7.5f, 5.5f, 2, 0, 2},
                                       {"modularStairsTargetIconGood", 12.5f, 5.5f, 1, 0, 4}};
    EXPECT_EQ(markers(), expected);
    EXPECT_EQ(GameTestAccess::stairsTarget(*game), kLanding);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"playUi ui_build_stair_green"});
    EXPECT_TRUE(labels().priceShown(GameTestAccess::screen(*game)));
    EXPECT_EQ(amountOf(labels().price()), kStaircasePrice) << "four steps a tile from the start's middle";
    EXPECT_FALSE(labels().tooExpensive());
    // The trial's corner moves and test pieces are gone again.
    EXPECT_EQ(heights(), heightsBefore);
    EXPECT_TRUE(stairObjects().empty());
    EXPECT_TRUE(life->stairTesters.empty());
    EXPECT_EQ(liveObjects(), objectsBefore);

    game->previewStairs(upperEdge());
    EXPECT_EQ(markers(), expected);
    EXPECT_TRUE(takeSounds().empty()) << "the same landing is heard once";
    // Another row of the same edge moves the landing tile from y 5 to y 4, which is what sets the
    // sound off again.
    game->previewStairs(upperEdge(4.5f));
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"playUi ui_build_stair_green"}) << "a new landing";

    // One short of the 160 the run costs, the nearest amount that must be shown as too expensive.
    wrn::sim::setFunds(life->globals(), kStaircasePrice - 1);
    game->previewStairs(upperEdge());
    EXPECT_TRUE(labels().tooExpensive());
    noHousehold();
    game->previewStairs(upperEdge());
    EXPECT_EQ(amountOf(labels().price()), 0) << "free building";
    EXPECT_FALSE(labels().tooExpensive());
}

TEST_F(StairsTool, aStartThatCantTakeStairsShowsOnlyTheRefusedMark) {
    // A good preview comes first, so that the refused one has a target and a price to clear.
    game->previewStairs(upperEdge());
    ASSERT_TRUE(GameTestAccess::stairsTarget(*game));
    game->previewStairs({10.5f, 5.5f, 1}); // no floor up there
    EXPECT_EQ(markers(), (std::vector<Marker>{{"objectPlacementIconBad", 10.5f, 5.5f, 2, 0, 4}}));
    EXPECT_FALSE(GameTestAccess::stairsTarget(*game));
    EXPECT_FALSE(labels().priceShown(GameTestAccess::screen(*game)));
}

TEST_F(StairsTool, thePreviewGoesWhenAnotherToolIsChosenAndOnlyThen) {
    game->updateStairsTool(rayTo(upperEdge()));
    game->previewStairs(upperEdge());
    // The switch is only noticed by the next update, which then takes the markers, the price and
    // the hover point away.
    screens().tool = LotUi::floors;
    game->updateStairsTool(std::nullopt);
    EXPECT_TRUE(markers().empty());
    EXPECT_FALSE(labels().priceShown(GameTestAccess::screen(*game)));
    EXPECT_FALSE(GameTestAccess::stairsHover(*game));

    // Stands for a marker set after the stairs tool has gone; clearing on every update, not just
    // at the change, would wipe it.
    life->toolMarkers = {{"anotherToolsMarker", 1, 1, 1, 0, 0}};
    game->updateStairsTool(std::nullopt);
    EXPECT_EQ(markers().size(), 1u) << "another tool's markers stay";
}

TEST(StairsPreview, theStartsMarksTurnWithTheSideAndLiftOnAStage) {
    const StairPoint bottom{20.5f, 20.5f, 0};
    // A side is a single bit: 1 is low x, 4 high x, 8 low y and 2 high y, as the landing test's
    // rows show.
    const struct {
        std::uint8_t edge;
        std::int32_t facing;
    } rows[] = {{1, 6}, {2, 4}, {4, 2}, {8, 0}};
    for (const auto& row : rows) {
        const std::vector<Marker> marks = stairsPreviewMarkers({3, 4, 1}, row.edge, bottom, false, false);
        ASSERT_EQ(marks.size(), 3u);
        EXPECT_EQ(marks[0], (Marker{"objectPlacementIconGood", 3.5f, 4.5f, 2, 0, row.facing})) << int{row.edge};
        EXPECT_EQ(marks[1].facing, row.facing);
        EXPECT_EQ(marks[2].facing, 4) << "the landing's mark always faces one way";
    }
    // The fourth argument puts the start on a stage and lifts both of its marks; the fifth does
    // the same for the landing's mark alone.
    const std::vector<Marker> staged = stairsPreviewMarkers({3, 4, 1}, 4, bottom, true, false);
    EXPECT_EQ(staged[0].lift, 0.75f);
    EXPECT_EQ(staged[1].lift, 0.75f);
    EXPECT_EQ(staged[2].lift, 0.0f);
    EXPECT_EQ(stairsPreviewMarkers({3, 4, 1}, 4, bottom, false, true)[2].lift, 0.75f);
    // Without a bottom point there is no run: one refused mark is left, still lifted by the stage
    // and facing 4 whatever the side.
    EXPECT_EQ(stairsPreviewMarkers({3, 4, 1}, 2, std::nullopt, true, false),
              (std::vector<Marker>{{"objectPlacementIconBad", 3.5f, 4.5f, 2, 0.75f, 4}}));
}

TEST(StairsPreview, theLandingIsTheTileJustPastTheBottomAndOnTheStartTileItIsNotMarked) {
    const struct {
        std::uint8_t edge;
        StairPoint bottom;
        StairTile landing;
    } rows[] = {{1, {6.0f, 4.5f, 0}, {5, 4, 0}},
                {4, {6.0f, 4.5f, 0}, {6, 4, 0}},
                {8, {4.5f, 6.0f, 0}, {4, 5, 0}},
                {2, {4.5f, 6.0f, 0}, {4, 6, 0}},
                {4, {5.8f, 4.5f, -1}, {6, 4, -1}}};
    // A bottom on a tile line belongs to the tile further along the descent: x 6.0 gives tile 5
    // for side 1 but tile 6 for side 4. The last row's 5.8 also gives 6, so cutting off the
    // fraction would not do.
    for (const auto& row : rows)
        EXPECT_EQ(stairLanding(row.bottom, row.edge), row.landing) << int{row.edge};
    // A bottom point just inside the start tile lands on it.
    const std::vector<Marker> onStart = stairsPreviewMarkers({3, 4, 0}, 4, StairPoint{3.6f, 4.5f, 0}, false, false);
    // The two marks left are the start's own, the good icon and the stairs preview.
    ASSERT_EQ(onStart.size(), 2u);
    EXPECT_EQ(onStart[1].model, "modularStairsPreview");
}

TEST(StairsPreview, theCostIsFourStepsATileInWholeTilesFromTheStartsMiddle) {
    const StairTile tile{3, 4, 1};
    const struct {
        StairPoint bottom;
        int cost;
    } rows[] = {{{3.5f, 4.5f, 0}, 0},   // no run
                {{4.0f, 4.5f, 0}, 0},   // half a tile: no quarter
                {{4.125f, 4.5f, 0}, 0}, // half a quarter rounds to even, to none
                {{4.375f, 4.5f, 0}, 40}, {{8.0f, 4.5f, 0}, 160},
                {{8.25f, 4.5f, 0}, 200}, {{3.5f, 0.5f, 0}, 160}, // along the other way, and backwards
                {{3.5f, 9.0f, 0}, 160}};                         // the larger of the two distances
    // With the middle at 3.5, x 8.0 is 4.5 tiles away and costs four tiles, 4 * 4 * 10 = 160; x
    // 8.25 is 4.75 away and already costs a fifth tile, 200.
    for (const auto& row : rows)
        EXPECT_EQ(stairsPreviewCost(tile, row.bottom, 10), row.cost) << row.bottom.x << " " << row.bottom.y;
}

TEST_F(StairsTool, aReleaseBuildsTheStaircaseAndChargesItsSteps) {
    buildAt(upperEdge());
    const std::vector<std::uint32_t> pieces = stairObjects();
    ASSERT_EQ(liveOf(kStepGuid).size(), static_cast<std::size_t>(kSteps));
    ASSERT_EQ(liveOf(kLandingGuid).size(), 2u) << "at the top and at the bottom";
    // The four tiles are x 8 to 11, between the start tile and the landing tile.
    EXPECT_EQ(liveOf(kPlaceholderGuid).size(), 4u) << "one a tile over the open air";
    for (const std::uint32_t piece : pieces)
        EXPECT_EQ(object(piece)->elevationIndex, 0) << piece;
    // The top landing stands on the start tile, the lower one on the landing tile, both a storey up in levels and
    // at their spots in the simulation's order, x first.
    const LotLife::HandSpot top = *life->handSpotOf(liveOf(kLandingGuid).front());
    // Ids are listed in rising order, so this relies on the top landing being made before the
    // lower one.
    const LotLife::HandSpot foot = *life->handSpotOf(liveOf(kLandingGuid).back());
    EXPECT_EQ((std::array<float, 2>{top.x, top.y}), (std::array<float, 2>{kStart.y + 0.5f, kStart.x + 0.5f}));
    EXPECT_EQ(top.level, kStart.level + 1);
    EXPECT_EQ((std::array<float, 2>{foot.x, foot.y}), (std::array<float, 2>{kLanding.y + 0.5f, kLanding.x + 0.5f}));
    EXPECT_EQ(foot.level, kLanding.level + 1);
    // The steps are the chain, linked each to the next, and each keeps its price.
    const std::vector<std::uint32_t> steps = liveOf(kStepGuid);
    for (std::size_t at = 0; at < steps.size(); ++at) {
        const wrn::sim::SimObject& step = *object(steps[at]);
        EXPECT_EQ(step.objectData[kValueCell], kStepPrice);
        // Cell 81 holds the id of the step before and cell 80 that of the step after, in id order;
        // -1 ends the chain on either side.
        EXPECT_EQ(step.objectData[81], at == 0 ? -1 : static_cast<std::int16_t>(steps[at - 1]));
        EXPECT_EQ(step.objectData[80], at + 1 == steps.size() ? -1 : static_cast<std::int16_t>(steps[at + 1]));
    }
    ASSERT_EQ(staircases().count(0), 1u);
    EXPECT_EQ(staircases().at(0).size(), pieces.size());

    EXPECT_EQ(funds(), kFunds - kStaircasePrice);
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_build_stair_plop", "playUi ui_object_buy"}));
    EXPECT_EQ(floated(), (std::vector<Money>{{kStaircasePrice, kMouse}}));
    ASSERT_EQ(history().size(), 1u);
    EXPECT_EQ(history()[0].kind, Kind::stairs);
    // The change's id is the index of its record in built(), which is how undo finds the pieces.
    EXPECT_EQ(history()[0].id, 0u);
    EXPECT_EQ(history()[0].money, kStaircasePrice);
    ASSERT_EQ(built().size(), 1u);
    EXPECT_EQ(built()[0].pieces.size(), pieces.size());
    EXPECT_EQ(built()[0].staircase, 0);
    EXPECT_EQ(built()[0].listing, staircases().at(0));
    EXPECT_FALSE(built()[0].deleted);
    EXPECT_FALSE(GameTestAccess::buildRecordsChanged(*game)) << "no terrain was moved";

    // The newest pieces have the highest ids, so the last one belongs to the second staircase; row
    // 3 is still inside the opened wall.
    buildAt(upperEdge(3.5f));
    EXPECT_EQ(object(stairObjects().back())->elevationIndex, 1) << "the next staircase takes the next number";
}

TEST_F(StairsTool, aFreeStaircaseIsBuiltWithoutCharge) {
    noHousehold();
    buildAt(upperEdge());
    EXPECT_EQ(liveOf(kStepGuid).size(), static_cast<std::size_t>(kSteps));
    ASSERT_EQ(history().size(), 1u);
    EXPECT_EQ(history()[0].money, 0);
    EXPECT_TRUE(floated().empty());
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"playUi ui_build_stair_plop"}) << "the steps cost nothing";
}

TEST_F(StairsTool, aStaircaseThatLevelsTheGroundMarksTheBuildRecordsAndTogglesItsCorners) {
    raiseTheLandingsGround();
    const std::vector<std::uint8_t> raised = heights();
    std::vector<std::string> steps;
    // Records the name of each build step as it starts; the list is held by reference and must
    // outlive every build, undo and redo in the test.
    GameTestAccess::buildStepStarts(*game) = [&steps](std::string_view step) { steps.emplace_back(step); };
    buildAt(upperEdge());
    ASSERT_EQ(built().size(), 1u);
    EXPECT_FALSE(built()[0].terrain.heights().empty());
    const std::vector<std::uint8_t> levelled = heights();
    EXPECT_NE(levelled, raised);
    // This corner, (13, 5), was raised to 0.2 and is back at the ground's height.
    EXPECT_EQ(heightAt(0, kLanding.y, kLanding.x + 1), 0.0f);
    EXPECT_TRUE(GameTestAccess::buildRecordsChanged(*game));
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "refresh room walls"), 1) << "the walls follow the ground";

    // Emptied so that the next count covers the undo alone.
    steps.clear();
    ASSERT_TRUE(hand().undo(*life));
    EXPECT_EQ(heights(), raised);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "refresh room walls"), 1);
    ASSERT_TRUE(hand().redo(*life));
    EXPECT_EQ(heights(), levelled);
}

TEST_F(StairsTool, aLayoutThatFailsLeavesNothingAndSaysWhyAtItsPlace) {
    // The fake's line alone decides which text the tip shows; the reason the game gave is checked
    // through the recorded code.
    fake.refusalLine = {kRefusalTable, 2};
    const std::vector<std::uint8_t> before = heights();
    buildAt({10.5f, 5.5f, 1}); // no floor up there
    EXPECT_TRUE(stairObjects().empty());
    EXPECT_EQ(heights(), before);
    ASSERT_EQ(fake.refusals.size(), 1u);
    EXPECT_EQ(fake.refusals[0].code, wrn::content::stair_reason::kNoFloorAtStart);
    EXPECT_EQ(shownTip(), "Not enough room.");
    EXPECT_EQ(GameTestAccess::worldTip(*game).point, life->scenePointAt(10.5f, 5.5f, 2, scene()));
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"playUi ui_error"});
    EXPECT_TRUE(history().empty());
    EXPECT_TRUE(built().empty());
    EXPECT_EQ(funds(), kFunds);
}

TEST_F(StairsTool, aStaircaseTheHouseholdCantPayForIsTakenBackWhole) {
    fake.refusalLine = {kRefusalTable, 3};
    raiseTheLandingsGround();
    const std::vector<std::uint8_t> before = heights();
    const std::size_t objectsBefore = liveObjects();
    // Less than the 160 the steps cost, though the layout itself succeeds: the refusal comes from
    // the money, and the levelled ground and the pieces must all be taken back.
    wrn::sim::setFunds(life->globals(), 100);
    buildAt(upperEdge());
    EXPECT_TRUE(stairObjects().empty());
    EXPECT_EQ(funds(), 100);
    EXPECT_EQ(heights(), before) << "the levelling is taken back";
    EXPECT_TRUE(staircases().empty());
    ASSERT_EQ(fake.refusals.size(), 1u);
    EXPECT_EQ(fake.refusals[0].code, 22) << "short of funds";
    EXPECT_EQ(shownTip(), "Too high.");
    EXPECT_EQ(GameTestAccess::worldTip(*game).point, life->scenePointAt(upperEdge().x, upperEdge().y, 2, scene()));
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"playUi ui_error"});
    EXPECT_TRUE(history().empty());
    EXPECT_TRUE(built().empty());
    EXPECT_FALSE(GameTestAccess::buildRecordsChanged(*game));
    EXPECT_EQ(liveObjects(), objectsBefore);
}

TEST_F(StairsTool, aReleaseWithoutAPressPointOrAChosenStaircaseBuildsNothing) {
    GameTestAccess::stairsHover(*game).reset();
    game->stairsButton(true);
    EXPECT_FALSE(GameTestAccess::stairsHeld(*game)) << "nothing under the cursor";
    game->stairsButton(false);
    GameTestAccess::stairsHover(*game) = upperEdge();
    game->stairsButton(true);
    // The choice goes away between press and release, so the release finds no product; it ends
    // silently, without the error sound of a failed layout.
    screens().chosenStaircase = -1;
    game->stairsButton(false);
    EXPECT_TRUE(stairObjects().empty());
    EXPECT_TRUE(history().empty());
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(StairsTool, aControlClickTakesTheWholeStaircaseAwayWithItsPrice) {
    buildAt(upperEdge());
    const std::vector<std::uint32_t> first = stairObjects();
    buildAt(upperEdge(3.5f));
    std::vector<std::uint32_t> second;
    for (const std::uint32_t piece : stairObjects())
        if (object(piece)->elevationIndex == 1) second.push_back(piece);
    // Stops the test before second[3] is read from a list that might be too short.
    ASSERT_EQ(second.size(), first.size());
    const std::int32_t paid = funds();
    // Drops the sounds and floated amounts of the two builds, so that the checks below see only
    // the deletion's.
    takeSounds();
    clearMoney();

    controlClick(first[3], second[3]);
    EXPECT_EQ(stairObjects().size(), 2 * first.size()) << "released over another staircase";
    controlClick(first[3], 0);
    EXPECT_EQ(stairObjects().size(), 2 * first.size()) << "released over nothing";
    EXPECT_EQ(history().size(), 2u);

    // Press and release hit different pieces of one staircase: what has to match is the staircase,
    // not the object.
    controlClick(first[3], first.back());
    EXPECT_EQ(stairObjects(), second);
    EXPECT_EQ(funds(), paid + kStaircasePrice) << "every piece's price back";
    EXPECT_FALSE(staircases().contains(0));
    EXPECT_TRUE(staircases().contains(1));
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_build_stair_plop", "playUi ui_object_sell"}));
    EXPECT_EQ(floated(), (std::vector<Money>{{-kStaircasePrice, kMouse}}));
    ASSERT_EQ(history().size(), 3u);
    EXPECT_EQ(history()[2].kind, Kind::stairs);
    // Two builds took records 0 and 1, so the deletion is record 2; the refused clicks above added
    // none.
    EXPECT_EQ(history()[2].id, 2u);
    EXPECT_EQ(history()[2].money, -kStaircasePrice);
    const Game::BuiltStairs& deleted = built().at(2);
    EXPECT_TRUE(deleted.deleted);
    EXPECT_EQ(deleted.staircase, 0);
    EXPECT_EQ(deleted.pieces, first);
    EXPECT_EQ(deleted.listing.size(), first.size());
}

TEST_F(StairsTool, onlyStairPiecesAreDeletedAsStaircases) {
    buildAt(upperEdge());
    const std::uint32_t fridge = objectOf(wrn::test::sample::kFridgeGuid);
    ASSERT_NE(fridge, 0u);
    // The second argument asks for the plop sound; an object that is no stair piece, or id 0, is
    // answered with false and nothing is changed.
    EXPECT_FALSE(game->deleteStaircase(fridge, true));
    EXPECT_FALSE(game->deleteStaircase(0, true));
    controlClick(fridge, fridge);
    EXPECT_EQ(liveOf(kStepGuid).size(), static_cast<std::size_t>(kSteps));
    EXPECT_EQ(history().size(), 1u);
    EXPECT_TRUE(game->deleteStaircase(liveOf(kStepGuid).front(), false));
    EXPECT_TRUE(stairObjects().empty());
    EXPECT_EQ(takeSounds().back(), "playUi ui_object_sell") << "no plop when not asked";
}

TEST_F(StairsTool, undoAndRedoTakeAStaircaseAndItsListingAwayAndBringThemBack) {
    buildAt(upperEdge());
    const std::vector<std::uint32_t> pieces = stairObjects();
    // A copy, since auto drops the reference; the live map is emptied by the undo below.
    const auto listing = staircases();
    const std::int32_t paid = funds();

    ASSERT_TRUE(hand().undo(*life));
    EXPECT_TRUE(stairObjects().empty());
    EXPECT_TRUE(staircases().empty());
    EXPECT_EQ(funds(), kFunds) << "the buy hand pays the charge back";
    ASSERT_TRUE(hand().redo(*life));
    // The same ids come back, not new pieces, so the listing and the step links still hold.
    EXPECT_EQ(stairObjects(), pieces);
    EXPECT_EQ(staircases(), listing);
    EXPECT_EQ(funds(), paid) << "and takes it again, no more";

    ASSERT_TRUE(game->deleteStaircase(pieces.front(), true));
    EXPECT_EQ(funds(), kFunds);
    // A deletion's record works the other way round: its undo brings the pieces back and takes the
    // refund, its redo removes them again.
    ASSERT_TRUE(hand().undo(*life));
    EXPECT_EQ(stairObjects(), pieces) << "the deletion undone";
    EXPECT_EQ(staircases(), listing);
    EXPECT_EQ(funds(), paid);
    ASSERT_TRUE(hand().redo(*life));
    EXPECT_TRUE(stairObjects().empty());
    EXPECT_TRUE(staircases().empty());
    EXPECT_EQ(funds(), kFunds);
}

TEST_F(StairsTool, theSledgehammerOnAPieceTakesThatStaircaseAndNothingElse) {
    buildAt(upperEdge());
    const std::vector<std::uint32_t> first = stairObjects();
    buildAt(upperEdge(3.5f));
    const std::size_t wallsBefore = record().wallGraph->walls.size();
    const std::vector<std::uint8_t> floorsBefore = record().grids.at(0).cells;
    const std::uint32_t piece = first[5];
    // The point handed over lies in row 8, away from the staircases in rows 5 and 3; the piece
    // that was hit decides what goes, and walls and floors stay as they were.
    game->smashBuilt({0, 1, piece}, life->scenePointAt(5.5f, 8.5f, 1, scene()));
    EXPECT_EQ(stairObjects().size(), first.size());
    for (const std::uint32_t left : stairObjects())
        EXPECT_EQ(object(left)->elevationIndex, 1) << left;
    EXPECT_EQ(record().wallGraph->walls.size(), wallsBefore);
    EXPECT_EQ(record().grids.at(0).cells, floorsBefore);
    EXPECT_TRUE(GameTestAccess::lotMouseServices(*game).staircasePart(first.front()) == false)
        << "a piece taken away is part of nothing";
    EXPECT_TRUE(GameTestAccess::lotMouseServices(*game).staircasePart(stairObjects().front()));
}

} // namespace
} // namespace app::handtest
