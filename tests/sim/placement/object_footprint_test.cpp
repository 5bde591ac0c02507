/*
 * Tests how an object's footprint is found and put on the lot. Named mask tiles are read from a
 * model's data and merged into rectangles, localFootprint picks the box, the masks or the extent,
 * and the place functions turn the result, move it and pull in its edges. Rectangles are given as
 * low x, low y, high x, high y in tiles, with a tile's local frame running from -0.5 to 0.5. Model
 * data has y the other way round, so a tile named (3,-2) is tile (3, 2) here.
 */
#include "sim/placement/object_footprint.h"

#include "sim/routing/route_items.h"
#include "support/footprint_masks.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using wrn::test::dataGroup;
using wrn::test::fullMask;
using wrn::test::MaskRows;
using wrn::test::maskTile;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

::testing::AssertionResult sameRects(const std::vector<RouteRect>& actual, const std::vector<RouteRect>& expected) {
    // Both lists become route items that agree in all but their rectangles, so a mismatch can only
    // come from the rectangles or their number or order.
    std::vector<RouteItem> a;
    std::vector<RouteItem> b;
    for (const RouteRect& rect : actual)
        a.push_back(routeItemOf(RouteItemKind::ObjectFootprint, rect, 1, 0, 0));
    for (const RouteRect& rect : expected)
        b.push_back(routeItemOf(RouteItemKind::ObjectFootprint, rect, 1, 0, 0));
    return test_routes::sameItems(a, b);
}

// Rows not named stay 0. Row 0 is the top of the tile, at high y, and bit 0 of a row is its left
// end, at low x.
MaskRows maskWith(std::initializer_list<std::pair<int, std::uint16_t>> rows) {
    MaskRows mask{};
    for (auto [row, bits] : rows)
        mask[std::size_t(row)] = bits;
    return mask;
}

// A value that is neither a group nor a mask, for checking that names alone are not enough.
scenegraph::DataValue integer(std::string name) {
    scenegraph::DataValue value;
    value.type = 2;
    value.name = std::move(name);
    return value;
}

