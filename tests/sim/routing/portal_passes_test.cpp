/*
 * Builds small lots in memory, runs the stair, door and room-graph passes on them and compares the
 * answers with hand-made values. Objects in a PortalLot give portals through the joint names of
 * their slots; portals and a room map give a graph, and a walk over the graph gives rooms. The
 * graph tests write their portals by hand, so their door types need no slots. Expected values rely
 * on ids being given from 1 upward in placing order, so moving a place call changes them.
 */
#include "sim/rooms/room_graph.h"
#include "sim/routing/portals.h"

#include "sim/routing/portal_lot.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

// The portal passes keep their working buffers and the types they looked up from call to call and from group to
// group; these tests ask in the orders where kept state could leak into an answer.
namespace wrn::test {
namespace {

using sim::RoomGraph;
using sim::RoomLink;
using sim::StairPortal;

using Ends = std::vector<std::tuple<int, int, int, int>>; // a's object and slot, b's object and slot

// Keeps only the objects and slots of both ends, in portal order, so one comparison covers a whole
// answer and its order.
Ends endsOf(const std::vector<StairPortal>& portals) {
    Ends ends;
    for (const StairPortal& portal : portals)
        ends.emplace_back(portal.a.object, portal.a.slot, portal.b.object, portal.b.slot);
    return ends;
}

// A staircase at slots 0 and 1, and a door at slots 0 and 1: each gives one portal.
PortalLot::TypeSpec stairs(std::uint16_t kind = kStairKind) {
    // With the ends at slots 0 and 1 the two directions merge into one portal; ends at later slots
    // would give two.
    return {kind, {boneSlot(0), boneSlot(1)}, {"stair_bottom", "stair_top"}};
}
PortalLot::TypeSpec door() { return {kDoorKind, {boneSlot(0), boneSlot(1)}, {"door_nw", "door_se"}}; }

// `pairs` staircases in a row at y = 2 and as many doors at y = 5.
void placeStairsAndDoors(PortalLot& lot, int pairs) {
    lot.addType(0x100, stairs());
    lot.addType(0x200, door());
    // Stairs and doors are placed in turn, so stairs get the odd ids and doors the even ones. An
    // answer with all stairs first is therefore not in plain id order.
    for (int i = 0; i < pairs; ++i) {
        lot.place(0x100, 2.0f + i, 2.0f);
        lot.place(0x200, 2.0f + i, 5.0f);
    }
}

TEST(PortalPasses, EachCallAnswersForItsOwnLotOnly) {
    PortalLot big;
    // Six staircases and six doors at one portal each make 12. The big lot is asked first, so the
    // small one follows a pass with far more objects.
    placeStairsAndDoors(big, 6);
    ASSERT_EQ(sim::stairAndDoorPortals(big.world, big.code).size(), 12u);
    // The same types, no staircase.
    PortalLot small;
    small.addType(0x100, stairs());
    small.addType(0x200, door());
    sim::SimObject& only = small.place(0x200, 2.0f, 5.0f);
    EXPECT_EQ(endsOf(sim::stairAndDoorPortals(small.world, small.code)), (Ends{{only.id, 0, only.id, 1}}));
    EXPECT_TRUE(sim::stairPortals(small.world, small.code).empty());
    // `kept` starts with the six staircase portals of the big lot. Ending with one portal shows
    // that the call below replaces the vector's content and does not add to it.
    std::vector<StairPortal> kept = sim::stairPortals(big.world, big.code);
    sim::stairAndDoorPortals(small.world, small.code, kept);
    EXPECT_EQ(endsOf(kept), (Ends{{only.id, 0, only.id, 1}}));
}

TEST(PortalPasses, ASearchAskedFromTheJointCallbackLeavesTheOuterOneWhole) {
    PortalLot lot;
    placeStairsAndDoors(lot, 3);
    // Taken before the callback is set, so it is the answer of an uninterrupted search.
    const Ends alone = endsOf(sim::stairAndDoorPortals(lot.world, lot.code));
    ASSERT_EQ(alone.size(), 6u);
    PortalLot other;
    other.addType(0x200, door());
    other.place(0x200, 7.0f, 7.0f);
    std::set<std::size_t> inner;
    // Both inner searches start and finish while the outer one is still asking for joints. The
    // other lot has one door and no stairs, hence the sizes 1 and 0 expected below.
    lot.onJoint = [&](std::int16_t, const std::string&) {
        inner.insert(sim::stairAndDoorPortals(other.world, other.code).size());
        inner.insert(sim::stairPortals(other.world, other.code).size());
    };
    EXPECT_EQ(endsOf(sim::stairAndDoorPortals(lot.world, lot.code)), alone);
    // Stair portals come before door portals, so the first three of the six are the stairs' own.
    EXPECT_EQ(endsOf(sim::stairPortals(lot.world, lot.code)), Ends(alone.begin(), alone.begin() + 3));
    EXPECT_EQ(inner, (std::set<std::size_t>{0, 1}));
}

TEST(PortalPasses, AWalkAskedFromTheFilterLeavesTheOuterOneWhole) {
    // Rooms 1 to 4 along the lot's x, a door of restricted passing between each two.
    PortalLot lot;
    RoomMapBuilder rooms(4, 1);
    for (int x = 0; x < 4; ++x)
        rooms.tile(0, x, 0, static_cast<std::uint32_t>(x + 1)).record({x + 1, 0, 4});
    lot.world.roomMap = rooms.build();
    lot.addType(0x200, {kDoorKind});
    std::vector<StairPortal> portals;
    for (int x = 0; x < 3; ++x) {
        sim::SimObject& lead = lot.place(0x200, 0.5f, 1.0f + x);
        lead.objectData[22] = 0x4;
        StairPortal& portal = portals.emplace_back();
        portal.a.x = portal.b.x = 0.5f;
        // The ends' y picks the tile that `rooms.tile` was given as x. For x = 1 the ends lie at
        // 1.5 and 2.5, on tiles 1 and 2, which are rooms 2 and 3.
        portal.a.y = 0.5f + x;
        portal.b.y = 1.5f + x;
        portal.forward = true;
        portal.leader = lead.id;
    }
    const RoomGraph graph = sim::roomGraph(lot.world, lot.code, {}, portals);
    std::set<std::uint16_t> inner;
    const auto filter = [&](const RoomLink& link) {
        // Without a filter the walk from room 4 is expected to stay there, so another room in
        // `inner` would mean that the outer walk had leaked into it.
        for (std::uint16_t room : sim::reachableRooms(graph, lot.world, 4, nullptr))
            inner.insert(room);
        // Refusing links into room 4 ends the outer walk at room 3.
        return link.toRoom != 4;
    };
    EXPECT_EQ(sim::reachableRooms(graph, lot.world, 1, filter), (std::set<std::uint16_t>{1, 2, 3}));
    EXPECT_EQ(inner, (std::set<std::uint16_t>{4}));
}

TEST(PortalPasses, ADoorsPartsAndLeadMeetInIdOrder) {
    // The part, made first, meets its lead's end at slot 0 of each: two portals, the part's end first at a.
    PortalLot lot;
    lot.addType(0x200, {kDoorKind, {boneSlot(0)}, {"door_nw"}});
    lot.addType(0x300, {kDoorKind, {boneSlot(0)}, {"door_se"}});
    // Names lead 2 before that object exists. The next object placed gets id 2, which the
    // assertion checks; swapping the two calls would break the group.
    sim::SimObject& part = lot.place(0x200, 2.0f, 5.0f, 1, 2);
    sim::SimObject& lead = lot.place(0x300, 2.0f, 6.0f);
    ASSERT_EQ(lead.id, 2);
    EXPECT_EQ(endsOf(sim::stairAndDoorPortals(lot.world, lot.code)),
              (Ends{{part.id, 0, lead.id, 0}, {lead.id, 0, part.id, 0}}));
}

TEST(PortalPasses, TypesOfEveryGuidAreFoundAmongOthers) {
    // GUIDs 0 and 1 and others by the dozen, more types than a pass keeps places for.
    std::vector<std::uint32_t> guids{0, 1};
    for (std::uint32_t guid = 0x1000; guid < 0x1000 + 100; ++guid)
        guids.push_back(guid);
    PortalLot lot;
    // Holds two ids for each of the 102 types, 204 in all. Each staircase gives one portal, so a
    // type that is not found would leave its ids out of `leaders`.
    std::vector<int> made;
    for (std::uint32_t guid : guids) {
        lot.addType(guid, stairs());
        made.push_back(lot.place(guid, 2.0f, 2.0f).id);
        made.push_back(lot.place(guid, 3.0f, 2.0f).id);
    }
    std::vector<int> leaders;
    for (const StairPortal& portal : sim::stairPortals(lot.world, lot.code))
        leaders.push_back(portal.leader);
    EXPECT_EQ(leaders, made);
}

TEST(RoomGraph, FindsARoomsEntryWhateverItsNumbering) {
    // `tiles` puts rooms on the map, `recorded` says which of them get a record. A portal joins
    // only two recorded rooms: "gappedInTheGap" leads from room 1 to room 3, which lies between
    // the recorded 2 and 5 but has no record.
    struct Case {
        const char* name;
        std::vector<std::uint32_t> tiles; // the room of each tile along the lot's x
        std::vector<int> recorded;
        int from; // tiles
        int to;
        bool joined;
    };
    const Case cases[] = {
        {"dense", {1, 2, 3, 4}, {1, 2, 3}, 0, 2, true},
        {"denseBeyondTheLast", {1, 2, 3, 4}, {1, 2, 3}, 0, 3, false},
        {"denseFromSeven", {6, 7, 8, 9}, {7, 8, 9}, 1, 3, true},
        {"denseBeforeTheFirst", {6, 7, 8, 9}, {7, 8, 9}, 0, 2, false},
        {"gapped", {1, 2, 5, 3}, {1, 2, 5}, 0, 2, true},
        {"gappedInTheGap", {1, 2, 5, 3}, {1, 2, 5}, 0, 3, false},
        {"oneRoom", {1, 2, 1, 1}, {2}, 1, 0, false},
    };
    for (const Case& c : cases) {
        PortalLot lot;
        RoomMapBuilder rooms(4, 1);
        for (int x = 0; x < 4; ++x)
            rooms.tile(0, x, 0, c.tiles[static_cast<std::size_t>(x)]);
        for (int number : c.recorded)
            rooms.record({number, 0, 4});
        lot.world.roomMap = rooms.build();
        lot.addType(0x200, {kDoorKind});
        sim::SimObject& lead = lot.place(0x200, 0.5f, 1.0f);
        StairPortal portal;
        portal.a.x = portal.b.x = 0.5f;
        portal.a.y = 0.5f + static_cast<float>(c.from);
        portal.b.y = 0.5f + static_cast<float>(c.to);
        portal.forward = true;
        portal.leader = lead.id;
        const RoomGraph graph = sim::roomGraph(lot.world, lot.code, {}, {portal});
        // A recorded room has an entry even when no portal reaches it, so the count also holds for
        // the unjoined cases.
        EXPECT_EQ(graph.links.size(), c.recorded.size()) << c.name;
        const int d = static_cast<int>(c.tiles[static_cast<std::size_t>(c.from)]);
        const int e = static_cast<int>(c.tiles[static_cast<std::size_t>(c.to)]);
        // A whole door turns one forward portal into two links. The joined cases go from the lower
        // room to the higher, such as 7 to 9, which matches the order in which the graph lists
        // them.
        const std::vector<RoomGraphLink> joined{{d, e, lead.id}, {e, d, lead.id}};
        EXPECT_EQ(linksOf(graph), c.joined ? joined : std::vector<RoomGraphLink>{}) << c.name;
    }
}

TEST(RoomGraph, EachPortalTakesTheRuleOfItsOwnLeadsType) {
    // Rooms 3 and 5 side by side; a door part joins them only forward, a whole door both ways.
    PortalLot lot;
    RoomMapBuilder rooms(2, 1);
    lot.world.roomMap = rooms.tile(0, 0, 0, 3).tile(0, 1, 0, 5).record({3, 0, 4}).record({5, 0, 4}).build();
    // The final 1 sets the multi-tile word and makes this type a door part; type 0x300 leaves it
    // at 0.
    lot.addType(0x200, {kDoorKind, {}, {}, true, 80, 1});
    lot.addType(0x300, {kDoorKind});
    std::vector<StairPortal> portals;
    std::vector<int> leads;
    // The order part, whole, whole, part makes the rule change between neighbours. A rule carried
    // over from the portal before would add or drop a link out of room 5.
    for (std::uint32_t guid : {0x200u, 0x300u, 0x300u, 0x200u}) {
        sim::SimObject& lead = lot.place(guid, 0.5f, 1.0f);
        leads.push_back(lead.id);
        StairPortal& portal = portals.emplace_back();
        portal.a.x = portal.b.x = 0.5f;
        portal.a.y = 0.5f;
        portal.b.y = 1.5f;
        portal.forward = true;
        portal.leader = lead.id;
    }
    const RoomGraph graph = sim::roomGraph(lot.world, lot.code, {}, portals);
    EXPECT_EQ(linksOf(graph), (std::vector<RoomGraphLink>{{3, 5, leads[0]},
                                                          {3, 5, leads[1]},
                                                          {3, 5, leads[2]},
                                                          {3, 5, leads[3]},
                                                          {5, 3, leads[1]},
                                                          {5, 3, leads[2]}}));
}

} // namespace
} // namespace wrn::test
