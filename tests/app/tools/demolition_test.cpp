/*
 * Checks the two ways a wall leaves the lot: dragging the wall tool with Control held, and
 * clicking with the sledgehammer. In a drag the wall and what stands in it disappear while the
 * mouse moves, and the money, the undo step and the sale sound follow at release, so the tests
 * look at both moments. The sledgehammer tests call its functions directly with points made from
 * route coordinates. Route positions give x first, while the wall model and the floor grids keep y
 * first, which is why many lines swap the two.
 */
#include "wall_game.h"

#include "content/build/floors.h"
#include "content/lot/storey_levels.h"
#include "sim/core/sim_object.h"
#include "sim/placement/placement_walls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace app::handtest {
namespace {

using Segment = wrn::content::WallSegment;
constexpr int kSampleWallPrice = 55; // the sample walls' style, as the wall tool sells it

class Demolition : public WallGame {
protected:
    Demolition() {
        modifiers = {true, false, false}; // Control: the wall tool takes walls away
        door = static_cast<std::uint32_t>(lot.sample().frontDoor());
        sampleStyle = walls().styleOf(segment(2, 1, 3, 1));
        // Refunds are worked out from the price given here, at four fifths of it: 0.8 * 55 = 44
        // for one tile of wall.
        screens().wallTools.push_back(wallToolOf(sampleStyle, kSampleWallPrice));
    }

    // Puts the object on the route tile with every wall need, and gives the first needed edge that holds a wall
    // on the lot: the wall it stands in.
    std::optional<Segment> standInWall(std::uint32_t id, int x, int y) {
        wrn::sim::SimObject* found = object(id);
        if (!found) return std::nullopt;
        // Positions are fixed point with 16 bits of fraction, so tile 7 is stored as 7 << 16 =
        // 458752.
        found->x = x << 16;
        found->y = y << 16;
        found->level = 1;
        found->objectData[13] = static_cast<std::int16_t>(0xFFFF);
        // Turns the object's direction into a value from 0 to 7. A C++ remainder keeps the sign of
        // its left side, so 8 is added before the second one: direction 5 gives 2 - 5 = -3, then
        // 5.
        const short turn = static_cast<short>(((2 - found->objectData[1]) % 8 + 8) % 8);
        // The call takes y before x, and its edges go into the segment unswapped because the wall
        // model has the same order. The first edge with a wall wins; when none has one the result
        // is empty, so callers assert on it before they use it.
        for (const auto& edge : wrn::sim::PlacementWalls::neededEdges(0xFFFF, y, x, turn)) {
            const Segment s{float(edge.x1), float(edge.y1), float(edge.x2), float(edge.y2), 0};
            if (walls().has(s)) return s;
        }
        return std::nullopt;
    }
    // Gives the live object, so what a test writes through the reference moves the Zora on the
    // lot.
    wrn::sim::SimObject& firstZora() {
        wrn::sim::SimObject* zora = object(static_cast<std::uint32_t>(lot.sample().zora().front()));
        EXPECT_NE(zora, nullptr);
        return *zora;
    }
    // Returns the codes that speak against removing the wall. The objects that depend on it go
    // into the caller's vector, which has to be emptied before it is used for a second question.
    std::vector<int> refusalsOf(const Segment& s, std::vector<std::uint32_t>& objects) {
        return GameTestAccess::demolishRefusals(*game, s, objects);
    }

