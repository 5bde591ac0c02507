/*
 * Drives the platform tool through a game on the sample's lot: a test sets the hovered corner,
 * runs a frame, presses or releases the button, then reads the tool's state, the lot's grids, the
 * funds and the recorded sounds. A frame turns the hovered corner and the drag's start into a plan
 * with an area, a cost and perhaps a refusal, and the release builds or demolishes it. The fixture
 * holds the state that the tests share, so its effect player must be in place before the first
 * frame and outlive the game. The last test needs no game and checks directly which objects may
 * stand on a stage.
 */
#include "platform_game.h"

#include "app/tools/platform_tool.h"
#include "app/tools/wall_tool_plans.h"
#include "scene/effects/effect_player.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app::handtest {
namespace {

// Chosen with the refund in mind: a demolished deck tile brings back 32, which is a whole 8 for
// each quarter.
constexpr int kDeckPrice = 40; // a tile
// The fixture enters both ids in the same fence table, and just this one has isHalfWall set.
constexpr std::uint32_t kHalfWall = 0x5A00C001;
constexpr std::uint32_t kFence = 0x5A00C002;
constexpr int kShortFundsCode = 22;
// Key of the locked-tile grid in the lot's grids. The refusal test erases it between rows, so a
// lock lasts for one row.
constexpr std::uint32_t kLockedTiles = 3;
constexpr std::size_t kLowestStoreyWord = 2;

// The sample's live lot in build mode with the platform tool chosen (a deck unless a test chooses otherwise), the
// deck priced kDeckPrice a tile, markers from an effect player that knows the tool's effect names, and the mouse
// scripted by corners: no ray is traced.
class PlatformToolGame : public PlatformGame {
protected:
    // The order matters: tool, price, chosen kind and effects are all set before the first frame,
    // which is the one that starts the tool. The sounds of that frame are then dropped, so a test
    // hears just its own.
    PlatformToolGame() {
        screens().tool = LotUi::platforms;
        screens().platformPrices[kDeck] = kDeckPrice;
        choose(kDeck, 1);
        life->assets.fences[kHalfWall] = {.isHalfWall = true};
        life->assets.fences[kFence] = {};
        effects.effects.emplace_back().level = 1;
        // The keys are in lower case although the tool's own names are mixed, such as
        // deckDrawCreate. All five get the same value, so tests tell the effects apart by name.
        for (const char* name : {"deckdrawcreate", "deckdrawcreateactive", "deckdrawdemolish", "deckdrawdemolishactive",
                                 "build_mode_tool_poof"})
            effects.names[name] = {0};
        GameTestAccess::toolEffects(*game) = &player;
        frame();
        takeSounds();
    }
    // The game holds a pointer to player, a member of this class, and members here are destroyed
    // before those of the base. The pointer is therefore cleared and the game ended while player
    // still exists.
    ~PlatformToolGame() override {
        GameTestAccess::toolEffects(*game) = nullptr;
        game.reset();
    }

