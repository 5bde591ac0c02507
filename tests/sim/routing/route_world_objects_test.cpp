/*
 * Checks how a RouteWorld takes the routing items of a lot's objects into its per-level grids and
 * how it replaces them once objects change. ObjectLot sets up an empty lot, some object types and
 * the routes over them; addObjects then fills the grids and update hands over changed ids. The
 * expected items come either from current, the world's own calculation, or from made, which calls
 * the item maker with a lead, model and door segments picked by the test. Tests of update fill the
 * grids first, because an update compares with what they already hold.
 */
#include "sim/routing/route_world.h"

#include "portal_lot.h"
#include "sim/routing/object_route_items.h"
#include "sim/routing/portals.h"
#include "sim/routing/route_items.h"
#include "support/route_lot_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using namespace wrn::sim::test_routes;
using wrn::test::kDoorKind;
using wrn::test::kPlainKind;
using wrn::test::RouteLotBuilder;

// ObjectLot registers its types under these GUIDs. The two door GUIDs are separate types, one for
// each part of the same door.
constexpr std::uint32_t kChair = 0x101;
constexpr std::uint32_t kTable = 0x102;
constexpr std::uint32_t kDoor = 0x201;
constexpr std::uint32_t kDoorPart = 0x202;
// Indexes into a definition's words. A word exists only if the definition is longer than its
// index: one of 75 words ends at word 74, so it still has word 67 but no word 75.
constexpr std::size_t kBoxSideWord = 67;
constexpr std::size_t kBoxInsetsWord = 77;
constexpr std::size_t kRoutingExceptionWord = 75;
// Index into an object's own objectData, not into the definition's words: the box flag is set per
// object, the box size per type.
constexpr std::size_t kFlagsField = 8;
constexpr std::int16_t kBoxFlag = 0x80; // the footprint is the definition's box
constexpr std::uint16_t kOneTile = 16;

// The object items a grid holds of one id, kind by kind as a level compares them.
std::vector<RouteItem> objectItemsOf(const RouteGrid& grid, unsigned id) {
    // Joining by kind makes the result independent of how the kinds are interleaved in the grid's
    // list.
    return joined({grid.itemsOf(RouteItemKind::ObjectFootprint, id), grid.itemsOf(RouteItemKind::Doorway, id),
                   grid.itemsOf(RouteItemKind::DoorSide, id)});
}

// Every object item a grid holds, in its order.
std::vector<RouteItem> objectItemsIn(const RouteGrid& grid) {
    // Filters a copy, so the grid under test keeps its walls, floors and other items.
    std::vector<RouteItem> items = grid.items;
    std::erase_if(items, [](const RouteItem& item) {
        return item.kind != RouteItemKind::ObjectFootprint && item.kind != RouteItemKind::Doorway &&
               item.kind != RouteItemKind::DoorSide;
    });
    return items;
}

// A lot of boxed objects and a door whose two parts face each other, over the route world of an empty lot.
class ObjectLot : public wrn::test::PortalLot {
public:
    explicit ObjectLot(int storeys = 2, int lowestStorey = 0)
        : lot(8, 8, storeys, lowestStorey), routes(lot.lot(), nullptr, nullptr) {
        boxType(kChair);
        boxType(kTable);
        addType(kDoor, {kDoorKind, {wrn::test::boneSlot(0)}, {"door_nw"}});
        addType(kDoorPart, {kDoorKind, {wrn::test::boneSlot(0)}, {"door_se"}});
    }

    // Gives the type a box one tile wide. That alone does not make an object use the box: its
    // flags field needs kBoxFlag too, which box sets on each object it places.
    void boxType(std::uint32_t guid) {
        addType(guid, {kPlainKind, {}, {}, false});
        code.types.at(guid).definition.words[kBoxSideWord] = kOneTile;
    }

    // Object levels count from 1 at the ground, so the default level 1 lands in route level 0.
    SimObject& box(std::uint32_t guid, float x, float y, std::int32_t level = 1) {
        SimObject& object = place(guid, x, y, level);
        object.objectData[kFlagsField] = kBoxFlag;
        return object;
    }

    // The lookup result is dereferenced unchecked, so the object's GUID must belong to a
    // registered type.
    const ObjectType& typeOf(const SimObject& object) { return *code.objectType(guidOf(object)); }