    std::uint32_t door = 0;
    std::uint32_t sampleStyle = 0;
};

// One case of a Zora next to the wall. The container goes into word 2 of its data and the parent
// into word 34; a value other than 0 in either one is enough to lift the refusal.
struct ZoraRow {
    const char* what;
    std::int16_t container;
    std::int16_t parent;
    std::vector<int> codes;
};

TEST_F(Demolition, aZoraBesideTheWallRefusesItUnlessItSitsInSomething) {
    const Segment wall = segment(2, 2, 3, 2); // parts route tiles (2, 1) and (2, 2)
    const ZoraRow rows[] = {{"standing", 0, 0, {75}}, {"in a container", 5, 0, {}}, {"held by another", 0, 3, {}}};
    for (const ZoraRow& row : rows) {
        wrn::sim::SimObject& zora = firstZora();
        // Tile (2, 1) is one of the two the wall parts, so nothing but the container, the parent
        // or the level can keep the refusal away.
        zora.x = 2 << 16;
        zora.y = 1 << 16;
        zora.level = 1;
        zora.objectData[2] = row.container;
        zora.objectData[34] = row.parent;
        std::vector<std::uint32_t> objects;
        EXPECT_EQ(refusalsOf(wall, objects), row.codes) << row.what;
        EXPECT_TRUE(objects.empty()) << row.what;
        zora.level = 2; // on the storey above it is never beside the wall
        EXPECT_EQ(refusalsOf(wall, objects), (std::vector<int>{})) << row.what;
    }
}

TEST_F(Demolition, anObjectNeedingTheWallGoesWithItOrRefusesIt) {
    const std::optional<Segment> wall = standInWall(door, 7, 1);
    ASSERT_TRUE(wall);
    std::vector<std::uint32_t> objects;
    EXPECT_EQ(refusalsOf(*wall, objects), (std::vector<int>{}));
    // What is listed is the id handLead gives for the door, which stands for the whole object.
    EXPECT_EQ(objects, (std::vector<std::uint32_t>{life->handLead(door)}));
    // Word 62 set turns the same door from something that goes with the wall into a reason to
    // refuse, code 27. It is still listed.
    object(door)->objectData[62] = 1;
    objects.clear();
    // Asked from its other end the wall must lead to the same door, since a drag can run either
    // way.
    EXPECT_EQ(refusalsOf(wall->reversed(), objects), (std::vector<int>{27}));
    EXPECT_EQ(objects, (std::vector<std::uint32_t>{life->handLead(door)}));
}

TEST_F(Demolition, aWallWithADoorLeavesWithItAndRefundsBoth) {
    const std::optional<Segment> wall = standInWall(door, 7, 1);
    ASSERT_TRUE(wall);
    const std::optional<LotLife::HandSale> sale = life->handSale(door);
    // The wall's part is 44; the door adds its sale value, or nothing if it can't be sold.
    const int refund = static_cast<int>(0.8 * kSampleWallPrice) + (sale ? sale->value : 0);
    // The wall's two route corners, from the wall model's (y, x).
    const std::array<int, 2> from{static_cast<int>(wall->y1), static_cast<int>(wall->x1)};
    const std::array<int, 2> to{static_cast<int>(wall->y2), static_cast<int>(wall->x2)};
    press(from[0], from[1]);
    moveTo(float(to[0]), float(to[1]));
    // Checked before the release: the drag itself already takes the wall away.
    EXPECT_FALSE(walls().has(*wall));
    // Amounts here are costs, so money coming back is negative. The label, the undo step and the
    // floated amount carry -refund, while the funds rise by refund.
    EXPECT_EQ(labels().price(), costAmountText(-refund));
    EXPECT_EQ(object(door), nullptr); // set aside with its wall
    // Drops the sounds of the press and the move, leaving only those of the release for the
    // comparison further down, where their order counts too.
    takeSounds();
    release();
    EXPECT_EQ(funds(), kFunds + refund);
    ASSERT_EQ(hand().undoList.size(), 1u);
    EXPECT_EQ(hand().undoList[0].kind, BuyHand::Change::Kind::walls);
    EXPECT_EQ(hand().undoList[0].money, -refund);
    EXPECT_EQ(floated(), (std::vector<Money>{{-refund, kMouse}}));
    const std::vector<std::string> sounds = takeSounds();
    EXPECT_EQ(sounds, (std::vector<std::string>{"playUi ui_object_sell", "playUi ui_build_wall_mup"}));
    ASSERT_EQ(built().size(), 1u);
    EXPECT_TRUE(built()[0].demolished);
    EXPECT_EQ(built()[0].soldObjects.size(), 1u);

    // Undone, the wall and its door are back and the refund is given back; redone, both go again.
    ASSERT_TRUE(hand().undo(*life));
    EXPECT_TRUE(walls().has(*wall));
    EXPECT_NE(object(door), nullptr);
    EXPECT_EQ(funds(), kFunds);
    ASSERT_TRUE(hand().redo(*life));
    EXPECT_FALSE(walls().has(*wall));
    EXPECT_EQ(object(door), nullptr);
    EXPECT_EQ(funds(), kFunds + refund);
}

TEST_F(Demolition, aRefusedDemolitionRemovesNothingAndRestoresAtRelease) {
    const std::optional<Segment> wall = standInWall(door, 7, 1);
    ASSERT_TRUE(wall);
    object(door)->objectData[62] = 1;
    fake.refusalLine = {kRefusalTable, 1};
    press(static_cast<int>(wall->y1), static_cast<int>(wall->x1));
    // Emptied after the press so that the error sound can only come from the move.
    takeSounds();
    moveTo(wall->y2, wall->x2);
    EXPECT_TRUE(walls().has(*wall));
    // A single entry: moving onto the wall reports the refusal once.
    EXPECT_EQ(fake.refusals, (std::vector<wrn::test::FakeHandSeams::Refusal>{{27, 0, 0}}));
    EXPECT_EQ(shownTip(), "Can't go there.");
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_error"}));
    release();
    EXPECT_TRUE(walls().has(*wall));
    EXPECT_NE(object(door), nullptr);
    EXPECT_TRUE(hand().undoList.empty());
    EXPECT_EQ(funds(), kFunds);
}

TEST_F(Demolition, noWallIsPassedOverSilentlyAndSoAreWallsOfOtherTools) {
    press(3, 3);
    moveTo(5, 3); // open floor
    EXPECT_TRUE(fake.refusals.empty());
    // A stretch without a wall counts neither as a refusal nor as a change; the preview stays
    // allowed and the release records nothing.
    EXPECT_TRUE(GameTestAccess::demolishPreview(*game).allowed);
    release();
    EXPECT_TRUE(hand().undoList.empty());

    // The style's mask says which tools may remove it. With only 0x02 set the wall tool skips
    // these two walls, and without a refusal, unlike a wall whose door forbids it.
    life->assets.buildScripts.wallStyles[sampleStyle].deleteTools = 0x02; // a roof's walls
    press(2, 1);
    moveTo(4, 1);
    EXPECT_EQ(standing({segment(2, 1, 3, 1), segment(3, 1, 4, 1)}), (std::vector<bool>{true, true}));
    EXPECT_TRUE(fake.refusals.empty());
}

TEST_F(Demolition, demolishingForFreeStillShowsTheRefund) {
    noHousehold();
    const Segment wall = segment(2, 1, 3, 1);
    ASSERT_TRUE(walls().has(wall));
    takeSounds();
    drag({2, 1}, {3, 1});
    EXPECT_FALSE(walls().has(wall));
    EXPECT_EQ(funds(), kFunds);
    const int refund = static_cast<int>(0.8 * kSampleWallPrice);
    ASSERT_EQ(hand().undoList.size(), 1u);
    // With nobody to pay the funds stay as they were, but the step and the floated amount still
    // carry -44.
    EXPECT_EQ(hand().undoList[0].money, -refund);
    EXPECT_EQ(floated(), (std::vector<Money>{{-refund, kMouse}}));
    const std::vector<std::string> sounds = takeSounds();
    // Searched for instead of compared as a whole list, because the sounds of the press and the
    // move are in it as well.
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "playUi ui_object_sell"), sounds.end());
}

