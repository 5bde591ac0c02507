/*
 * Checks the tool that levels a rectangle of terrain: hovering lights a tile, a press anchors it
 * and picks a target height, a drag lights and prices the rectangle, and a release changes the
 * heights, takes the money and records one undo step. Tests move the cursor with levelAt, press
 * and release with levelButton, and read the result from level(), life->toolTiles and the labels.
 * Coordinates come as (first, second) with the lot's y first. The fixture's ground rises by kStep
 * for each tile along second, so corners in different rows give different targets.
 */
#include "terrain_game.h"

#include "app/camera/screen_ray.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace app::handtest {
namespace {

using Corner = Game::PlatformCorner;

class LevelTool : public TerrainGame {
protected:
    // The lit tiles as (first, second) with their refusal.
    std::set<std::array<int, 3>> litTiles() {
        std::set<std::array<int, 3>> lit;
        for (const LotLife::ToolTile& tile : life->toolTiles)
            lit.insert({static_cast<int>(tile.x), static_cast<int>(tile.y), tile.colour});
        return lit;
    }
    // The corners of the box that the terrain checks keep from the height.
    std::set<std::array<int, 2>> keptCorners(int firstLow, int firstHigh, int secondLow, int secondHigh, float height) {
        // The edit gets a change list that isn't read, since it's made just to call check. A
        // corner is kept when check says no, so the answer holds for this one height.
        wrn::content::TerrainChanges unused;
        const wrn::content::TerrainEdit edit = game->levelEdit(unused);
        std::set<std::array<int, 2>> kept;
        for (int f = firstLow; f <= firstHigh; ++f)
            for (int s = secondLow; s <= secondHigh; ++s)
                if (!edit.check(game->levelCorner(f, s, 0), height, TerrainToolSteps::kChecks)) kept.insert({f, s});
        return kept;
    }
    // The price of levelling every corner of the box to the height, by the tool's rule.
    int priceOf(int firstLow, int firstHigh, int secondLow, int secondHigh, float target,
                const std::set<std::array<int, 2>>& kept = {}) {
        // A corner costs kLevelPrice for each step between its height and the target, up or down.
        // rint takes out float error, as the cast would cut 2.9999 to 2. Heights are read live, so
        // this has to be called before the release.
        int steps = 0;
        for (int f = firstLow; f <= firstHigh; ++f)
            for (int s = secondLow; s <= secondHigh; ++s)
                if (!kept.contains({f, s}))
                    steps += static_cast<int>(std::rint(std::fabs(target - cornerAt(f, s)) / kStep));
        return kLevelPrice * steps;
    }
};

TEST_F(LevelTool, HoveringLightsTheOneTileUnderTheCursor) {
    // The floors are given with the lot's x first, so (6, 4) is the route tile (4, 6) hovered
    // first, and (3, 9) is the route tile (9, 3) hovered last.
    wrn::content::setFloors(record(), {{ground, 6, 4, 0, "", 0},
                                       {ground, 6, 4, 1, "", 0},
                                       {ground, 6, 4, 2, "", 0},
                                       {ground, 6, 4, 3, "", 0},
                                       {ground, 3, 9, 2, pattern(), 1}});
    levelAt(4.5f, 6.5f);
    ASSERT_EQ(life->toolTiles.size(), 1u);
    const LotLife::ToolTile& tile = life->toolTiles[0];
    EXPECT_EQ(tile.x, 4) << "route order, the lot's y first";
    EXPECT_EQ(tile.y, 6);
    EXPECT_FLOAT_EQ(tile.h00, 6 * kStep);
    EXPECT_FLOAT_EQ(tile.h10, 6 * kStep);
    EXPECT_FLOAT_EQ(tile.h01, 7 * kStep) << "one tile further along the lot's x";
    EXPECT_FLOAT_EQ(tile.h11, 7 * kStep);
    EXPECT_EQ(tile.quarters, 15);
    EXPECT_EQ(tile.colour, 0);
    EXPECT_EQ(tile.onTerrain, 1) << "a bare tile follows the drawn ground";
    EXPECT_EQ(life->toolTileLevel, 1);
    EXPECT_TRUE(life->toolTilesChanged);

    // Cleared by hand, so that a true afterwards would come from the next hover; (4.7, 6.2) is
    // still tile (4, 6).
    life->toolTilesChanged = false;
    levelAt(4.7f, 6.2f);
    EXPECT_FALSE(life->toolTilesChanged) << "the same tile isn't lit again";
    levelAt(9.5f, 3.5f);
    ASSERT_EQ(life->toolTiles.size(), 1u);
    EXPECT_EQ(life->toolTiles[0].onTerrain, 0) << "a quarter of it has a floor";
    EXPECT_FALSE(level().anchor);
}

// The point (4.2, 4.3) lies in the low half of tile (4, 4) on both axes, so the target is the
// height of the opposite corner (5, 5), while the anchor itself names the tile.
TEST_F(LevelTool, APressAnchorsTheCornerAwayFromThePoint) {
    levelAt(4.2f, 4.3f);
    game->levelButton(true);
    ASSERT_TRUE(level().anchor);
    EXPECT_EQ(*level().anchor, (Corner{4, 4, 0}));
    EXPECT_FLOAT_EQ(level().target, cornerAt(5, 5)) << "the corner of the far half";
    EXPECT_EQ(level().cursorCorner, (Corner{4, 4, 0}));
    EXPECT_EQ(markerName(level().anchorMarker), "AnchorPost");
    EXPECT_EQ(markerName(level().activeMarker), "levelToolActive");
    EXPECT_TRUE(level().anchorMarker->running);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"playUi ui_build_terrain_level_mdown"});
    EXPECT_EQ(life->toolTiles.size(), 1u);
    EXPECT_EQ(level().cost, 0);

    constexpr float kPastTheLot = float(wrn::test::sample::kLotSide) + 0.5f;
    for (const std::array<float, 2> off : {std::array<float, 2>{-0.5f, 3.5f}, {3.5f, -0.5f}, {3.5f, kPastTheLot}}) {
        // The former anchor has to go first, or the check below would see it instead of the press
        // off the lot.
        game->stopLevelTool();
        levelAt(off[0], off[1]);
        game->levelButton(true);
        EXPECT_FALSE(level().anchor) << off[0] << " " << off[1];
        EXPECT_FALSE(level().anchorMarker);
    }
    EXPECT_TRUE(takeSounds().empty());
}

