/*
 * Drives the wall tool inside a running test game and checks what a player would notice: standing
 * walls, funds, labels, sounds, tips, undo entries and the marker effect. A press sets the drag's
 * start, each moved frame puts the planned walls into the live wall model as a preview, and
 * release either keeps and charges them or takes them back. Most tests steer by route points,
 * while the hover tests send real camera rays or run whole lot frames. Sounds gather until taken,
 * so tests drain them just before the step they judge. Route points have their axes swapped
 * against the wall model's and count storeys from 1.
 */
#include "wall_game.h"

#include "app/camera/orbit.h"
#include "app/lot/lot_mouse.h"

#include "content/lot/lot_reader.h"
#include "scene/assets/assets.h"
#include "scene/effects/effect_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace app::handtest {
namespace {

using Segment = wrn::content::WallSegment;
using Corner = WallTool::Corner;

// Route (x, y, level) becomes the model's (y, x, level - 1): the piece from (2, 3, 1) to (3, 3, 1)
// is the segment from (3, 2) to (3, 3) on level 0. Mixing the two orders mirrors a wall across the
// lot's diagonal, which a test on a symmetric drag wouldn't notice.
TEST(WallCoordinates, aPieceIsTheWallModelsSegmentWithItsAxesSwappedAStoreyLower) {
    EXPECT_EQ(wallSegmentOf({{2, 3, 1}, {3, 3, 1}}), (Segment{3, 2, 3, 3, 0}));
    EXPECT_EQ(wallSegmentOf({{4, 1, 2}, {5, 2, 2}}), (Segment{1, 4, 2, 5, 1}));
    EXPECT_EQ(terrainCornerOf({2, 7, 1}), (wrn::content::TerrainCorner{7, 2, 0}));
    const WallTool::Plan plan = WallTool::line({2, 2, 1}, 4, 2);
    EXPECT_EQ(plannedSegments(plan), (std::vector<Segment>{{2, 2, 2, 3, 0}, {2, 3, 2, 4, 0}}));
}

// One style to look up and the rules expected for it; what is the message shown when the row
// fails.
struct RulesRow {
    const char* what;
    std::uint32_t guid;
    wrn::content::WallRules rules;
};

// Adds nothing to the fixture; it gives these tests their own suite name and the hover fixture a
// base.
class WallToolTest : public WallGame {};

// The lookup has to tell fences, fence arches and scripted wall styles apart by id alone, so each
// source is filled with its own ids first. Ids found in none of them still get rules, with each
// restriction at true.
TEST_F(WallToolTest, wallRulesFollowWhatTheStyleIs) {
    wrn::scene::Assets& assets = life->assets;
    assets.fences[0x100] = {.isHalfWall = true};
    assets.fences[0x101] = {.mayWalkOver = true, .bearsLoad = true, .isGreenhouse = true};
    assets.fences[0x102] = {};
    assets.buildScripts.fenceArchIds.insert(0x200);
    wrn::content::WallStyle stage;
    stage.mayPlaceDiagonally = false;
    stage.requiresSupportUnderneath = false;
    // This key is decimal and the 0x300 below is 768, so they are two separate styles. Id 300 gets
    // kind 4 while 0x300 gets kind 0, though both have a script.
    assets.buildScripts.wallStyles[300] = stage;
    wrn::content::WallStyle wet;
    wet.submersible = false;
    wet.blocksLocomotion = false;
    assets.buildScripts.wallStyles[0x300] = wet;
    const RulesRow rows[] = {
        {"a half wall", 0x100, {3, true, false, true, true, true}},
        {"a greenhouse fence that bears loads and may be walked over", 0x101, {1, false, false, true, true, false}},
        {"a plain fence", 0x102, {1, true, false, false, true, true}},
        {"a fence arch", 0x200, {2, false, false, true, true, true}},
        {"wall style 300", 300, {4, false, true, true, false, true}},
        {"another wall style", 0x300, {0, true, false, true, true, false}},
        {"style 301 without a script", 301, {5, true, true, true, true, true}},
        {"an unknown GUID", 0x999, {0, true, true, true, true, true}},
    };
    for (const RulesRow& row : rows) {
        const wrn::content::WallRules got = Game::wallRules(assets, assets.buildScripts, row.guid);
        const wrn::content::WallRules& want = row.rules;
        // Both sides are spread into ints so that a mismatch prints all six values in order, the
        // kind first and then the five flags as 0 or 1.
        EXPECT_EQ((std::array<int, 6>{got.kind, got.mayPlaceDiagonally, got.submersible, got.requiresFlatBottom,
                                      got.requiresSupportUnderneath, got.blocksLocomotion}),
                  (std::array<int, 6>{want.kind, want.mayPlaceDiagonally, want.submersible, want.requiresFlatBottom,
                                      want.requiresSupportUnderneath, want.blocksLocomotion}))
            << row.what;
    }
}

TEST_F(WallToolTest, theFenceLookupAnswersCatalogFencesWithTheirHeightMeasuredOnce) {
    life->assets.fences[0x77] = {.post = "nopost", .isHalfWall = true, .bearsLoad = true, .postTileSpacing = 2};
    wrn::content::WallManager& model = walls();
    EXPECT_FALSE(model.fence(kStyle));
    const std::optional<wrn::content::WallManager::Fence> fence = model.fence(0x77);
    ASSERT_TRUE(fence);
    EXPECT_TRUE(fence->halfWall);
    EXPECT_EQ(fence->postTileSpacing, 2);
    EXPECT_TRUE(fence->bearsLoad);
    EXPECT_FALSE(fence->greenhouse);
    EXPECT_EQ(fence->height, 0); // the install has no such model
    // Measuring gave 0 above, so 1.5 can come back only from the stored height; a second
    // measurement would return 0 again.
    GameTestAccess::fenceHeights(*game)[0x77] = 1.5f;
    EXPECT_EQ(model.fence(0x77)->height, 1.5f); // kept, not measured again
}

// The release point (5.2, 2.1) snaps to (5, 2), which makes three pieces from (2, 2). They stand
// in the wall model during the drag already, but the undo entry, the float and the built record
// are checked only after release.
TEST_F(WallToolTest, aDragPreviewsItsWallsAndReleaseKeepsAndPaysForThem) {
    const std::vector<Segment> planned{segment(2, 2, 3, 2), segment(3, 2, 4, 2), segment(4, 2, 5, 2)};
    ASSERT_EQ(standing(planned), (std::vector<bool>{false, false, false}));
    press(2, 2);
    moveTo(5.2f, 2.1f);
    EXPECT_EQ(standing(planned), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(labels().priceShown(GameTestAccess::screen(*game)));
    EXPECT_EQ(labels().price(), costAmountText(3 * kWallPrice));
    EXPECT_EQ(labels().note(), "3 x 0");
    EXPECT_FALSE(labels().tooExpensive());
    // Clears what the press and the drag played, so the list after release holds the release's own
    // sounds in order.
    takeSounds();

    release();
    EXPECT_EQ(funds(), kFunds - 3 * kWallPrice);
    ASSERT_EQ(hand().undoList.size(), 1u);
    EXPECT_EQ(hand().undoList[0].kind, BuyHand::Change::Kind::walls);
    EXPECT_EQ(hand().undoList[0].id, 0u);
    // The entry stores the positive amount paid, the same sum the funds lost.
    EXPECT_EQ(hand().undoList[0].money, 3 * kWallPrice);
    EXPECT_EQ(floated(), (std::vector<Money>{{3 * kWallPrice, kMouse}}));
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_object_buy", "playUi ui_build_wall_mup"}));
    EXPECT_FALSE(labels().priceShown(GameTestAccess::screen(*game)));
    ASSERT_EQ(built().size(), 1u);
    EXPECT_EQ(built()[0].walls.size(), 3u);
    EXPECT_EQ(built()[0].walls[0].pattern1, "plaster");

    // The wall model saved them into the lot's records: a model made afresh over the lot has them.
    wrn::content::WallManager again(record().wallGraphs, record().grids, record().wallLayer, record().wallPatterns,
                                    wrn::content::wallBoundsOf(record()), life->assets.buildScripts);
    // Finding the pieces in a second model shows they reached the lot's records and don't live
    // just in the tool's own model.
    for (const Segment& s : planned)
        EXPECT_TRUE(again.has(s));
}

// Funds for two pieces meet a run of three. The run is refused whole: neither its first nor its
// last piece stays, although two could have been paid for.
TEST_F(WallToolTest, aRunWithTooLittleMoneyShowsExpensiveAndIsRefusedAtRelease) {
    wrn::sim::setFunds(life->globals(), 2 * kWallPrice);
    fake.refusalLine = {kRefusalTable, 2};
    press(2, 2);
    moveTo(5, 2);
    EXPECT_TRUE(labels().tooExpensive());
    takeSounds();
    release();
    EXPECT_EQ(fake.refusals, (std::vector<wrn::test::FakeHandSeams::Refusal>{{22, 0, 0}}));
    EXPECT_EQ(shownTip(), "Not enough room.");
    // The tip is anchored at the scene point of the drag's end, (5, 2), on the ground storey.
    const std::array<float, 3> cursor = life->scenePointAt(5, 2, 1, scene());
    EXPECT_EQ(GameTestAccess::worldTip(*game).point, cursor);
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_error"}));
    EXPECT_EQ(standing({segment(2, 2, 3, 2), segment(4, 2, 5, 2)}), (std::vector<bool>{false, false}));
    EXPECT_TRUE(hand().undoList.empty());
    EXPECT_TRUE(built().empty());
    EXPECT_EQ(funds(), 2 * kWallPrice);
}

// The last move snaps to (2, 2), the start itself, so the plan is empty and the pieces shown at
// (4, 2) must come out of the model again. Release then has nothing to pay for, undo or play.
TEST_F(WallToolTest, aDragBackToItsStartPlacesNothing) {
    press(2, 2);
    moveTo(4, 2);
    moveTo(2.2f, 1.9f);
    EXPECT_EQ(standing({segment(2, 2, 3, 2)}), (std::vector<bool>{false}));
    takeSounds();
    release();
    EXPECT_EQ(funds(), kFunds);
    EXPECT_TRUE(hand().undoList.empty());
    EXPECT_TRUE(built().empty());
    EXPECT_TRUE(floated().empty());
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{}));
}

