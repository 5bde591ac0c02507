/*
 * Drives the lot's build, paint, terrain and buying tools with seeded random steps and checks that
 * their shared undo list gives the lot back exactly. The fixture first makes the lot ready for
 * each tool, then each step method plays one player action, mostly as a cursor position followed
 * by a button press and release, and writes what it did to a log. Snapshots of the lot taken
 * before a run, after it, after undoing it and after redoing it are compared, while the drawn
 * walls and floors are compared with a scene built from nothing. One lot serves ten seeds in turn,
 * so each run has to end with the lot as it began, or the next seed would start from something
 * else.
 */
#include "listed_lot.h"
#include "platform_game.h"
#include "seen_walls.h"
#include "terrain_game.h"

#include "app/tools/floor_support.h"
#include "app/tools/terrain_tools.h"
#include "app/tools/wall_drawing.h"
#include "app/tools/wall_preview.h"
#include "app/tools/wall_tool_plans.h"
#include "content/build/wall_manager.h"
#include "content/catalog/covering_catalog.h"
#include "content/lot/build_records_writer.h"
#include "formats/package/package_image.h"
#include "scene/builder/scene_builder.h"
#include "scene/lot/lot_scene.h"
#include "scene/lot/lot_walls.h"
#include "sim/core/object_type.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace app::handtest {
namespace {

using mergetest::keptWalls;
using mergetest::trianglesOf;
using mergetest::wallRecords;
using wrn::scene::Part;
using Segment = wrn::content::WallSegment;

constexpr std::uint32_t kWallStyle = 0x5A00A001;
constexpr int kWallPrice = 70;
constexpr std::uint32_t kAllWallsGraph = 0x18;
constexpr std::uint32_t kStripes = 0x5A1;
// The paint tool is given the covering by name: kStripes written as eight lower-case hex digits,
// so 0x5A1 becomes 000005a1. The two constants have to change together.
constexpr const char* kStripesName = "000005a1";
constexpr std::uint32_t kLandingGuid = 0x0000E710;
constexpr std::uint32_t kPlaceholderGuid = 0x0000E711;
constexpr std::uint32_t kStepGuid = 0x0000E712;
constexpr std::int32_t kStaircase = 42;
constexpr int kDeckTilePrice = 40;
// Ten seeds for each of the ten test cases make 100 runs, and with 15 steps a run 1500 random
// steps in all.
constexpr int kSeedsPerCase = 10;
constexpr int kStepsPerRun = 15;

// The lot's build records, funds and live objects. Walls put back take new ids, so the wall graphs are compared
// by where their walls stand, with their styles and side patterns, and left out of the records.
struct LotState {
    std::vector<std::uint8_t> records;
    // Keyed by the wall graph's id. Each string describes one wall, so a difference can be printed
    // as it is.
    std::map<std::uint32_t, std::vector<std::string>> walls;
    std::int32_t funds = 0;
    // Kept sorted by state(), so the comparison doesn't depend on the order of the object ids. Two
    // lamps on one tile make two equal entries, and losing one of them still counts as a
    // difference.
    std::vector<std::tuple<std::uint32_t, std::int32_t, std::int32_t, std::int32_t>> objects; // guid, x, y, storey
    bool operator==(const LotState&) const = default;
};

// What differs between two states, in words, for a failing run's message.
std::string differences(const LotState& a, const LotState& b) {
    std::ostringstream out;
    if (a.funds != b.funds) out << "funds " << a.funds << " against " << b.funds << "\n";
    if (a.records != b.records) {
        // The four-iterator form of mismatch stops at the end of the shorter list. If 100 bytes
        // are a prefix of 120, the offset printed is 100, the shorter length.
        const auto at = std::mismatch(a.records.begin(), a.records.end(), b.records.begin(), b.records.end()).first;
        out << "build records of " << a.records.size() << " and " << b.records.size() << " bytes, first differing at "
            << (at - a.records.begin()) << "\n";
    }
    for (const auto& [graph, walls] : a.walls)
        if (!b.walls.contains(graph) || b.walls.at(graph) != walls) {
            // Both branches of the choice below are const vectors that already exist, so others
            // refers to one of them without a copy. The empty list has to be declared here to
            // outlive that reference.
            const std::vector<std::string> none;
            const std::vector<std::string>& others = b.walls.contains(graph) ? b.walls.at(graph) : none;
            out << "walls of graph " << graph << ": " << walls.size() << " against " << others.size() << "\n";
            for (const std::string& wall : walls)
                if (std::find(others.begin(), others.end(), wall) == others.end())
                    out << "  only in the first " << wall << "\n";
            for (const std::string& wall : others)
                if (std::find(walls.begin(), walls.end(), wall) == walls.end())
                    out << "  only in the second " << wall << "\n";
        }
    if (a.objects != b.objects) {
        // Whole tuples are searched for, so an object that only moved shows up twice: at its old
        // place in one list and at its new place in the other. The guid is printed in hex, and
        // std::dec restores decimal for the coordinates after it.
        for (const auto& [guid, x, y, storey] : a.objects)
            if (std::find(b.objects.begin(), b.objects.end(), std::tuple{guid, x, y, storey}) == b.objects.end())
                out << "  first has " << std::hex << guid << std::dec << " at " << x << "," << y << " storey " << storey
                    << "\n";
        for (const auto& [guid, x, y, storey] : b.objects)
            if (std::find(a.objects.begin(), a.objects.end(), std::tuple{guid, x, y, storey}) == a.objects.end())
                out << "  second has " << std::hex << guid << std::dec << " at " << x << "," << y << " storey "
                    << storey << "\n";
    }
    return out.str();
}

// The sorted list's entries that the other sorted list lacks.
template <typename T> std::vector<T> onlyInFirst(const std::vector<T>& a, const std::vector<T>& b) {
    // Both lists have to be sorted, as set_difference requires. Duplicates count: three equal
    // entries in the first list against one in the second leave two, so a triangle drawn twice is
    // found as well.
    std::vector<T> only;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only));
    return only;
}