TEST(FootprintMaskTiles, nameTheTilesOfAGraphicsGroup) {
    // One byte short: the name is valid, but the size rules the mask out.
    scenegraph::DataValue shortMask = maskTile("(4,4)", fullMask());
    shortMask.bytes.pop_back();
    const std::vector<scenegraph::DataValue> tilesOfA{maskTile("(3,-2)", fullMask()),
                                                      maskTile("(0,1)", fullMask()),
                                                      shortMask,
                                                      integer("(5,5)"),
                                                      maskTile("(65,0)", fullMask()),
                                                      maskTile("(a,b)", fullMask()),
                                                      maskTile("(1,2", fullMask()),
                                                      maskTile("(1 2)", fullMask()),
                                                      maskTile("( 1,2)", fullMask()),
                                                      maskTile("(1,)", fullMask()),
                                                      maskTile("(1,2,3)", fullMask()),
                                                      maskTile("(+1,2)", fullMask()),
                                                      maskTile("(-64,64)", fullMask())};
    // Graphic 0 takes the group whose name sorts first byte by byte, "a" before "ab" before "b", passing over
    // values that are no group.
    const scenegraph::DataValue lettered =
        dataGroup("footprints", {integer(""), dataGroup("b", {maskTile("(9,9)", fullMask())}),
                                 dataGroup("ab", {maskTile("(8,8)", fullMask())}), dataGroup("a", tilesOfA)});
    // Of the thirteen values only three count, and they keep their order with y negated. A name
    // must be exactly two whole numbers from -64 to 64 in parentheses, without a space or a plus
    // sign.
    EXPECT_EQ(footprintMaskTiles(lettered, 0), (std::vector<FootprintTile>{{3, 2}, {0, -1}, {-64, -64}}));
    scenegraph::DataValue withoutA = lettered;
    std::erase_if(withoutA.children, [](const scenegraph::DataValue& child) { return child.name == "a"; });
    EXPECT_EQ(footprintMaskTiles(withoutA, 0), (std::vector<FootprintTile>{{8, -8}}));

    const scenegraph::DataValue footprints =
        dataGroup("footprints", {dataGroup("5", {maskTile("(1,1)", fullMask())}),
                                 dataGroup("-3", {maskTile("(2,0)", fullMask())}), dataGroup("a", tilesOfA)});
    struct Row {
        std::string name;
        int graphic = 0;
        std::vector<FootprintTile> tiles;
    };
    // Graphic 0 goes by name order even among numbers: "-3" comes before "5" and "a" because '-'
    // is the lowest byte. Other graphics have no such fallback, so graphic 6 gets nothing.
    const Row rows[] = {
        {"graphic 0 takes the group whose name sorts first", 0, {{2, 0}}},
        {"another graphic takes the group of its number", 5, {{1, -1}}},
        {"a negative graphic too", -3, {{2, 0}}},
        {"a graphic without a group", 6, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(footprintMaskTiles(footprints, row.graphic), row.tiles);
    }
}

TEST(FootprintMaskTiles, leaveOutTilesPast256WithAWarning) {
    std::vector<scenegraph::DataValue> tiles;
    for (int y = 0; y < 2; ++y)
        for (int x = -64; x <= 64; ++x)
            tiles.push_back(maskTile("(" + std::to_string(x) + "," + std::to_string(y) + ")", fullMask()));
    // The loops make 2 × 129 = 258 tiles, cut here to one more than the limit.
    tiles.resize(257);
    const scenegraph::DataValue footprints = dataGroup("footprints", {dataGroup("0", tiles)});
    testing::internal::CaptureStderr();
    const std::vector<FootprintTile> found = footprintMaskTiles(footprints, 0);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(found.size(), 256u);
    // The first 129 tiles have y = 0, so the 256th is number 127 of the second row: x = -64 + 126
    // = 62, and y = 1 becomes -1. The tiles kept are thus the first ones in file order.
    EXPECT_EQ(found.back(), (FootprintTile{62, -1}));
    EXPECT_NE(log.find("footprints: a model names more than 256 footprint tiles, the rest are left out"),
              std::string::npos)
        << log;
    // Exactly 256 tiles are still within the limit and give no warning.
    tiles.resize(256);
    testing::internal::CaptureStderr();
    EXPECT_EQ(footprintMaskTiles(dataGroup("footprints", {dataGroup("0", tiles)}), 0).size(), 256u);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("256 footprint tiles"), std::string::npos);
}

