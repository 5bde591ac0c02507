/*
 * Runs demolishPlatform and the sledgehammer over platforms on a sample lot, and checks that undo
 * and redo restore the lot. A demolition clears the ids in an area, takes or adds side walls where
 * a platform's border moves, removes columns and floor, and enters the refund as negative money;
 * if a wall may not go, it changes nothing and returns the refusal's code. To compare whole lots,
 * state() turns walls into sorted text and writes the other build records as a package, and same()
 * names the differences. The fixture sets the prices behind the refunds.
 */
#include "platform_game.h"

#include "content/lot/build_records_writer.h"
#include "formats/package/package_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace app::handtest {
namespace {

constexpr int kDeckPrice = 40;  // a tile
constexpr int kBoardPrice = 20; // a tile of the deck's floor
constexpr int kStageSidePrice = 50;
// What a quarter of each brings back: a quarter of 0.8 of the price, rounded down.
constexpr double kDeckQuarterRefund = -8;  // floor(40 x 0.8) x -0.25
constexpr double kFloorQuarterRefund = -4; // -floor(20 x 0.8) / 4, for the deck's boards and the tile alike
// An object that needs its wall refuses to let it go with this code.
constexpr int kWallNeededCode = 27;
constexpr std::uint32_t kAllWallsGraph = 0x18; // the graph whose walls the wall layer styles
// The stage walls have a graph of their own outside wallGraphs, so state() files them under this
// key beside the numbered graphs.
constexpr std::uint32_t kStageGraphKey = 0xFFFFFFFF;

// What undo and redo compare: the walls of each wall graph (ends, storey, style and patterns, in order), the rest of
// the lot's build records as a package writes them, the live columns and the funds. Walls are compared by what
// stands, as a graph keeps the ids it gave out.
struct PlatformState {
    // From a graph's instance to its wall texts, sorted by wallsOf, so that neither wall ids nor
    // the order of the walls within the graph count.
    std::map<std::uint32_t, std::vector<std::string>> walls;
    std::vector<std::uint8_t> records;
    std::vector<std::pair<std::array<std::uint32_t, 3>, std::vector<std::uint8_t>>> resources; // to tell them apart
    std::set<std::uint32_t> columns;
    std::int32_t funds = 0;
    bool operator==(const PlatformState&) const = default;
};

// Names stand in for ids, so a pattern that came back under another id still matches. The map's
// keys are unsigned: the cast takes an id of -2 to 65534 before the lookup, and an id without an
// entry gives a dash.
std::string patternName(const std::map<std::uint16_t, wrn::stringmap::Entry>& patterns, std::int16_t id) {
    const auto found = patterns.find(static_cast<std::uint16_t>(id));
    return found == patterns.end() ? "-" : found->second.name;
}

// Each wall of a graph as "x,y-x,y@storey", with its layer entry's style and patterns.
std::vector<std::string> wallsOf(const wrn::wallgraph::WallGraph& graph,
                                 const std::vector<wrn::walllayer::Entry>* layer,
                                 const std::map<std::uint16_t, wrn::stringmap::Entry>& patterns) {
    // Walls with an end missing from the graph are passed over. Without a layer, which is what
    // state() gives for numbered graphs other than kAllWallsGraph, a wall is told by its ends and
    // storey alone.
    std::vector<std::string> listed;
    for (const wrn::wallgraph::Wall& wall : graph.walls) {
        const wrn::wallgraph::Point* a = graph.point(wall.from);
        const wrn::wallgraph::Point* b = graph.point(wall.to);
        if (!a || !b) continue;
        std::string style;
        if (layer)
            for (const wrn::walllayer::Entry& entry : *layer)
                if (entry.wallId == wall.id)
                    style += " " + std::to_string(entry.style) + " " + patternName(patterns, entry.patternA) + " " +
                             patternName(patterns, entry.patternB);
        // The ends are written both ways and the lesser text is kept, so a wall drawn from (5, 10)
        // to (4, 10) reads the same as one from (4, 10) to (5, 10).
        std::string ends =
            std::to_string(a->x) + "," + std::to_string(a->y) + "-" + std::to_string(b->x) + "," + std::to_string(b->y);
        const std::string back =
            std::to_string(b->x) + "," + std::to_string(b->y) + "-" + std::to_string(a->x) + "," + std::to_string(a->y);
        listed.push_back(std::min(ends, back) + "@" + std::to_string(a->level) + style);
    }
    std::sort(listed.begin(), listed.end());
    return listed;
}

// Where two states part: the first wall that differs in each graph, the records that differ, the columns and the
// funds.
void PrintTo(const PlatformState& state, std::ostream* out) {
    // GoogleTest finds this function by its name and argument type and prints through it when a
    // comparison of two states fails.
    for (const auto& [graph, walls] : state.walls)
        *out << "graph " << graph << ": " << walls.size() << " walls; ";
    *out << state.records.size() << " record bytes, columns";
    for (const std::uint32_t column : state.columns)
        *out << " " << column;
    *out << ", funds " << state.funds;
}
testing::AssertionResult same(const PlatformState& a, const PlatformState& b) {
    if (a == b) return testing::AssertionSuccess();
    std::ostringstream told;
    for (const auto& [graph, walls] : a.walls) {
        const auto other = b.walls.find(graph);
        if (other == b.walls.end() || other->second == walls) continue;
        // Runs to the longer list, so that a wall added or lost at the end counts too. In sorted
        // lists one lost wall shifts those after it, so only the first difference is told.
        for (std::size_t k = 0; k < std::max(walls.size(), other->second.size()); ++k)
            if (k >= walls.size() || k >= other->second.size() || walls[k] != other->second[k]) {
                told << "graph " << graph << " wall " << k << ": " << (k < walls.size() ? walls[k] : "none")
                     << " against " << (k < other->second.size() ? other->second[k] : "none") << "; ";
                break;
            }
    }
    for (const auto& [key, bytes] : a.resources) {
        const auto other = std::find_if(b.resources.begin(), b.resources.end(),
                                        [&key](const auto& entry) { return entry.first == key; });
        if (other == b.resources.end() || other->second != bytes)
            told << std::hex << "resource " << key[0] << " " << key[1] << " " << key[2] << std::dec << " ("
                 << bytes.size() << " against " << (other == b.resources.end() ? 0 : other->second.size())
                 << " bytes) differs; ";
    }
    PrintTo(a, &told);
    told << " against ";
    PrintTo(b, &told);
    return testing::AssertionFailure() << told.str();
}

class PlatformDemolish : public PlatformGame {
protected:
    PlatformDemolish() {
        screens().platformPrices[kDeck] = kDeckPrice;
        wrn::content::Covering boards;
        boards.guid = 0x7118;
        boards.name = "deckboards";
        boards.filename = "floor_deckboards";
        boards.cost = kBoardPrice;
        screens().coverings.push_back(boards);
        // The index is that of the entry just added, so this has to come after push_back. The key
        // holds the file name, while the floor on the lot carries the covering's name.
        screens().coveringsByName[{false, "floor_deckboards"}] = screens().coverings.size() - 1;
    }