// Every build tool on the sample's live lot with its household: walls and rooms at kWallPrice a piece, the tile
// floor, the stripes paint, the level tool and three brushes, a staircase down from the upper floor into the
// east room (its wall opened there), and decks at kDeckTilePrice a tile. Every tool undoes through the buy hand.
class BuildUndoGame : public PlatformGame {
protected:
    BuildUndoGame() {
        // The money is far above the prices set here (the largest deck, 3 x 3 tiles at 40, costs
        // 360), so that the draw of steps and not the purse decides what gets built.
        wrn::sim::setFunds(life->globals(), 10'000'000);
        wallsReady();
        paintReady();
        stairsReady();
        terrainReady();
        life->assets.buildScripts.platforms[kDeck].supportObject = kUpperColumnGuid;
        for (const char* facing : {"n", "s", "e", "w"})
            life->assets.materialNames.push_back(std::string("sample-door_0_0_0_") + facing + "_wallmask_txmt");
        // Drawn again once, over the heights and floors the fixtures set.
        GameTestAccess::groundChanged(*game);
        GameTestAccess::wallsChanged(*game);
        game->floorsChanged();
        game->recutWalls();
    }
    ~BuildUndoGame() override {
        // The player, the clocks and the callbacks' targets are members of this class and die
        // before the base class does. The pointer to the player is cleared and the game destroyed
        // here, while all of them still exist.
        GameTestAccess::toolEffects(*game) = nullptr;
        game.reset();
    }