// The middle piece already stands when three are drawn over it. The second drag therefore adds and
// charges two, for three prices in total, and its undo entry holds just those two; refunding three
// would give the player money.
TEST_F(WallToolTest, wallsAlreadyStandingAreNeitherPlacedAgainNorCharged) {
    drag({3, 2}, {4, 2});
    ASSERT_EQ(funds(), kFunds - kWallPrice);
    drag({2, 2}, {5, 2});
    EXPECT_EQ(funds(), kFunds - 3 * kWallPrice);
    ASSERT_EQ(built().size(), 2u);
    EXPECT_EQ(built()[1].walls.size(), 2u);
    EXPECT_EQ(hand().undoList.back().money, 2 * kWallPrice);
}

// Free building still has to leave an undo entry, with money 0, or the walls couldn't be taken
// back. The purchase sound and the floating amount stay away because nothing was paid.
TEST_F(WallToolTest, buildingWithoutAHouseholdOrASelectedZoraIsFreeButRecorded) {
    noHousehold();
    ASSERT_TRUE(game->buildFree());
    takeSounds();
    drag({2, 2}, {5, 2});
    EXPECT_EQ(funds(), kFunds);
    EXPECT_TRUE(floated().empty());
    ASSERT_EQ(hand().undoList.size(), 1u);
    EXPECT_EQ(hand().undoList[0].money, 0);
    const std::vector<std::string> sounds = takeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "playUi ui_object_buy"), 0);
    EXPECT_EQ(standing({segment(2, 2, 3, 2), segment(4, 2, 5, 2)}), (std::vector<bool>{true, true}));
}