// The sample's objects keep corners of tiles (10, 10) to (12, 12) from moving.
TEST_F(LevelTool, ADragLightsTheRectangleWithItsRefusedTilesAndPricesIt) {
    levelAt(9.2f, 9.3f);
    game->levelButton(true);
    EXPECT_FLOAT_EQ(level().target, cornerAt(10, 10));
    // The cursor is in tile (11, 10), whose far corner is (12, 11). The tiles run from 9 to 12 and
    // from 9 to 11, which makes 4 x 3, and their corners from 9 to 13 and from 9 to 12.
    levelAt(11.3f, 10.2f);
    const float target = cornerAt(9, 9);
    EXPECT_FLOAT_EQ(level().target, target) << "the anchor corner turned to the cursor's side";
    EXPECT_EQ(level().hover, (Corner{12, 11, 0})) << "the cursor's corner";
    const std::set<std::array<int, 2>> kept = keptCorners(9, 13, 9, 12, target);
    ASSERT_FALSE(kept.empty());
    std::set<std::array<int, 3>> expected;
    for (int f = 9; f <= 12; ++f)
        for (int s = 9; s <= 11; ++s) {
            // A tile is lit as refused as soon as one of its four corners is kept, though its
            // other corners may still move.
            bool refused = false;
            for (const auto& [df, ds] : {std::array<int, 2>{0, 0}, {1, 0}, {0, 1}, {1, 1}})
                refused = refused || kept.contains({f + df, s + ds});
            expected.insert({f, s, refused ? 1 : 0});
        }
    ASSERT_TRUE(expected.contains({12, 9, 0})) << "some tiles may be levelled";
    EXPECT_EQ(litTiles(), expected);
    EXPECT_EQ(level().sizeText, "4 x 3");
    const int price = priceOf(9, 13, 9, 12, target, kept);
    ASSERT_GT(price, 0);
    EXPECT_EQ(level().cost, price);
    EXPECT_EQ(amountOf(labels().price()), price);
    EXPECT_EQ(labels().note(), "4 x 3");
    EXPECT_FALSE(labels().tooExpensive());
    EXPECT_EQ(GameTestAccess::levelCost(*game, {9, 9, 0}, {12, 11, 1}), 0) << "another storey";

    levelAt(13.5f, 9.5f, 2);
    EXPECT_EQ(litTiles(), expected) << "a hover on another storey";
    EXPECT_EQ(level().cost, price);
}