TEST_F(Demolition, theSledgehammerTakesTheUnitPieceUnderTheClick) {
    // A drawn wall of four tiles along route y = 1 from x = 2: the middle click takes one piece, one beyond its
    // end the end piece.
    struct Row {
        float x;
        Segment gone;
    };
    // Each click is given by its x along the wall from 2 to 6. 3.4 falls within the piece from 3
    // to 4, while 7.5 and 1.0 lie beyond the ends and are drawn in to the last piece, 5 to 6, and
    // the first, 2 to 3.
    const Row rows[] = {{3.4f, segment(3, 1, 4, 1)}, {7.5f, segment(5, 1, 6, 1)}, {1.0f, segment(2, 1, 3, 1)}};
    for (const Row& row : rows) {
        const std::array<float, 3> a = sceneOfRoute(2, 1);
        const std::array<float, 3> b = sceneOfRoute(6, 1);
        // Describes the wall as it is drawn, one run of four tiles, though the lot holds it as
        // four separate pieces.
        wrn::scene::WallInfo info;
        info.start = {a[0], a[1]};
        info.end = {b[0], b[1]};
        info.level = wrn::content::groundGridLevel(record());
        ASSERT_TRUE(walls().has(row.gone));
        const std::vector<bool> before =
            standing({segment(2, 1, 3, 1), segment(3, 1, 4, 1), segment(4, 1, 5, 1), segment(5, 1, 6, 1)});
        GameTestAccess::smashWall(*game, info, {row.x, 1.2f});
        EXPECT_FALSE(walls().has(row.gone)) << row.x;
        const std::vector<bool> after =
            standing({segment(2, 1, 3, 1), segment(3, 1, 4, 1), segment(4, 1, 5, 1), segment(5, 1, 6, 1)});
        // Exactly one piece fewer, so the rest of the drawn run was left standing.
        EXPECT_EQ(std::count(before.begin(), before.end(), true) - std::count(after.begin(), after.end(), true), 1)
            << row.x;
        // Puts the piece back, as the next row expects all four to stand.
        ASSERT_TRUE(hand().undo(*life));
    }
}