    // The 3 x 2 deck, built free of charge, with the columns on its corner tiles.
    const Game::SmashedPlatform& buildDeck() {
        // Built at no cost, so the funds are still kFunds and a later refund can be checked
        // against that; the build's money and sounds are dropped for the same reason. The
        // reference points into the record list, so take what is needed from it before another
        // edit adds a record.
        game->buildPlatform(kDeck, kDeckArea, 0, kDeckRise, 0);
        EXPECT_EQ(records().size(), 1u);
        EXPECT_EQ(records().back().columns.size(), 4u);
        clearMoney();
        takeSounds();
        return records().back();
    }
    // The quarters of the area whose floor on the storey above is the deck's.
    std::vector<PlatformArea::Quarter> boarded(const PlatformArea& area) {
        std::vector<PlatformArea::Quarter> found;
        for (const PlatformArea::Quarter& quarter : area.quarters())
            if (floorAt(ground + 1, quarter[0], quarter[1], quarter[2]) == "deckboards") found.push_back(quarter);
        return found;
    }
    // Writes straight to the lot, without charge, record or undo entry. The level is the grid's,
    // where ground is storey 0, unlike the storeys that platformAt takes.
    void layFloor(int level, const PlatformArea& area, const std::string& pattern) {
        std::vector<wrn::content::FloorQuarter> quarters;
        for (const auto& [x, y, q] : area.quarters())
            quarters.push_back({level, x, y, q, pattern, 0});
        wrn::content::setFloors(record(), quarters);
    }
    std::set<std::uint32_t> liveColumns() {
        std::set<std::uint32_t> found;
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 20; ++y)
                for (const std::uint32_t id : columnsOn(x, y, 0))
                    found.insert(id);
        return found;
    }
    PlatformState state() {
        // A copy, because the walls are emptied out of it below and the live lot has to stay as it
        // is. Left in, wall ids given out anew could make the bytes differ after an undo that put
        // the same walls back.
        wrn::content::Lot lot = record();
        PlatformState made;
        for (auto& [instance, graph] : lot.wallGraphs) {
            made.walls[instance] =
                wallsOf(graph, instance == kAllWallsGraph ? &lot.wallLayer : nullptr, lot.wallPatterns);
            graph = {};
        }
        // A stage graph without walls counts as no graph, so a lot whose last stage side was
        // undone equals one that never had any.
        if (lot.stageWallGraph && !lot.stageWallGraph->walls.empty())
            made.walls[kStageGraphKey] = wallsOf(*lot.stageWallGraph, &lot.stageWallLayer, lot.stagePatterns);
        // What belongs to walls and their patterns has to be gone before putBuildRecords, or their
        // ids would get into the bytes after all.
        lot.wallLayer.clear();
        lot.roomWallCoverings.clear();
        lot.wallGraph.reset();
        lot.layerGraphs.clear();
        lot.wallPatterns.clear();
        lot.stageWallGraph.reset();
        lot.stageWallLayer.clear();
        lot.stagePatterns.clear();
        wrn::dbpf::PackageImage image;
        wrn::content::putBuildRecords(image, lot);
        made.records = wrn::dbpf::writeImage(image);
        made.columns = liveColumns();
        made.funds = funds();
        for (const wrn::dbpf::StoredResource& resource : image.resources)
            made.resources.push_back({{resource.key.type, resource.key.group, resource.key.instance}, resource.bytes});
        return made;
    }
    // The sample's phone put on a lot tile at a storey with the placement flags given.
    void phoneOn(int x, int y, int storey, std::int16_t flags) {
        wrn::sim::SimObject* phone =
            life->lotObject(static_cast<std::uint32_t>(lot.sample().firstOf(wrn::test::sample::kPhoneGuid)));
        ASSERT_NE(phone, nullptr);
        // The tile's centre in 16.16 fixed point: tile 4 gives 4 x 65536 + 32768 = 294912, which
        // is 4.5.
        phone->x = (y << 16) + 0x8000; // route order
        phone->y = (x << 16) + 0x8000;
        phone->level = storey + 1;
        phone->objectData[42] = flags;
    }
    // True means that the blow was taken up as one on a platform, which also holds when the
    // demolition is then refused.
    bool smash(int level, int x, int y) { return GameTestAccess::smashPlatform(*game, level, x, y); }
};