    // What the object's items are when made directly from the given lead, model and door segments.
    std::vector<RouteItem> made(const SimObject& object, const SimObject& lead, const RouteModel* model = nullptr,
                                std::vector<RouteDoor> doors = {}) {
        // The caller names the lead, the model and the door segments outright, so nothing the
        // world would look up or decide for itself slips into the expected items.
        return objectRouteItems(object, lead, typeOf(object), code, model, doors);
    }

    // A static call that gets the routed levels as two numbers, the first level and the count of
    // grids. It therefore tells what the items should be now, whatever the grids happen to hold.
    RouteWorld::LevelItems current(const SimObject& object, const RouteModelOf& modelOf = nullptr) {
        return RouteWorld::currentItems(world, code, routes.routeModels, modelOf, object, routes.firstLevel,
                                        static_cast<int>(routes.grids.size()));
    }

    // Returns the levels whose items were replaced. No model lookup is passed, so tests that
    // compare with current must leave the lookup out there as well.
    std::vector<int> update(const std::set<short>& changed) {
        return routes.updateObjects(world, code, nullptr, changed);
    }

    // Members are initialised in the order they are declared, and routes is built from lot.lot(),
    // so lot has to stay above routes.
    RouteLotBuilder lot;
    RouteWorld routes;
};

TEST(RouteWorldObjects, addsTheItemsOfLiveObjectsInIdOrder) {
    ObjectLot lot;
    // Ids are given out in order of creation: first is 1, removed 2, upstairs 3 and last 4, which
    // is why the names below use 1 and 4.
    SimObject& first = lot.box(kChair, 1.5f, 1.5f);
    SimObject& removed = lot.box(kChair, 2.5f, 2.5f);
    SimObject& upstairs = lot.box(kTable, 3.5f, 3.5f, 2);
    SimObject& last = lot.box(kTable, 5.5f, 1.5f);
    wrn::test::personIn(lot.world, 4.0f, 4.0f);
    lot.world.removeOne(removed);
    const std::map<unsigned, std::string> names{{1, "chair"}, {4, "table"}};
    lot.routes.addObjects(lot.world, lot.code, names, nullptr);
    // The names are kept in the world even without a model lookup, because later item calculations
    // read them from there.
    EXPECT_EQ(lot.routes.routeModels, names);
    const std::vector<RouteItem> ground = joined({lot.made(first, first), lot.made(last, last)});
    // Two empty lists would compare equal, so the expected one must hold something first.
    ASSERT_FALSE(ground.empty());
    EXPECT_TRUE(sameItems(objectItemsIn(*lot.routes.level(0)), ground));
    EXPECT_TRUE(sameItems(objectItemsIn(*lot.routes.level(1)), lot.made(upstairs, upstairs)));
}

