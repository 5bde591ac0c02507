/*
 * Builds a small lot of two rooms and checks three steps against it: turning walk-over wall pieces
 * and portals into a graph of room links, searching that graph from a start room, and reporting
 * when the pair of rooms at an object's portals changes. Tests add object types, place objects of
 * them, build a graph from the lot as it stands and then query it. A graph keeps the links of the
 * moment it was built, while the search also consults the current world. The table tests make a
 * new lot for each case, so one case's edits can't reach the next.
 */
#include "sim/rooms/room_graph.h"

#include "sim/routing/portal_lot.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace wrn::test {
namespace {

using sim::RoomGraph;
using sim::RoomLink;
using sim::StairPortal;

constexpr std::uint32_t kLead = 0x100;
constexpr std::uint32_t kPart = 0x200;
constexpr std::uint32_t kStairs = 0x300;

// A 6 x 3 lot (lot axes) cut at x = 3: room 3 below, room 5 above. In the objects' axes a point's second
// coordinate is the lot's x, so an object end at second < 3 lies in room 3.
class RoomLot : public PortalLot {
public:
    // The sign of a bone's offset decides its room and runs against the second coordinate: for an
    // object at second 3.0, the +0.5 of door_nw ends at 2.5 in room 3, and the -0.5 of door_se at
    // 3.5 in room 5. Tests that expect the pair 3, 5 rest on these signs.
    RoomLot() {
        world.roomMap = sim::RoomMap(WallGraphBuilder(6, 3).wall(3, 0, 3, 3, 5, 3).build());
        bones["door_nw"] = {0.0f, 0.5f, 0.0f, 0.0f};
        bones["door_se"] = {0.0f, -0.5f, 0.0f, 0.0f};
        bones["stair_bottom"] = {0.0f, 0.5f, 0.0f, 0.0f};
        bones["stair_top"] = {0.0f, -0.5f, 0.0f, 0.0f};
    }

    static sim::WallPiece piece(float x0, float y0, float x1, float y1) { return {{1, x0, y0, 0}, {2, x1, y1, 0}, 0}; }

    static sim::PortalEnd end(float first, float second, std::int16_t object = 0) {
        sim::PortalEnd at;
        at.x = first;
        at.y = second;
        at.object = object;
        return at;
    }

    // A portal of the lead object from room 3 to room 5.
    static StairPortal across(std::int16_t leader, bool forward = true, bool backward = false) {
        StairPortal portal;
        // Both ends sit half a tile off the wall at second 3, so a test can pull the portal into
        // one room or off the lot by changing a single coordinate.
        portal.a = end(1.5f, 2.5f, leader);
        portal.b = end(1.5f, 3.5f, leader);
        portal.forward = forward;
        portal.backward = backward;
        portal.leader = leader;
        return portal;
    }