TEST_F(PlatformDemolish, theWholeDeckGoesWithItsColumnsItsFloorAndItsRaisedCornersForTheRefund) {
    const std::vector<std::uint32_t> columns = buildDeck().columns;
    const std::size_t boards = boarded(kDeckArea).size();
    ASSERT_GT(boards, 0u);
    // With all 24 quarters boarded this would be 24 x -8 + 24 x -4 = -288. The boards are counted
    // beforehand, as support and objects decide how many quarters got them.
    const int refund =
        static_cast<int>(std::trunc(24 * kDeckQuarterRefund + static_cast<double>(boards) * kFloorQuarterRefund));

    EXPECT_EQ(game->demolishPlatform(kDeckArea, 0, false), std::nullopt);
    ASSERT_EQ(records().size(), 2u);
    const Game::SmashedPlatform& r = records().back();
    std::vector<std::array<std::int32_t, 6>> regions;
    for (const auto& [x, y, q] : kDeckArea.quarters()) {
        EXPECT_EQ(platformAt(0, x, y, q), -1);
        EXPECT_TRUE(floorAt(ground + 1, x, y, q).empty()) << x << "," << y << " " << q;
        regions.push_back({ground, x, y, q, kDeck, -1});
    }
    EXPECT_EQ(r.regions, regions);
    for (const std::uint32_t column : columns) {
        EXPECT_EQ(object(column), nullptr);
        EXPECT_NE(std::find_if(r.soldObjects.begin(), r.soldObjects.end(),
                               [column](const auto& sold) { return sold.first == column; }),
                  r.soldObjects.end());
    }
    EXPECT_TRUE(liveColumns().empty());
    EXPECT_TRUE(r.columns.empty());
    // The ring of corners outside the deck was raised with it and has to come down too, to the
    // plain storey height.
    for (const auto& [x, y] : kDeckArea.topCorners())
        EXPECT_EQ(heightAtCorner(1, x, y), kStoreyRise) << x << "," << y;
    // Its side walls stood between cleared quarters and open ground: they go too.
    for (const Segment& s : kDeckArea.outline(0))
        EXPECT_FALSE(walls().has(s));

    // The refund is negative, so subtracting it adds to the funds.
    EXPECT_EQ(funds(), kFunds - refund);
    ASSERT_EQ(hand().undoList.size(), 2u);
    EXPECT_EQ(hand().undoList.back().kind, BuyHand::Change::Kind::platform);
    EXPECT_EQ(hand().undoList.back().money, refund);
    EXPECT_EQ(floated(), (std::vector<Money>{{refund, kMouse}}));
}