// An object on level n belongs to route level n - 1, and gets items only if a grid exists there.
// Three storeys from -1 give route levels -1, 0 and 1: object level 0 goes to -1 and level 2 to 1,
// while level 3 would need route level 2 and gets nothing.
TEST(RouteWorldObjects, giveItemsOnlyToObjectsOnARoutedLevel) {
    struct Row {
        std::string name;
        int storeys, lowestStorey;
        std::int32_t objectLevel;
        std::optional<int> routeLevel; // none: no items
    };
    const Row rows[] = {
        {"ground", 2, 0, 1, 0},
        {"top storey", 2, 0, 2, 1},
        {"level 0 without a basement", 2, 0, 0, std::nullopt},
        {"above the last grid", 2, 0, 3, std::nullopt},
        {"far below", 2, 0, -40, std::nullopt},
        {"the basement", 3, -1, 0, -1},
        {"below the basement", 3, -1, -1, std::nullopt},
        {"top over a basement", 3, -1, 2, 1},
        {"above the top over a basement", 3, -1, 3, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ObjectLot lot(row.storeys, row.lowestStorey);
        SimObject& chair = lot.box(kChair, 2.5f, 2.5f, row.objectLevel);
        const RouteWorld::LevelItems now = lot.current(chair);
        lot.routes.addObjects(lot.world, lot.code, {}, nullptr);
        // Counts the object's items over all grids, so a stray copy on a second level would be
        // noticed too.
        std::size_t held = 0;
        for (const RouteGrid& grid : lot.routes.grids)
            held += objectItemsOf(grid, chair.id).size();
        if (!row.routeLevel) {
            // Level 0 is also the answer for an object off the routed levels, so only the empty
            // item list tells it apart from one on the ground.
            EXPECT_EQ(now.level, 0);
            EXPECT_TRUE(now.items.empty());
            EXPECT_EQ(held, 0u);
            continue;
        }
        EXPECT_EQ(now.level, *row.routeLevel);
        EXPECT_TRUE(sameItems(now.items, lot.made(chair, chair)));
        EXPECT_FALSE(now.items.empty());
        EXPECT_TRUE(sameItems(objectItemsOf(*lot.routes.level(*row.routeLevel), chair.id), now.items));
        EXPECT_EQ(held, now.items.size());
    }
}

// The type is found through the GUID halves in the object's own definition. With 15 words the low
// half is present and the high half counts as 0, so 0xABCD is looked up and a type registered as
// 0x0001ABCD is not found. With 14 words the low half is missing as well and no type matches.
TEST(RouteWorldObjects, findTheTypeByTheDefinitionsGuid) {
    struct Row {
        std::string name;
        std::uint32_t typeGuid;
        std::size_t words;
        bool routed;
    };
    const Row rows[] = {
        {"a full definition", 0x0001ABCD, 80, true},
        {"15 words: the high half is 0", 0x0000ABCD, 15, true},
        {"15 words never reach a type with a high half", 0x0001ABCD, 15, false},
        {"14 words: no GUID at all", 0x0000ABCD, 14, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ObjectLot lot;
        lot.boxType(row.typeGuid);
        objd::ObjectDefinition definition = wrn::test::definitionOf(
            {{wrn::test::objd_word::kGuidLow, 0xABCD}, {wrn::test::objd_word::kGuidHigh, 1}}, row.words);
        // Created directly in the world, since the object needs a definition of its own length.
        // The box side was set on the registered type, so a short object definition can still lead
        // to a boxed footprint.
        SimObject& object = *lot.world.create(0x7F000001, definition, 0);
        object.x = wrn::test::fixed(2.5f);
        object.y = wrn::test::fixed(2.5f);
        object.objectData[kFlagsField] = kBoxFlag;
        const RouteWorld::LevelItems now = lot.current(object);
        EXPECT_EQ(now.items.empty(), !row.routed);
        if (row.routed) {
            EXPECT_TRUE(sameItems(now.items, objectRouteItems(object, object, *lot.code.objectType(row.typeGuid),
                                                              lot.code, nullptr, {})));
        }
    }
}

// A part uses the model name and the measuring point of its lead while that lead is live, and its
// own otherwise. With the model's axes along the lot's, wide spans x 2.0 to 3.75 from the lead at
// 2.5, and so reaches into the part's tile, which starts at 3.0.
TEST(RouteWorldObjects, takeAMultiTilePartsModelFromItsLiveLead) {
    RouteModel wide;
    wide.extent = RouteRect{-0.5f, -0.5f, 1.25f, 0.5f};
    RouteModel narrow;
    narrow.extent = RouteRect{-0.5f, -0.5f, 0.25f, 0.5f};
    const std::map<std::string, const RouteModel*> models{{"wide", &wide}, {"narrow", &narrow}};

    struct Row {
        std::string name;
        std::function<void(ObjectLot&, SimObject& lead, SimObject& part)> set;
        // Tells whether the expected items are measured from the lead or from the part itself.
        bool byLead;
        const RouteModel* model;
        // The names the lookup must be asked for, in order. An extra or repeated lookup fails the
        // row even if the items come out right.
        std::vector<std::string> asked;
        bool withLookup = true;
    };
    // A live lead without a name does not send the part back to its own name: nothing is looked up
    // and no model is used, though "narrow" is still stored for the part.
    const std::vector<Row> rows = {
        {"a live lead with a name", [](ObjectLot&, SimObject&, SimObject&) {}, true, &wide, {"wide"}},
        {"a removed lead",
         [](ObjectLot& lot, SimObject& lead, SimObject&) { lot.world.removeOne(lead); },
         false,
         &narrow,
         {"narrow"}},
        {"no lead",
         [](ObjectLot&, SimObject&, SimObject& part) { part.objectData[object_data::kGroup] = 0; },
         false,
         &narrow,
         {"narrow"}},
        {"a lead of id 0 or less",
         [](ObjectLot&, SimObject&, SimObject& part) { part.objectData[object_data::kGroup] = -3; },
         false,
         &narrow,
         {"narrow"}},
        {"a lead without a name",
         [](ObjectLot& lot, SimObject& lead, SimObject&) { lot.routes.routeModels.erase(std::uint16_t(lead.id)); },
         true,
         nullptr,
         {}},
        {"no model lookup", [](ObjectLot&, SimObject&, SimObject&) {}, true, nullptr, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ObjectLot lot;
        SimObject& lead = lot.place(kTable, 2.5f, 2.5f);
        SimObject& part = lot.place(kTable, 3.5f, 2.5f, 1, lead.id);
        // Names are stored directly because addObjects is not called here. They must be in place
        // before row.set runs, as one row erases the lead's name again.
        lot.routes.routeModels = {{std::uint16_t(lead.id), "wide"}, {std::uint16_t(part.id), "narrow"}};
        row.set(lot, lead, part);
        std::vector<std::string> asked;
        // Unknown names make models.at throw, so a wrong lookup cannot pass for an object without
        // a model.
        const RouteModelOf modelOf = [&](const std::string& name) {
            asked.push_back(name);
            return models.at(name);
        };
        const RouteWorld::LevelItems now = lot.current(part, row.withLookup ? modelOf : nullptr);
        EXPECT_EQ(asked, row.asked);
        const std::vector<RouteItem> expected = lot.made(part, row.byLead ? lead : part, row.model);
        EXPECT_TRUE(sameItems(now.items, expected));
        if (row.model) {
            // The part's own tile of the model differs as measured from the lead or from the part itself.
            EXPECT_FALSE(expected.empty());
            EXPECT_FALSE(sameItems(expected, lot.made(part, row.byLead ? part : lead, row.model)));
        }
    }
}

// Portals come in pairs, one for each direction, yet the door must carry their common line once.
// Only the door that leads itself gets it; its part gets none, and neither does a door whose word
// 75 holds 147. A definition of 75 words has no word 75 and behaves as if the word were 0.
TEST(RouteWorldObjects, giveADoorThatLeadsItselfOneSegmentPerPortalOnce) {
    struct Row {
        std::string name;
        std::size_t words;
        std::uint16_t exception;
        bool ofThePart;
        bool segments;
    };
    const Row rows[] = {
        {"a door", 80, 0, false, true},
        {"a definition too short for word 75", 75, 0, false, true},
        {"word 75 lifts the door rule", 80, 147, false, false},
        {"a part led by the door", 80, 0, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ObjectLot lot;
        for (std::uint32_t guid : {kDoor, kDoorPart}) {
            std::vector<std::uint16_t>& words = lot.code.types.at(guid).definition.words;
            // Resizing comes first, and word 75 is written only where it exists, since indexing
            // past the end is undefined. Word 67 fits in both lengths used.
            words.resize(row.words);
            if (row.words > kRoutingExceptionWord) words[kRoutingExceptionWord] = row.exception;
            words[kBoxSideWord] = kOneTile;
        }
        SimObject& door = lot.place(kDoor, 3.0f, 4.0f);
        SimObject& part = lot.place(kDoorPart, 3.0f, 5.0f, 1, door.id);
        door.objectData[kFlagsField] = part.objectData[kFlagsField] = kBoxFlag;
        const SimObject& asked = row.ofThePart ? part : door;

        // The two parts make a portal each way: one segment, run both ways.
        const std::vector<StairPortal> portals = doorPortals(lot.world, lot.code, door);
        // Stops the row here if the count differs, because both portals are indexed next.
        ASSERT_EQ(portals.size(), 2u);
        const RouteDoor segment{portals[0].a.x, portals[0].a.y, portals[0].b.x, portals[0].b.y};
        EXPECT_EQ(portals[1].a.x, segment.x1);
        EXPECT_EQ(portals[1].b.y, segment.y0);

        std::vector<RouteDoor> expected;
        if (row.segments) expected.push_back(segment);
        const RouteWorld::LevelItems now = lot.current(asked);
        EXPECT_EQ(now.level, 0);
        // The door is the lead in every row: it leads itself, and the part's group names it.
        EXPECT_TRUE(sameItems(now.items, lot.made(asked, door, nullptr, expected)));
        if (row.segments) {
            ASSERT_FALSE(now.items.empty());
            for (const RouteItem& item : now.items) {
                // The span is optional, so its presence is asserted before it is dereferenced.
                ASSERT_TRUE(item.doorSpan);
                EXPECT_EQ(*item.doorSpan, segment);
            }
        }
    }
}

// An update recalculates the listed ids and returns, in ascending order, the levels where the
// result differs from the grid. Moving the chair from object level 1 to 2 changes both the level
// it left and the one it entered, hence 0 and 1.
TEST(RouteWorldObjects, updateOnlyTheLevelsWhereAnObjectsItemsChanged) {
    struct Row {
        std::string name;
        std::function<void(ObjectLot&, SimObject& chair, SimObject& table, SimObject& door, SimObject& part)> change;
        std::set<short> changed; // 1 chair, 2 table, 3 door, 4 its part
        std::vector<int> levels;
    };
    // Being listed is not enough to touch a level, and moving is not enough either. A turned
    // square box yields the same items, and a moved chair that is not listed keeps its old ones.
    // The segment belongs to the door, so moving part 4 is reported by listing door 3. The last
    // row changes the chair's items without moving it.
    const std::vector<Row> rows = {
        {"nothing moved", [](auto&, auto&, auto&, auto&, auto&) {}, {1, 2, 3, 4}, {}},
        {"an id of no object", [](auto&, auto&, auto&, auto&, auto&) {}, {0, 99, -7}, {}},
        {"moved on its level", [](auto&, SimObject& chair, auto&, auto&, auto&) { chair.x += 65536; }, {1}, {0}},
        {"moved up a storey", [](auto&, SimObject& chair, auto&, auto&, auto&) { chair.level = 2; }, {1}, {0, 1}},
        {"moved down a storey", [](auto&, auto&, SimObject& table, auto&, auto&) { table.level = 1; }, {2}, {0, 1}},
        {"moved but not listed", [](auto&, SimObject& chair, auto&, auto&, auto&) { chair.x += 65536; }, {2}, {}},
        {"gone", [](ObjectLot& lot, SimObject& chair, auto&, auto&, auto&) { lot.world.removeOne(chair); }, {1}, {0}},
        {"turned on the spot", [](auto&, SimObject& chair, auto&, auto&, auto&) { chair.objectData[1] = 4; }, {1}, {}},
        {"a door segment moved with the part",
         [](auto&, auto&, auto&, auto&, SimObject& part) { part.y += 65536; },
         {3},
         {0}},
        {"a cost now asked of the caller",
         [](ObjectLot& lot, auto&, auto&, auto&, auto&) {
             std::vector<objf::Function>& functions = lot.code.functions.at(codeKey(0x7F000000 | kChair, 1));
             functions[5].actionTree = 0x1005;
         },
         {1},
         {0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ObjectLot lot;
        SimObject& chair = lot.box(kChair, 1.5f, 1.5f);
        SimObject& table = lot.box(kTable, 5.5f, 5.5f, 2);
        SimObject& door = lot.place(kDoor, 3.0f, 4.0f);
        SimObject& part = lot.place(kDoorPart, 3.0f, 5.0f, 1, door.id);
        // The rows name objects by number, so the order of placing must give exactly these ids.
        ASSERT_EQ(std::vector<short>({chair.id, table.id, door.id, part.id}), std::vector<short>({1, 2, 3, 4}));
        lot.routes.addObjects(lot.world, lot.code, {}, nullptr);
        // Copied before the change, as the update works on the grids in place.
        const std::vector<RouteGrid> before = lot.routes.grids;
        row.change(lot, chair, table, door, part);

        EXPECT_EQ(lot.update(row.changed), row.levels);
        for (int level : {0, 1}) {
            const RouteGrid& grid = *lot.routes.level(level);
            const bool touched = std::find(row.levels.begin(), row.levels.end(), level) != row.levels.end();
            // Compares with == on the whole list, so an untouched level must keep its items in the
            // same order too.
            if (!touched) {
                EXPECT_TRUE(grid.items == before[std::size_t(level)].items) << level;
            }
            // Grids store ids unsigned: the listed -7 is looked up as 65529. For an id without an
            // object nothing is expected on either level.
            for (short id : row.changed) {
                const SimObject* object = lot.world.find(id);
                RouteWorld::LevelItems now;
                if (object) now = lot.current(*object);
                const bool here = object && now.level == level;
                EXPECT_TRUE(
                    sameItems(objectItemsOf(grid, std::uint16_t(id)), here ? now.items : std::vector<RouteItem>{}))
                    << "level " << level << ", id " << id;
            }
        }
    }
}

// An update compares an object's items without regard to their order. The chair's two footprint
// items are taken out and put back reversed, and the update must neither report level 0 nor
// rearrange the list.
TEST(RouteWorldObjects, leaveItemsTheGridHoldsInAnotherOrder) {
    ObjectLot lot;
    SimObject& chair = lot.box(kChair, 1.5f, 1.5f);
    lot.box(kTable, 5.5f, 5.5f);
    lot.routes.addObjects(lot.world, lot.code, {}, nullptr);
    RouteGrid& grid = *lot.routes.grid(0);
    std::vector<RouteItem> reversed = grid.itemsOf(RouteItemKind::ObjectFootprint, 1);
    ASSERT_EQ(reversed.size(), 2u);
    std::reverse(reversed.begin(), reversed.end());
    const unsigned id = 1;
    // Removal takes a run of ids, here a run of one, so the id needs a variable whose address can
    // be passed.
    grid.remove(RouteItemKind::ObjectFootprint, {&id, 1});
    for (const RouteItem& item : reversed)
        grid.add(item);
    const std::vector<RouteItem> held = grid.items;

    EXPECT_TRUE(lot.update({chair.id}).empty());
    EXPECT_TRUE(grid.items == held);
}

TEST(RouteWorldObjects, compareAndAddOnlyItemsAGridAccepts) {
    ObjectLot lot;
    // Insets wider than the box turn its rectangle inside out.
    lot.code.types.at(kTable).definition.words[kBoxInsetsWord] = 0xFFFF;
    SimObject& inverted = lot.box(kTable, 2.5f, 2.5f);
    // The calculation still yields the inverted item; refusing it is the grid's part.
    const RouteWorld::LevelItems now = lot.current(inverted);
    ASSERT_FALSE(now.items.empty());
    ASSERT_FALSE(RouteGrid::accepts(now.items.front()));
    lot.routes.addObjects(lot.world, lot.code, {}, nullptr);
    EXPECT_TRUE(objectItemsOf(*lot.routes.level(0), inverted.id).empty());
    // The refused item has to be left out before comparing. Otherwise it would look missing on
    // each update, and level 0 would be reported as changed every time.
    EXPECT_TRUE(lot.update({inverted.id}).empty());
    EXPECT_TRUE(objectItemsOf(*lot.routes.level(0), inverted.id).empty());
}

// Replays an update by hand on a copy of the grid and expects the same list. Both removals come
// before the first addition, so the new items stand behind those of the untouched tables.
TEST(RouteWorldObjects, removeTheSortedIdsKindByKindThenAddTheNewItemsInOrder) {
    ObjectLot lot;
    SimObject& chair = lot.box(kChair, 1.5f, 1.5f);
    SimObject& door = lot.place(kDoor, 3.0f, 4.0f);
    SimObject& part = lot.place(kDoorPart, 3.0f, 5.0f, 1, door.id);
    lot.box(kTable, 6.5f, 6.5f);
    lot.box(kTable, 6.5f, 2.5f);
    lot.routes.addObjects(lot.world, lot.code, {}, nullptr);
    RouteGrid replay = *lot.routes.level(0);

    chair.x += 65536;
    part.y += 65536;
    // The chair has id 1 and the door id 2, so the chair's items are added first. The door is
    // recalculated because its segment follows the moved part.
    const std::vector<RouteItem> added = joined({lot.current(chair).items, lot.current(door).items});
    const std::vector<unsigned> ids{1, 2};
    for (RouteItemKind kind : {RouteItemKind::ObjectFootprint, RouteItemKind::Doorway, RouteItemKind::DoorSide})
        replay.remove(kind, ids);
    for (const RouteItem& item : added)
        replay.add(item);

    // The door is named first on purpose to no effect: a std::set hands its ids over sorted.
    EXPECT_EQ(lot.update({door.id, chair.id}), std::vector<int>{0});
    EXPECT_TRUE(sameItems(lot.routes.level(0)->items, replay.items));
    // Equal item lists would not show a difference in the cells, so their number is compared
    // separately.
    EXPECT_EQ(lot.routes.level(0)->cells.size(), replay.cells.size());
}

} // namespace
} // namespace wrn::sim