    void wallsReady() {
        LotUi::WallToolEntry entry;
        entry.style = kWallStyle;
        entry.price = kWallPrice;
        screens().wallTools = {entry};
        // An index into the one-entry list set just above.
        screens().chosenWallTool = 0;
        life->assets.buildScripts.wallStyles[kWallStyle] = wallStyle("plaster");
        wrn::scene::Scene& shown = GameTestAccess::lotScene(*game);
        // Only a scene without wall data gets an empty one; what the fixtures have already drawn
        // is kept.
        if (!shown.lotWalls) shown.lotWalls = std::make_shared<const wrn::scene::LotWalls>();
        // Undo and redo come back to the game through such callbacks: the hand passes the id of
        // the change and whether it is to be redone. Each of the building tools readied here has
        // its own.
        hand().wallsToggle = [this](unsigned id, bool redo) { game->toggleBuiltWalls(id, redo); };
    }
    void paintReady() {
        LotUi& ui = screens();
        wrn::content::Covering covering;
        covering.kind = wrn::content::CoveringKind::wall;
        covering.guid = kStripes;
        covering.filename = "wall_stripes";
        covering.cost = 10;
        // The size is read before the push_back below, so both maps hold the index the covering is
        // about to get. Filled in afterwards, they would point one past it.
        ui.coveringsById[{true, kStripes}] = ui.coverings.size();
        ui.coveringsByName[{true, covering.filename}] = ui.coverings.size();
        ui.coverings.push_back(covering);
        ui.chosenWallCovering = kStripes;
        life->assets.coveringMaterials[kStripes] = "wall_samplewall";
        hand().paintToggle = [this](unsigned id, bool redo) { game->togglePaint(id, redo); };
    }
    void stairsReady() {
        for (const std::uint32_t guid : {kLandingGuid, kPlaceholderGuid, kStepGuid}) {
            wrn::sim::ObjectType type;
            type.group = 0x7F00E710;
            // The guid is split over two 16-bit words. All three guids fit in the low one, which
            // is why the high word is simply 0.
            type.definition =
                wrn::test::definitionOf({{wrn::test::objd_word::kGuidLow, static_cast<std::uint16_t>(guid)},
                                         {wrn::test::objd_word::kGuidHigh, 0},
                                         {wrn::test::objd_word::kKind, 4},
                                         {wrn::test::objd_word::kSubIndex, 0xFFFF}},
                                        110);
            for (const auto& [word, value] : wrn::test::standingWords())
                type.definition.words[word] = value;
            // Set after the loop, because a standing word with the same index would overwrite the
            // bit.
            type.definition.words[107] |= 0x4; // steps stand over the open air: no floor asked for
            // ASSERT needs a function that returns void, which a constructor isn't; here it leaves
            // only stairsReady, and the constructor goes on. The type is moved away, so nothing
            // may read it after this call.
            ASSERT_NE(life->simulation->code().addMadeObjectType(std::move(type)), nullptr);
        }
        wrn::content::BuildScripts::Staircase script;
        script.landingObject = kLandingGuid;
        script.placeholderObject = kPlaceholderGuid;
        script.stepObject = kStepGuid;
        script.topStepObject = kStepGuid;
        life->assets.buildScripts.staircases[kStaircase] = script;
        // The staircase and its price are looked up by the guid of the step object, not by that of
        // the landing.
        screens().staircaseIds[kStepGuid] = kStaircase;
        screens().scriptedTexts[kStepGuid].price = 10;
        screens().chosenStaircase = kStaircase;
        // The game reads its time from the fixture, so it passes only where a step moves clockNs
        // on, and a run doesn't depend on the speed of the machine.
        GameTestAccess::platform(*game).ticksNs = [this] { return clockNs; };
        hand().stairsToggle = [this](unsigned id, bool redo) { game->toggleStairs(id, redo); };
        // The middle wall opened on both storeys between y 3 and 7, where the staircase goes down.
        for (int storey = 1; storey <= 2; ++storey)
            for (int y = 3; y < 7; ++y)
                EXPECT_TRUE(walls().remove(wallSegmentOf({{8, y, storey}, {8, y + 1, storey}})))
                    << y << " storey " << storey;
    }
    void terrainReady() {
        // Pushed first, so the level tool is entry 0 and the three brushes follow as entries 1 to
        // 3. levelDrag and sculptStroke choose their tools by these positions.
        screens().elevationTools.push_back({0, false, {"Level", "", kLevelPrice, {}, {}}});
        screens().products = {terrainPack(packs.path(), {{kProfile, profilePicture(22, 200, 4)}})};
        for (const Operation operation : {Operation::raise, Operation::lower, Operation::smooth}) {
            wrn::content::BuildScripts::SculptBrush brush;
            brush.name = "brush " + std::to_string(static_cast<int>(operation));
            brush.operation = operation;
            brush.profileTexture = kProfile;
            brush.strength = 0.002f;
            screens().sculptBrushes.push_back({brush, 2});
            // The entry names its brush by index, so the brush has to be in sculptBrushes already:
            // the first one pushed is index 0, the last one index 2.
            screens().elevationTools.push_back({screens().sculptBrushes.size() - 1, true, {}});
        }
        hand().terrainToggle = [this](unsigned id, bool redo) { game->toggleLevelled(id, redo); };
        GameTestAccess::sculptTool(*game).clock = [this] { return now; };
        effects.effects.emplace_back().level = 1;
        // All of these effect names lead to the single effect added above, at index 0.
        for (const char* name : {"anchorpost", "leveltoolactive", "terrainraiseinactive", "terrainraiseactive",
                                 "terrainraiseerror", "terrainlowerinactive", "terrainloweractive", "terrainlowererror",
                                 "smoothtoolinactive", "smoothtoolactive"})
            effects.names[name] = {0};
        GameTestAccess::toolEffects(*game) = &player;
        // The lawn beyond the house slopes, so that level drags there have something to level.
        for (int x = 16; x <= 20; ++x)
            for (int y = 0; y <= 20; ++y)
                setHeight(ground, x, y, kStep * static_cast<float>((x + y) % 3));
    }