TEST_F(WallToolTest, aSteadyDragAppliesItsPlanOnce) {
    press(2, 2);
    moveTo(4, 2);
    // Taken out behind the tool's back: a frame that applied the plan again would put it back.
    ASSERT_TRUE(walls().remove(segment(2, 2, 3, 2)));
    // The cursor shifts within the same corner: (4.1, 2.2) still snaps to (4, 2), so the plan is
    // unchanged and sixty frames must leave the removed piece out.
    for (int frame = 0; frame < 60; ++frame)
        moveTo(4.1f, 2.2f);
    EXPECT_EQ(standing({segment(2, 2, 3, 2), segment(3, 2, 4, 2)}), (std::vector<bool>{false, true}));
}

// From (2, 2) to (4, 4) the line has 2 diagonal pieces and the room 2 * (2 + 2) = 8. Modifiers are
// read by the frame, not by the release, so letting go of shift just before the button still
// builds the room the player saw.
TEST_F(WallToolTest, shiftMidDragSwitchesToARoomAndReleaseKeepsTheLastModeShown) {
    press(2, 2);
    moveTo(4, 4);
    EXPECT_EQ(GameTestAccess::wallPreview(*game).placed.size(), 2u); // the diagonal line
    modifiers = {false, true, false};
    moveTo(4, 4);
    EXPECT_EQ(tool().mode, WallTool::kRoom);
    EXPECT_EQ(GameTestAccess::wallPreview(*game).placed.size(), 8u);
    EXPECT_EQ(labels().note(), "2 x 2");
    modifiers = {};
    release(); // no frame since: the room is what was shown
    ASSERT_EQ(built().size(), 1u);
    EXPECT_EQ(built()[0].walls.size(), 8u);
    EXPECT_EQ(funds(), kFunds - 8 * kWallPrice);
}