TEST_F(LevelTool, AReleaseLevelsWhatMayMovePaysAndRecords) {
    const std::int32_t before = funds();
    levelAt(9.2f, 9.3f);
    game->levelButton(true);
    levelAt(11.3f, 10.2f);
    // Price, target, kept corners, old heights and the marker are taken before the release, which
    // empties the tool's state and changes the ground they're worked out from.
    const int price = level().cost;
    const float target = level().target;
    const std::set<std::array<int, 2>> kept = keptCorners(9, 13, 9, 12, target);
    std::map<std::array<int, 2>, float> was;
    for (const auto& corner : kept)
        was[corner] = cornerAt(corner[0], corner[1]);
    const auto marker = level().anchorMarker;
    // Drops the sound of the press, so that the list below holds that of the release alone.
    takeSounds();
    game->levelButton(false);

    for (int f = 9; f <= 13; ++f)
        for (int s = 9; s <= 12; ++s) {
            const std::array<int, 2> corner{f, s};
            EXPECT_FLOAT_EQ(cornerAt(f, s), kept.contains(corner) ? was[corner] : target) << f << " " << s;
        }
    EXPECT_FLOAT_EQ(cornerAt(8, 10), 10 * kStep) << "outside the rectangle";
    EXPECT_FLOAT_EQ(cornerAt(10, 13), 13 * kStep) << "outside the rectangle";
    // The stroke makes one entry, whatever the number of corners, and the entry carries the price
    // paid.
    ASSERT_EQ(history().size(), 1u);
    ASSERT_EQ(hand().undoList.size(), 1u);
    EXPECT_EQ(hand().undoList.back().kind, BuyHand::Change::Kind::terrain);
    EXPECT_EQ(hand().undoList.back().id, 0u);
    EXPECT_EQ(hand().undoList.back().money, price);
    EXPECT_EQ(funds(), before - price);
    EXPECT_EQ(floated(), (std::vector<Money>{{price, kMouse}}));
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"playUi ui_build_terrain_level_mup"});
    EXPECT_FALSE(level().anchorMarker);
    EXPECT_FALSE(level().activeMarker);
    EXPECT_TRUE(marker->stopping || !marker->running);
    EXPECT_FALSE(level().anchor);
    EXPECT_FALSE(level().hover);
    EXPECT_TRUE(life->toolTiles.empty());
    EXPECT_EQ(life->toolTileLevel, 1);
    EXPECT_FALSE(labels().priceShown(GameTestAccess::screen(*game)));
}

TEST_F(LevelTool, ShortFundsRefuseTheWholeStrokeAtTheEndCorner) {
    const std::string text = shortFundsText();
    const std::vector<std::uint8_t> start = heightBytes();
    // The corners 8 to 12 by 3 to 6 come to 5 * (0 + 1 + 2 + 3) = 30 steps if none is kept, more
    // than 10 can pay for. Nothing may be levelled in part.
    wrn::sim::setFunds(life->globals(), 10);
    levelDrag({8.2f, 3.3f}, {10.3f, 4.2f});
    EXPECT_EQ(heightBytes(), start);
    EXPECT_TRUE(history().empty());
    EXPECT_TRUE(hand().undoList.empty());
    EXPECT_EQ(funds(), 10);
    ASSERT_EQ(fake.refusals.size(), 1u);
    EXPECT_EQ(fake.refusals[0].code, 22);
    EXPECT_EQ(tip(), std::make_pair(text, life->scenePointAt(11, 5, 1, scene())));
    EXPECT_TRUE(life->toolTiles.empty());
}