    LotState state() {
        // Snapshots are taken from the lot record and the live world, not from the scene; what is
        // drawn is checked apart from them in expectLikeFresh.
        ListedLot listed = listedLot(record(), kAllWallsGraph);
        LotState made;
        made.records = std::move(listed.records);
        made.walls = std::move(listed.walls);
        made.funds = funds();
        wrn::sim::World& world = life->simulation->world();
        // Ids can have gaps where objects were removed, so each one is looked up and the empty
        // ones are skipped.
        for (std::int16_t id = 1; id <= world.highestId; ++id)
            if (const wrn::sim::SimObject* found = world.find(id))
                made.objects.emplace_back(wrn::sim::guidOf(*found), found->x, found->y, found->level);
        std::sort(made.objects.begin(), made.objects.end());
        return made;
    }

    // The shown walls and floors against a whole build of the lot as it is now.
    void expectLikeFresh() {
        // The comparison scene is built from the same record and assets as the shown one. Any
        // difference therefore comes from the game's updating piece by piece after a step.
        wrn::scene::SceneBuilder builder{.assets = life->assets};
        const wrn::sim::FloorSupport support = floorSupport(record(), life->assets, &life->simulation->world(), {});
        // The callback holds a reference to support, so support has to live until addLot has
        // finished.
        builder.gridTileShown = [&support](int level, int x, int y) { return support.allowed(level, x, y); };
        wrn::scene::addLot(builder, record(), lot.sample().lotPackage(), false);
        const wrn::scene::Scene& whole = builder.scene;
        const wrn::scene::Scene& shown = scene();
        // Walls and floors are compared as two groups, so a failure names the group by its first
        // part. Within a group only the triangles count, not which part holds them.
        for (const std::vector<Part>& parts :
             {std::vector<Part>{Part::kWall, Part::kWallHub}, {Part::kFloor, Part::kGridBelow, Part::kGridLevel}}) {
            // onlyInFirst relies on both triangle lists being sorted. It is asked both ways round:
            // the first check finds leftovers that should have gone, the second finds pieces that
            // were never drawn.
            const auto drawn = trianglesOf(shown, parts), built = trianglesOf(whole, parts);
            EXPECT_EQ(onlyInFirst(drawn, built), decltype(drawn){}) << "drawn, not built; part " << int(parts[0]);
            EXPECT_EQ(onlyInFirst(built, drawn), decltype(drawn){}) << "built, not drawn; part " << int(parts[0]);
        }
        EXPECT_EQ(wallRecords(shown), wallRecords(whole));
        EXPECT_EQ(keptWalls(shown), keptWalls(whole));
    }

    // Both ends are included, and low must not be above high, so callers check for an empty list
    // before picking an index. Every draw moves the one generator on, so adding or reordering a
    // draw changes all later steps of a seed. The standard leaves the distribution's method to the
    // library, so a seed gives the same run only with the same standard library.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    float spot(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }

    // The live lamps standing on the lot, the ones the hand moves and sells.
    std::vector<std::uint32_t> lamps() {
        // Rebuilt for each step from the world, as undo, redo and sales change which lamps there
        // are. A lamp whose x is -65536 doesn't count as standing.
        std::vector<std::uint32_t> ids;
        wrn::sim::World& world = life->simulation->world();
        for (std::int16_t id = 1; id <= world.highestId; ++id)
            if (const wrn::sim::SimObject* found = world.find(id);
                found && wrn::sim::guidOf(*found) == wrn::test::sample::kLampGuid && found->x != -65536)
                ids.push_back(static_cast<std::uint32_t>(id));
        return ids;
    }
    // The held object put down on the tile, or given back when it can't stand there.
    void putDown(int x, int y) {
        // Half a tile is added to reach the tile's centre: tile 4,7 is aimed at as 4.5,7.5. The
        // hand has to be moved before it is clicked, since the move decides whether the object is
        // refused there.
        const std::array<float, 3> at = life->scenePointAt(float(x) + 0.5f, float(y) + 0.5f, 1, scene());
        hand().moved(*life, {at, 1});
        if (hand().refused) {
            hand().cancel(*life);
            log << " (refused)";
        } else {
            hand().click(*life, 0);
        }
    }