TEST(FootprintTile, mergesMaskCellsIntoRectangles) {
    struct Row {
        std::string name;
        MaskRows mask;
        std::vector<RouteRect> rects;
    };
    // Two cells are 0.125 tiles, so the block spans -0.5 to -0.375 in x and 0.375 to 0.5 in y.
    // Each edge then goes in by 0.01.
    const RouteRect topLeftCell{-0.49f, 0.385f, -0.385f, 0.49f};
    // Cells count in blocks of two by two, and a single set bit fills its whole block, as the four
    // one-bit rows show. Runs with the same columns merge across rows: 0x0F0F on each row gives
    // two full-height strips, from bits 0 to 3 and bits 8 to 11. Where the runs change, a new band
    // starts, and bands come from the top down.
    const Row rows[] = {
        {"a full mask", fullMask(), {{-0.49f, -0.49f, 0.49f, 0.49f}}},
        {"a 2 x 2 block at the top left", maskWith({{0, 0x3}, {1, 0x3}}), {topLeftCell}},
        {"its first bit alone", maskWith({{0, 0x1}}), {topLeftCell}},
        {"its second bit alone", maskWith({{0, 0x2}}), {topLeftCell}},
        {"its third bit alone", maskWith({{1, 0x1}}), {topLeftCell}},
        {"its last bit alone", maskWith({{1, 0x2}}), {topLeftCell}},
        {"two runs on every row",
         [] {
             MaskRows rows;
             rows.fill(0x0F0F);
             return rows;
         }(),
         {{-0.49f, -0.49f, -0.26f, 0.49f}, {0.01f, -0.49f, 0.24f, 0.49f}}},
        {"the top half",
         maskWith(
             {{0, 0xFFFF}, {1, 0xFFFF}, {2, 0xFFFF}, {3, 0xFFFF}, {4, 0xFFFF}, {5, 0xFFFF}, {6, 0xFFFF}, {7, 0xFFFF}}),
         {{-0.49f, 0.01f, 0.49f, 0.49f}}},
        {"bands of different rows, runs left to right",
         maskWith({{0, 0xC003}, {1, 0xC003}, {14, 0x00F0}}),
         {{-0.49f, 0.385f, -0.385f, 0.49f}, {0.385f, 0.385f, 0.49f, 0.49f}, {-0.24f, -0.49f, -0.01f, -0.385f}}},
        {"an empty mask", MaskRows{}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const scenegraph::DataValue footprints =
            dataGroup("footprints", {dataGroup("1", {maskTile("(2,0)", MaskRows{}), maskTile("(3,-2)", row.mask)})});
        // Tile (3, 2) has to find the mask named (3,-2) and not the empty one listed before it.
        EXPECT_TRUE(sameRects(footprintTile(footprints, 1, 3, 2), row.rects));
    }
}

TEST(FootprintTile, givesNothingForAMissingOrShortMask) {
    scenegraph::DataValue shortMask = maskTile("(0,0)", fullMask());
    // This mask is one byte too long. A size that is not exact counts as no mask, in either
    // direction.
    shortMask.bytes.push_back(0);
    const scenegraph::DataValue footprints =
        dataGroup("footprints", {dataGroup("1", {shortMask, maskTile("(64,0)", fullMask())})});
    EXPECT_TRUE(footprintTile(footprints, 1, 0, 0).empty());
    EXPECT_TRUE(footprintTile(footprints, 1, 1, 0).empty());
    EXPECT_TRUE(footprintTile(footprints, 2, 64, 0).empty());
    // 64 is still a valid distance, so the empty results above come from a bad mask, an absent
    // tile and an absent group.
    EXPECT_EQ(footprintTile(footprints, 1, 64, 0).size(), 1u);
}

TEST(FootprintTile, refusesAPartMoreThan64TilesAwayWithAWarning) {
    const scenegraph::DataValue footprints = dataGroup("footprints", {dataGroup("1", {maskTile("(0,0)", fullMask())})});
    for (const auto& [x, y] : {std::pair{65, 0}, {-65, 0}, {0, 65}, {0, -65}}) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(footprintTile(footprints, 1, x, y).empty());
        // The capture has to be ended on each pass before the next can start. The text is checked
        // for the first pair only, so the later calls are free to stay silent.
        const std::string log = testing::internal::GetCapturedStderr();
        if (x == 65) {
            EXPECT_NE(log.find("footprints: an object part more than 64 tiles from its lead gets no footprint"),
                      std::string::npos)
                << log;
        }
    }
}

struct Placed {
    SimObject object;
    ObjectType type;
};

// An object of its own type, with the given data fields, at a place in tiles.
Placed objectAt(float x, float y, std::initializer_list<std::pair<std::size_t, std::uint16_t>> words,
                std::initializer_list<std::pair<std::size_t, std::int16_t>> data, std::size_t wordCount = 80) {
    Placed placed;
    // The type and the object get equal definitions, as the code under test reads sizes from a
    // definition. A wordCount at or below a word's index makes a definition too short to hold that
    // word.
    placed.type.definition = wrn::test::definitionOf(words, wordCount);
    placed.object.definition = placed.type.definition;
    placed.object.id = 5;
    placed.object.x = std::int32_t(std::lround(x * 65536));
    placed.object.y = std::int32_t(std::lround(y * 65536));
    for (auto [field, value] : data)
        placed.object.objectData[field] = value;
    return placed;
}

constexpr std::int16_t kBox = 0x80; // data field 8