// An octagon's form comes from a stored size and turn, not from how far the mouse is dragged.
// Hovering at (4, 12) shows nothing until the press; afterwards the plan sits round that corner
// with size 3 and turn 0, which is 8 pieces.
TEST_F(WallToolTest, theOctagonShowsNothingUntilThePressThenItsTurnedSizedPlan) {
    modifiers = {true, true, true};
    moveTo(4, 12);
    EXPECT_EQ(tool().mode, WallTool::kOctagonRoom);
    EXPECT_TRUE(GameTestAccess::wallPreview(*game).placed.empty());
    EXPECT_FALSE(labels().priceShown(GameTestAccess::screen(*game)));
    game->wallButton(true);
    moveTo(4.2f, 11.9f);
    EXPECT_EQ(GameTestAccess::wallPreview(*game).placed.size(), 8u);
    EXPECT_TRUE(labels().note().empty() || !labels().noteShown(GameTestAccess::screen(*game)));
    EXPECT_EQ(tool().octagon, WallTool::octagonRoom({4, 12, 1}, 3, 0));

    struct KeyRow {
        wrn::platform::Key key;
        bool used;
        std::int32_t size;
        std::int32_t turn;
    };
    using wrn::platform::Key;
    // The rows build on each other. Minus at size 3 is accepted but goes no lower, Equals gives 4,
    // Comma turns by +2 and Period by -2, and Period at 0 wraps round to 6. An unrelated key is
    // reported unused and leaves both values alone.
    const KeyRow rows[] = {{Key::Minus, true, 3, 0},  {Key::Equals, true, 4, 0}, {Key::Comma, true, 4, 2},
                           {Key::Period, true, 4, 0}, {Key::Period, true, 4, 6}, {Key::A, false, 4, 6}};
    for (const KeyRow& row : rows) {
        EXPECT_EQ(game->wallKey(row.key), row.used);
        EXPECT_EQ(tool().octagonSize, row.size);
        EXPECT_EQ(tool().octagonTurn, row.turn);
        EXPECT_EQ(tool().octagon, WallTool::octagonRoom({4, 12, 1}, row.size, row.turn));
    }
    modifiers = {};
    // The mode follows the modifiers only when a frame runs, so without this call the tool would
    // still be in octagon mode and Comma would be accepted.
    frame();
    EXPECT_FALSE(game->wallKey(Key::Comma)); // the turn keys only turn an octagon
    // Resizing works outside octagon mode too: the size left at 4 drops to 3.
    EXPECT_TRUE(game->wallKey(Key::Minus));
    EXPECT_EQ(tool().octagonSize, 3);
}

TEST_F(WallToolTest, aPressIsHeardByMode) {
    takeSounds();
    press(2, 2);
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_build_wall_mdown"}));
    // Ends the first drag without having moved, which places nothing, so the second press starts
    // anew with control held.
    release();
    modifiers = {true, false, false};
    press(2, 2);
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_build_walldelete_mdown"}));
}