    void buy() {
        // Separate declarators are evaluated in order, so x is always drawn before y and a seed
        // keeps its meaning.
        const int x = pick(1, 18), y = pick(1, 18);
        log << "buy a lamp at " << x << "," << y;
        hand().buy(*life, wrn::test::sample::kLampGuid, {});
        takenAnywhere(hand().held);
        putDown(x, y);
    }
    void move() {
        const std::vector<std::uint32_t> standing = lamps();
        // The cast to void lets a method without a result log a line and leave in one statement.
        // Leaving also keeps pick from being called with the empty range 0 to -1.
        if (standing.empty()) return void(log << "move: no lamp");
        const std::uint32_t lamp = standing[std::size_t(pick(0, int(standing.size()) - 1))];
        const int x = pick(1, 18), y = pick(1, 18);
        log << "move lamp " << lamp << " to " << x << "," << y;
        takenAnywhere(lamp);
        // The lamp may not be free to be picked up; then the hand is empty and there is nothing to
        // put down.
        if (hand().click(*life, lamp).kind != BuyHand::Paid::pickedUp) return void(log << " (not taken)");
        putDown(x, y);
    }
    void sell() {
        const std::vector<std::uint32_t> standing = lamps();
        if (standing.empty()) return void(log << "sell: no lamp");
        const std::uint32_t lamp = standing[std::size_t(pick(0, int(standing.size()) - 1))];
        log << "sell lamp " << lamp;
        if (hand().click(*life, lamp).kind != BuyHand::Paid::pickedUp) return void(log << " (not taken)");
        // The sale gives an amount, or an empty optional when the object may not be sold.
        if (!hand().sell(*life)) log << " (kept)";
    }

