/*
 * Tests how one placed object becomes route items: which objects route at all, whether a footprint
 * blocks or only adds cost, and how a door's items are tied to its segments. footprintRouting is
 * checked alone as a table; Scene then sets up a type, an object and a code source for
 * objectRouteItems. A blocking object gives its footprint and a ring around it, while a door gives
 * side items from its model's masks and doorway squares from its segments.
 */
#include "sim/routing/object_route_items.h"

#include "sim/routing/route_items.h"
#include "support/footprint_masks.h"
#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test_routes::sameItems;
using wrn::test::dataGroup;
using wrn::test::fullMask;
using wrn::test::maskTile;

// The block starts at 11; a cost function takes off 6 and a mark in either flag word 2, so both
// together give 3. Bit 0x4 or 0x10 makes the footprint soft at a cost of 1 + penalty / 100, so 50
// gives 1.5. With a penalty of 0 a cost function keeps it at cost 1, and without one it makes no
// items; -5 counts as no penalty. Kind 9 blocks whatever these bits say.
TEST(FootprintRouting, blocksSoftensOrLeavesOutAFootprint) {
    struct Row {
        std::string name;
        std::uint16_t flags = 0;
        std::int16_t penalty = 0;
        std::uint16_t flags2 = 0;
        int kind = 0;
        bool function5 = false;
        bool makesItems = true;
        bool soft = false;
        float cost = FLT_MAX;
        std::int32_t block = 0;
    };
    const Row rows[] = {
        {"plain", 0, 0, 0, 0, false, true, false, FLT_MAX, 11},
        {"plain with a cost function", 0, 0, 0, 0, true, true, false, FLT_MAX, 5},
        {"marked in its flags", 0x1, 0, 0, 0, false, true, false, FLT_MAX, 9},
        {"marked in its flags, with a cost function", 0x1, 0, 0, 0, true, true, false, FLT_MAX, 3},
        {"marked in its second flags", 0, 0, 0x1000, 0, false, true, false, FLT_MAX, 9},
        {"marked in its second flags, with a cost function", 0, 0, 0x1000, 0, true, true, false, FLT_MAX, 3},
        {"a window blocks whatever its flags", 0x4, 50, 0, 9, false, true, false, FLT_MAX, 11},
        {"bit 2 with a penalty", 0x4, 50, 0, 0, false, true, true, 1.5f, 0},
        {"bit 4 with a penalty", 0x10, 50, 0, 0, false, true, true, 1.5f, 0},
        {"no penalty but a cost function", 0x4, 0, 0, 0, true, true, true, 1.0f, 0},
        {"no penalty and no cost function", 0x4, 0, 0, 0, false, false, false, 0.0f, 0},
        {"a negative penalty", 0x10, -5, 0, 0, false, false, false, 0.0f, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FootprintRouting routing = footprintRouting(row.flags, row.penalty, row.flags2, row.kind, row.function5);
        EXPECT_EQ(routing.makesItems, row.makesItems);
        EXPECT_EQ(routing.soft, row.soft);
        EXPECT_FLOAT_EQ(routing.cost, row.cost);
        EXPECT_EQ(routing.block, row.block);
        EXPECT_EQ(routing.hasFunction5, row.function5);
    }
}

// One object of its own type in a code source, placed on the lot.
struct Scene {
    wrn::test::MemoryCodeSource code;
    ObjectType type;
    SimObject object;

    Scene(std::initializer_list<std::pair<std::size_t, std::uint16_t>> words,
          std::initializer_list<std::pair<std::size_t, std::int16_t>> data, float x = 3.5f, float y = 2.5f,
          std::size_t wordCount = 80) {
        type.group = 0x7F000001;
        type.instance = 0x80;
        type.definition = wrn::test::definitionOf(words, wordCount);
        // The object starts with its type's definition, but the two are edited apart later: the
        // rows about persons change one or the other and expect different results.
        object.definition = type.definition;
        object.id = 12;
        // Positions are fixed point with 65536 to a tile, so 3.5 becomes 229376.
        object.x = std::int32_t(std::lround(x * 65536));
        object.y = std::int32_t(std::lround(y * 65536));
        for (auto [field, value] : data)
            object.objectData[field] = value;
    }

    // The cost function is entry 5, hence a list of six. It is stored under the type's group and
    // instance, so a scene without this call has none.
    void giveCostFunction() {
        std::vector<objf::Function> functions(6);
        functions[5].actionTree = 0x1005;
        code.functions[codeKey(type.group, type.instance)] = functions;
    }

    // The object is passed as its own lead, without which a door gives no items.
    std::vector<RouteItem> items(const RouteModel* model = nullptr, std::span<const RouteDoor> doors = {}) {
        return objectRouteItems(object, object, type, code, model, doors);
    }
};

constexpr std::int16_t kBox = 0x80; // data field 8: the definition's box
constexpr std::uint16_t kOneTile = 16;
// Each side is drawn in by 0.01, so the low x is 3.5 - 0.5 + 0.01 = 3.01.
const RouteRect kPlacedBox{3.01f, 2.01f, 3.99f, 2.99f}; // a one-tile box at (3.5, 2.5)

RouteItem footprint(const RouteRect& rect, float cost, std::int32_t block,
                    const std::function<void(RouteItem&)>& set = {}) {
    RouteItem item = routeItemOf(RouteItemKind::ObjectFootprint, rect, cost, block, 12);
    if (set) set(item);
    return item;
}

// The ring's block is one below the body's, 10 after 11 and 4 after 5, and the ring alone carries
// skipInTheWay. The cost function changes the block here, while the cost stays FLT_MAX.
TEST(ObjectRouteItems, giveABlockingFootprintAndItsRing) {
    Scene plain({{67, kOneTile}}, {{8, kBox}});
    EXPECT_TRUE(sameItems(plain.items(), {footprint(kPlacedBox, FLT_MAX, 11),
                                          footprint(grown(kPlacedBox, 0.125f), FLT_MAX, 10,
                                                    [](RouteItem& ring) { ring.skipInTheWay = true; })}));

    Scene asked({{67, kOneTile}}, {{8, kBox}, {40, 0x4000}});
    asked.giveCostFunction();
    const auto askedFlags = [](RouteItem& item) {
        item.costFromCaller = true;
        item.exactOverlap = true;
    };
    EXPECT_TRUE(sameItems(asked.items(), {footprint(kPlacedBox, FLT_MAX, 5, askedFlags),
                                          footprint(grown(kPlacedBox, 0.125f), FLT_MAX, 4, [&](RouteItem& ring) {
                                              askedFlags(ring);
                                              ring.skipInTheWay = true;
                                          })}));
}

// A soft footprint gets no ring. The scenes differ in where the cost comes from: a penalty of 50
// gives 1.5, a cost function alone gives 1, and with neither there is no item.
TEST(ObjectRouteItems, giveASoftFootprintItsBodyOnly) {
    Scene soft({{67, kOneTile}}, {{8, kBox | 0x4}, {10, 50}});
    EXPECT_TRUE(sameItems(soft.items(), {footprint(kPlacedBox, 1.5f, 0)}));
    Scene asked({{67, kOneTile}}, {{8, kBox | 0x4}});
    asked.giveCostFunction();
    EXPECT_TRUE(sameItems(asked.items(), {footprint(kPlacedBox, 1.0f, 0)}));
    Scene none({{67, kOneTile}}, {{8, kBox | 0x4}});
    EXPECT_TRUE(none.items().empty());
}

// The model's right side ends at 0.25 instead of 0.5. Value 2 in data field 1 turns the object a
// quarter, which moves that side to high y: 5.5 + 0.25 - 0.01 = 5.74. Field 8 asks for no box, so
// the footprint comes from the model.
TEST(ObjectRouteItems, placeTheFootprintWithTheObjectsFacing) {
    RouteModel model;
    model.extent = RouteRect{-0.5f, -0.5f, 0.25f, 0.5f}; // a quarter tile short on its right
    Scene turned({}, {{1, 2}}, 5.5f, 5.5f);
    const RouteRect placed{5.01f, 5.01f, 5.99f, 5.74f}; // turned a quarter, the short side is now the high y
    const std::vector<RouteItem> items = turned.items(&model);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(sameItems({items[0]}, {footprint(placed, FLT_MAX, 11)}));
    // Without any footprint there is nothing to place.
    Scene bare({}, {});
    EXPECT_TRUE(bare.items().empty());
}

// Each row changes one aspect of a box that would otherwise route. The kind in word 9 counts from
// the object for a person but from the type for a window or the unrouted kind, and 147 in word 75
// of the type lets those two route after all. A y of -1, only 1/65536 of a tile below zero, is
// already off the lot.
TEST(ObjectRouteItems, leaveOutWhatDoesNotRoute) {
    struct Row {
        std::string name;
        std::function<void(Scene&)> change;
        bool routes = false;
    };
    const Row rows[] = {
        {"a plain box", [](Scene&) {}, true},
        {"a person", [](Scene& scene) { scene.object.definition.words[9] = 2; }, false},
        {"a person type with an object definition is routed", [](Scene& scene) { scene.type.definition.words[9] = 2; },
         true},
        {"off the lot in x", [](Scene& scene) { scene.object.x = -65536; }, false},
        {"off the lot in y", [](Scene& scene) { scene.object.y = -1; }, false},
        {"held in a slot", [](Scene& scene) { scene.object.objectData[2] = 40; }, false},
        {"a window", [](Scene& scene) { scene.type.definition.words[9] = 9; }, false},
        {"a window of the excepted kind",
         [](Scene& scene) {
             scene.type.definition.words[9] = 9;
             scene.type.definition.words[75] = 147;
         },
         true},
        {"an unrouted kind", [](Scene& scene) { scene.type.definition.words[9] = 12; }, false},
        {"an unrouted kind of the excepted kind",
         [](Scene& scene) {
             scene.type.definition.words[9] = 12;
             scene.type.definition.words[75] = 147;
         },
         true},
        {"an unrouted kind whose definition is too short for the exception",
         [](Scene& scene) {
             scene.type.definition.words[9] = 12;
             scene.type.definition.words[75] = 147;
             // Keeps words 0 to 74, so the 147 just written is gone and the exception cannot
             // apply.
             scene.type.definition.words.resize(75);
         },
         false},
        {"routing turned off", [](Scene& scene) { scene.object.objectData[42] = 0x1000; }, false},
        {"other bits of field 42", [](Scene& scene) { scene.object.objectData[42] = std::int16_t(0xEFFF); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene({{67, kOneTile}}, {{8, kBox}});
        row.change(scene);
        EXPECT_EQ(!scene.items().empty(), row.routes);
    }
}

constexpr std::uint16_t kDoorKind = 8;

RouteItem doorItem(RouteItemKind kind, const RouteRect& rect, float cost, std::int32_t block, const RouteDoor& door) {
    RouteItem item = routeItemOf(kind, rect, cost, block, 12);
    item.doorSpan = door;
    return item;
}

RouteItem doorway(float x, float y, const RouteDoor& door) {
    return doorItem(RouteItemKind::Doorway, doorwaySquare(x, y), 1.0f, 0, door);
}

TEST(ObjectRouteItems, tieADoorsItemsToItsSegments) {
    // A door at (5.5, 5.5) facing 0 with masks on its own tile (the low half) and the tile ahead of it.
    RouteModel model;
    model.hasFootprints = true;
    // Rows 8 to 15 are the half of the tile at low y, so the own tile's rectangle ends at 5.49.
    wrn::test::MaskRows lowHalf{};
    for (std::size_t row = 8; row < 16; ++row)
        lowHalf[row] = 0xFFFF;
    model.footprints =
        dataGroup("footprints", {dataGroup("0", {maskTile("(0,0)", lowHalf), maskTile("(0,-1)", fullMask())})});
    Scene door({{9, kDoorKind}}, {}, 5.5f, 5.5f);
    const RouteDoor low{5.5f, 4.5f, 5.5f, 5.0f};  // an end nearest the own tile's rectangle
    const RouteDoor high{5.5f, 7.0f, 5.5f, 7.5f}; // and one nearest the tile ahead's
    const RouteDoor both[] = {high, low};
    const RouteRect own{5.01f, 5.01f, 5.99f, 5.49f};
    const RouteRect ahead{5.01f, 6.01f, 5.99f, 6.99f};
    // Side items follow the order of the masks, each as a body at 17 and a ring at 13, and take
    // the segment with an end nearest their rectangle: y 5.0 of low for the own tile, y 7.0 of
    // high for the one ahead. The doorway squares come last in the order of the segments, at their
    // middles, so high gives (7 + 7.5) / 2 = 7.25.
    EXPECT_TRUE(
        sameItems(door.items(&model, both), {doorItem(RouteItemKind::DoorSide, own, 17.0f, 1, low),
                                             doorItem(RouteItemKind::DoorSide, grown(own, 0.125f), 13.0f, 1, low),
                                             doorItem(RouteItemKind::DoorSide, ahead, 17.0f, 1, high),
                                             doorItem(RouteItemKind::DoorSide, grown(ahead, 0.125f), 13.0f, 1, high),
                                             doorway(5.5f, 7.25f, high), doorway(5.5f, 4.75f, low)}));

    // A segment whose nearer end lies as near as another's: the first one wins.
    const RouteDoor twin{5.5f, 5.5f, 5.5f, 6.0f};
    // The ends at y 5.5 and 5.0 lie equally far above and below the own rectangle, which spans
    // 5.01 to 5.49.
    const RouteDoor twins[] = {twin, low};
    const std::vector<RouteItem> tied = door.items(&model, twins);
    ASSERT_GE(tied.size(), 1u);
    EXPECT_EQ(tied[0].doorSpan->y1, twin.y1);

    // Without a model the doorway squares stay.
    EXPECT_TRUE(sameItems(door.items(nullptr, both), {doorway(5.5f, 7.25f, high), doorway(5.5f, 4.75f, low)}));
}

TEST(ObjectRouteItems, giveADiagonalDoorwayTwoMoreSquares) {
    Scene door({{9, kDoorKind}}, {}, 5.5f, 5.5f);
    // The extra squares lie a quarter tile from the middle along the segment, about 0.177 on each
    // axis. The one toward the segment's second end comes first, so falling, which runs to lower
    // x, starts with minus step in x.
    const float step = 0.25f / std::sqrt(2.0f);
    struct Row {
        std::string name;
        RouteDoor segment;
        std::vector<RouteItem> items;
    };
    const RouteDoor rising{5, 5, 6, 6};
    const RouteDoor falling{6, 5, 5, 6};
    const RouteDoor across{5, 5.5f, 6, 5.5f};
    const RouteDoor steep{5, 5, 5.2f, 6}; // within an eighth of a turn of y
    // The steep segment leans about 11 degrees from the y axis and counts as straight, so it gets
    // one square at its middle, x (5 + 5.2) / 2 = 5.1.
    const Row rows[] = {
        {"rising",
         rising,
         {doorway(5.5f, 5.5f, rising), doorway(5.5f + step, 5.5f + step, rising),
          doorway(5.5f - step, 5.5f - step, rising)}},
        {"falling",
         falling,
         {doorway(5.5f, 5.5f, falling), doorway(5.5f - step, 5.5f + step, falling),
          doorway(5.5f + step, 5.5f - step, falling)}},
        {"straight across", across, {doorway(5.5f, 5.5f, across)}},
        {"nearly straight", steep, {doorway(5.1f, 5.5f, steep)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(sameItems(door.items(nullptr, {&row.segment, 1}), row.items));
    }
}

TEST(ObjectRouteItems, giveADoorItemsOnlyAsItsOwnLeadWithSegments) {
    Scene door({{9, kDoorKind}}, {}, 5.5f, 5.5f);
    const RouteDoor segment{5.5f, 5, 5.5f, 6};
    EXPECT_TRUE(door.items(nullptr, {}).empty());
    SimObject lead = door.object;
    // A different id is enough to make the door a part of another object, and then it gives
    // nothing even with a segment.
    lead.id = 11;
    EXPECT_TRUE(objectRouteItems(door.object, lead, door.type, door.code, nullptr, {&segment, 1}).empty());
    // A door of the excepted kind routes as any object does.
    Scene excepted({{9, kDoorKind}, {75, 147}, {67, kOneTile}}, {{8, kBox}});
    // The segment has no effect here: the two items are the box footprint and its ring.
    const std::vector<RouteItem> items = excepted.items(nullptr, {&segment, 1});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, RouteItemKind::ObjectFootprint);
}

} // namespace
} // namespace wrn::sim
