/*
 * Drives the floor tool inside a running game on the sample lot, from hovering to release, undo
 * and redo. While the tool hovers or drags, its plan is written into the lot itself and the floors
 * it covered are kept aside; moving on or stopping puts them back, and a paid release makes the
 * plan permanent. A release also records a change with its money, grids and heights, which the
 * hand's undo list plays back and forth. The tests watch the lot's grids, the scene, the
 * renderer's calls, the funds and the sounds, so they also show how much is redrawn and when.
 */
#include "floor_game.h"

#include "app/tools/floor_support.h"
#include "app/tools/tool_point.h"
#include "content/lot/build_records_writer.h"
#include "content/lot/storey_levels.h"
#include "diag/timings.h"
#include "formats/package/package_image.h"
#include "scene/builder/scene_builder.h"
#include "scene/lot/lot_scene.h"
#include "scene/lot/lot_walls.h"
#include "scene/lot/thick_wall.h"
#include "support/scene_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace app::handtest {
namespace {

using wrn::content::FloorQuarter;

constexpr std::uint32_t kRoomGrid = 9;
constexpr std::uint32_t kPlatformGrid = 20;
constexpr std::uint32_t kTurnGrid = 32;

// The floor tool on the sample lot with its ground storey made bare, with rooms on the ground (room 1 west of x 8,
// room 2 east of it, outdoors around them), a turn grid and an empty platform grid.
class FloorTool : public FloorGame {
protected:
    FloorTool() {
        wrn::content::Lot& lot = record();
        ground = wrn::content::groundGridLevel(lot);
        const wrn::array3d::Array3D& floors = lot.grids.at(0);
        wrn::array3d::Array3D rooms = floors;
        // Starts from room 0, so the outermost tiles, which the loops below skip, stay outdoors.
        rooms.cells.assign(floors.cells.size(), 0);
        for (int x = 1; x < 15; ++x)
            for (int y = 1; y < 15; ++y) {
                const std::span<std::uint8_t> cell = rooms.at(ground, x, y);
                // Only the low byte of each 16-bit room number is written; the high byte is 0
                // already, and rooms 1 and 2 fit in the low one.
                for (std::size_t q = 0; q < 4; ++q)
                    cell[2 * q] = x < 8 ? 1 : 2;
            }
        lot.grids[kRoomGrid] = rooms;
        wrn::array3d::Array3D turns = floors;
        turns.cellSize = 2;
        turns.cells.assign(std::size_t{floors.sizeX} * floors.sizeY * floors.levels * 2, 0);
        lot.grids[kTurnGrid] = turns;
        wrn::array3d::Array3D platforms = floors;
        platforms.cellSize = 16;
        // A cell holds four 32-bit ids, one per quarter, and all bytes 0xFF read as -1, no
        // platform.
        platforms.cells.assign(std::size_t{floors.sizeX} * floors.sizeY * floors.levels * 16, 0xFF);
        lot.grids[kPlatformGrid] = platforms;
        std::vector<FloorQuarter> bare;
        for (int x = 0; x < static_cast<int>(floors.sizeX); ++x)
            for (int y = 0; y < static_cast<int>(floors.sizeY); ++y)
                for (int q = 0; q < 4; ++q)
                    bare.push_back({ground, x, y, q, "", 0});
        // Strips the sample's own ground floors, so that any pattern a test finds there was laid
        // by that test.
        wrn::content::setFloors(lot, bare);
        // Called to empty the list: sounds from the setup must not show up where a test expects an
        // exact sequence.
        takeSounds();
    }

    std::vector<std::string> tileFloors(int level, int x, int y) {
        std::vector<std::string> found;
        for (int q = 0; q < 4; ++q)
            found.push_back(floorAt(level, x, y, q));
        return found;
    }
    std::vector<std::string> all(const std::string& pattern) { return {pattern, pattern, pattern, pattern}; }
    // Counts from the start of the renderer's log, so a test compares it with an earlier count.
    std::size_t replacedMeshCalls() {
        return static_cast<std::size_t>(std::count(renderer.calls.begin(), renderer.calls.end(), "replaceMeshes"));
    }
    // Returns a copy, so a snapshot taken before a drag keeps the old bytes while the lot changes.
    std::vector<std::uint8_t> gridBytes(std::uint32_t instance) { return record().grids.at(instance).cells; }

