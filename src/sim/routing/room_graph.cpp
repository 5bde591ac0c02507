/*
 * Builds a directed graph of a lot's rooms and answers questions about it. Links come from
 * passable wall pieces and from stair and door portals, and roomGraph must create a node for each
 * room first because both link builders skip rooms that have none. reachableRooms walks the
 * finished graph, while portalRoomsChanged works from the world directly and stores its result on
 * the group's lead object.
 */
#include "sim/routing/room_graph.h"

#include "sim/routing/room_map.h"
#include "sim/routing/snap.h"

#include <algorithm>
#include <deque>

namespace wrn::sim {
namespace {

using namespace object_data;

constexpr std::size_t kDoorStateData = 13;
constexpr std::int16_t kDoorOpenBits = 0x10 | 0x40;
constexpr std::size_t kPassRuleData = 22;
constexpr std::int16_t kAsksToPass = 0x4 | 0x8;
constexpr std::size_t kNoPortalWord = 26;
constexpr std::size_t kFewestKindWords = 10;
constexpr std::uint16_t kDoorKind = 8;
constexpr std::uint16_t kLinkedStairKind = 12;

int asRoom(std::uint32_t room) { return static_cast<int>(room); }
constexpr int kNoRoomNumber = static_cast<int>(RoomMap::kNoRoom);

// Rooms are kept in the lot's axes: x there is the objects' y.
int roomAtEnd(const World& world, const PortalEnd& end) {
    // Portal levels run one above the map's, so an end on level 1 is looked up at map level 0.
    return asRoom(world.roomMap.roomAt(end.level - 1, end.y, end.x));
}

// Whether a portal joins its rooms both ways whichever way it is flagged.
bool passableBothWays(const ObjectType& type, const SimObject& lead) {
    const objd::ObjectDefinition& definition = type.definition;
    // Settled before any word is read: a definition of fewer than 10 words counts as passable both
    // ways.
    if (definition.words.size() < kFewestKindWords) return true;
    const std::uint16_t kind = definitionWord(definition, kKindWord);
    const bool wholeObject = definitionWord(definition, kMultiTileWord) == 0;
    if (kind == kLinkedStairKind) return true;
    // For a door of several tiles either open bit is enough, so the links depend on the lead's
    // state at the time the graph is built.
    if (kind == kDoorKind) return wholeObject || (lead.objectData[kDoorStateData] & kDoorOpenBits) != 0;
    return wholeObject;
}

void addWallLinks(const World& world, const std::vector<WallPiece>& passable, RoomGraph& graph) {
    // Each room's neighbours, ascending and each once.
    std::vector<std::pair<int, int>> neighbours;
    neighbours.reserve(passable.size() * 2);
    for (const WallPiece& piece : passable) {
        const std::uint32_t u = roomOnSideOfWall(world.roomMap, piece.from, piece.to);
        const std::uint32_t v = roomOnSideOfWall(world.roomMap, piece.to, piece.from);
        // A piece with no room on one side joins nothing.
        if (u == RoomMap::kNoRoom || v == RoomMap::kNoRoom) continue;
        neighbours.emplace_back(asRoom(u), asRoom(v));
        neighbours.emplace_back(asRoom(v), asRoom(u));
    }
    // unique drops only adjacent repeats, hence the sort. Two pieces between rooms 3 and 5 give
    // four pairs, which shrink to (3,5) and (5,3).
    std::sort(neighbours.begin(), neighbours.end());
    neighbours.erase(std::unique(neighbours.begin(), neighbours.end()), neighbours.end());
    for (const auto& [u, v] : neighbours) {
        auto from = graph.links.find(u);
        // Portal object 0 marks a link through a wall piece, which reachableRooms follows without
        // asking.
        if (from != graph.links.end() && graph.links.count(v)) from->second.push_back({u, v, 0, {}, {}});
    }
}

void addPortalLinks(const World& world, CodeSource& code, const StairPortal& portal, RoomGraph& graph) {
    const SimObject* lead = world.find(portal.leader);
    if (!lead) return;
    const ObjectType* type = code.objectType(guidOf(*lead));
    if (!type || lead->objectData[kRoom] == -1) return;
    // The size test guards the index; a definition too short to hold this word keeps its portals.
    if (type->definition.words.size() > kNoPortalWord && type->definition.words[kNoPortalWord] != 0) return;
    const int d = roomAtEnd(world, portal.a);
    const int c = roomAtEnd(world, portal.b);
    if (d == kNoRoomNumber || c == kNoRoomNumber || d == c) return;
    auto fromA = graph.links.find(d);
    auto fromB = graph.links.find(c);
    if (fromA == graph.links.end() || fromB == graph.links.end()) return;
    const bool bothWays = passableBothWays(*type, *lead);
    // A portal flagged one way gets the opposite link only if bothWays holds, and one with neither
    // flag gets none. Each link lists the end in its starting room first.
    if (portal.forward || (portal.backward && bothWays))
        fromA->second.push_back({d, c, portal.leader, portal.a, portal.b});
    if (portal.backward || (portal.forward && bothWays))
        fromB->second.push_back({c, d, portal.leader, portal.b, portal.a});
}

// The portals of the group led by `lead`: a door's own, or the lot's stair portals of that group.
std::vector<StairPortal> groupPortals(const World& world, CodeSource& code, const SimObject& lead) {
    const ObjectType* type = code.objectType(guidOf(lead));
    if (type && isDoor(*type)) return doorPortals(world, code, lead);
    std::vector<StairPortal> portals = stairPortals(world, code);
    // stairPortals covers the whole lot, so other groups' portals are dropped here.
    std::erase_if(portals, [&](const StairPortal& portal) { return portal.leader != lead.id; });
    return portals;
}

bool inGroup(const SimObject& object, std::int16_t group) {
    // The id test admits the lead even if its own group field holds something else.
    return object.id == group || object.objectData[kGroup] == group;
}

} // namespace

RoomGraph roomGraph(const World& world, CodeSource& code, const std::vector<WallPiece>& passable,
                    const std::vector<StairPortal>& portals) {
    RoomGraph graph;
    // Indexing creates an empty list, so a room without links is still a valid start for the walk.
    for (const auto& [number, info] : world.roomMap.rooms)
        graph.links[number];
    addWallLinks(world, passable, graph);
    for (const StairPortal& portal : portals)
        addPortalLinks(world, code, portal, graph);
    return graph;
}

RoomGraph roomGraph(const World& world, CodeSource& code, const std::vector<WallPiece>& passable) {
    return roomGraph(world, code, passable, stairAndDoorPortals(world, code));
}

// Breadth-first walk whose result includes the start itself; a start of -1 or one not in the graph
// gives an empty set.
std::set<std::uint16_t> reachableRooms(const RoomGraph& graph, const World& world, int start,
                                       const std::function<bool(const RoomLink&)>& mayPass) {
    std::set<std::uint16_t> reached;
    if (start == -1 || !graph.links.count(start)) return reached;
    std::set<int> seen{start};
    std::deque<int> queue{start};
    while (!queue.empty()) {
        const int room = queue.front();
        queue.pop_front();
        reached.insert(static_cast<std::uint16_t>(room));
        auto links = graph.links.find(room);
        if (links == graph.links.end()) continue;
        // Walks backwards, so portal links, which were added last, are tried before wall links and
        // mayPass can be asked even where a wall link leads to the same room.
        for (auto link = links->second.rbegin(); link != links->second.rend(); ++link) {
            if (seen.count(link->toRoom)) continue;
            if (link->portalObject != 0) {
                const SimObject* object = world.find(link->portalObject);
                if (!object) continue;
                const bool asks = (object->objectData[kPassRuleData] & kAsksToPass) != 0;
                // With no mayPass given, a portal that asks stays closed. The refused room is not
                // marked seen, so another link can still reach it.
                if (asks && !(mayPass && mayPass(*link))) continue;
            }
            seen.insert(link->toRoom);
            queue.push_back(link->toRoom);
        }
    }
    return reached;
}

std::optional<std::pair<std::uint16_t, std::uint16_t>> portalRoomsChanged(World& world, CodeSource& code,
                                                                          const SimObject& object) {
    if (object.x == kNoPlace || !object.onGrid) return std::nullopt;
    // An object with no group number of 1 or more is treated as its own group.
    const std::int16_t group = object.objectData[kGroup] >= 1 ? object.objectData[kGroup] : object.id;
    SimObject* lead = world.find(group);
    if (!lead) return std::nullopt;
    const SimObject* portal = world.nextAfter(
        0, [&](const SimObject& member) { return inGroup(member, group) && isPortalObject(code, member); });
    if (!portal) return std::nullopt;

    std::vector<std::uint16_t> rooms;
    for (const StairPortal& found : groupPortals(world, code, *lead)) {
        for (const PortalEnd* end : {&found.a, &found.b}) {
            const SimObject* owner = world.find(end->object);
            // An end whose owner is gone or has no place contributes no room.
            if (!owner || owner->x == kNoPlace) continue;
            const std::uint32_t room = world.roomMap.roomAt(end->level - 1, end->y, end->x);
            if (room != RoomMap::kNoRoom) rooms.push_back(static_cast<std::uint16_t>(room));
        }
    }
    if (rooms.size() < 2) return std::nullopt;
    // Pairs the first room with the first one that differs: 4, 4, 7 gives (4, 7), while 4, 4 gives
    // (4, 4).
    std::pair<std::uint16_t, std::uint16_t> pair{rooms.front(), rooms.front()};
    for (std::uint16_t room : rooms) {
        if (room != pair.first) {
            pair.second = room;
            break;
        }
    }
    // Order counts here: (7, 4) after (4, 7) is a change.
    if (pair == lead->portalRooms) return std::nullopt;
    lead->portalRooms = pair;
    return pair;
}

} // namespace wrn::sim