    // A wall drag between two route corners; Shift draws a room. Control demolishes, along a ground wall that
    // stands there and on past its ends, as random corners seldom meet one.
    void wallDrag(bool room, bool demolish) {
        screens().tool = LotUi::walls;
        // Random corners are drawn even for a demolition, which keeps them if alongAWall finds no
        // ground wall to follow.
        std::array<int, 2> from{pick(2, 18), pick(2, 18)}, to{pick(2, 18), pick(2, 18)};
        if (demolish) alongAWall(from, to);
        log << (demolish ? "demolish walls "
                : room   ? "room "
                         : "walls ")
            << from[0] << "," << from[1] << " - " << to[0] << "," << to[1];
        // Control comes first and Shift second.
        modifiers = {demolish, room, false};
        auto& tool = GameTestAccess::wallTool(*game);
        const auto hover = [&](int x, int y) {
            // The tool needs both the raw cursor and the snapped corner, and then one update, as a
            // frame of the game would give it. wallButton takes no position: it acts on what was
            // hovered last, so each press or release needs its own hover before it.
            tool.cursor = {float(x), float(y)};
            tool.hover = WallTool::snap(float(x), float(y), 1);
            game->updateWallTool({}, std::nullopt);
        };
        hover(from[0], from[1]);
        game->wallButton(true);
        hover(to[0], to[1]);
        game->wallButton(false);
        // Released again, as the modifiers are shared by the tools and would otherwise still be
        // held in the next step.
        modifiers = {};
    }
    void alongAWall(std::array<int, 2>& from, std::array<int, 2>& to) {
        const auto graph = record().wallGraphs.find(kAllWallsGraph);
        if (graph == record().wallGraphs.end()) return;
        std::vector<std::array<int, 4>> ground;
        for (const wrn::wallgraph::Wall& wall : graph->second.walls) {
            const wrn::wallgraph::Point* a = graph->second.point(wall.from);
            const wrn::wallgraph::Point* b = graph->second.point(wall.to);
            // Only walls with both ends on level 0 are collected, as the drag above runs on the
            // ground storey.
            if (a && b && a->level == 0 && b->level == 0)
                ground.push_back({int(a->x), int(a->y), int(b->x), int(b->y)});
        }
        if (ground.empty()) return;
        const auto [x1, y1, x2, y2] = ground[std::size_t(pick(0, int(ground.size()) - 1))];
        // The sign of each difference: 1, 0 or -1. A wall from 8,3 to 8,4 gives dx = 0 and dy = 1,
        // and a diagonal wall gives two values other than 0.
        const int dx = (x2 > x1) - (x2 < x1), dy = (y2 > y1) - (y2 < y1);
        const int before = pick(0, 3), after = pick(0, 3);
        // The drag is lengthened by 0 to 3 tiles at each end. With before = 2 and after = 3, the
        // wall from 8,3 to 8,4 becomes a drag from 8,1 to 8,7. The clamp keeps the corners on the
        // lot, whose 20 tiles a side have corners 0 to 20.
        from = {std::clamp(x1 - before * dx, 0, 20), std::clamp(y1 - before * dy, 0, 20)};
        to = {std::clamp(x2 + after * dx, 0, 20), std::clamp(y2 + after * dy, 0, 20)};
    }
    // A floor drag on a storey; Control takes the floors up.
    void floorDrag() {
        screens().tool = LotUi::floors;
        // One floor drag in four takes floors up, on average, so there is usually something laid
        // to take.
        const bool removing = pick(0, 3) == 0;
        const int storey = ground + pick(0, 1);
        // These are tiles, 0 to 19, unlike the wall corners, which run to 20.
        const std::array<int, 2> from{pick(0, 19), pick(0, 19)}, to{pick(0, 19), pick(0, 19)};
        log << (removing ? "floors up " : "floors ") << from[0] << "," << from[1] << " - " << to[0] << "," << to[1]
            << " storey " << storey;
        modifiers = {removing, false, false};
        drag(from, to, storey);
        modifiers = {};
    }
    // The stripes on one side of a standing wall piece.
    void paint() {
        screens().tool = LotUi::wallPaint;
        const wrn::content::Lot& lot = record();
        const auto graph = lot.wallGraphs.find(kAllWallsGraph);
        if (graph == lot.wallGraphs.end() || graph->second.walls.empty()) return void(log << "paint: no wall");
        const wrn::wallgraph::Wall wall =
            graph->second.walls[std::size_t(pick(0, int(graph->second.walls.size()) - 1))];
        // The points belong to the lot's own graph, so they are copied into the piece before any
        // call that paints.
        const wrn::wallgraph::Point* a = graph->second.point(wall.from);
        const wrn::wallgraph::Point* b = graph->second.point(wall.to);
        if (!a || !b) return void(log << "paint: a wall without its points");
        wrn::sim::WallPiece piece{*a, *b, 0};
        // The style stays 0 if the wall layer has no entry for this wall; if it had several, the
        // last would count.
        for (const wrn::walllayer::Entry& entry : lot.wallLayer)
            if (entry.wallId == wall.id) piece.style = entry.style;
        // The side to paint follows from the direction of the piece, so swapping its ends at
        // random reaches both sides of a wall.
        if (pick(0, 1)) std::swap(piece.from, piece.to);
        log << "paint " << piece.from.x << "," << piece.from.y << " - " << piece.to.x << "," << piece.to.y << " storey "
            << piece.from.level;
        if (!game->planPaint(piece, kStripesName)) log << " (nothing to paint)";
        game->paintButton(true);
        game->paintButton(false);
        game->stopPaintTool();
    }
    void levelDrag() {
        screens().tool = LotUi::levelling;
        // Entry 0 is the level tool pushed first in terrainReady.
        screens().chosenElevation = 0;
        const std::array<float, 2> from{spot(0.5f, 19.5f), spot(0.5f, 19.5f)}, to{spot(0.5f, 19.5f), spot(0.5f, 19.5f)};
        log << "level " << from[0] << "," << from[1] << " - " << to[0] << "," << to[1];
        TerrainToolSteps::hoverLevel(*game, {from, 1});
        game->levelButton(true);
        // The button carries no position, so the far end has to be hovered before the release.
        TerrainToolSteps::hoverLevel(*game, {to, 1});
        game->levelButton(false);
    }
    void sculptStroke() {
        const int brush = pick(0, 2);
        screens().tool = LotUi::sculpting;
        // Entry 0 is the level tool, so brush 0 is entry 1 and brush 2 is entry 3.
        screens().chosenElevation = 1 + std::size_t(brush);
        GameTestAccess::sculptTool(*game).size = pick(0, 2);
        // On the sloped lawn beyond the house (the second coordinate is the lot's x): under the house every corner
        // holds floors, and a dab there changes nothing.
        const std::array<float, 2> at{spot(0.5f, 19.5f), spot(16.5f, 19.5f)};
        const int held = pick(0, 300);
        log << "sculpt with brush " << brush << " at " << at[0] << "," << at[1] << " for " << held << " ms";
        const auto frame = [&] {
            // The aim is set again in each frame before the update, which works from it.
            TerrainToolSteps::aimSculpt(*game, {at, 1});
            game->updateSculptTool({}, std::nullopt);
        };
        frame();
        game->sculptButton(true);
        // One frame for every full 10 ms held: 47 ms give frames at 10, 20, 30 and 40. Below 10 ms
        // the button is pressed and released with no frame between.
        for (int waited = 10; waited <= held; waited += 10) {
            now += 10;
            frame();
        }
        game->sculptButton(false);
    }
    // A staircase down from the upper floor's east edge, where the middle wall stands open.
    void stairs() {
        screens().tool = LotUi::stairs;
        // Kept well inside the opening between y = 3 and y = 7 that stairsReady made in the wall
        // at x = 8.
        const float along = spot(3.2f, 6.8f);
        log << "stairs at " << along;
        // Each attempt comes a second of game time after the one before.
        clockNs += 1'000'000'000;
        // Just short of the wall line at x = 8, so the point lies on the west side of the opening.
        GameTestAccess::stairsHover(*game) = wrn::content::StairPoint{7.9f, along, 1};
        game->stairsButton(true);
        // Counted between press and release, because the staircase is built on the release. A list
        // that hasn't grown after it means that nothing was built.
        const std::size_t changes = hand().undoList.size();
        game->stairsButton(false);
        if (hand().undoList.size() == changes) log << " (refused)";
    }
    // A deck of up to 3 x 3 tiles, on the lawn or in the house.
    void deck() {
        // The first corner is at most 17 and a side at most 3, so the far corner never passes 20,
        // the edge of the lot.
        const int x0 = pick(1, 17), y0 = pick(1, 17);
        const int x1 = x0 + pick(1, 3), y1 = y0 + pick(1, 3);
        log << "deck " << x0 << "," << y0 << " - " << x1 << "," << y1;
        // The caller works out the price: a deck of 2 x 3 tiles costs 40 * 2 * 3 = 240.
        game->buildPlatform(kDeck, PlatformArea::square(x0, y0, x1, y1), 0, kDeckRise,
                            kDeckTilePrice * (x1 - x0) * (y1 - y0));
    }