    int ground = 0;
};

TEST_F(FloorTool, HoveringShowsTheTileUnderTheCursorAsAPlanInTheLot) {
    hoverAt(ground, 2, 8, 1);
    EXPECT_EQ(tileFloors(ground, 2, 8), all(pattern())) << "the plan lies in the lot";
    // These four entries are the only memory of the covered tile, and both moving on and stopping
    // depend on them to restore it.
    ASSERT_EQ(tool().replaced.size(), 4u);
    for (const FloorQuarter& replaced : tool().replaced)
        EXPECT_EQ(replaced.pattern, "") << "what the lot had there";
    EXPECT_EQ(labels().note(), "1 x 1");
    EXPECT_EQ(amountOf(labels().price()), kTilePrice);
    EXPECT_FALSE(labels().tooExpensive());

    // The old tile must be restored before the new one is planned, or previews would pile up in
    // the lot.
    hoverAt(ground, 3, 8, 1);
    EXPECT_EQ(tileFloors(ground, 2, 8), all("")) << "the old plan taken out";
    EXPECT_EQ(tileFloors(ground, 3, 8), all(pattern()));

    GameTestAccess::stopFloorTool(*game);
    EXPECT_EQ(tileFloors(ground, 3, 8), all("")) << "stopping puts the lot back";
    EXPECT_TRUE(tool().replaced.empty());
    EXPECT_FALSE(labels().priceShown(GameTestAccess::screen(*game)));
}

TEST_F(FloorTool, ControlRemovesTheTilesFloorForARefund) {
    drag({2, 8}, {2, 8});
    ASSERT_EQ(tileFloors(ground, 2, 8), all(pattern()));
    // The first flag is control, which removes, and the second is shift, which fills.
    modifiers = {true, false, false};
    hoverAt(ground, 2, 8);
    EXPECT_EQ(tileFloors(ground, 2, 8), all(""));
    // The refund shows while hovering, before a release has paid anything out.
    EXPECT_EQ(amountOf(labels().price()), -16) << "0.8 of the price, by the quarter";
}

TEST_F(FloorTool, AFillThatCantStartSaysWhyAtTheStartTile) {
    fake.refusalLine = {kRefusalTable, 2};
    modifiers = {false, true, false};
    // Tile (0, 5) is outdoors and bare, so a fill has nothing to start from.
    hoverAt(ground, 0, 5, 2);
    ASSERT_FALSE(fake.refusals.empty());
    EXPECT_EQ(fake.refusals.back().code, 88);
    EXPECT_EQ(shownTip(), "Not enough room.");
    EXPECT_EQ(GameTestAccess::worldTip(*game).point, life->scenePointAt(0.5f, 5.5f, 1, scene()));
    EXPECT_EQ(tileFloors(ground, 0, 5), all("")) << "no plan";

    // The cursor stays on the same tile. Letting go of shift alone has to end the refusal.
    modifiers = {};
    hoverAt(ground, 0, 5, 2);
    EXPECT_EQ(shownTip(), "") << "the tip goes with the fill";
}

TEST_F(FloorTool, ADragPlansItsRectangleOnceWhileNothingChanges) {
    hoverAt(ground, 2, 8);
    // Pressing fixes the start at the tile last hovered, (2, 8); the next hover only moves the far
    // end.
    game->floorButton(true);
    hoverAt(ground, 4, 9);
    // Tiles x 2 to 4 by y 8 to 9 are 6 tiles, or 24 quarters.
    EXPECT_EQ(tool().plan.size(), 24u);
    EXPECT_EQ(labels().note(), "3 x 2");
    EXPECT_EQ(amountOf(labels().price()), 6 * kTilePrice);
    for (int x = 2; x <= 4; ++x)
        for (int y = 8; y <= 9; ++y)
            EXPECT_EQ(tileFloors(ground, x, y), all(pattern())) << x << ", " << y;

    // Snapshots of the renderer's log and the plan's key. Thirty frames on the same spot must
    // leave both as they are, so a still cursor costs no drawing.
    const std::vector<std::string> calls = renderer.calls;
    const std::string key = tool().planKey;
    for (int frame = 0; frame < 30; ++frame)
        hoverAt(ground, 4, 9);
    EXPECT_EQ(renderer.calls, calls) << "nothing drawn again";
    EXPECT_EQ(tool().planKey, key);
    EXPECT_EQ(labels().note(), "3 x 2");
}

TEST_F(FloorTool, AReleaseBeyondTheFundsTakesThePreviewOut) {
    // The drag costs 6 x 20 = 120, just more than the household has.
    wrn::sim::setFunds(life->globals(), 100);
    drag({2, 8}, {4, 9});
    for (int x = 2; x <= 4; ++x)
        EXPECT_EQ(tileFloors(ground, x, 8), all(""));
    // The error sound alone. A sound of laying or buying here would mean that the refused release
    // went further than it should.
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_error"}));
    EXPECT_TRUE(laid().empty());
    EXPECT_TRUE(hand().undoList.empty());
    EXPECT_EQ(funds(), 100);
    // Nothing is left to restore, so stopping the tool later can't write old floors over the lot.
    EXPECT_TRUE(tool().replaced.empty());
}

TEST_F(FloorTool, AReleaseChargesRecordsAndKeepsTheFloor) {
    wrn::sim::setFunds(life->globals(), 500);
    drag({2, 8}, {4, 9});
    // 500 less 6 tiles at 20 each.
    EXPECT_EQ(funds(), 380);
    ASSERT_EQ(laid().size(), 1u);
    EXPECT_EQ(laid()[0].after.size(), 24u);
    ASSERT_EQ(hand().undoList.size(), 1u);
    EXPECT_EQ(hand().undoList[0].kind, BuyHand::Change::Kind::floors);
    EXPECT_EQ(hand().undoList[0].id, 0u);
    EXPECT_EQ(hand().undoList[0].money, 120);
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_build_flooring_plop", "playUi ui_object_buy"}));
    EXPECT_EQ(floated(), (std::vector<Money>{{120, kMouse}}));
    // Emptying this list is what makes the floor stay. Entries left behind would take the paid
    // floor out again at the next hover or stop.
    EXPECT_TRUE(tool().replaced.empty()) << "the preview became the lot";
    EXPECT_EQ(tileFloors(ground, 4, 9), all(pattern()));
}

TEST_F(FloorTool, AGroundDragFlattensItsBoxToTheStartCorner) {
    // The dragged tiles end at x 4, y 9, so their corners reach x 5, y 10. The three corners
    // raised here lie inside the box, on its far corner and one step outside it.
    setHeight(ground, 3, 9, 0.5f);
    setHeight(ground, 5, 10, 0.25f);
    setHeight(ground, 6, 10, 0.75f);
    drag({2, 8}, {4, 9});
    // The start corner lies at height 0, and the whole box takes that height.
    EXPECT_EQ(heightAt(ground, 3, 9), 0);
    EXPECT_EQ(heightAt(ground, 5, 10), 0) << "the box's far corner";
    EXPECT_EQ(heightAt(ground, 6, 10), 0.75f) << "outside the box";
    ASSERT_EQ(laid().size(), 1u);
    // The flattening is kept with the change, since undo has to give the old ground back.
    EXPECT_FALSE(laid()[0].terrain.heights().empty());
}

TEST_F(FloorTool, AFillWithShiftLeavesTheGroundAlone) {
    // The west room has 7 x 14 = 98 tiles, up to 1960 at 20 each, so the funds must not be what
    // limits the fill.
    wrn::sim::setFunds(life->globals(), 100000);
    setHeight(ground, 3, 9, 0.5f);
    modifiers = {false, true, false};
    // Start and end are the same tile: the room decides how far a fill reaches, not the rectangle.
    drag({2, 8}, {2, 8});
    ASSERT_EQ(laid().size(), 1u);
    const std::vector<FloorQuarter>& filled = laid()[0].after;
    // Half of the room's 392 quarters, a loose lower bound because some tiles are kept free.
    EXPECT_GT(filled.size(), 7u * 14u * 2u) << "the west room, but for the tiles its objects keep";
    for (const FloorQuarter& quarter : filled)
        EXPECT_TRUE(quarter.x >= 1 && quarter.x < 8 && quarter.y >= 1 && quarter.y < 15)
            << quarter.x << ", " << quarter.y;
    EXPECT_EQ(heightAt(ground, 3, 9), 0.5f);
    EXPECT_TRUE(laid()[0].terrain.heights().empty());
}

TEST_F(FloorTool, RemovingChangesNoTerrain) {
    drag({2, 8}, {3, 9});
    // Raised only after the first drag, which would have flattened this corner.
    setHeight(ground, 3, 9, 0.5f);
    modifiers = {true, false, false};
    drag({2, 8}, {3, 9});
    ASSERT_EQ(laid().size(), 2u);
    EXPECT_EQ(tileFloors(ground, 3, 9), all(""));
    // With no heights recorded, undoing the removal leaves the ground alone as well.
    EXPECT_TRUE(laid()[1].heightsBefore.empty());
    EXPECT_TRUE(laid()[1].terrain.heights().empty());
    EXPECT_EQ(heightAt(ground, 3, 9), 0.5f);
}

TEST_F(FloorTool, AnUpperDragLevelsTheCornersAroundTheNewFloor) {
    const int upper = ground + 1;
    // The corner (2, 1) belongs to the neighbouring tile and not to tile (2, 2), whose own corners
    // have y 2 and 3. It stands half a unit above the storey's height.
    setHeight(upper, 2, 1, kStoreyRise + 0.5f);
    drag({2, 2}, {2, 2}, upper);
    ASSERT_EQ(laid().size(), 1u);
    const Game::LaidFloors& kept = laid()[0];
    ASSERT_FALSE(kept.heightsBefore.empty());
    ASSERT_EQ(kept.heightsAfter.size(), kept.heightsBefore.size());
    for (std::size_t i = 0; i < kept.heightsAfter.size(); ++i) {
        const wrn::content::CornerHeight& after = kept.heightsAfter[i];
        // Redo relies on the recorded heights, so they must be the ones the lot ended up with.
        EXPECT_EQ(after.height, heightAt(after.level, after.x, after.y)) << "the heights as levelled";
    }
    EXPECT_TRUE(kept.terrain.heights().empty()) << "only the ground storey is flattened";
}

// Where each shown wall stands and how high it reaches at its two ends, sorted.
std::vector<std::array<float, 9>> wallHeights(const wrn::scene::Scene& scene) {
    std::vector<std::array<float, 9>> heights;
    // Each row holds the start x and y, the end x and y, the level, then bottom and top at the
    // start and bottom and top at the end. That puts the level at index 4 and the two tops at 6
    // and 8.
    for (const wrn::scene::ThickWall& w : scene.lotWalls->walls)
        heights.push_back({w.start[0], w.start[1], w.end[0], w.end[1], static_cast<float>(w.level), w.startBottom,
                           w.startTop, w.endBottom, w.endTop});
    // Sorting lets two scenes be compared whatever order they built their walls in.
    std::sort(heights.begin(), heights.end());
    return heights;
}

// A ground-storey ceiling corner left low (as a deck's top leaves it) on the outer wall at lot corner (12, 1): a
// floor laid upstairs beside it brings it up to the floor's height, and the wall below is drawn up to it again.
TEST_F(FloorTool, CornersAnUpperDragMovesRedrawTheWallsUnderThem) {
    const int upper = ground + 1;
    wrn::scene::Scene& shown = GameTestAccess::lotScene(*game);
    // wallHeights follows this pointer, so a scene without walls gets an empty list.
    if (!shown.lotWalls) shown.lotWalls = std::make_shared<const wrn::scene::LotWalls>();
    setHeight(upper, 12, 1, 0.75f);
    // The height was set behind the game's back. Without this call the shown walls would still
    // reach the old height.
    GameTestAccess::wallsChanged(*game);
    // Builds a scene from scratch from the lot as it stands at each call, as the measure for the
    // walls that the game redraws piece by piece.
    const auto whole = [this] {
        wrn::scene::SceneBuilder builder{.assets = life->assets};
        wrn::scene::addLot(builder, record(), lot.sample().lotPackage(), false);
        return wallHeights(builder.scene);
    };
    const auto low = whole();
    ASSERT_EQ(wallHeights(scene()), low);
    // Makes sure the set-up matters: a ground wall must have an end at (12, 1) whose top is below
    // 1, as the corner at 0.75 makes it.
    ASSERT_TRUE(std::any_of(low.begin(), low.end(), [](const std::array<float, 9>& w) {
        return w[4] == 0 && ((w[0] == 12 && w[1] == 1 && w[6] < 1) || (w[2] == 12 && w[3] == 1 && w[8] < 1));
    })) << "a wall reaching the low corner";

    drag({12, 2}, {12, 2}, upper);
    ASSERT_EQ(laid().size(), 1u);
    ASSERT_EQ(heightAt(upper, 12, 1), kStoreyRise);
    EXPECT_EQ(wallHeights(scene()), whole()) << "laid";
    // The comparison above would also pass if the drag had moved no wall at all, so the walls must
    // differ from the low ones too.
    EXPECT_NE(wallHeights(scene()), low);

    ASSERT_TRUE(hand().undo(*life));
    ASSERT_EQ(heightAt(upper, 12, 1), 0.75f);
    EXPECT_EQ(wallHeights(scene()), low) << "undone";
    ASSERT_TRUE(hand().redo(*life));
    EXPECT_EQ(wallHeights(scene()), whole()) << "redone";
}

TEST_F(FloorTool, WithoutAHouseholdFloorsAreLaidForFree) {
    noHousehold();
    const std::int32_t before = funds();
    drag({2, 8}, {4, 9});
    EXPECT_EQ(funds(), before);
    ASSERT_EQ(hand().undoList.size(), 1u);
    // The change is still recorded, at no cost, so that it can be undone like a paid one.
    EXPECT_EQ(hand().undoList[0].money, 0);
    EXPECT_EQ(tileFloors(ground, 4, 9), all(pattern()));
    EXPECT_TRUE(floated().empty());
}

TEST_F(FloorTool, UndoAndRedoGiveTheGridsBeforeAndAfter) {
    // A bump inside the dragged box, so that the drag has a height to flatten and the height grid
    // really changes.
    setHeight(ground, 3, 9, 0.5f);
    const auto patterns = gridBytes(0), heights = gridBytes(kCornerHeights), turns = gridBytes(kTurnGrid);
    drag({2, 8}, {4, 9});
    const auto laidPatterns = gridBytes(0), laidHeights = gridBytes(kCornerHeights), laidTurns = gridBytes(kTurnGrid);
    // If the drag changed nothing, the comparisons after undo would hold without proving anything.
    ASSERT_NE(laidPatterns, patterns);
    ASSERT_NE(laidHeights, heights);
    ASSERT_TRUE(hand().undo(*life));
    EXPECT_EQ(gridBytes(0), patterns);
    EXPECT_EQ(gridBytes(kCornerHeights), heights);
    EXPECT_EQ(gridBytes(kTurnGrid), turns);
    ASSERT_TRUE(hand().redo(*life));
    EXPECT_EQ(gridBytes(0), laidPatterns);
    EXPECT_EQ(gridBytes(kCornerHeights), laidHeights);
    EXPECT_EQ(gridBytes(kTurnGrid), laidTurns);

    // One drag was made, so the only valid index is 0. Both 1, just past the end, and 9 must be
    // ignored, in either direction.
    game->toggleFloors(1, false);
    game->toggleFloors(9, true);
    EXPECT_EQ(gridBytes(0), laidPatterns) << "an index past the list";
}

TEST_F(FloorTool, TheSledgehammerTakesTheTilesFloorsAwayForARefund) {
    // Quarters 0, 1 and 3 get a floor and quarter 2 stays bare, so the refund has to go by
    // quarters and not by the tile.
    wrn::content::setFloors(
        record(), {{ground, 5, 6, 0, pattern(), 1}, {ground, 5, 6, 1, pattern(), 1}, {ground, 5, 6, 3, pattern(), 1}});
    const std::int32_t before = funds();
    // The point names the coordinates the other way round: {6.5, 5.25} lies on tile (5, 6).
    GameTestAccess::smashFloor(*game, ground, {6.5f, 5.25f});
    EXPECT_EQ(tileFloors(ground, 5, 6), all(""));
    ASSERT_EQ(laid().size(), 1u);
    EXPECT_EQ(laid()[0].before.size(), 3u);
    ASSERT_EQ(hand().undoList.size(), 1u);
    // Three quarters of a tile priced 20 are worth 15, and 0.8 of that is 12, negative because the
    // money comes back.
    EXPECT_EQ(hand().undoList[0].money, -12);
    EXPECT_EQ(funds(), before + 12);
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_object_sell"}));
}

TEST_F(FloorTool, TheSledgehammerLeavesAPlatformsTile) {
    wrn::content::setFloors(record(), {{ground, 5, 6, 0, pattern(), 1}});
    wrn::array3d::Array3D& platforms = record().grids.at(kPlatformGrid);
    // The first four bytes are quarter 0's id. They hold 0xFF and must all be cleared before the
    // low byte is set, otherwise the id would not read as 4.
    std::fill_n(platforms.at(ground, 5, 6).begin(), 4, std::uint8_t{0});
    platforms.at(ground, 5, 6)[0] = 4;
    GameTestAccess::smashFloor(*game, ground, {6.5f, 5.5f});
    EXPECT_EQ(floorAt(ground, 5, 6, 0), pattern());
    // The blow is dropped whole, with no change recorded that could be undone.
    EXPECT_TRUE(laid().empty());
}

TEST_F(FloorTool, ObjectsThatTakeNoFloorBlockTheirTileUntilTheToolStops) {
    const std::uint32_t lamp = paidLamp(6, 9); // on tile (6, 9)
    wrn::sim::SimObject* placed = object(lamp);
    ASSERT_NE(placed, nullptr);
    placed->objectData[42] = 0x2000;
    EXPECT_TRUE(game->floorObjectsBlock(ground, 6, 9));
    // The same two numbers swapped, which would be blocked if the coordinates were mixed up on the
    // way.
    EXPECT_FALSE(game->floorObjectsBlock(ground, 9, 6));
    // With this value the lamp no longer blocks, as the last check after the stop shows. Until
    // then the tool answers from what it worked out before.
    placed->objectData[42] = 0x2001;
    EXPECT_TRUE(game->floorObjectsBlock(ground, 6, 9)) << "cached";
    GameTestAccess::stopFloorTool(*game);
    EXPECT_FALSE(game->floorObjectsBlock(ground, 6, 9));

    // A storey standing low over the lamp: the lamp below blocks a floor there.
    placed->objectData[42] = 0x2000;
    const int upper = ground + 1;
    // The four corners of tile (6, 9), brought down to 2.5 so that the upper floor would lie close
    // above the ground.
    for (const auto& [x, y] : {std::array<int, 2>{6, 9}, {7, 9}, {6, 10}, {7, 10}})
        setHeight(upper, x, y, 2.5f);
    EXPECT_TRUE(game->floorObjectsBlock(upper, 6, 9));
    EXPECT_FALSE(game->floorObjectsBlock(upper, 6, 11)) << "corners a storey apart";
}

// The mouse's ray over a tile plans the floor of that tile, and the plan is drawn under the cursor: the aim is the
// lot's own point (the live lot's directions), not a route point, so a mirrored tile shows.
TEST_F(FloorTool, TheRaysTileIsPlannedAndDrawnUnderTheCursor) {
    const std::array<float, 3> eye = GameTestAccess::orbit(*game).camera().eye;
    for (const auto& [x, y] : {std::array<float, 2>{3.5f, 11.4f}, {12.6f, 2.5f}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        // The aim is the scene's place of lot point (0, 0) plus the direction to (x, y), with the
        // height taken from the corner the tile starts at.
        const std::array<float, 3> origin = life->scenePointAt(0, 0, 1, scene());
        const std::array<float, 3> along = life->sceneDirection(x, y);
        const std::array<float, 3> at{origin[0] + along[0], origin[1] + along[1],
                                      heightAt(ground, static_cast<int>(x), static_cast<int>(y))};
        std::array<float, 3> ray{at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
        const float length = std::sqrt(ray[0] * ray[0] + ray[1] * ray[1] + ray[2] * ray[2]);
        for (float& d : ray)
            d /= length;
        // The tool has to find the tile from the unit ray alone, as no point is passed in.
        game->updateFloorTool({}, ray);
        ASSERT_TRUE(tool().hover);
        EXPECT_EQ(tool().hover->x, static_cast<int>(x));
        EXPECT_EQ(tool().hover->y, static_cast<int>(y));
        EXPECT_EQ(tileFloors(ground, static_cast<int>(x), static_cast<int>(y)), all(pattern()));
        const std::vector<wrn::test::SeenTriangle> floors = wrn::test::seenTriangles(
            scene(), [](const wrn::scene::Instance& instance) { return instance.part == wrn::scene::Part::kFloor; });
        // Tells whether a triangle covers the aim as seen from above, with heights left out of
        // account.
        const auto under = [&at](const wrn::test::SeenTriangle& triangle) {
            const std::array<long long, 9>& c = std::get<1>(triangle);
            // The corners are stored as whole ten-thousandths, x, y, z in turn, hence the factor.
            // The result's sign says on which side of the edge from corner i to corner j the aim
            // lies.
            const auto side = [&](std::size_t i, std::size_t j) {
                const double ax = c[3 * i] * 1e-4, ay = c[3 * i + 1] * 1e-4;
                const double bx = c[3 * j] * 1e-4, by = c[3 * j + 1] * 1e-4;
                return (bx - ax) * (at[1] - ay) - (by - ay) * (at[0] - ax);
            };
            const double a = side(0, 1), b = side(1, 2), d = side(2, 0);
            // Either all three signs agree one way or the other, so the triangle's winding doesn't
            // matter; a 0 means the aim is on an edge and counts as covered.
            return (a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0);
        };
        EXPECT_TRUE(std::any_of(floors.begin(), floors.end(), under)) << "a floor drawn under the cursor";
        // Takes the plan out again, so that the second point starts on a bare lot.
        GameTestAccess::stopFloorTool(*game);
    }
}

// The storey's floor point under a ray through a lot point is found from any guess near it.
TEST_F(FloorTool, AStoreyPointIsTheLotPointTheRayMeets) {
    const std::array<float, 3> eye = GameTestAccess::orbit(*game).camera().eye;
    for (const auto& [x, y] : {std::array<float, 2>{3.25f, 10.5f}, {12.75f, 4.5f}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        const std::array<float, 3> at = life->scenePointAt(x, y, 2, scene());
        const std::array<float, 3> ray{at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
        // The expected answer comes from the scene point directly, while storeyPoint sees only the
        // ray towards it.
        const auto [routeFirst, routeSecond] = toolRoutePoint(*life, at);
        // The last argument is the guess the search starts from, here far from both points.
        const std::optional<std::array<float, 2>> point = game->storeyPoint(2, ray, {0.5f, 0.5f});
        ASSERT_TRUE(point);
        EXPECT_NEAR((*point)[0], routeFirst, 1e-3);
        EXPECT_NEAR((*point)[1], routeSecond, 1e-3);
        // The tile of route point (x, y) is the grids' (y, x).
        const FloorSpot spot = floorSpotAt((*point)[1], (*point)[0], ground + 1);
        EXPECT_EQ(spot.x, static_cast<int>(y));
        EXPECT_EQ(spot.y, static_cast<int>(x));
    }
    // A ray without length has no direction to follow, so no point comes back.
    EXPECT_FALSE(game->storeyPoint(2, {0, 0, 0}, {0.5f, 0.5f})) << "a ray that meets nothing";
}

TEST_F(FloorTool, ThePreviewIsRedrawnOnItsLevelsAndHandedToTheRenderer) {
    wrn::diag::setTimings(true);
    // Throws away what was timed earlier, so that the text read after the hover covers that hover
    // only.
    wrn::diag::takeTimings();
    renderer.calls.clear();
    renderer.replacedMeshes.clear();
    hoverAt(ground, 2, 2);
    const std::string timings = wrn::diag::takeTimings();
    wrn::diag::setTimings(false);
    EXPECT_NE(timings.find("floors: draw again"), std::string::npos) << timings;
    std::vector<std::string> uploads;
    for (const std::string& call : renderer.calls)
        if (call == "addMaterials" || call == "addMeshes" || call == "replaceMeshes") uploads.push_back(call);
    // The order matters: new materials and meshes are handed over before the call that swaps
    // meshes.
    EXPECT_EQ(uploads, (std::vector<std::string>{"addMaterials", "addMeshes", "replaceMeshes"}));
    ASSERT_EQ(renderer.replacedMeshes.size(), 1u);
    ASSERT_FALSE(renderer.replacedMeshes[0].empty());
    for (const std::size_t mesh : renderer.replacedMeshes[0]) {
        // The indices handed to the renderer must point into the scene's own mesh list.
        ASSERT_LT(mesh, scene().meshes.size());
    }
    // Only the storey whose floors changed is marked for redrawing.
    EXPECT_EQ(tool().dirtyLevels, (std::set<int>{ground}));
}

TEST_F(FloorTool, ATwistedFlooredTileMovesTheGround) {
    // Corner (6, 6) is shared by tiles (5, 5) and (6, 6). Raising it alone leaves both tiles
    // uneven.
    setHeight(ground, 6, 6, 0.5f);
    EXPECT_TRUE(game->twistedFloors().empty()) << "no floor there yet";
    wrn::content::setFloors(record(), {{ground, 5, 5, 1, pattern(), 1}, {ground, 6, 6, 2, pattern(), 1}});
    // Each entry packs a tile's two coordinates at bits 40 and 8 with a mask of its floored
    // quarters below: quarter 1 gives 0x2 and quarter 2 gives 0x4.
    const std::vector<std::uint64_t> expected{std::uint64_t{5} << 40 | std::uint64_t{5} << 8 | 0x2,
                                              std::uint64_t{6} << 40 | std::uint64_t{6} << 8 | 0x4};
    EXPECT_EQ(game->twistedFloors(), expected);
    // Cleared after the floors are set, so that updates seen later come from floorsChanged.
    renderer.vertexUpdates.clear();
    game->floorsChanged();
    EXPECT_EQ(GameTestAccess::twistedList(*game), expected);
    EXPECT_FALSE(renderer.vertexUpdates.empty()) << "the ground moved";
}

TEST_F(FloorTool, MovedColumnsRedrawTheFloorsOnce) {
    // Brings the column list up to date first, so that the count taken next is a settled one.
    game->checkColumns();
    const std::size_t before = replacedMeshCalls();
    // Plants a column the lot doesn't have, as if one had stood there at the last check. Dropping
    // the cached support then makes the tool look at the lot anew.
    GameTestAccess::columnList(*game) = {{ground + 1, 3, 3}};
    tool().toolSupport.reset();
    game->checkColumns();
    EXPECT_EQ(replacedMeshCalls(), before + 1);
    EXPECT_TRUE(GameTestAccess::columnList(*game).empty()) << "the lot's own columns, of which it has none";
    // The list now matches the lot, so a second check finds no difference and draws nothing.
    game->checkColumns();
    EXPECT_EQ(replacedMeshCalls(), before + 1);
}

using SeenFloor = wrn::test::SeenTriangle;

// The triangles of the storey's floors, as a sorted list.
std::vector<SeenFloor> floorTrianglesOf(const wrn::scene::Scene& scene, int level) {
    return wrn::test::seenTriangles(scene, [level](const wrn::scene::Instance& instance) {
        // The name and the level are tested besides the part, so other floor instances and other
        // storeys stay out.
        return instance.part == wrn::scene::Part::kFloor && instance.name == "floors" && instance.level == level;
    });
}

TEST_F(FloorTool, ALaidFloorIsDrawnAsABuildOfTheChangedLotDrawsIt) {
    drag({2, 8}, {4, 9});
    ASSERT_EQ(laid().size(), 1u);
    wrn::scene::SceneBuilder builder{.assets = life->assets};
    const wrn::sim::FloorSupport support = floorSupport(record(), life->assets, &life->simulation->world(), {});
    // The fresh build needs the same support rule as the game, or the two could differ in tiles
    // that nothing holds up. The function refers to support, which must live until addLot is done.
    builder.gridTileShown = [&support](int level, int x, int y) { return support.allowed(level, x, y); };
    wrn::scene::addLot(builder, record(), lot.sample().lotPackage(), false);
    const std::vector<SeenFloor> fresh = floorTrianglesOf(builder.scene, ground);
    // Two empty lists would be equal too.
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(floorTrianglesOf(scene(), ground), fresh);
}

// The lot's build records as a package writes them, and the funds.
struct FloorState {
    // Comparing the written bytes covers all build records at once, including any that a test
    // would not think to check singly.
    std::vector<std::uint8_t> records;
    std::int32_t funds = 0;
    bool operator==(const FloorState&) const = default;
};

// Seeded runs of random lays, fills, removals and sledgehammer blows: undoing every change gives the lot's
// records and funds as they started, and redoing every one gives them as they ended.
TEST_F(FloorTool, UndoingEverythingGivesTheStartBack) {
    // Enough for all runs, so that lays are not turned away for want of money.
    wrn::sim::setFunds(life->globals(), 100000);
    // Uneven ground between 0 and 0.75, so that lays on the ground storey have corners to flatten
    // and undo has heights to restore.
    for (int x = 0; x <= 16; x += 3)
        for (int y = 1; y <= 16; y += 5)
            setHeight(ground, x, y, 0.25f * static_cast<float>((x + y) % 4));
    const auto state = [this] {
        wrn::dbpf::PackageImage image;
        wrn::content::putBuildRecords(image, record());
        return FloorState{wrn::dbpf::writeImage(image), funds()};
    };
    // Taken once before the first seed, so all runs are measured against the same beginning.
    const FloorState start = state();
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
        // A generator of its own for each seed makes a failing run repeatable without the runs
        // before it.
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> coordinate(0, 15);
        std::uniform_int_distribution<int> operation(0, 3);
        std::uniform_int_distribution<int> level(ground, ground + 1);
        for (int step = 0; step < 10; ++step) {
            // 0 lays, 1 fills, 2 removes and 3 swings the sledgehammer.
            const int kind = operation(random);
            const int on = level(random);
            const std::array<int, 2> from{coordinate(random), coordinate(random)};
            const std::array<int, 2> to{coordinate(random), coordinate(random)};
            if (kind == 3) {
                // Aims at the middle of the tile, with the coordinates swapped as smashFloor takes
                // them.
                GameTestAccess::smashFloor(*game, on,
                                           {static_cast<float>(from[1]) + 0.5f, static_cast<float>(from[0]) + 0.5f});
                continue;
            }
            modifiers = {kind == 2, kind == 1, false};
            drag(from, to, on);
        }
        // Lets go of the keys that the last step may have left pressed.
        modifiers = {};
        undoAndRedoAll(state, start, state(), seed);
        // A fatal failure in the helper ends only the helper. Without this return the remaining
        // seeds would go on from a lot that is already wrong.
        if (HasFatalFailure()) return;
    }
}

} // namespace
} // namespace app::handtest