TEST(LocalFootprint, comesFromTheBoxTheMasksOrTheExtent) {
    // This model has masks and an extent at once, so the rows can show which source wins.
    RouteModel masks;
    masks.hasFootprints = true;
    masks.footprints = dataGroup(
        "footprints", {dataGroup("2", {maskTile("(0,0)", maskWith({{0, 0x3}})), maskTile("(1,0)", fullMask())})});
    masks.extent = RouteRect{-0.3f, -0.2f, 0.4f, 0.6f};
    RouteModel extentOnly;
    extentOnly.extent = RouteRect{-0.3f, -0.2f, 0.4f, 0.6f};
    struct Row {
        std::string name;
        Placed placed;
        const RouteModel* model;
        std::optional<std::vector<RouteRect>> rects;
    };
    // The box flag beats the masks, and the masks beat the extent, even if the graphic has no
    // group and the result is empty. Insets are four-bit numbers in sixteenths, from the lowest up
    // for low y, low x, high y and high x: 0x4321 takes 1/16, 2/16, 3/16 and 4/16 off the box. The
    // extent from y -0.2 to 0.6 turns into -0.6 to 0.2 and is cut at the tile's edge, -0.5.
    const Row rows[] = {
        {"a box with insets", objectAt(3, 3, {{67, 16}, {77, 0x4321}}, {{8, kBox}}), &masks,
         std::vector<RouteRect>{{-0.375f, -0.4375f, 0.25f, 0.3125f}}},
        {"a box of two tiles", objectAt(3, 3, {{67, 32}}, {{8, kBox}}), nullptr,
         std::vector<RouteRect>{{-1, -1, 1, 1}}},
        {"a box of side 0 is one tile", objectAt(3, 3, {{67, 0}}, {{8, kBox}}), nullptr,
         std::vector<RouteRect>{{-0.5f, -0.5f, 0.5f, 0.5f}}},
        {"a box of a definition too short for its side", objectAt(3, 3, {{67, 32}}, {{8, kBox}}, 67), nullptr,
         std::vector<RouteRect>{{-0.5f, -0.5f, 0.5f, 0.5f}}},
        {"a box of a definition too short for its insets", objectAt(3, 3, {{67, 16}, {77, 0x4321}}, {{8, kBox}}, 77),
         nullptr, std::vector<RouteRect>{{-0.5f, -0.5f, 0.5f, 0.5f}}},
        {"the lead's masks", objectAt(3, 3, {{67, 16}}, {{9, 2}}), &masks,
         std::vector<RouteRect>{{-0.49f, 0.385f, -0.385f, 0.49f}}},
        {"masks without the graphic's group", objectAt(3, 3, {}, {{9, 7}}), &masks, std::vector<RouteRect>{}},
        {"the extent, its y turned", objectAt(3, 3, {}, {}), &extentOnly,
         std::vector<RouteRect>{{-0.3f, -0.5f, 0.4f, 0.2f}}},
        {"nothing", objectAt(3, 3, {}, {}), nullptr, std::vector<RouteRect>{}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<std::vector<RouteRect>> found =
            localFootprint(row.placed.object, row.placed.object, row.placed.type, row.model);
        ASSERT_TRUE(found.has_value());
        EXPECT_TRUE(sameRects(*found, *row.rects));
    }
}

TEST(LocalFootprint, ofAPartIsItsTileOfTheLeadsMasksOrExtent) {
    RouteModel model;
    model.hasFootprints = true;
    model.footprints = dataGroup("footprints", {dataGroup("2", {maskTile("(1,0)", fullMask())})});
    // The lead shows graphic 2 and the part graphic 0. Only group "2" exists, so finding the mask
    // proves that the lead's graphic is used.
    Placed lead = objectAt(3, 3, {}, {{9, 2}});
    Placed part = objectAt(4, 3, {}, {{9, 0}});
    part.object.id = 6;
    EXPECT_TRUE(
        sameRects(*localFootprint(part.object, lead.object, part.type, &model), {{-0.49f, -0.49f, 0.49f, 0.49f}}));

    model.hasFootprints = false;
    // The extent covers two tiles. The part one tile along x gets the piece from 0.5 to 1.5,
    // shifted into its own frame as -0.5 to 0.5.
    model.extent = RouteRect{-0.5f, -0.5f, 1.5f, 0.5f};
    EXPECT_TRUE(sameRects(*localFootprint(part.object, lead.object, part.type, &model), {{-0.5f, -0.5f, 0.5f, 0.5f}}));

    part.object.x = (3 + 70) * 65536;
    // At 70 tiles from its lead the part has no footprint tile at all, which is told apart from an
    // empty footprint by an empty optional. The two placing functions turn that into an empty
    // list.
    EXPECT_FALSE(localFootprint(part.object, lead.object, part.type, &model).has_value());
    EXPECT_TRUE(objectFootprintAt(part.object, lead.object, part.type, &model, 4, 3, 0).empty());
    EXPECT_TRUE(objectPlacementFootprintAt(part.object, lead.object, part.type, &model, 4, 3, 0).empty());
}

TEST(FootprintTileOf, roundsTheOffsetAndTurnsItIntoTheLeadsFrame) {
    struct Row {
        std::string name;
        float dx = 0;
        float dy = 0;
        int facing = 0;
        std::optional<FootprintTile> tile;
    };
    // The limit of 64 applies after rounding, so 64.4 passes and 64.6 does not. The turn undoes
    // the lead's facing: at facing 2 an offset (dx, dy) becomes (dy, -dx), so (1, 2) gives (2,
    // -1). Facings wrap at 8, also from below zero.
    const Row rows[] = {
        {"64.4 tiles away is tile 64", 64.4f, 0, 0, FootprintTile{64, 0}},
        {"and -64.4 tile -64", 0, -64.4f, 0, FootprintTile{0, -64}},
        {"64.6 is too far", 64.6f, 0, 0, std::nullopt},
        {"NaN", kNan, 0, 0, std::nullopt},
        {"infinity", 0, kInf, 0, std::nullopt},
        {"half a tile rounds away from zero", 0.5f, -0.5f, 0, FootprintTile{1, -1}},
        {"a quarter turn", 1, 0, 2, FootprintTile{0, -1}},
        {"facing 0", 1, 2, 0, FootprintTile{1, 2}},
        {"facing 2", 1, 2, 2, FootprintTile{2, -1}},
        {"facing 4", 1, 2, 4, FootprintTile{-1, -2}},
        {"facing 6", 1, 2, 6, FootprintTile{-2, 1}},
        {"odd facings turn as the even one below", 1, 2, 3, FootprintTile{2, -1}},
        {"facing 8 is facing 0", 1, 2, 8, FootprintTile{1, 2}},
        {"facing -2 is facing 6", 1, 2, -2, FootprintTile{-2, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // 99 is outside the valid range, so a call that returns true without setting the outputs
        // would be noticed.
        int x = 99;
        int y = 99;
        const bool found = footprintTileOf(10, 20, row.facing, 10 + row.dx, 20 + row.dy, x, y);
        ASSERT_EQ(found, row.tile.has_value());
        if (found) {
            EXPECT_EQ((FootprintTile{x, y}), *row.tile);
        }
    }
}

TEST(PlaceFootprint, turnsMovesAndPullsInTheEdges) {
    struct Row {
        std::string name;
        RouteRect local;
        float x = 0;
        float y = 0;
        int facing = 0;
        // placed holds edges pulled in after the move, against the eighth lines of the lot. turned
        // holds edges pulled in within the object's frame, before the turn and the move.
        std::vector<RouteRect> placed;
        std::vector<RouteRect> turned;
    };
    const RouteRect half{0, 0, 1, 0.5f};
    // At 5.03 the high x edge lies at 6.03: its nearest eighth line is 6, less 0.01 gives 5.99.
    // The low edge would go to 5.01, which is outward, so it stays at 5.03. Pulling in first gives
    // 0.01 and 0.99, moved to 5.04 and 6.02. In the narrow case 5.05 goes to 4.99, below the low
    // edge 5.01, so the next line is taken and gives 5.115. A rectangle of no width keeps its
    // crossed edges.
    const Row rows[] = {
        {"facing 0", half, 5, 5, 0, {{5.01f, 5.01f, 5.99f, 5.49f}}, {{5.01f, 5.01f, 5.99f, 5.49f}}},
        {"facing 2", half, 5, 5, 2, {{4.51f, 5.01f, 4.99f, 5.99f}}, {{4.51f, 5.01f, 4.99f, 5.99f}}},
        {"facing 4", half, 5, 5, 4, {{4.01f, 4.51f, 4.99f, 4.99f}}, {{4.01f, 4.51f, 4.99f, 4.99f}}},
        {"facing 6", half, 5, 5, 6, {{5.01f, 4.01f, 5.49f, 4.99f}}, {{5.01f, 4.01f, 5.49f, 4.99f}}},
        {"facing 0 off the eighths",
         half,
         5.03f,
         5.03f,
         0,
         {{5.03f, 5.03f, 5.99f, 5.49f}},
         {{5.04f, 5.04f, 6.02f, 5.52f}}},
        {"facing 2 off the eighths",
         half,
         5.03f,
         5.03f,
         2,
         {{4.53f, 5.03f, 4.99f, 5.99f}},
         {{4.54f, 5.04f, 5.02f, 6.02f}}},
        {"facing 4 off the eighths",
         half,
         5.03f,
         5.03f,
         4,
         {{4.03f, 4.53f, 4.99f, 4.99f}},
         {{4.04f, 4.54f, 5.02f, 5.02f}}},
        {"facing 6 off the eighths",
         half,
         5.03f,
         5.03f,
         6,
         {{5.03f, 4.03f, 5.49f, 4.99f}},
         {{5.04f, 4.04f, 5.52f, 5.02f}}},
        {"edges go in to their nearest eighth line but never out",
         {0.07f, 0.02f, 0.9f, 0.98f},
         3,
         3,
         0,
         {{3.135f, 3.02f, 3.865f, 3.98f}},
         {{3.135f, 3.02f, 3.865f, 3.98f}}},
        {"a narrow rectangle is widened",
         {0, 0, 0.05f, 0.5f},
         5,
         5,
         0,
         {{5.01f, 5.01f, 5.115f, 5.49f}},
         {{5.01f, 5.01f, 5.115f, 5.49f}}},
        {"a rectangle without width is not",
         {0, 0, 0, 0.5f},
         5,
         5,
         0,
         {{5.01f, 5.01f, 4.99f, 5.49f}},
         {{5.01f, 5.01f, 4.99f, 5.49f}}},
        {"a NaN edge", {0, 0, kNan, 0.5f}, 5, 5, 0, {}, {}},
        {"an infinite place", half, kInf, 5, 0, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(sameRects(placeFootprint({row.local}, row.x, row.y, row.facing), row.placed));
        EXPECT_TRUE(sameRects(placeFootprintTurned({row.local}, row.x, row.y, row.facing), row.turned));
    }
}

TEST(PlaceFootprint, placesAnObjectsFootprintAtAGivenSpot) {
    // The object stands at (1, 1), but the footprint has to follow the spot passed in, since
    // placement is judged before the object moves.
    const Placed box = objectAt(1, 1, {{67, 16}}, {{8, kBox}});
    EXPECT_TRUE(sameRects(objectFootprintAt(box.object, box.object, box.type, nullptr, 3.5f, 2.5f, 0),
                          {{3.01f, 2.01f, 3.99f, 2.99f}}));
    // The highest inset of 8 sixteenths takes half a tile off the high x side, which makes the box
    // lopsided, so a wrong turn would show.
    const Placed strip = objectAt(1, 1, {{67, 16}, {77, 0x8000}}, {{8, kBox}});
    // Local (-0.5, -0.5, 0, 0.5) turned a quarter at (5.03, 5.03): pulled in on the lot's eighth lines, or on the
    // object's own before the turn.
    EXPECT_TRUE(sameRects(objectFootprintAt(strip.object, strip.object, strip.type, nullptr, 5.03f, 5.03f, 2),
                          {{4.53f, 4.53f, 5.49f, 4.99f}}));
    EXPECT_TRUE(sameRects(objectPlacementFootprintAt(strip.object, strip.object, strip.type, nullptr, 5.03f, 5.03f, 2),
                          {{4.54f, 4.54f, 5.52f, 5.02f}}));
}

} // namespace
} // namespace wrn::sim