    // A door of two bone slots at the wall between rooms 3 and 5, passable both ways.
    sim::SimObject& door(std::uint32_t guid, bool portal = true) {
        // The type is made on the first call for a GUID. A later call with another value for
        // portal would still place an object of the type as first made.
        if (!code.objectType(guid))
            addType(guid, {kDoorKind, {boneSlot(0), boneSlot(1)}, {"door_nw", "door_se"}, portal});
        sim::SimObject& placed = place(guid, 1.5f, 3.0f);
        // portalRoomsChanged gives no answer for an object whose onGrid is false.
        placed.onGrid = true;
        return placed;
    }
};

TEST(RoomGraph, TheLotCutsIntoRoomsThreeAndFive) {
    RoomLot lot;
    ASSERT_EQ(lot.world.roomMap.roomAt(0, 1.5f, 1.5f), 3u);
    ASSERT_EQ(lot.world.roomMap.roomAt(0, 4.5f, 1.5f), 5u);
    const RoomGraph graph = sim::roomGraph(lot.world, lot.code, {}, {});
    // A room gets an entry even when no link leaves it, so links.at() works for the rooms of the
    // map.
    EXPECT_EQ(graph.links.size(), lot.world.roomMap.rooms.size());
    EXPECT_TRUE(graph.links.count(3) && graph.links.count(5));
    EXPECT_TRUE(linksOf(graph).empty());
}

TEST(RoomGraph, WalkOverPiecesLinkTheRoomsOnTheirSides) {
    struct Case {
        const char* name;
        std::vector<sim::WallPiece> pieces;
        std::vector<RoomGraphLink> links;
    };
    // At x = 3 the sides are rooms 5 and 3, which gives a link each way; the reversed copy finds
    // the same rooms and adds nothing. At x = 1 both sides are room 3, so the two directions fall
    // together into one link from 3 to itself. At x = 0 one side is off the lot, and a piece needs
    // a room on both sides.
    const Case cases[] = {
        {"between", {RoomLot::piece(3, 1, 3, 2)}, {{3, 5, 0}, {5, 3, 0}}},
        {"repeatsCollapse", {RoomLot::piece(3, 1, 3, 2), RoomLot::piece(3, 2, 3, 1)}, {{3, 5, 0}, {5, 3, 0}}},
        {"oneRoomOnBothSides", {RoomLot::piece(1, 1, 1, 2)}, {{3, 3, 0}}},
        {"besideNoRoom", {RoomLot::piece(0, 1, 0, 2)}, {}},
    };
    for (const Case& c : cases) {
        RoomLot lot;
        const RoomGraph graph = sim::roomGraph(lot.world, lot.code, c.pieces, {});
        EXPECT_EQ(linksOf(graph), c.links) << c.name;
    }
    RoomLot lot;
    const RoomLink link = sim::roomGraph(lot.world, lot.code, {RoomLot::piece(3, 1, 3, 2)}, {}).links.at(3).at(0);
    // The piece itself lies on level 0, so link ends count levels from 1.
    EXPECT_EQ(link.fromEnd.level, 1);
    // Object 0 marks a link made by a wall piece; the objects placed in these tests get ids from 1
    // up.
    EXPECT_EQ(link.toEnd.object, 0);
    EXPECT_FALSE(link.toEnd.hasFacing);
}

TEST(RoomGraph, PortalsAddNothingWithoutALeadTypeOrTwoRoomsWithEntries) {
    struct Case {
        const char* name;
        // Gets the setup by reference, after the portal is made and before the graph is built, so
        // that a case breaks exactly one thing.
        std::function<void(RoomLot&, sim::SimObject&, StairPortal&)> spoil;
    };
    // Ends are placed by position: 2.0 is below the wall at 3, so b joins a in room 3, and 9.0 is
    // past the lot's 6 tiles. Unlike a walk-over piece, a portal with one room at both ends adds
    // no link from the room to itself. Erasing the entry of room 5 leaves the map's quarters as
    // they are, so a room number found there isn't enough without its entry.
    const Case cases[] = {
        {"missingLead", [](RoomLot&, sim::SimObject&, StairPortal& portal) { portal.leader = 99; }},
        {"missingType", [](RoomLot& lot, sim::SimObject&, StairPortal&) { lot.code.types.clear(); }},
        {"leadInNoRoom",
         [](RoomLot&, sim::SimObject& lead, StairPortal&) { lead.objectData[sim::object_data::kRoom] = -1; }},
        {"definitionField26",
         [](RoomLot& lot, sim::SimObject&, StairPortal&) { lot.code.types.at(kLead).definition.words[26] = 1; }},
        {"oneRoom", [](RoomLot&, sim::SimObject&, StairPortal& portal) { portal.b.y = 2.0f; }},
        {"endInNoRoom", [](RoomLot&, sim::SimObject&, StairPortal& portal) { portal.b.y = 9.0f; }},
        {"roomWithoutEntry", [](RoomLot& lot, sim::SimObject&, StairPortal&) { lot.world.roomMap.rooms.erase(5); }},
    };
    for (const Case& c : cases) {
        RoomLot lot;
        lot.addType(kLead, {kDoorKind});
        sim::SimObject& lead = lot.place(kLead, 1.5f, 3.0f);
        StairPortal portal = RoomLot::across(lead.id);
        c.spoil(lot, lead, portal);
        EXPECT_TRUE(linksOf(sim::roomGraph(lot.world, lot.code, {}, {portal})).empty()) << c.name;
    }
    // The same setup unspoiled has to give links, or the empty results above would prove nothing.
    // The portal is flagged forward alone and still joins both ways; the way back has its ends
    // swapped, from 3.5 in room 5 to 2.5 in room 3.
    RoomLot lot;
    lot.addType(kLead, {kDoorKind});
    sim::SimObject& lead = lot.place(kLead, 1.5f, 3.0f);
    const RoomGraph graph = sim::roomGraph(lot.world, lot.code, {}, {RoomLot::across(lead.id)});
    EXPECT_EQ(linksOf(graph), (std::vector<RoomGraphLink>{{3, 5, lead.id}, {5, 3, lead.id}}));
    const RoomLink& back = graph.links.at(5).at(0);
    EXPECT_EQ(back.fromEnd.y, 3.5f);
    EXPECT_EQ(back.toEnd.y, 2.5f);
}

TEST(RoomGraph, OneWayPortalsJoinBothWaysByTheirKind) {
    struct Case {
        const char* name;
        // Length of the type's definition. With 10 words the last index is 9, so field 10 is
        // missing.
        std::size_t words;
        std::uint16_t kind;
        std::uint16_t multiTile;
        std::int16_t doorState; // object data 13 of the lead
        bool forward;
        bool backward;
        std::vector<std::pair<int, int>> links;
    };
    const std::vector<std::pair<int, int>> both{{3, 5}, {5, 3}};
    const std::vector<std::pair<int, int>> up{{3, 5}};
    const std::vector<std::pair<int, int>> down{{5, 3}};
    // The forward and backward flags count when the definition reaches field 10, multiTile isn't 0
    // and the kind isn't a linked stair; where one of these fails, a portal flagged one way joins
    // the rooms both ways. On a door part, bit 0x10 or 0x40 of object data 13 does the same, while
    // 0x20 doesn't. A stair part with 0x10 still keeps to its flags, so the bits matter for doors
    // and not for stairs.
    const Case cases[] = {
        {"underTenFields", 9, kDoorKind, 1, 0, true, false, both},
        {"linkedStairPart", 80, kLinkedStairKind, 1, 0, true, false, both},
        {"wholeDoor", 80, kDoorKind, 0, 0, true, false, both},
        {"doorWithoutField10", 10, kDoorKind, 1, 0, true, false, both},
        {"doorPartBit10", 80, kDoorKind, 1, 0x10, true, false, both},
        {"doorPartBit40", 80, kDoorKind, 1, 0x40, true, false, both},
        {"doorPartOtherBit", 80, kDoorKind, 1, 0x20, true, false, up},
        {"doorPart", 80, kDoorKind, 1, 0, true, false, up},
        {"doorPartBackward", 80, kDoorKind, 1, 0, false, true, down},
        {"doorPartBothFlags", 80, kDoorKind, 1, 0, true, true, both},
        {"wholeOther", 80, kStairKind, 0, 0x10, true, false, both},
        {"otherWithoutField10", 10, kStairKind, 1, 0, true, false, both},
        {"otherPart", 80, kStairKind, 1, 0x10, true, false, up},
        {"otherPartBackward", 80, kStairKind, 1, 0, false, true, down},
    };
    for (const Case& c : cases) {
        RoomLot lot;
        PortalLot::TypeSpec spec;
        spec.kind = c.kind;
        spec.words = c.words;
        spec.multiTile = c.multiTile;
        // A definition too short for the GUID words gives GUID 0.
        sim::SimObject& lead = lot.place(sim::guidOf(lot.addType(kLead, spec)), 1.5f, 3.0f);
        lead.objectData[13] = c.doorState;
        const RoomGraph graph =
            sim::roomGraph(lot.world, lot.code, {}, {RoomLot::across(lead.id, c.forward, c.backward)});
        std::vector<std::pair<int, int>> links;
        for (const auto& [from, to, object] : linksOf(graph))
            links.emplace_back(from, to);
        EXPECT_EQ(links, c.links) << c.name;
    }
}

TEST(RoomGraph, GathersStairPortalsThenDoorGroupsInAscendingGroupId) {
    RoomLot lot;
    lot.addType(kPart, {kDoorKind, {boneSlot(0)}, {"door_se"}, false});
    lot.addType(kStairs, {kStairKind, {boneSlot(0), boneSlot(1)}, {"stair_bottom", "stair_top"}});
    lot.addType(0x400, {kDoorKind, {boneSlot(0)}, {"door_nw"}});
    // The part, found first, belongs to the door made third; the stairs come last.
    sim::SimObject& part = lot.place(kPart, 1.5f, 3.0f, 1, 3);
    sim::SimObject& door = lot.door(kLead);
    sim::SimObject& partsLead = lot.place(0x400, 1.5f, 3.0f);
    sim::SimObject& stairs = lot.place(kStairs, 1.5f, 3.0f);
    // The part was placed with the literal 3 as its lead before that object existed, so the setup
    // depends on ids following the order of placement. With other ids the part would join another
    // group and the order checked below would mean nothing.
    ASSERT_EQ(part.id, 1);
    ASSERT_EQ(door.id, 2);
    ASSERT_EQ(partsLead.id, 3);
    ASSERT_EQ(stairs.id, 4);
    // Without a list of portals, roomGraph gathers them from the placed objects.
    const RoomGraph graph = sim::roomGraph(lot.world, lot.code, {});
    std::vector<int> fromThree;
    for (const RoomLink& link : graph.links.at(3))
        fromThree.push_back(link.portalObject);
    // Plain id order would give 2, 3, 4, and the order in which members are found would put group
    // 3 before group 2, because its part has id 1. The expected 4, 2, 3 rules out both.
    EXPECT_EQ(fromThree, (std::vector<int>{stairs.id, door.id, partsLead.id}));
    EXPECT_EQ(graph.links.at(5).size(), 3u);
}

using Rooms = std::set<std::uint16_t>;

// A graph kept from fill to fill, over other pieces and portals and over a room map of other rooms in between,
// holds what a fresh one does.
TEST(RoomGraph, AKeptGraphRefilledEqualsAFreshOne) {
    RoomLot lot;
    const sim::SimObject& lead = lot.door(kLead);
    // A copy, because the loop overwrites the lot's map and has to bring these rooms back after
    // the fill that replaces them.
    const sim::RoomMap rooms = lot.world.roomMap;
    struct Fill {
        std::vector<sim::WallPiece> pieces;
        std::vector<StairPortal> portals;
        bool otherRooms;
    };
    // The order of the fills matters: they drop links, turn the portal round and then take the
    // rooms away, so anything left over from the fill before would show. The last one restores the
    // rooms, to check that a graph emptied of them fills up again.
    const Fill fills[] = {
        {{RoomLot::piece(3, 1, 3, 2)}, {RoomLot::across(lead.id)}, false},
        {{}, {RoomLot::across(lead.id, false, true)}, false},
        {{RoomLot::piece(1, 1, 1, 2), RoomLot::piece(3, 1, 3, 2)}, {}, false},
        {{RoomLot::piece(3, 1, 3, 2)}, {}, true},
        {{RoomLot::piece(3, 1, 3, 2)}, {RoomLot::across(lead.id, true, true)}, false},
    };
    RoomGraph kept;
    for (std::size_t index = 0; index < std::size(fills); ++index) {
        const Fill& fill = fills[index];
        lot.world.roomMap = fill.otherRooms ? sim::RoomMap() : rooms;
        sim::roomGraph(lot.world, lot.code, fill.pieces, fill.portals, kept);
        const RoomGraph fresh = sim::roomGraph(lot.world, lot.code, fill.pieces, fill.portals);
        std::vector<int> keptRooms;
        std::vector<int> freshRooms;
        for (const auto& [room, links] : kept.links)
            keptRooms.push_back(room);
        for (const auto& [room, links] : fresh.links)
            freshRooms.push_back(room);
        // Rooms are compared apart from links, because a stale room with an empty list wouldn't
        // show up in linksOf.
        EXPECT_EQ(keptRooms, freshRooms) << index;
        EXPECT_EQ(linksOf(kept), linksOf(fresh)) << index;
        EXPECT_EQ(kept.links.size(), lot.world.roomMap.rooms.size()) << index;
    }
    // Two empty graphs would pass the comparisons as well, so the last fill must have left links.
    EXPECT_FALSE(linksOf(kept).empty());
}

TEST(ReachableRooms, StartsFromAKnownRoomAndCrossesWalkOverPieces) {
    RoomLot lot;
    // No pieces are given and no objects stand on the lot, so nothing joins the rooms. A start
    // that isn't a room of the map, such as -1 or 42, gives an empty set and not a set holding the
    // start.
    const RoomGraph apart = sim::roomGraph(lot.world, lot.code, {});
    EXPECT_TRUE(sim::reachableRooms(apart, lot.world, -1, nullptr).empty());
    EXPECT_TRUE(sim::reachableRooms(apart, lot.world, 42, nullptr).empty());
    EXPECT_EQ(sim::reachableRooms(apart, lot.world, 3, nullptr), Rooms{3});
    EXPECT_EQ(sim::reachableRooms(apart, lot.world, 5, nullptr), Rooms{5});
    const RoomGraph fenced = sim::roomGraph(lot.world, lot.code, {RoomLot::piece(3, 1, 3, 2)});
    EXPECT_EQ(sim::reachableRooms(fenced, lot.world, 3, nullptr), (Rooms{3, 5}));
    EXPECT_EQ(sim::reachableRooms(fenced, lot.world, 5, nullptr), (Rooms{3, 5}));
}

TEST(ReachableRooms, AsksOnlyAboutPortalsThatRestrictPassing) {
    struct Case {
        std::int16_t passRule; // object data 22 of the portal's lead
        bool answer;
        int asked;
        Rooms rooms;
    };
    // Bits 0x4 and 0x8 make the search ask the filter. With 0x2 or 0 the door is crossed unasked,
    // although the filter would answer false. The count stays at 1 when the answer is true,
    // because the door's link back from 5 leads to room 3, which is already reached and so isn't
    // asked about.
    for (const Case& c : {Case{0x4, false, 1, {3}}, Case{0x4, true, 1, {3, 5}}, Case{0x8, false, 1, {3}},
                          Case{0x8, true, 1, {3, 5}}, Case{0x2, false, 0, {3, 5}}, Case{0, false, 0, {3, 5}}}) {
        RoomLot lot;
        sim::SimObject& door = lot.door(kLead);
        door.objectData[22] = c.passRule;
        const RoomGraph graph = sim::roomGraph(lot.world, lot.code, {});
        int asked = 0;
        const auto filter = [&](const RoomLink& link) {
            ++asked;
            EXPECT_EQ(link.portalObject, door.id);
            return c.answer;
        };
        EXPECT_EQ(sim::reachableRooms(graph, lot.world, 3, filter), c.rooms) << c.passRule << " " << c.answer;
        EXPECT_EQ(asked, c.asked) << c.passRule << " " << c.answer;
    }
}

TEST(ReachableRooms, SkipsAPortalWhoseObjectIsGone) {
    RoomLot lot;
    sim::SimObject& door = lot.door(kLead);
    const RoomGraph graph = sim::roomGraph(lot.world, lot.code, {});
    EXPECT_EQ(sim::reachableRooms(graph, lot.world, 3, nullptr), (Rooms{3, 5}));
    // The graph isn't rebuilt and still holds the door's links, so the search has to look the
    // object up in the world when it is called, even without a filter.
    lot.world.remove(door);
    EXPECT_EQ(sim::reachableRooms(graph, lot.world, 3, nullptr), Rooms{3});
}

TEST(ReachableRooms, VisitsEachRoomOnceTakingLinksFromTheLast) {
    RoomLot lot;
    sim::SimObject& door = lot.door(kLead);
    // With this rule the filter is asked before a crossing, which lets the test record the order;
    // with 0 the list would stay empty.
    door.objectData[22] = 0x4;
    RoomGraph graph;
    // The slot serves as a label here, since the links share one door and couldn't be told apart
    // by object.
    auto through = [&](int from, int to, int slot) {
        RoomLink link{from, to, door.id, {}, {}};
        link.fromEnd.slot = slot;
        return link;
    };
    graph.links[3] = {through(3, 5, 1), through(3, 5, 2), through(3, 7, 3)};
    graph.links[5] = {through(5, 3, 4), through(5, 7, 5)};
    graph.links[7] = {through(7, 5, 6)};
    std::vector<int> asked;
    const auto filter = [&](const RoomLink& link) {
        asked.push_back(link.fromEnd.slot);
        return true;
    };
    EXPECT_EQ(sim::reachableRooms(graph, lot.world, 3, filter), (Rooms{3, 5, 7}));
    // Room 3's links are taken from the back: slot 3 reaches room 7, slot 2 reaches room 5, and
    // slot 1 is dropped because 5 is known by then. The links of 5 and 7 lead to known rooms. Had
    // the search gone on from 7 before finishing room 3, it would have asked about slot 6 instead
    // of 2.
    EXPECT_EQ(asked, (std::vector<int>{3, 2}));
}

TEST(PortalRoomsChanged, ADoorBetweenRoomsThreeAndFiveAnswersOnce) {
    RoomLot lot;
    sim::SimObject& door = lot.door(kLead);
    EXPECT_EQ(door.portalRooms, (std::pair<std::uint16_t, std::uint16_t>{0, 0}));
    const auto first = sim::portalRoomsChanged(lot.world, lot.code, door);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (std::pair<std::uint16_t, std::uint16_t>{3, 5}));
    EXPECT_EQ(door.portalRooms, *first);
    // The call compares against the pair stored by the one before, so an unmoved door has nothing
    // to report.
    EXPECT_FALSE(sim::portalRoomsChanged(lot.world, lot.code, door));
    // Moved into room 3 with both sides.
    door.y = fixed(1.5f);
    // The door's sides are now at 1.0 and 2.0, both below the wall at 3. A pair of equal rooms is
    // still an answer here, though a portal within one room adds no link to the graph.
    EXPECT_EQ(sim::portalRoomsChanged(lot.world, lot.code, door), (std::pair<std::uint16_t, std::uint16_t>{3, 3}));
}