TEST_F(PlatformDemolish, halfOfTheDeckPutsDeckSidesAlongTheCutAndTakesTheColumnsOfTheCleared) {
    buildDeck();
    const PlatformArea half = PlatformArea::square(4, 10, 7, 11);
    EXPECT_EQ(game->demolishPlatform(half, 0, false), std::nullopt);
    const Game::SmashedPlatform& r = records().back();
    // The row at y 10 is cleared and the one at y 11 stays, so the line between them, once inside
    // the deck, becomes its border and gets a side wall per tile. The old side at y 10 goes, the
    // one at y 12 is left standing.
    const std::vector<Segment> cut{edge(4, 11, 5, 11), edge(5, 11, 6, 11), edge(6, 11, 7, 11)};
    std::vector<Game::PlacedWall> added;
    for (const Segment& s : cut) {
        added.push_back({s, kDeckStyle, "deckside", "deckside"});
        ASSERT_TRUE(walls().keptOn(s)) << s.x1;
        EXPECT_EQ(walls().keptOn(s)->style, kDeckStyle);
    }
    EXPECT_EQ(r.wallsAdded, added);
    EXPECT_FALSE(walls().has(edge(4, 10, 5, 10)));
    EXPECT_TRUE(walls().has(edge(4, 12, 5, 12)));
    for (int x = 4; x < 7; ++x) {
        EXPECT_EQ(platformAt(0, x, 10, 0), -1);
        EXPECT_EQ(platformAt(0, x, 11, 0), kDeck);
    }
    // The columns of the cleared row are gone with it.
    for (const int x : {4, 6})
        EXPECT_TRUE(columnsOn(x, 10, 0).empty()) << x;
}

struct EmptyAreaRow {
    const char* name;
    std::optional<std::int16_t> phoneFlags; // none: no object on the area's first tile
    bool floorsLaid;
    std::size_t cleared; // quarters
};