    // Platforms taken away over an area of up to 3 x 3 tiles, wherever the decks above were built or not.
    void demolishDecks() {
        const int x0 = pick(1, 17), y0 = pick(1, 17);
        const int x1 = x0 + pick(1, 3), y1 = y0 + pick(1, 3);
        log << "demolish platforms " << x0 << "," << y0 << " - " << x1 << "," << y1;
        // An empty optional means the platforms were taken away. The condition asks only whether
        // there is a value, so a refusal code of 0 would count as a refusal too.
        if (const std::optional<int> refused = game->demolishPlatform(PlatformArea::square(x0, y0, x1, y1), 0, false))
            log << " (refused " << *refused << ")";
    }

    // The steps a run draws from.
    enum class Step {
        buy,
        move,
        sell,
        walls,
        room,
        demolish,
        floors,
        paint,
        level,
        sculpt,
        stairs,
        deck,
        demolishDecks,
        // These two have to stay last. The test counts the kinds from redo and expects every kind
        // before undo to have changed the lot.
        undo,
        redo
    };
    // Taken from the last name, so a new step belongs before undo; placed after redo, it would
    // never be drawn.
    static constexpr int kStepKinds = static_cast<int>(Step::redo) + 1;

    void take(Step step) {
        switch (step) {
        case Step::buy:
            return buy();
        case Step::move:
            return move();
        case Step::sell:
            return sell();
        case Step::walls:
            return wallDrag(false, false);
        case Step::room:
            return wallDrag(true, false);
        case Step::demolish:
            return wallDrag(false, true);
        case Step::floors:
            return floorDrag();
        case Step::paint:
            return paint();
        case Step::level:
            return levelDrag();
        case Step::sculpt:
            return sculptStroke();
        case Step::stairs:
            return stairs();
        case Step::deck:
            return deck();
        case Step::demolishDecks:
            return demolishDecks();
        case Step::undo:
            log << "undo";
            // The result is dropped: with nothing left to undo the step simply does nothing, which
            // a random run may well meet.
            return void(hand().undo(*life));
        case Step::redo:
            log << "redo";
            return void(hand().redo(*life));
        }
    }