// A wall of the lot's own graph, from route point (x1, y) one tile along x on the ground storey, kept in the wall
// model's order (y first), wearing the style.
void addGroundWall(wrn::wallgraph::WallGraph& graph, std::vector<wrn::walllayer::Entry>& layer, std::uint32_t style,
                   float x1, float y) {
    // New ids are one above the highest in use, or 1 in an empty graph, so calling this twice for
    // the same graph can't give two walls the same id. With 40 as the highest point the new points
    // are 41 and 42.
    std::int32_t point = 1;
    for (const wrn::wallgraph::Point& p : graph.points)
        point = std::max(point, p.id + 1);
    std::uint32_t wall = 1;
    for (const wrn::wallgraph::Wall& w : graph.walls)
        wall = std::max(wall, w.id + 1);
    graph.points.push_back({point, y, x1, 0});
    graph.points.push_back({point + 1, y, x1 + 1, 0});
    graph.walls.push_back({.id = wall, .from = point, .to = point + 1});
    // The graph holds only the wall's course. The style is kept in the layer and found by the
    // wall's id, so the two entries belong together.
    layer.push_back({wall, style, -1, -1});
}

TEST_F(Demolition, theSledgehammerTakesAFenceOnlyUnderItsRailAndWithinHalfATile) {
    constexpr std::uint32_t kFence = 0x5A00F001;
    constexpr std::uint32_t kHalfWall = 0x5A00F002;
    constexpr std::uint32_t kArch = 0x5A00F003;
    life->assets.fences[kFence] = {};
    life->assets.fences[kHalfWall] = {.isHalfWall = true};
    life->assets.buildScripts.fenceArchIds.insert(kArch);
    wrn::content::Lot& lot = record();
    // The three stand on y = 13 from x = 2, 6 and 10, with three free tiles between them, so a
    // point near one is never within half a tile of another. The arch has its own graph and its
    // own layer.
    addGroundWall(lot.wallGraphs[0x18], lot.wallLayer, kFence, 2, 13);
    addGroundWall(lot.wallGraphs[0x18], lot.wallLayer, kHalfWall, 6, 13);
    addGroundWall(lot.wallGraphs[0x13], lot.archWallLayer, kArch, 10, 13);
    wrn::scene::Scene& shown = GameTestAccess::lotScene(*game);
    // Adds a drawn piece at the end of the scene and returns its index, which the rows use as the
    // thing that was hit. The name matters: a hit on the post finds nothing at a spot where the
    // rail finds the fence.
    const auto placed = [&](const char* name) {
        wrn::scene::Instance piece;
        piece.name = name;
        piece.level = wrn::content::gridIndex(lot, 0);
        shown.instances.push_back(piece);
        return shown.instances.size() - 1;
    };
    const std::size_t rail = placed("rail sample fence");
    const std::size_t arch = placed("arch sample arch");
    const std::size_t post = placed("post sample fence");
    struct Row {
        const char* what;
        std::size_t instance;
        std::uint32_t id;
        std::array<float, 2> at;
        std::optional<std::uint32_t> style; // the fence found, none when nothing is
    };
    // The first fence runs from x = 2 to 3 on y = 13, so y = 13.4 is 0.4 away and still found,
    // while 13.6 is 0.6 away and past the limit of half a tile. In the last row the index equals
    // the number of instances, one past the end, and must give nothing.
    const Row rows[] = {
        {"on the fence's rail", rail, 0, {2.5f, 13.2f}, kFence},
        {"0.4 beside it", rail, 0, {2.9f, 13.4f}, kFence},
        {"0.6 beside it", rail, 0, {2.5f, 13.6f}, std::nullopt},
        {"over the half wall", rail, 0, {6.5f, 13.0f}, std::nullopt},
        {"over the arch", arch, 0, {10.5f, 13.1f}, kArch},
        {"on a post, not a rail", post, 0, {2.5f, 13.0f}, std::nullopt},
        {"a hit on an object", rail, 7, {2.5f, 13.0f}, std::nullopt},
        {"past the scene's instances", shown.instances.size(), 0, {2.5f, 13.0f}, std::nullopt},
    };
    for (const Row& row : rows) {
        const auto found = game->fenceAt({row.instance, 1.0f, row.id}, sceneOfRoute(row.at[0], row.at[1]));
        ASSERT_EQ(found.has_value(), row.style.has_value()) << row.what;
        // Both sides are empty here, since the assertion above has already compared them; there is
        // no piece to look at.
        if (!found) continue;
        EXPECT_EQ(found->second, *row.style) << row.what;
        // The cast cuts off the fraction, so a hit at x = 2.9 belongs to the piece from 2 to 3.
        const int x = static_cast<int>(row.at[0]);
        EXPECT_EQ(found->first, (WallTool::Piece{{x, 13, 1}, {x + 1, 13, 1}})) << row.what;
    }
}