TEST_F(PlatformDemolish, overAnAreaWithoutPlatformsTheFloorsAboveStillGoWhereTheObjectsLetThem) {
    const PlatformArea area = PlatformArea::square(4, 10, 6, 11);
    // The area has 8 quarters, and an object that holds its floor keeps the 4 of tile (4, 10). The
    // phone stands on storey 1, so the ground flag has no effect in the last row, while 512 lets
    // the floor go.
    const EmptyAreaRow rows[] = {
        {"floorsAbove", std::nullopt, true, 8},
        {"nothingLaid", std::nullopt, false, 0},
        {"anObjectKeepsItsTilesFloor", std::int16_t{0}, true, 4},
        {"anObjectThatLetsItGo", std::int16_t{512}, true, 8},
        {"theGroundFlagCountsOnlyOnTheGround", std::int16_t{2}, true, 4},
    };
    for (const EmptyAreaRow& row : rows) {
        SCOPED_TRACE(row.name);
        layFloor(ground + 1, area, row.floorsLaid ? pattern() : "");
        if (row.phoneFlags) phoneOn(4, 10, 1, *row.phoneFlags);
        const std::int32_t before = funds();
        clearMoney();
        EXPECT_EQ(game->demolishPlatform(area, 0, false), std::nullopt);
        // The row that clears nothing still gets a record of its own, with no floors in it, and an
        // undo entry of 0.
        const Game::SmashedPlatform& r = records().back();
        EXPECT_TRUE(r.regions.empty());
        EXPECT_EQ(r.floorsAfter.size(), row.cleared);
        std::size_t left = 0;
        for (const auto& [x, y, q] : area.quarters())
            left += floorAt(ground + 1, x, y, q).empty() ? 0 : 1;
        EXPECT_EQ(left, (row.floorsLaid ? 8 : 0) - row.cleared);
        const int refund = static_cast<int>(row.cleared) * static_cast<int>(kFloorQuarterRefund);
        EXPECT_EQ(hand().undoList.back().money, refund);
        EXPECT_EQ(funds(), before - refund);
        EXPECT_EQ(floated().empty(), refund == 0);
        // Puts the phone out of the way on the ground storey, so that a row without flags finds
        // the area free.
        phoneOn(0, 0, 0, 0);
    }
}

TEST_F(PlatformDemolish, aWallThatMayNotGoLeavesEverythingAsItWas) {
    // A deck tile beside the inner door's wall, the door needing that wall, a column under the deck and its floor.
    const std::optional<Segment> wall = standInWall(innerDoor(), 1, 7);
    ASSERT_TRUE(wall);
    object(innerDoor())->objectData[62] = 1;
    setPlatform(0, 0, 7, kDeck);
    const std::uint32_t column = standColumn(0, 7);
    const PlatformArea tile = PlatformArea::square(0, 7, 1, 8);
    layFloor(ground + 1, tile, "deckboards");
    // Taken after the set-up, so the comparison covers walls, floors, ids, columns and funds in
    // one go. Unlike a build, which goes on without its wall step, a demolition stops altogether
    // when a wall may not go.
    const PlatformState before = state();

    EXPECT_EQ(game->demolishPlatform(tile, 0, false), std::optional<int>(kWallNeededCode));
    EXPECT_TRUE(same(state(), before));
    EXPECT_NE(object(column), nullptr);
    EXPECT_NE(object(innerDoor()), nullptr);
    EXPECT_EQ(walls().styleOf(*wall), sampleStyle());
    for (int q = 0; q < 4; ++q) {
        EXPECT_EQ(platformAt(0, 0, 7, q), kDeck);
        EXPECT_EQ(floorAt(ground + 1, 0, 7, q), "deckboards");
    }
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(hand().undoList.empty());
    EXPECT_TRUE(floated().empty());
}