// The route x of each fence post of the style standing along route y on the ground storey, in order.
std::vector<float> postsAlong(const wrn::content::Lot& lot, std::uint32_t style, float y) {
    // A post stores the lot's axes, so its x is compared with the route's y and its y is collected
    // as the route's x. Exact float comparison works because the posts looked for stand on whole
    // corners.
    std::vector<float> along;
    for (const wrn::fencepostlayer::Post& post : lot.fencePosts)
        if (post.value == style && post.x == y && post.level == 0) along.push_back(post.y);
    std::sort(along.begin(), along.end());
    return along;
}

// A catalog fence drawn from (2, 2) to (5, 2): posts at both ends and every spacing, all taken back by the undo;
// taking its last piece away moves the end post in.
TEST_F(WallToolTest, aFenceRunStandsOnPostsAtItsEndsAndEverySpacingAndADemolishedPieceMovesThem) {
    struct Row {
        std::uint32_t spacing;
        std::vector<float> posts;
    };
    // Spacing 0 leaves the end posts alone, and 1 puts a post at each corner. With 2, posts come
    // at 2 and 4, and the end at 5 gets one although it is a single piece further on.
    const Row rows[] = {{0, {2, 5}}, {1, {2, 3, 4, 5}}, {2, {2, 4, 5}}};
    for (const Row& row : rows) {
        // A separate id for each spacing keeps the rows' posts apart, as postsAlong filters by
        // style.
        const std::uint32_t fence = 0x5A00F010 + row.spacing;
        life->assets.fences[fence] = {.post = "nopost", .postTileSpacing = row.spacing};
        screens().wallTools = {wallToolOf(fence, 5)};
        const std::size_t before = record().fencePosts.size();
        // The first row leaves control held after its demolition, so without this reset the next
        // drag would demolish where it should build.
        modifiers = {};
        drag({2, 2}, {5, 2});
        EXPECT_EQ(postsAlong(record(), fence, 2), row.posts) << row.spacing;
        if (row.spacing == 0) {
            modifiers = {true, false, false};
            // Removing the piece from 4 to 5 leaves the run ending at 4, so its post moves from 5
            // to 4. The undo below has to reverse this before the later undo takes the fence
            // itself back, since the newest change goes first.
            drag({4, 2}, {5, 2});
            EXPECT_EQ(postsAlong(record(), fence, 2), (std::vector<float>{2, 4})) << "the end post moved in";
            ASSERT_TRUE(hand().undo(*life));
            EXPECT_EQ(postsAlong(record(), fence, 2), row.posts) << "the demolition undone";
        }
        ASSERT_TRUE(hand().undo(*life));
        // Compares the count of posts of any style, so a leftover that postsAlong would filter out
        // is caught too.
        EXPECT_EQ(record().fencePosts.size(), before) << row.spacing;
    }
}