TEST_F(LevelTool, WithoutAHouseholdLevellingIsFree) {
    noHousehold();
    const std::int32_t before = funds();
    levelAt(8.2f, 3.3f);
    game->levelButton(true);
    levelAt(10.3f, 4.2f);
    EXPECT_EQ(level().cost, 0);
    game->levelButton(false);
    // Corner (12, 6) is the far end of the rectangle and comes down from 6 steps to the 3 of the
    // anchor corner (8, 3): the ground changes though the cost is 0.
    EXPECT_FLOAT_EQ(cornerAt(12, 6), 3 * kStep);
    EXPECT_EQ(funds(), before);
    EXPECT_TRUE(floated().empty());
    ASSERT_EQ(hand().undoList.size(), 1u);
    EXPECT_EQ(hand().undoList.back().money, 0);
}

// A tile clear of the walls, whose feet must stay flat.
TEST_F(LevelTool, AOneTileDragLevelsItsFourCornersToTheAnchorCorner) {
    // Each point pairs with the corner of tile (10, 3) diagonally opposite its own quarter: (10.2,
    // 3.3) is low on both axes and gives (11, 4), 10.8 turns the first number to 10, and 3.9 turns
    // the second to 3.
    for (const auto& [point, anchor] : {std::pair{std::array<float, 2>{10.2f, 3.3f}, std::array<int, 2>{11, 4}},
                                        std::pair{std::array<float, 2>{10.8f, 3.3f}, std::array<int, 2>{10, 4}},
                                        std::pair{std::array<float, 2>{10.2f, 3.9f}, std::array<int, 2>{11, 3}}}) {
        // The slope is laid anew, as the last pass has flattened the tile.
        for (int s = 0; s <= 16; ++s)
            for (int f = 0; f <= 16; ++f)
                setCorner(f, s, kStep * static_cast<float>(s));
        const float target = cornerAt(anchor[0], anchor[1]);
        levelAt(point[0], point[1]);
        game->levelButton(true);
        game->levelButton(false);
        for (const auto& [f, s] : {std::array<int, 2>{10, 3}, {11, 3}, {10, 4}, {11, 4}})
            EXPECT_FLOAT_EQ(cornerAt(f, s), target) << point[0] << " " << point[1] << ": " << f << " " << s;
        EXPECT_FLOAT_EQ(cornerAt(10, 5), 5 * kStep);
    }
}

TEST_F(LevelTool, TheFrameFindsTheTileUnderTheRayAndStopsWhenTheToolGoes) {
    // The drawn lot takes the fixture's slope first.
    GameTestAccess::groundChanged(*game);
    game->floorsChanged();
    const std::array<float, 3> eye = GameTestAccess::orbit(*game).camera().eye;
    const std::array<float, 3> at = life->scenePointAt(4.5f, 12.5f, 1, scene());
    // The ray goes from the camera's eye to the ground at (4.5, 12.5) and is brought to length 1;
    // the frame has to find that point again, to within 0.01.
    std::array<float, 3> ray{at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    const float length = std::hypot(ray[0], ray[1], ray[2]);
    for (float& component : ray)
        component /= length;
    game->updateLevelTool(GameTestAccess::shownInstances(*game), ray);
    ASSERT_TRUE(level().hover);
    EXPECT_EQ(*level().hover, (Corner{4, 12, 0}));
    ASSERT_TRUE(level().cursor);
    EXPECT_NEAR((*level().cursor)[0], 4.5f, 0.01f);
    EXPECT_NEAR((*level().cursor)[1], 12.5f, 0.01f);
    game->levelButton(true);
    ASSERT_TRUE(level().anchorMarker);

    // With another tool chosen, the next frame drops the stroke without a release of the button.
    screens().tool = LotUi::floors;
    game->updateLevelTool({}, ray);
    EXPECT_FALSE(level().anchor);
    EXPECT_FALSE(level().anchorMarker);
    EXPECT_TRUE(life->toolTiles.empty());
}

} // namespace
} // namespace app::handtest