TEST_F(PlatformDemolish, aStageClearsOnlyItsOwnQuartersShowsThePlatformBelowAndTakesItsLoneSides) {
    // A two-tile stage on the first storey over a deck on the ground storey; beside it a tiled floor.
    LotUi::WallToolEntry stageSide;
    stageSide.style = wrn::content::WallManager::kStageSideStyle;
    stageSide.price = kStageSidePrice;
    screens().wallTools.push_back(stageSide);
    setPlatforms(0, 4, 10, 5, 11, kDeck);
    setPlatforms(1, 4, 10, 6, 11, kStage);
    for (const Segment& s : PlatformArea::square(4, 10, 6, 11).outline(1))
        ASSERT_TRUE(walls().addStageSide(s, "stageside", "stageside"));
    layFloor(ground + 1, PlatformArea::square(4, 10, 6, 11), "stageboards");
    layFloor(ground + 1, PlatformArea::square(3, 10, 4, 11), pattern());

    // The area takes in tile (3, 10), which has no stage, and tile (4, 10), which has one over a
    // deck. With true as the last argument only stages are cleared: 4 quarters change, and the
    // plain floor on the first tile stays.
    EXPECT_EQ(game->demolishPlatform(PlatformArea::square(3, 10, 5, 11), 1, true), std::nullopt);
    const Game::SmashedPlatform& r = records().back();
    EXPECT_EQ(r.regions.size(), 4u);
    for (int q = 0; q < 4; ++q) {
        EXPECT_EQ(platformAt(1, 4, 10, q), -1);
        EXPECT_EQ(platformAt(1, 5, 10, q), kStage);
        EXPECT_EQ(floorAt(ground + 1, 3, 10, q), pattern()) << "no stage stood there";
        EXPECT_EQ(floorAt(ground + 1, 4, 10, q), "deckboards") << "the deck below shows";
        EXPECT_EQ(floorAt(ground + 1, 5, 10, q), "stageboards");
    }
    const std::vector<Segment> lone{edge(4, 10, 5, 10, 1), edge(4, 11, 5, 11, 1), edge(4, 10, 4, 11, 1)};
    EXPECT_EQ(r.stageSidesRemoved.size(), lone.size());
    for (const Segment& s : lone)
        EXPECT_FALSE(walls().stageSideOn(s)) << s.x1 << "," << s.y1;
    // The edge between the two tiles now borders the stage that is left.
    EXPECT_TRUE(walls().stageSideOn(edge(5, 10, 5, 11, 1)));
    ASSERT_EQ(r.stageSidesAdded.size(), 1u);
    EXPECT_TRUE(r.wallsRemoved.empty());
    EXPECT_TRUE(r.wallsAdded.empty());
    // A side brings back trunc(50 x 0.8) = 40, three of them 120. Neither the side put up along
    // the cut nor the changed floor alters the sum.
    const int refund = -3 * static_cast<int>(std::trunc(kStageSidePrice * 0.8));
    EXPECT_EQ(hand().undoList.back().money, refund);
    EXPECT_EQ(funds(), kFunds - refund);
}

TEST_F(PlatformDemolish, theSledgehammerOnADeckTileTakesThatTileAlone) {
    buildDeck();
    // The level is that of the platform's floor, one above the storey the platform itself is
    // stored on.
    EXPECT_TRUE(smash(ground + 1, 5, 10));
    for (int q = 0; q < 4; ++q) {
        EXPECT_EQ(platformAt(0, 5, 10, q), -1);
        EXPECT_EQ(platformAt(0, 4, 10, q), kDeck);
        EXPECT_EQ(platformAt(0, 6, 11, q), kDeck);
    }
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(records().back().regions.size(), 4u);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"playUi ui_object_sell"});
}

TEST_F(PlatformDemolish, aRefusedBlowShowsItsTextAtTheTilesCentreWithTheErrorSound) {
    fake.refusalLine = {kRefusalTable, 1};
    ASSERT_TRUE(standInWall(innerDoor(), 1, 7));
    object(innerDoor())->objectData[62] = 1;
    setPlatform(0, 0, 7, kFoundation);
    takeSounds();
    EXPECT_TRUE(smash(ground + 1, 0, 7));
    EXPECT_EQ(platformAt(0, 0, 7, 0), kFoundation);
    EXPECT_EQ(fake.refusals.back().code, kWallNeededCode);
    EXPECT_EQ(shownTip(), "Can't go there.");
    // The scene point takes y first: tile (0, 7) has its centre at y 7.5, x 0.5.
    EXPECT_EQ(GameTestAccess::worldTip(*game).point, life->scenePointAt(7.5f, 0.5f, 1, scene()));
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"playUi ui_error"});
}