TEST(PortalRoomsChanged, AStaircaseWithEveryEndInOneRoomAnswersItOnce) {
    RoomLot lot;
    slot::Entry plain;
    plain.type = 3;
    lot.addType(kStairs, {kStairKind, {plain, boneSlot(0), boneSlot(1)}, {"stair_bottom", "stair_top"}});
    sim::SimObject& stairs = lot.place(kStairs, 1.5f, 1.5f);
    stairs.onGrid = true;
    // The three slots make two portals, yet the staircase gives one pair for all its ends, not one
    // answer per portal.
    ASSERT_EQ(sim::stairPortals(lot.world, lot.code).size(), 2u);
    EXPECT_EQ(sim::portalRoomsChanged(lot.world, lot.code, stairs), (std::pair<std::uint16_t, std::uint16_t>{3, 3}));
    EXPECT_FALSE(sim::portalRoomsChanged(lot.world, lot.code, stairs));
}

TEST(PortalRoomsChanged, NothingOffTheLotWithoutALeadAPortalMemberOrTwoRooms) {
    struct Case {
        const char* name;
        std::function<void(RoomLot&, sim::SimObject&)> spoil;
    };
    // begin() is enough to find the door's function table because the test adds no other type.
    // Bones are read at the time of the call, so editing one after placing the door takes effect:
    // -9 puts that side at second 12, past the lot's 6 tiles.
    const Case cases[] = {
        {"unplaced", [](RoomLot&, sim::SimObject& door) { door.x = -65536; }},
        {"tileUnset", [](RoomLot&, sim::SimObject& door) { door.onGrid = false; }},
        {"missingLead", [](RoomLot&, sim::SimObject& door) { door.objectData[sim::object_data::kGroup] = 99; }},
        {"noPortalFunction",
         [](RoomLot& lot, sim::SimObject&) { lot.code.functions.begin()->second[15].actionTree = 0; }},
        {"oneSideOffTheMap", [](RoomLot& lot, sim::SimObject&) { lot.bones["door_se"].y = -9.0f; }},
    };
    for (const Case& c : cases) {
        RoomLot lot;
        sim::SimObject& door = lot.door(kLead);
        c.spoil(lot, door);
        EXPECT_FALSE(sim::portalRoomsChanged(lot.world, lot.code, door)) << c.name;
        // A call without an answer must leave the stored pair alone, or a later call would compare
        // against rooms that were never reported.
        EXPECT_EQ(door.portalRooms, (std::pair<std::uint16_t, std::uint16_t>{0, 0})) << c.name;
    }
}