// The tool's frame with the cursor's ray from the camera's eye through the ground at the route point.
class WallHoverTest : public WallToolTest {
protected:
    void hoverAt(float x, float y) { hoverOver(sceneOfRoute(x, y)); }
    // Aims a unit-length ray from the camera's eye at a scene point and runs one frame of the tool
    // with it. The tool has to find the corner by itself from that ray, unlike in the tests that
    // move by route points.
    void hoverOver(const std::array<float, 3>& at) {
        const std::array<float, 3> eye = GameTestAccess::orbit(*game).camera().eye;
        std::array<float, 3> ray{at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
        const float length = std::sqrt(ray[0] * ray[0] + ray[1] * ray[1] + ray[2] * ray[2]);
        for (float& d : ray)
            d /= length;
        // The ground storey shown, as the game shows it with the upper storeys cut away.
        const int ground = wrn::content::groundGridLevel(record());
        // Holds one flag per scene instance in the same order, 1 for levels up to the ground
        // storey. Upper storeys marked 0 can't stop the ray before it gets to the ground.
        std::vector<std::uint8_t> shown;
        for (const wrn::scene::Instance& instance : scene().instances)
            shown.push_back(instance.level <= ground ? 1 : 0);
        game->updateWallTool(shown, ray);
    }
    // Takes route coordinates and swaps them for the model, whose level 0 is the route's level 1.
    bool wallsMeet(int x, int y) { return !walls().wallsAt(static_cast<float>(y), static_cast<float>(x), 0).empty(); }
};

// In the east room, clear of the upper floor over the west room, which the cursor's ray would meet first.
TEST_F(WallHoverTest, aNewCornerUnderTheCursorMidDragIsHeardAndDemolishingHearsOnlyCornersWithWalls) {
    hoverAt(10.1f, 10.2f);
    ASSERT_TRUE(tool().hover);
    EXPECT_EQ(*tool().hover, (Corner{10, 10, 1}));
    EXPECT_EQ(takeSounds(), std::vector<std::string>{}) << "no drag yet";
    // The section sound belongs to a drag, so the button has to go down first; the press's own
    // sound is drained before the move.
    game->wallButton(true);
    takeSounds();
    hoverAt(11.1f, 10.2f);
    EXPECT_EQ(*tool().hover, (Corner{11, 10, 1}));
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_build_wall_section"}));
    // (10.8, 9.9) snaps to (11, 10), where the cursor already was, so movement within a corner
    // stays silent.
    hoverAt(10.8f, 9.9f);
    EXPECT_EQ(*tool().hover, (Corner{11, 10, 1}));
    EXPECT_EQ(takeSounds(), std::vector<std::string>{}) << "the same corner";
    release();

    // A corner of the east room where walls meet and the one north of it where none do.
    std::optional<Corner> walled;
    // Both loops stop at the first hit through the check on walled. The neighbour at y - 1 must
    // have no walls, as the drag starts and ends there to show the silent case.
    for (int x = 9; x < 16 && !walled; ++x)
        for (int y = 9; y < 15 && !walled; ++y)
            if (wallsMeet(x, y) && !wallsMeet(x, y - 1)) walled = Corner{x, y, 1};
    ASSERT_TRUE(walled) << "the sample house has walls";
    modifiers = {true, false, false};
    // Aims at x - 0.1 and y - 1.1, which snaps to (x, y - 1), the neighbour without walls.
    const auto inside = [&] { hoverAt(static_cast<float>(walled->x) - 0.1f, walled->y - 1.1f); };
    // Hovers before the press so that the drag begins at the bare corner; the move to the walled
    // one is then a change of corner and can be heard.
    inside();
    game->wallButton(true);
    takeSounds();
    hoverAt(static_cast<float>(walled->x) + 0.1f, static_cast<float>(walled->y));
    ASSERT_EQ(*tool().hover, *walled);
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_build_walldelete_section"}));
    inside();
    EXPECT_EQ(takeSounds(), std::vector<std::string>{}) << "no wall meets there";
}

// A drag by the mouse's rays builds its wall where the rays meet the ground, and the wall is drawn there: the
// scene points are the lot's own (the live lot's directions), not route points, so a mirrored corner shows.
TEST_F(WallHoverTest, aWallDraggedUnderTheCursorStandsUnderTheCursor) {
    // Lot points are turned into scene points by adding the lot's direction to the scene position
    // of its origin. This avoids the route's swapped axes, so a mirrored wall can't be hidden by
    // the same swap in the test.
    const std::array<float, 3> origin = life->scenePointAt(0, 0, 1, scene());
    const auto groundAt = [&](float x, float y) {
        const std::array<float, 3> along = life->sceneDirection(x, y);
        return std::array<float, 3>{origin[0] + along[0], origin[1] + along[1], origin[2] + along[2]};
    };
    // The two rays snap to lot corners (12, 10) and (12, 12), which makes two pieces along the
    // lot's y.
    hoverOver(groundAt(12.1f, 10.1f));
    game->wallButton(true);
    hoverOver(groundAt(12.1f, 11.9f));
    release();
    ASSERT_EQ(built().size(), 1u);
    // The wall graph keeps the lot's own (x, y); the drawn records lie at the scene points of its ends.
    const wrn::content::WallSegment first{12, 10, 12, 11, 0};
    const wrn::content::WallSegment second{12, 11, 12, 12, 0};
    // A segment may be stored from either end, so both directions count as the same wall.
    EXPECT_TRUE(walls().has(first) || walls().has(first.reversed()));
    EXPECT_TRUE(walls().has(second) || walls().has(second.reversed()));
    // The records drawn on the new pieces' line between their ends cover both pieces.
    const std::array<float, 3> from = groundAt(12, 10);
    const std::array<float, 3> to = groundAt(12, 12);
    // Adds up the lengths of drawn records instead of counting them, since one record need not
    // match one piece. A gap makes the sum too small, and records lying over each other make it
    // too large.
    float covered = 0;
    for (const wrn::scene::WallInfo& info : scene().walls) {
        const bool onLine = std::abs(info.start[0] - from[0]) < 1e-3f && std::abs(info.end[0] - from[0]) < 1e-3f;
        // A record can run either way along the line, so its ends are sorted before they are
        // tested against the wall's ends.
        const float low = std::min(info.start[1], info.end[1]);
        const float high = std::max(info.start[1], info.end[1]);
        if (onLine && low > from[1] - 1e-3f && high < to[1] + 1e-3f) covered += high - low;
    }
    EXPECT_NEAR(covered, to[1] - from[1], 1e-3f);
}

// The lot frame and mouse drive the tool as a player does: the build panel's wall button picks it, each frame
// gives it the ray through the tool's mouse point, the lot mouse's press and release reach its button, and it falls
// back to the hand once build mode is left.
TEST_F(WallHoverTest, theLotFrameAndMouseDriveTheToolAsAPlayerDoes) {
    std::uint64_t now = GameTestAccess::lastFrame(*game);
    // Moves the clock on and stores it as the last frame's time, so that each call hands updateLot
    // the same step.
    const auto lotFrame = [&] {
        now += 20'000'000;
        GameTestAccess::updateLot(*game, now);
        GameTestAccess::lastFrame(*game) = now;
    };
    const auto [width, height] = GameTestAccess::windowSize(*game);
    // A reference into the lot mouse's own table: changing the point here is what the next lot
    // frame reads, in place of a real mouse move.
    ToolPoint& place = GameTestAccess::lotMouse(*game).toolPoints[LotUi::walls];
    const auto pointAt = [&](float x, float y) {
        // Projects the route's ground point through the current camera to the screen, and the
        // frame turns it back into a ray, so the whole path from mouse to corner is tested.
        place.point = screenPoint(GameTestAccess::orbit(*game).camera(), width, height, sceneOfRoute(x, y));
    };
    screens().tool = LotUi::hand;
    screens().buildModePanel.panel = 0; // the walls' page, which the wall button opens
    screens().buildModePanel.wallToolAsked = true;
    lotFrame();
    EXPECT_EQ(screens().tool, LotUi::walls);
    EXPECT_FALSE(screens().buildModePanel.wallToolAsked) << "the press is taken once";

    pointAt(10.1f, 10.2f);
    lotFrame();
    ASSERT_TRUE(tool().hover);
    EXPECT_EQ(*tool().hover, (Corner{10, 10, 1}));
    LotMouseServices& mouse = GameTestAccess::lotMouseServices(*game);
    mouse.toolButton(LotUi::walls, true);
    pointAt(12.2f, 9.9f);
    // This frame must come before the release: it snaps (12.2, 9.9) to (12, 10) and previews the
    // two pieces, and release keeps what the last frame showed.
    lotFrame();
    mouse.toolButton(LotUi::walls, false);
    EXPECT_EQ(standing({segment(10, 10, 11, 10), segment(11, 10, 12, 10)}), (std::vector<bool>{true, true}));
    EXPECT_EQ(funds(), kFunds - 2 * kWallPrice);

    // An empty point stands for a mouse over the UI. The hovered corner has to survive this, or a
    // drag would lose its end whenever the cursor crossed a panel.
    place.point.reset();
    lotFrame();
    EXPECT_EQ(*tool().hover, (Corner{12, 10, 1})) << "over the UI no ray comes: the corner stays";
    lotFrame();
    EXPECT_EQ(screens().tool, LotUi::walls) << "kept while its page shows";
    // Any page other than the walls' would do as the cause; what matters is that the next frame
    // compares the page with the tool and returns to the hand.
    screens().buildModePanel.panel = 3;
    lotFrame();
    EXPECT_EQ(screens().tool, LotUi::hand) << "the floors' page";
}

// The octagon keys reach the tool through the game's key seam, only while it is the tool.
TEST_F(WallToolTest, theGamesKeySeamHandsTheOctagonKeysToTheTool) {
    // The event carries nothing but the key, and the seam's answer tells whether the tool used it.
    // With the hand selected the answer must be false and the size untouched, so the key stays
    // free for others.
    wrn::platform::Event plus;
    plus.key = wrn::platform::Key::Equals;
    const int size = tool().octagonSize;
    EXPECT_TRUE(GameTestAccess::seams(*game).wallKey(plus));
    EXPECT_EQ(tool().octagonSize, size + 1);
    screens().tool = LotUi::hand;
    EXPECT_FALSE(GameTestAccess::seams(*game).wallKey(plus));
    EXPECT_EQ(tool().octagonSize, size + 1);
}

TEST_F(WallToolTest, theMarkerFollowsModeAndLookAndRestartsOnlyWhenItsNameChanges) {
    // A single effect serves under six names, as the test compares names and whether the marker
    // restarts, not what is drawn.
    wrn::effects::File effects;
    effects.effects.emplace_back().level = 1;
    for (const char* name : {"walldrawcreate", "walldrawcreateactive", "walldrawdemolishactive", "fencedrawcreate",
                             "roomdrawcreate", "build_mode_tool_poof"})
        effects.names[name] = {0};
    wrn::scene::EffectPlayer player(effects, 1);
    GameTestAccess::toolEffects(*game) = &player;
    const auto marker = [this] { return tool().marker ? tool().marker->name : std::string("none"); };

    moveTo(2, 2);
    EXPECT_EQ(marker(), "walldrawcreate");
    // Keeps the first marker, so the tests below can tell one that is still running from a new one
    // of the same name, and can see it being stopped once it is replaced.
    const auto first = tool().marker;
    moveTo(3, 2);
    EXPECT_EQ(tool().marker, first);
    game->wallButton(true);
    EXPECT_EQ(tool().puffs.size(), 1u);
    moveTo(4, 2);
    EXPECT_EQ(marker(), "walldrawcreateactive");
    // The replaced marker may fade out or have ended already; either is accepted, as long as it
    // doesn't go on running beside the new one.
    EXPECT_TRUE(first->stopping || !first->running);
    // Control is pressed in mid-drag, so the name changes to the demolishing one while it keeps
    // its active ending. After the release the names no longer have that ending.
    modifiers = {true, false, false};
    moveTo(4, 2);
    EXPECT_EQ(marker(), "walldrawdemolishactive");
    release();
    modifiers = {false, true, false};
    moveTo(4, 2);
    EXPECT_EQ(marker(), "roomdrawcreate");
    modifiers = {};
    // Registering the current style as a fence is enough to change the marker, so the name is
    // worked out from the style's kind in each frame and not just when the tool is picked.
    life->assets.fences[kStyle] = {};
    moveTo(4, 2);
    EXPECT_EQ(marker(), "fencedrawcreate");
    screens().tool = LotUi::hand;
    frame();
    EXPECT_EQ(marker(), "none");
    // The player is local to this test and dies before the fixture's game, so the game's pointer
    // to it has to be cleared first.
    GameTestAccess::toolEffects(*game) = nullptr;
}

// The previewed walls already stand in the wall model, so switching tools in mid-drag must remove
// them, or unpaid walls would remain. The drag's start and the hovered corner are cleared too,
// leaving nothing to resume when the tool is picked again.
TEST_F(WallToolTest, leavingTheToolTakesThePreviewBack) {
    press(2, 2);
    moveTo(5, 2);
    ASSERT_EQ(standing({segment(2, 2, 3, 2)}), (std::vector<bool>{true}));
    screens().tool = LotUi::hand;
    frame();
    EXPECT_EQ(standing({segment(2, 2, 3, 2), segment(4, 2, 5, 2)}), (std::vector<bool>{false, false}));
    EXPECT_FALSE(tool().dragStart);
    EXPECT_FALSE(tool().hover);
}

} // namespace
} // namespace app::handtest