TEST_F(PlatformDemolish, aFoundationUpstairsOrNoPlatformIsNotTheSledgehammers) {
    setPlatform(1, 5, 10, kFoundation);
    setPlatform(0, 6, 10, kPool);
    // In turn: a foundation on storey 1, a pool, a tile with no platform, and a blow at ground
    // level itself. None is taken up, so no record is made and no sound is played.
    EXPECT_FALSE(smash(ground + 2, 5, 10));
    EXPECT_FALSE(smash(ground + 1, 6, 10));
    EXPECT_FALSE(smash(ground + 1, 8, 10));
    EXPECT_FALSE(smash(ground, 5, 10));
    EXPECT_EQ(platformAt(1, 5, 10, 0), kFoundation);
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(takeSounds().empty());
}

struct SideRow {
    const char* name;
    std::uint32_t style;
    bool taken;
};

TEST_F(PlatformDemolish, theSledgehammerOnAPlatformSideTakesTheTileOfTheFirstSideThatIsOne) {
    // Whether a side counts goes by the wall's style and not just by the platform beside it: the
    // deck is there in each row, yet the third one leaves it alone.
    const SideRow rows[] = {{"deckSide", 16, true}, {"foundationSide", 23, true}, {"anotherStyle", kDeckStyle, false}};
    for (const std::uint32_t style : {16u, 23u})
        life->assets.buildScripts.wallStyles[style] = wallStyle("deckside");
    for (const SideRow& row : rows) {
        SCOPED_TRACE(row.name);
        setPlatforms(0, 4, 10, 7, 12, -1);
        setPlatform(0, 4, 10, kDeck);
        // Of the two tiles at this edge (4, 9) comes first and has no platform, so the deck on (4,
        // 10) is the one taken.
        const Segment low = edge(4, 10, 5, 10);
        walls().remove(low);
        ASSERT_TRUE(walls().add(row.style, "deckside", "deckside", low));
        EXPECT_EQ(GameTestAccess::smashPlatformSide(*game, low), row.taken);
        EXPECT_EQ(platformAt(0, 4, 10, 0), row.taken ? -1 : kDeck);
    }
    // Neither side a foundation or deck: nothing to take.
    const Segment open = edge(9, 10, 10, 10);
    ASSERT_TRUE(walls().add(16, "deckside", "deckside", open));
    EXPECT_FALSE(GameTestAccess::smashPlatformSide(*game, open));
}

TEST_F(PlatformDemolish, undoThenRedoOfABuildOrADemolitionGivesTheLotAfterItAgain) {
    const PlatformState start = state();
    game->buildPlatform(kDeck, kDeckArea, 0, kDeckRise, 120);
    const PlatformState built = state();
    // Guards against an empty comparison: if the build changed nothing, undo and redo would match
    // without doing anything.
    ASSERT_NE(built, start);
    ASSERT_TRUE(hand().undo(*life));
    EXPECT_TRUE(same(state(), start));
    ASSERT_TRUE(hand().redo(*life));
    EXPECT_TRUE(same(state(), built));

    EXPECT_EQ(game->demolishPlatform(PlatformArea::square(4, 10, 7, 11), 0, false), std::nullopt);
    const PlatformState demolished = state();
    ASSERT_NE(demolished, built);
    ASSERT_TRUE(hand().undo(*life));
    EXPECT_TRUE(same(state(), built));
    ASSERT_TRUE(hand().redo(*life));
    EXPECT_TRUE(same(state(), demolished));

    // The toggle itself moves no money; an index past the list does nothing.
    const std::int32_t funds = this->funds();
    // Record 1 is the demolition, and false takes it back. The funds stay as the demolition left
    // them, so only the build records are compared with those before it.
    game->togglePlatform(1, false);
    EXPECT_EQ(this->funds(), funds);
    EXPECT_EQ(state().records, built.records);
    const PlatformState now = state();
    // There are two records, so index 2 is the first one past the end.
    game->togglePlatform(2, false);
    game->togglePlatform(7, true);
    EXPECT_TRUE(same(state(), now));
}

} // namespace
} // namespace app::handtest