    std::mt19937 random;
    // The steps of the current seed in words, one to a line, printed when a check fails.
    std::ostringstream log;
    // In nanoseconds and used for staircases; the sculpt tool has the separate clock below.
    std::uint64_t clockNs = 1'000'000'000;
    std::uint64_t now = 1000;
    wrn::test::TempFolder packs;
    // Declared before the player, whose initialiser uses it, as members are initialised in the
    // order of their declaration.
    wrn::effects::File effects;
    wrn::scene::EffectPlayer player{effects, 1};
    static constexpr std::uint32_t kProfile = 0x51;
    using Operation = wrn::content::BuildScripts::SculptBrush::Operation;
};

// The parameter picks a block of ten seeds; each case gets a fixture, and so a lot, of its own.
class BuildUndo : public BuildUndoGame, public ::testing::WithParamInterface<int> {};

// Seeded runs of random steps of every tool, with undos and redos among them: after each step the shown walls
// and floors are a whole build of the lot's; undoing every change gives the records, funds and objects as they
// started, and redoing every one gives them as they ended.
TEST_P(BuildUndo, undoingEveryChangeAcrossTheToolsGivesTheStartBack) {
    // Taken once for all ten seeds: every run has to come back to this state, not merely to the
    // one it began with.
    const LotState start = state();
    expectLikeFresh();
    // The checks in expectLikeFresh are EXPECTs and let the test go on, so it is stopped here,
    // with the steps so far in the later messages. Otherwise one bad step would fill the log with
    // failures that follow from it.
    ASSERT_FALSE(HasFailure()) << "as shown before any step";
    // Collected over the ten seeds of this case, not for each run.
    std::array<bool, kStepKinds> recorded{};
    // Parameter 0 runs the seeds 1 to 10 and parameter 9 the seeds 91 to 100, so no seed is run
    // twice.
    for (int seed = GetParam() * kSeedsPerCase + 1; seed <= (GetParam() + 1) * kSeedsPerCase; ++seed) {
        random.seed(static_cast<std::uint32_t>(seed));
        log.str("");
        for (int s = 0; s < kStepsPerRun; ++s) {
            const auto step = static_cast<Step>(pick(0, kStepKinds - 1));
            // The list's length shows whether the step recorded a change. A refused step leaves it
            // as it was, which is allowed.
            const std::size_t changes = hand().undoList.size();
            take(step);
            log << "\n";
            if (hand().undoList.size() > changes) recorded[std::size_t(step)] = true;
            // Walls are cut afresh before the comparison, as the scene built whole has its cuts
            // already.
            game->recutWalls();
            expectLikeFresh();
            ASSERT_FALSE(HasFailure()) << "seed " << seed << ", steps:\n" << log.str();
        }
        const LotState end = state();
        // Undo steps within the run have shortened the list, so this is what remains to be undone,
        // not the number of steps that changed something.
        const std::size_t changes = hand().undoList.size();
        while (hand().undo(*life)) {
        }
        const LotState undone = state();
        ASSERT_TRUE(undone == start) << "seed " << seed << ", undoing " << changes << " changes:\n"
                                     << differences(undone, start) << "steps:\n"
                                     << log.str();
        // Changes undone by the run's own steps wait on the redo list beneath these: only the run's are redone.
        for (std::size_t c = 0; c < changes; ++c)
            ASSERT_TRUE(hand().redo(*life)) << "seed " << seed << ", redo " << c;
        const LotState redone = state();
        ASSERT_TRUE(redone == end) << "seed " << seed << ", redoing " << changes << " changes:\n"
                                   << differences(redone, end) << "steps:\n"
                                   << log.str();
        // Undone a second time, so that the next seed finds the lot as it was at the start and an
        // empty undo list.
        while (hand().undo(*life)) {
        }
        // Otherwise a redo step in the next seed could bring back a change made by this one.
        hand().redoList.clear();
        game->recutWalls();
        expectLikeFresh();
        ASSERT_FALSE(HasFailure()) << "seed " << seed << " all undone, steps:\n" << log.str();
    }
    // Guards against a tool that is refused every time, which would pass the checks above without
    // testing anything. With 150 draws over 15 kinds each kind comes up about ten times. Undo and
    // redo themselves are left out.
    for (int kind = 0; kind < static_cast<int>(Step::undo); ++kind)
        EXPECT_TRUE(recorded[std::size_t(kind)]) << "step kind " << kind << " never changed the lot";
}

// The end of the range isn't included, so the parameters are 0 to 9.
INSTANTIATE_TEST_SUITE_P(TenSeedsEach, BuildUndo, ::testing::Range(0, 10));

} // namespace
} // namespace app::handtest