// The floored tile under the sledgehammer lit across it: the highlight's rows take the tile's corner to (0, 0) and
// its neighbours along the two axes to (1, 0) and (0, 1); a tile with no floor is not lit.
TEST_F(Demolition, theSledgehammerOverAFlooredTileLightsThatTile) {
    const wrn::content::Lot& lot = record();
    const int ground = wrn::content::groundGridLevel(lot);
    // A hit names an instance of the scene, so a drawn floor on the ground level is looked up
    // first; the tile itself comes from the point.
    std::optional<std::size_t> floor;
    for (std::size_t i = 0; i < scene().instances.size() && !floor; ++i)
        if (scene().instances[i].part == wrn::scene::Part::kFloor && scene().instances[i].level == ground) floor = i;
    ASSERT_TRUE(floor) << "the sample house has a ground floor";
    std::optional<std::array<int, 2>> floored;
    std::optional<std::array<int, 2>> bare;
    // A floored tile off the lot's diagonal with its floor taken from the tile across the diagonal, so that a tile
    // mirrored across the diagonal shows.
    const auto has = [&](int x, int y) { return !wrn::content::floorPatternAt(lot, ground, x, y, 0).empty(); };
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y) {
            // A tile with x equal to y would be its own mirror image, and taking the floor from
            // across the diagonal would then take it from the tile being tested.
            if (has(x, y) && x != y && !floored) floored = std::array<int, 2>{x, y};
            if (!has(x, y) && !bare) bare = std::array<int, 2>{x, y};
        }
    ASSERT_TRUE(floored);
    std::vector<wrn::content::FloorQuarter> across;
    // All four quarters are cleared. If (0, 3) is the floored tile, (3, 0) loses its floor, and
    // code that swaps the axes would light nothing.
    for (int q = 0; q < 4; ++q)
        across.push_back({ground, (*floored)[1], (*floored)[0], q, "", 0});
    wrn::content::setFloors(record(), across);
    ASSERT_TRUE(floored && bare);
    const auto lit = [&](const std::array<int, 2>& tile) {
        // Route order is the grids' (y, x).
        return game->smashHighlight({*floor, 1.0f, 0}, sceneOfRoute(tile[1] + 0.5f, tile[0] + 0.5f));
    };
    EXPECT_FALSE(lit(*bare));
    const std::optional<wrn::render::TileHighlight> highlight = lit(*floored);
    ASSERT_TRUE(highlight);
    EXPECT_FALSE(highlight->onWall);
    EXPECT_EQ(highlight->level, ground);
    EXPECT_EQ(highlight->strength, 0.25f);
    const auto tileOf = [&](int dx, int dy) {
        const std::array<float, 3> p = life->scenePointAt(static_cast<float>((*floored)[1] + dy),
                                                          static_cast<float>((*floored)[0] + dx), 1, scene());
        // Each row holds the three factors and the offset of one coordinate, so a scene point goes
        // in and its place across the tile comes out, 0 at the corner and 1 at the next tile.
        const auto row = [&p](const std::array<float, 4>& r) { return r[0] * p[0] + r[1] * p[1] + r[2] * p[2] + r[3]; };
        return std::array<float, 2>{row(highlight->uRow), row(highlight->vRow)};
    };
    // dx steps along the grid's first axis and must change only the first coordinate, dy only the
    // second. An exchange of the two rows would fail the last two cases.
    for (const auto& [dx, dy, want] : {std::tuple{0, 0, std::array<float, 2>{0, 0}},
                                       {1, 0, std::array<float, 2>{1, 0}},
                                       {0, 1, std::array<float, 2>{0, 1}}}) {
        const std::array<float, 2> got = tileOf(dx, dy);
        EXPECT_NEAR(got[0], want[0], 1e-4f) << dx << dy;
        EXPECT_NEAR(got[1], want[1], 1e-4f) << dx << dy;
    }
}