TEST(PortalRoomsChanged, APortalPartCountsForItsLeadsGroup) {
    RoomLot lot;
    lot.addType(kLead, {kDoorKind, {boneSlot(0)}, {"door_nw"}, false});
    lot.addType(kPart, {kDoorKind, {boneSlot(0)}, {"door_se"}});
    sim::SimObject& lead = lot.place(kLead, 1.5f, 3.0f);
    sim::SimObject& part = lot.place(kPart, 1.5f, 3.0f, 1, lead.id);
    part.onGrid = true;
    // Only the part's pair makes a portal: from its own side (room 5) to the lead's (room 3).
    EXPECT_EQ(sim::portalRoomsChanged(lot.world, lot.code, part), (std::pair<std::uint16_t, std::uint16_t>{5, 3}));
    // The pair is stored on the lead although the part was passed in, so it has to be read from
    // there. It follows the portal's direction, 5 before 3, and isn't sorted.
    EXPECT_EQ(lead.portalRooms, (std::pair<std::uint16_t, std::uint16_t>{5, 3}));
    EXPECT_EQ(part.portalRooms, (std::pair<std::uint16_t, std::uint16_t>{0, 0}));
}

TEST(PortalRoomsChanged, AStaircaseTakesOnlyItsOwnGroupsPortals) {
    RoomLot lot;
    lot.addType(kStairs, {kStairKind, {boneSlot(0), boneSlot(1)}, {"stair_bottom", "stair_top"}});
    lot.addType(kPart, {kStairKind, {boneSlot(0), boneSlot(1)}, {"low_bottom", "low_top"}});
    lot.bones["low_bottom"] = {0.0f, 0.5f, 0.0f, 0.0f};
    lot.bones["low_top"] = {0.0f, -0.5f, 0.0f, 0.0f};
    sim::SimObject& low = lot.place(kPart, 1.5f, 1.5f);
    sim::SimObject& across = lot.place(kStairs, 1.5f, 3.0f);
    low.onGrid = across.onGrid = true;
    // The low staircase ends at 1.0 and 2.0, both in room 3, and the other at 2.5 and 3.5. If
    // portals of different groups were mixed, the low one would take in room 5 too.
    EXPECT_EQ(sim::portalRoomsChanged(lot.world, lot.code, low), (std::pair<std::uint16_t, std::uint16_t>{3, 3}));
    EXPECT_EQ(sim::portalRoomsChanged(lot.world, lot.code, across), (std::pair<std::uint16_t, std::uint16_t>{3, 5}));
}

} // namespace
} // namespace wrn::test