    // Leaves the catalogue with one entry and selects it by index 0. The tests pair the deck with
    // kind 1, the foundation with kind 0 and the stage with kind 3; diamond becomes variant 1.
    void choose(std::int32_t id, std::int32_t kind, bool diamond = false) {
        wrn::content::BuildScripts::PlatformEntry entry;
        entry.platformId = id;
        entry.kind = kind;
        entry.variant = diamond ? 1 : 0;
        screens().platformKinds = {{entry, LotUi::ScriptedItemText{}}};
        screens().chosenPlatform = 0;
    }
    app::PlatformTool& t() { return *GameTestAccess::platformTool(*game); }
    // Without a ray the tool keeps the hover it has, which is what lets hoverAt script the corner
    // by writing the field.
    void frame() { game->updatePlatformTool({}, std::nullopt); }
    // One frame with the mouse over the lot corner (x, y) of a storey.
    void hoverAt(int x, int y, int level) {
        // The corner's fields start with the lot's y: hovering at (4, 10) on storey 0 writes {10,
        // 4, 0}.
        t().hover = PlatformToolCorner{y, x, level};
        frame();
    }
    // A drag from one corner to another, pointed at on a storey's floor, left held.
    void dragTo(std::array<int, 2> from, std::array<int, 2> to, int level = 0) {
        hoverAt(from[0], from[1], level);
        game->platformButton(true);
        // The second corner takes the level the press settled on, which can differ from the one
        // pointed at: a deck pressed at storey 2 starts at level 1.
        hoverAt(to[0], to[1], t().dragStart.level);
    }
    void release() { game->platformButton(false); }
    // The sample's television standing on a lot tile at a storey.
    wrn::sim::SimObject& television(int x, int y, int storey) {
        wrn::sim::SimObject* tv = object(objectOf(wrn::test::sample::kTvGuid));
        EXPECT_NE(tv, nullptr);
        // Positions are 16.16 fixed point, and 0x8000 is the half that centres the object on its
        // tile. Lot tile (5, 10) gives x = 0xA8000, or 10.5, and y = 0x58000, or 5.5.
        tv->x = (y << 16) + 0x8000; // route order
        tv->y = (x << 16) + 0x8000;
        // An object's level counts from 1, so storey 0 is level 1.
        tv->level = storey + 1;
        return *tv;
    }
    void awayTelevision() {
        wrn::sim::SimObject& tv = television(0, 0, 0);
        // -65536 is -1.0 in 16.16 fixed point, a position off the lot, so the object stands in no
        // plan's way.
        tv.x = tv.y = -65536;
    }
    // The television made something that may not stand on a stage.
    void offStage(wrn::sim::SimObject& object) {
        // Word 9 is written next, so a shorter definition has to grow first; a longer one keeps
        // its size.
        if (object.definition.words.size() < 16) object.definition.words.resize(16);
        // Type 3 is none of the types 5, 8, 9 and 12 that pass in the mayStandOnStage table below.
        // The two data cells are then set so that the object's data does not admit it either.
        object.definition.words[9] = 3;
        object.objectData[13] = 1;
        object.objectData[59] = 1;
    }
    std::optional<PlatformRefusal> refusal() { return t().refusal; }
    // Locks a ground tile (the locked-tile grid is made, empty, on first use).
    void lockTile(int x, int y) {
        wrn::content::Lot& played = record();
        if (!played.grids.contains(kLockedTiles)) {
            // Copying grid 0 gives the new grid the lot's dimensions; its cells are then replaced
            // by zeros, one value to a tile. The product starts from a size_t, so it is computed
            // in that width.
            wrn::array3d::Array3D locked = played.grids.at(0);
            locked.cellSize = 1;
            locked.cells.assign(std::size_t{locked.sizeX} * locked.sizeY * locked.levels, 0);
            played.grids[kLockedTiles] = locked;
        }
        played.grids.at(kLockedTiles).at(ground, x, y)[0] = 1;
    }
    // The lot's lowest storey, as its wall graph keeps it: grid indices count from there.
    void lowestStorey(std::int32_t storey) {
        ASSERT_TRUE(record().wallGraph);
        // The header holds unsigned words, so a storey of -1 is stored as 0xFFFFFFFF.
        record().wallGraph->header[kLowestStoreyWord] = static_cast<std::uint32_t>(storey);
    }
    // The ray from the eye to a lot point on the ground.
    std::array<float, 3> rayTo(float x, float y) {
        // The result is the plain difference between target and eye, so its length is the distance
        // and not 1. scenePointAt takes the lot's y before its x.
        const std::array<float, 3> eye = GameTestAccess::orbit(*game).camera().eye;
        const std::array<float, 3> at = life->scenePointAt(y, x, 1, scene());
        return {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    }

    // Declared before player because members are built in that order and player is constructed
    // from it. The constructor body adds the effect and its names afterwards.
    wrn::effects::File effects;
    wrn::scene::EffectPlayer player{effects, 1};
};

// One drag that must be refused. setUp runs on a cleaned lot after the platform is chosen and just
// before the drag, and at is the place the refusal must name, in lot x and y.
struct RefusalRow {
    const char* name;
    std::int32_t id;
    std::int32_t kind;
    bool diamond;
    std::array<int, 2> from;
    std::array<int, 2> to;
    int level; // the storey pointed at
    std::function<void()> setUp;
    std::int32_t code;
    std::optional<std::array<float, 2>> at; // none: not checked
};

TEST_F(PlatformToolGame, eachRefusalOfAPlanIsKeptWithItsPlaceAndTheFirstStays) {
    const auto nothing = [] {};
    // A stage over the two tiles from (5, 10), refused at the first one's centre.
    const auto stageRow = [](const char* name, std::function<void()> setUp, std::int32_t code) {
        return RefusalRow{name, kStage, 3, false, {5, 10}, {6, 11}, 0, std::move(setUp), code, {{5.5f, 10.5f}}};
    };
    // The place is that of the planned rectangle, not of the mouse: the upstairs foundation is
    // dragged from (6, 12) to (4, 10) and refused at (4, 10). firstRefusalStays breaks two rules
    // at once, upstairs (26) and outside the grid (2), and must keep 26.
    const RefusalRow rows[] = {
        {"squareCornersShareARow", kDeck, 1, false, {4, 10}, {7, 10}, 0, nothing, 129, {{4, 10}}},
        {"diamondOfOddSpan", kDeck, 1, true, {0, 0}, {1, 0}, 0, nothing, 129, {{0, 0}}},
        {"foundationUpstairs", kFoundation, 0, false, {6, 12}, {4, 10}, 2, nothing, 26, {{4, 10}}},
        {"farCornerOutsideTheGrid", kDeck, 1, false, {4, 10}, {25, 12}, 0, nothing, 2, {{25, 12}}},
        {"nearCornerOutsideTheGrid", kDeck, 1, false, {-2, 10}, {3, 12}, 0, nothing, 2, {{-2, 10}}},
        {"firstRefusalStays", kFoundation, 0, false, {4, 10}, {25, 12}, 2, nothing, 26, {{4, 10}}},
        {"cornerThatCantRise",
         kDeck,
         1,
         false,
         {4, 10},
         {7, 12},
         0,
         [this] { television(5, 10, 0); },
         130,
         std::nullopt},
        // Upstairs, from a start corner half a unit high: the deck's top stands above the lot's top storey, where no
        // corner may be raised to it.
        {"upperCornerThatCantRise",
         kDeck,
         1,
         false,
         {4, 10},
         {5, 11},
         2,
         [this] { setHeight(ground + 1, 4, 10, kStoreyRise + 0.5f); },
         47,
         {{4, 10}}},
        stageRow(
            "objectOffStage", [this] { offStage(television(5, 10, 0)); }, 12),
        stageRow(
            "halfWallOnAStageEdge", [this] { ASSERT_TRUE(walls().add(kHalfWall, "", "", edge(5, 10, 6, 10))); }, 152),
        stageRow(
            "fenceOnAStageDiagonal", [this] { ASSERT_TRUE(walls().add(kFence, "", "", edge(5, 10, 6, 11))); }, 152),
        stageRow(
            "groundStageWhollyOnADeck", [this] { setPlatform(0, 5, 10, kDeck); }, 153),
        // On a lot whose lowest storey lies one below the ground, so that the ground has a grid index below it; the
        // stage goes on the lawn, clear of the house.
        {"stageOverAPoolBelow",
         kStage,
         3,
         false,
         {17, 10},
         {18, 11},
         0,
         [this] {
             // With the lowest storey at -1, grid index 0 is the storey below the ground, so the
             // pool written there lies under the stage. A single quarter, number 2, is enough for
             // the refusal.
             lowestStorey(-1);
             app::setPlatformAt(record().grids.at(kPlatformGrid), 0, 17, 10, 2, kPool);
         },
         28,
         {{17.5f, 10.5f}}},
        {"stageOnSlopedGround", // on the lawn, where no floor keeps the corner from coming down to the stage
         kStage,
         3,
         false,
         {17, 10},
         {18, 11},
         0,
         [this] { setHeight(ground, 18, 11, 0.5f); },
         18,
         {{17.5f, 10.5f}}},
        // Beside a deck whose top is already at the height (its corners need no check), on a locked tile: the
        // outline's wall check fails with a reason other than a wall already standing there.
        {"outlineBesideAPlatformOnALockedTile",
         kDeck,
         1,
         false,
         {4, 10},
         {7, 11},
         0,
         [this] {
             // The drag covers tiles x 4 to 6, so the locked tile (7, 10) is outside the area and
             // touches it along the edge x = 7.
             setPlatform(0, 7, 10, kDeck);
             setHeight(ground + 1, 7, 10, kDeckRise);
             setHeight(ground + 1, 7, 11, kDeckRise);
             lockTile(7, 10);
         },
         131,
         {{7, 10}}},
        {"stageOutlineBesideAStageOnALockedTile",
         kStage,
         3,
         false,
         {4, 10},
         {6, 11},
         0,
         [this] {
             // The planned stage covers x 4 and 5; the standing stage and the lock are both on
             // tile 6, across the outline at x = 6.
             setPlatform(0, 6, 10, kStage);
             lockTile(6, 10);
         },
         33,
         {{6, 10}}},
        stageRow(
            "stageTouchingADeck", [this] { setPlatformAt(record().grids.at(kPlatformGrid), ground, 5, 10, 0, kDeck); },
            156),
        stageRow(
            "objectOnAStageAlreadyThere",
            [this] {
                // The stage stands already, so the plan changes no platform on this tile, yet the
                // object on it is still checked and gives the same code 12 as on a new stage.
                setPlatform(0, 5, 10, kStage);
                offStage(television(5, 10, 0));
            },
            12),
        stageRow(
            "halfWallOfAStageAlreadyThere",
            [this] {
                // The stage comes first, then the half wall on its edge, which is finally marked
                // through halfWallOn. This gives 151, where a half wall on the edge of a stage
                // still to be built gives 152.
                setPlatform(0, 5, 10, kStage);
                ASSERT_TRUE(walls().add(kHalfWall, "", "", edge(5, 10, 6, 10)));
                ASSERT_TRUE(walls().halfWallOn(edge(5, 10, 6, 10), true));
            },
            151),
        {"deckUnderAStage",
         kDeck,
         1,
         false,
         {5, 10},
         {6, 11},
         0,
         [this] { setPlatform(1, 5, 10, kStage); },
         155,
         {{5.5f, 10.5f}}},
    };
    // The rows share one lot, so the steps before setUp take back whatever an earlier row may have
    // left: platforms, walls, corner heights, locks and the television.
    for (const RefusalRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The pool row leaves -1 here. Back at 0, grid index 0 means the ground again for the
        // clearing that follows.
        lowestStorey(0);
        // The end tiles are exclusive, so this clears tiles 0 to 19 both ways; -1 stands for no
        // platform.
        setPlatforms(0, 0, 0, 20, 20, -1);
        setPlatforms(1, 0, 0, 20, 20, -1);
        for (const Segment& s : {edge(5, 10, 6, 10), edge(5, 10, 6, 11)})
            walls().remove(s);
        setHeight(ground, 18, 11, 0);
        // The upper-corner row raises (4, 10) and the locked-deck row lowers (7, 10) and (7, 11);
        // all three go back to the height of the first upper storey.
        for (const auto& [x, y] : {std::array<int, 2>{4, 10}, {7, 10}, {7, 11}})
            setHeight(ground + 1, x, y, kStoreyRise);
        record().grids.erase(kLockedTiles);
        awayTelevision();
        choose(row.id, row.kind, row.diamond);
        row.setUp();
        dragTo(row.from, row.to, row.level);
        ASSERT_TRUE(refusal());
        EXPECT_EQ(refusal()->code, row.code);
        if (row.at) {
            // Exact comparison works because the expected places are whole numbers or halves,
            // which a float holds exactly.
            EXPECT_EQ(refusal()->x, (*row.at)[0]);
            EXPECT_EQ(refusal()->y, (*row.at)[1]);
        }
        EXPECT_FALSE(t().buildable);
        release();
        // Nothing is recorded by any row, so the list must still be empty after the last one.
        EXPECT_TRUE(records().empty());
    }
}

TEST_F(PlatformToolGame, aDragWithNoAreaIsRefusedSilentlyAndItsBoxStillShowsTheRectangle) {
    // A text is ready for the refusal, so the missing tip below comes from the refusal's code and
    // not from a lack of words. The same drag gives 129 in the table above.
    fake.refusalLine = {kRefusalTable, 1};
    dragTo({4, 10}, {7, 10});
    ASSERT_TRUE(refusal());
    EXPECT_EQ(refusal()->code, kSilentRefusal);
    EXPECT_FALSE(t().tipShown);
    EXPECT_TRUE(shownTip().empty());
    ASSERT_TRUE(life->toolBox);
    const LotLife::ToolBox& box = *life->toolBox;
    EXPECT_EQ(box.y, 4); // drawn with the lot's x first
    EXPECT_EQ(box.x, 10);
    // The extents are the differences between the corners: 7 - 4 = 3 one way and 10 - 10 = 0 the
    // other. An empty area still gets its box.
    EXPECT_EQ(box.sizeY, 3);
    EXPECT_EQ(box.sizeX, 0);
    EXPECT_EQ(box.skewA, 0);
    EXPECT_EQ(box.skewB, 0);
    EXPECT_FALSE(box.placeable);
}

TEST_F(PlatformToolGame, aShownRefusalIsATipAtItsPlaceTakenDownOnceThePlanIsGood) {
    // Entry 1 of the table is the text that the tip must show below.
    fake.refusalLine = {kRefusalTable, 1};
    choose(kFoundation, 0);
    dragTo({4, 10}, {25, 12});
    EXPECT_EQ(fake.refusals.back().code, 2);
    EXPECT_EQ(shownTip(), "Can't go there.");
    // The tip hangs at the corner outside the grid, (25, 12), passed with the lot's y first.
    EXPECT_EQ(GameTestAccess::worldTip(*game).point, life->scenePointAt(12, 25, 1, scene()));
    // The button is still down; moving the far corner back inside the lot is enough to drop both
    // refusal and tip in one frame, without a new press.
    hoverAt(7, 12, 0);
    EXPECT_FALSE(refusal());
    EXPECT_FALSE(t().tipShown);
    EXPECT_TRUE(shownTip().empty());
}

TEST_F(PlatformToolGame, releasedWithoutTheMoneyNothingIsBuiltAndTheShortFundsTextShowsAtTheStart) {
    // The fake answers with entry 2 whatever its wording; that the refusal is about money shows in
    // the code checked below.
    fake.refusalLine = {kRefusalTable, 2};
    wrn::sim::setFunds(life->globals(), 10);
    dragTo({4, 10}, {7, 12});
    // Funds of 10 do not make the plan unbuildable while it is dragged. The price, 3 x 2 tiles at
    // 40 = 240, is held against them at the release.
    EXPECT_TRUE(t().buildable);
    EXPECT_EQ(t().cost, 6 * kDeckPrice);
    release();
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(platformAt(0, 4, 10, 0), -1);
    EXPECT_EQ(fake.refusals.back().code, kShortFundsCode);
    EXPECT_EQ(shownTip(), "Not enough room.");
    EXPECT_EQ(GameTestAccess::worldTip(*game).point, life->scenePointAt(10, 4, 1, scene()));
    EXPECT_EQ(funds(), 10);
}

TEST_F(PlatformToolGame, aReleasedPlanBuildsTheDeckChargesItAndShowsItsStorey) {
    // Starts the view at the lowest storey, so that the step up to the deck's storey after the
    // build can be seen.
    GameTestAccess::lotView(*game).storey = GameTestAccess::lotView(*game).lowestStorey;
    dragTo({4, 10}, {7, 12});
    // Taking the sounds empties the list, so the later check sees the release alone.
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_build_deck_mdown"}));
    release();
    ASSERT_EQ(records().size(), 1u);
    for (const auto& [x, y, q] : kDeckArea.quarters())
        EXPECT_EQ(platformAt(0, x, y, q), kDeck);
    EXPECT_EQ(funds(), kFunds - 6 * kDeckPrice);
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_build_deck_mup"}));
    const LotView& view = GameTestAccess::lotView(*game);
    EXPECT_EQ(view.storey, view.lowestStorey + 1);
    // Everything the drag showed is taken down.
    EXPECT_FALSE(t().dragging);
    EXPECT_FALSE(t().area);
    EXPECT_FALSE(life->toolBox);
    EXPECT_TRUE(life->toolTiles.empty());
    EXPECT_FALSE(labels().priceShown(GameTestAccess::screen(*game)));
}

TEST_F(PlatformToolGame, theMouseFindsTheNearestCornerAndADragIsHeardAtEachNewOne) {
    // On the lawn beside the house, where the ray meets only the ground.
    game->updatePlatformTool({}, rayTo(17.2f, 9.9f));
    ASSERT_TRUE(t().hover);
    EXPECT_EQ(t().hover->x, 17);
    EXPECT_EQ(t().hover->y, 10);
    game->platformButton(true);
    // Drops the sound of the press, leaving the sounds of the moves.
    takeSounds();
    // The three rays round to (18, 11), (18, 11) and (19, 12). The second stays on the corner
    // already hovered and is silent, hence two sounds for three moves.
    game->updatePlatformTool({}, rayTo(18.3f, 10.8f));
    game->updatePlatformTool({}, rayTo(17.9f, 11.2f));
    game->updatePlatformTool({}, rayTo(19.1f, 11.7f));
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_build_deck_section", "playUi ui_build_deck_section"}));
    EXPECT_EQ(t().hover, (PlatformToolCorner{12, 19, t().dragStart.level}));
    ASSERT_TRUE(t().area);
    EXPECT_EQ(t().area->bounds(), (std::array<PlatformArea::Corner, 2>{{{17, 10}, {19, 12}}}));
}

TEST_F(PlatformToolGame, theMarkerFollowsTheModeAndIsStartedAgainOnlyForANewName) {
    hoverAt(4, 10, 0);
    ASSERT_TRUE(t().marker);
    EXPECT_EQ(t().marker->name, "deckDrawCreate");
    // Kept to compare the marker itself: moving to another corner must leave the same one running,
    // not start an equal one.
    const auto first = t().marker;
    hoverAt(5, 10, 0);
    EXPECT_EQ(t().marker, first);
    game->platformButton(true);
    // The press adds the puff at once, while the marker changes its name in the next frame.
    ASSERT_EQ(t().puffs.size(), 1u);
    EXPECT_EQ(t().puffs.back()->name, "build_mode_tool_poof");
    frame();
    EXPECT_EQ(t().marker->name, "deckDrawCreateActive");
    EXPECT_TRUE(t().puffs.empty()) << "a finished puff is let go";
    release();
    ASSERT_EQ(t().puffs.size(), 1u);
    EXPECT_EQ(t().puffs.back()->name, "build_mode_tool_poof");
    // Control held with no drag under way already changes the marker in the next frame.
    modifiers[0] = true;
    frame();
    EXPECT_EQ(t().marker->name, "deckDrawDemolish");
    game->platformButton(true);
    modifiers[0] = false; // Control counts when the drag began
    frame();
    EXPECT_EQ(t().marker->name, "deckDrawDemolishActive");
    EXPECT_TRUE(t().demolish);
    // Another tool stops this one.
    screens().tool = LotUi::floors;
    frame();
    EXPECT_FALSE(t().marker);
    EXPECT_TRUE(t().markerName.empty());
    EXPECT_FALSE(t().hover);
    EXPECT_FALSE(t().dragging);
}

TEST_F(PlatformToolGame, demolishingOnlyTheAreaChecksApplyAndThePlatformsThereAreRefunded) {
    // Fills x 4 to 6 and y 10 to 11: 6 tiles, or 24 quarters.
    setPlatforms(0, 4, 10, 7, 12, kDeck);
    television(5, 10, 0); // would keep a raised corner from rising
    modifiers[0] = true;
    // Starts one column before the deck, so the area has 8 tiles and 32 quarters. The 8 quarters
    // at x = 3 hold nothing and bring nothing back, which leaves a cost of -192.
    dragTo({3, 10}, {7, 12});
    EXPECT_FALSE(refusal());
    EXPECT_TRUE(t().buildable);
    EXPECT_EQ(t().cost, 24 * -8); // floor(32) / 4 back for each of the 24 quarters that hold the deck
    release();
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(platformAt(0, 4, 10, 0), -1);
    EXPECT_EQ(takeSounds().back(), "playUi ui_build_deck_mup");

    // A foundation upstairs is refused all the same.
    choose(kFoundation, 0);
    // Control is still held, so this is a demolishing drag too.
    dragTo({3, 10}, {7, 12}, 2);
    ASSERT_TRUE(refusal());
    EXPECT_EQ(refusal()->code, 26);
}

// The cost is for the whole drag of one tile, the sum of its four quarters.
struct CostRow {
    const char* name;
    std::int32_t existing; // on the first tile of the drag, -1 none
    std::int32_t chosen;
    std::int32_t chosenPrice;
    std::int32_t cost;
};

TEST_F(PlatformToolGame, eachQuarterCostsTheNewPriceLessWhatTheOldPlatformBringsBack) {
    // A price above the deck's refund of 32 keeps the replacing row's cost positive: 4 x (60 - 32)
    // x 0.25 = 28.
    screens().platformPrices[kFoundation] = 60;
    const CostRow rows[] = {
        {"openGround", -1, kDeck, kDeckPrice, kDeckPrice},
        {"theChosenAlready", kDeck, kDeck, kDeckPrice, 0},
        {"aDeckReplaced", kDeck, kFoundation, 60, 28}, // (60 - 32) x 0.25 a quarter
    };
    for (const CostRow& row : rows) {
        SCOPED_TRACE(row.name);
        setPlatform(0, 5, 10, row.existing);
        choose(row.chosen, row.chosen == kDeck ? 1 : 0);
        dragTo({5, 10}, {6, 11});
        EXPECT_EQ(t().cost, row.cost);
        game->platformButton(false);
        // The release may have built on the tile, so the lot is put back before the next row sets
        // its own platform.
        hand().undo(*life);
    }
}

TEST_F(PlatformToolGame, thePlanShowsItsHeightBoxLitTilesAndSize) {
    // On the lawn: bare ground, one corner a little up.
    setHeight(ground, 18, 11, 0.25f);
    dragTo({17, 10}, {19, 11});
    EXPECT_FALSE(refusal()) << refusal()->code;
    EXPECT_EQ(t().height, kDeckRise);
    ASSERT_TRUE(life->toolBox);
    EXPECT_EQ(life->toolBox->bottom, 0);
    // The box reaches 0.02 above the planned height; for the stage at the end another 0.75 is
    // added.
    EXPECT_EQ(life->toolBox->top, kDeckRise + 0.02f);
    EXPECT_EQ(life->toolBox->levels, 1);
    EXPECT_TRUE(life->toolBox->placeable);
    ASSERT_EQ(life->toolTiles.size(), 2u);
    const LotLife::ToolTile& first = life->toolTiles[0];
    EXPECT_EQ(first.x, 10); // route order
    EXPECT_EQ(first.y, 17);
    EXPECT_EQ((std::array<float, 4>{first.h00, first.h10, first.h01, first.h11}),
              (std::array<float, 4>{0, 0, 0, 0.25f}));
    EXPECT_EQ(first.quarters, kWholeTile);
    EXPECT_EQ(first.onTerrain, 1) << "bare ground";
    EXPECT_EQ(life->toolTiles[1].y, 18);
    EXPECT_EQ(life->toolTileLevel, 1);
    EXPECT_TRUE(life->toolTilesColoured);
    WallTool::Plan to;
    // The end corner is y first, like the hover. The platform tool must word its size exactly as
    // the wall tool does for the same two corners.
    to.end = {11, 19, 1};
    EXPECT_EQ(t().sizeText, WallTool::sizeText({10, 17, 1}, to));
    EXPECT_TRUE(labels().priceShown(GameTestAccess::screen(*game)));
    EXPECT_EQ(amountOf(labels().price()), 2 * kDeckPrice);
    EXPECT_EQ(labels().note(), t().sizeText);
    release();
    hand().undo(*life);

    // A storey up the deck stands a storey above its start.
    dragTo({4, 10}, {6, 11}, 2);
    EXPECT_EQ(t().dragStart.level, 1);
    // The start corner is at the height of storey 1 and the deck's top 3 above it, whereas a deck
    // begun on the ground rises by kDeckRise. The box's level count is the start level plus one.
    EXPECT_EQ(t().height, kStoreyRise + 3.0f);
    EXPECT_EQ(life->toolBox->levels, 2);
    release();
    hand().undo(*life);

    // A stage stands on the ground, its box a little higher.
    choose(kStage, 3);
    dragTo({4, 10}, {6, 11});
    EXPECT_EQ(t().height, 0);
    EXPECT_EQ(life->toolBox->top, 0.02f + 0.75f);
}

TEST_F(PlatformToolGame, demolishingLightsOnlyTheWholeTilesThatHoldAFloor) {
    // Two steps: the first entry covers both tiles of the drag, the second lays boards on all of
    // (5, 10) but on one quarter of (4, 10).
    std::vector<wrn::content::FloorQuarter> floors;
    for (int x = 4; x < 6; ++x)
        for (int q = 0; q < 4; ++q)
            floors.push_back({ground + 1, x, 10, q, "", 0});
    wrn::content::setFloors(record(), floors);
    floors.clear();
    for (int q = 0; q < 4; ++q)
        floors.push_back({ground + 1, 5, 10, q, "deckboards", 0});
    // A tile with one floored quarter out of four must stay unlit.
    floors.push_back({ground + 1, 4, 10, 0, "deckboards", 0});
    wrn::content::setFloors(record(), floors);
    modifiers[0] = true;
    dragTo({4, 10}, {6, 11});
    ASSERT_EQ(life->toolTiles.size(), 1u);
    EXPECT_EQ(life->toolTiles[0].y, 5);
    EXPECT_EQ(life->toolTiles[0].quarters, kWholeTile);
    // The lit tiles are those of the storey above the drag's start, where the floors were laid; a
    // plan to build from the ground lights level 1.
    EXPECT_EQ(life->toolTileLevel, 2);
}

// Index and value pairs to write into an object's definition words and data cells before asking
// whether it may stand on a stage.
struct StandRow {
    const char* name;
    std::vector<std::pair<std::size_t, std::uint16_t>> words;
    std::vector<std::pair<std::size_t, std::int16_t>> data;
    bool may;
};

TEST(MayStandOnStage, followsTheObjectsTypeItsDataAndTheListedGuids) {
    // A guid is split over two 16-bit words, the low half in word 14: 0x4C859106 becomes 0x9106
    // and 0x4C85.
    const auto guid = [](std::uint32_t g) {
        return std::vector<std::pair<std::size_t, std::uint16_t>>{{14, static_cast<std::uint16_t>(g & 0xFFFF)},
                                                                  {15, static_cast<std::uint16_t>(g >> 16)}};
    };
    auto blockedListed = guid(0x4C859106);
    blockedListed.push_back({74, 8});
    auto blockedOther = guid(0x12345678);
    blockedOther.push_back({74, 8});
    // Several rows differ in one point. Type 8 passes until word 74 is 8, which a listed guid
    // overrides. Guid 0x12345678 passes with 0x40 in data cell 13 and fails with that cell left
    // alone.
    const StandRow rows[] = {
        {"typeNine", {{9, 9}}, {}, true},
        {"typeTwelve", {{9, 12}}, {}, true},
        {"column", {{9, 5}}, {}, true},
        {"typeEight", {{9, 8}}, {}, true},
        {"typeEightBlocked", {{9, 8}, {74, 8}}, {}, false},
        {"data59Eight", {}, {{59, 8}}, true},
        {"data63Eight", {}, {{63, 8}}, true},
        {"data42Bit", {}, {{42, 0x1000}}, true},
        {"sidesWithAnOffStageKind", {}, {{13, 1}, {59, 28}}, false},
        {"sidesWithAnyOtherGuid", guid(0x12345678), {{13, 0x40}}, true},
        {"sidesWithTheBarredGuid", guid(0xB0860D98), {{13, 1}}, false},
        {"sidesBlockedListed", blockedListed, {{13, 1}}, true},
        {"sidesBlockedOther", blockedOther, {{13, 1}}, false},
        {"noSidesListed", guid(0x000007C4), {}, true},
        {"noSidesListedLast", guid(0x6CD4A8BC), {{13, 0x20}}, true},
        {"noSidesOther", guid(0x12345678), {}, false},
        {"noWordsAtAll", {}, {}, false},
    };
    for (const StandRow& row : rows) {
        SCOPED_TRACE(row.name);
        wrn::sim::SimObject object;
        // Eighty words reach past index 74, the highest one used. Rows without words keep the
        // definition empty, so the function must cope with no words to read.
        if (!row.words.empty()) object.definition.words.assign(80, 0);
        for (const auto& [word, value] : row.words)
            object.definition.words[word] = value;
        for (const auto& [cell, value] : row.data)
            object.objectData[cell] = value;
        EXPECT_EQ(mayStandOnStage(object), row.may);
    }
}

} // namespace
} // namespace app::handtest