TEST_F(Demolition, aRailIsLitOnceAndPutBackWhenAnotherIs) {
    renderer.shapeColoured.clear();
    renderer.refusedLooks.clear();
    game->lightRail(1);
    game->lightRail(1);
    // Lighting the rail that is already lit does nothing the second time, so the renderer hears of
    // it once.
    EXPECT_EQ(renderer.shapeColoured, (std::vector<std::size_t>{1}));
    EXPECT_EQ(renderer.refusedLooks, (std::vector<std::size_t>{1}));
    game->lightRail(2);
    // Moving on to rail 2 takes two updates: rail 1 is put back, then rail 2 is lit. That gives
    // the second 1 in the list.
    EXPECT_EQ(renderer.shapeColoured, (std::vector<std::size_t>{1, 1, 2}));
    EXPECT_EQ(renderer.refusedLooks, (std::vector<std::size_t>{1, 1, 2}));
    EXPECT_EQ(scene().instances[1].shapeColor, (std::array<float, 4>{0, 0.5f, 0.5f, 0.9f}));
    // Only the rail lit last keeps the refused look; forgetting to put back the earlier one would
    // leave both marked.
    EXPECT_FALSE(scene().instances[1].refusedLook);
    EXPECT_EQ(scene().instances[2].shapeColor, (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.9f}));
    EXPECT_TRUE(scene().instances[2].refusedLook);
}

TEST_F(Demolition, aMissingSelectionTextureIsCachedAsNone) {
    EXPECT_EQ(GameTestAccess::selectionImage(*game, "wall_selection_colors"), -1);
    // The failure is stored under the name as well: at() would throw if there were no entry.
    EXPECT_EQ(GameTestAccess::selectionImages(*game).at("wall_selection_colors"), -1);
}

} // namespace
} // namespace app::handtest
