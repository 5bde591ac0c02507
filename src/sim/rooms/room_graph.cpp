#include "sim/rooms/room_graph.h"

#include "sim/placement/snap.h"
#include "sim/rooms/room_map.h"
#include "sim/routing/thread_buffers.h"

#include <algorithm>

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
    return asRoom(world.roomMap.roomAt(end.level - 1, end.y, end.x));
}

// Whether a portal joins its rooms both ways whichever way it is flagged.
bool passableBothWays(const ObjectType& type, const SimObject& lead) {
    const objd::ObjectDefinition& definition = type.definition;
    if (definition.words.size() < kFewestKindWords) return true;
    const std::uint16_t kind = definitionWord(definition, kKindWord);
    const bool wholeObject = definitionWord(definition, kMultiTileWord) == 0;
    if (kind == kLinkedStairKind) return true;
    if (kind == kDoorKind) return wholeObject || (lead.objectData[kDoorStateData] & kDoorOpenBits) != 0;
    return wholeObject;
}

struct Room {
    int number = 0;
    std::size_t links = 0;
    std::vector<RoomLink>* list = nullptr;
};

// A link waiting for its room's list to be allocated; the ends stay where the portals keep them.
struct PendingLink {
    std::size_t from = 0; // the room's place
    int fromRoom = 0;
    int toRoom = 0;
    std::int16_t portalObject = 0;
    const PortalEnd* fromEnd = nullptr; // null: the defaults
    const PortalEnd* toEnd = nullptr;
};

// What building a graph works in.
struct GraphBuffers {
    std::vector<Room> rooms;
    std::vector<PendingLink> pending;
    std::vector<std::pair<int, int>> neighbours;
};

// The graph's rooms, ascending, beside their lists: links are gathered first and find their room by a binary
// search, so that each list is allocated once at its full size.
class GraphRooms {
public:
    GraphRooms(const RoomMap& map, RoomGraph& graph, GraphBuffers& buffers)
        : rooms_(buffers.rooms), pending_(buffers.pending) {
        rooms_.clear();
        pending_.clear();
        if (holdsRoomsOf(graph, map)) {
            auto entry = graph.links.begin();
            for (const auto& [number, info] : map.rooms) {
                entry->second.clear();
                rooms_.push_back({number, 0, &entry->second});
                ++entry;
            }
        } else {
            graph.links.clear();
            for (const auto& [number, info] : map.rooms) {
                auto entry = graph.links.emplace_hint(graph.links.end(), number, std::vector<RoomLink>{});
                rooms_.push_back({number, 0, &entry->second});
            }
        }
        dense_ = !rooms_.empty() && static_cast<std::int64_t>(rooms_.back().number) - rooms_.front().number + 1 ==
                                        static_cast<std::int64_t>(rooms_.size());
    }

    // The room's place among the graph's rooms; none when it has no entry.
    std::optional<std::size_t> find(int number) const {
        // Most lots number their rooms without gaps: a room's place is then its distance from the first.
        if (dense_) {
            const auto place = static_cast<std::uint64_t>(static_cast<std::int64_t>(number) - rooms_.front().number);
            if (place < rooms_.size()) return static_cast<std::size_t>(place);
            return std::nullopt;
        }
        auto found = std::lower_bound(rooms_.begin(), rooms_.end(), number,
                                      [](const Room& room, int wanted) { return room.number < wanted; });
        if (found == rooms_.end() || found->number != number) return std::nullopt;
        return static_cast<std::size_t>(found - rooms_.begin());
    }

    // The ends, when given, must stay put until finish.
    void add(std::size_t from, int fromRoom, int toRoom, std::int16_t portalObject = 0,
             const PortalEnd* fromEnd = nullptr, const PortalEnd* toEnd = nullptr) {
        ++rooms_[from].links;
        pending_.push_back({from, fromRoom, toRoom, portalObject, fromEnd, toEnd});
    }

    // Puts the links into their rooms' lists, in the order they were added. Fields are set in place: a link put
    // together aside and copied whole stalls on the copy.
    void finish() {
        for (const Room& room : rooms_)
            room.list->reserve(room.links);
        for (const PendingLink& pending : pending_) {
            RoomLink& link = rooms_[pending.from].list->emplace_back();
            link.fromRoom = pending.fromRoom;
            link.toRoom = pending.toRoom;
            link.portalObject = pending.portalObject;
            if (pending.fromEnd) link.fromEnd = *pending.fromEnd;
            if (pending.toEnd) link.toEnd = *pending.toEnd;
        }
    }

private:
    // Whether a kept graph has an entry for each of the map's rooms, in the map's order, and no other.
    static bool holdsRoomsOf(const RoomGraph& graph, const RoomMap& map) {
        if (graph.links.size() != map.rooms.size()) return false;
        auto entry = graph.links.begin();
        for (const auto& [number, info] : map.rooms) {
            if (entry->first != static_cast<int>(number)) return false;
            ++entry;
        }
        return true;
    }

    std::vector<Room>& rooms_;
    std::vector<PendingLink>& pending_;
    bool dense_ = false;
};

void addWallLinks(const World& world, const std::vector<WallPiece>& passable, GraphRooms& rooms,
                  std::vector<std::pair<int, int>>& neighbours) {
    // Each room's neighbours, ascending and each once.
    neighbours.clear();
    for (const WallPiece& piece : passable) {
        const std::uint32_t u = roomOnSideOfWall(world.roomMap, piece.from, piece.to);
        const std::uint32_t v = roomOnSideOfWall(world.roomMap, piece.to, piece.from);
        if (u == RoomMap::kNoRoom || v == RoomMap::kNoRoom) continue;
        neighbours.emplace_back(asRoom(u), asRoom(v));
        neighbours.emplace_back(asRoom(v), asRoom(u));
    }
    std::sort(neighbours.begin(), neighbours.end());
    neighbours.erase(std::unique(neighbours.begin(), neighbours.end()), neighbours.end());
    for (const auto& [u, v] : neighbours) {
        const std::optional<std::size_t> from = rooms.find(u);
        if (from && rooms.find(v)) rooms.add(*from, u, v);
    }
}

// The type of the last GUID asked for: the portals of a lot's many doors come one after another.
class LastType {
public:
    explicit LastType(CodeSource& code) : code_(code) {}

    const ObjectType* of(std::uint32_t guid) {
        if (!asked_ || guid != guid_) {
            type_ = code_.objectType(guid);
            guid_ = guid;
            asked_ = true;
        }
        return type_;
    }

private:
    CodeSource& code_;
    bool asked_ = false;
    std::uint32_t guid_ = 0;
    const ObjectType* type_ = nullptr;
};

void addPortalLinks(const World& world, LastType& types, const StairPortal& portal, GraphRooms& rooms) {
    const SimObject* lead = world.find(portal.leader);
    if (!lead) return;
    const ObjectType* type = types.of(guidOf(*lead));
    if (!type || lead->objectData[kRoom] == -1) return;
    if (type->definition.words.size() > kNoPortalWord && type->definition.words[kNoPortalWord] != 0) return;
    const int d = roomAtEnd(world, portal.a);
    const int c = roomAtEnd(world, portal.b);
    if (d == kNoRoomNumber || c == kNoRoomNumber || d == c) return;
    const std::optional<std::size_t> fromA = rooms.find(d);
    const std::optional<std::size_t> fromB = rooms.find(c);
    if (!fromA || !fromB) return;
    const bool bothWays = passableBothWays(*type, *lead);
    if (portal.forward || (portal.backward && bothWays)) rooms.add(*fromA, d, c, portal.leader, &portal.a, &portal.b);
    if (portal.backward || (portal.forward && bothWays)) rooms.add(*fromB, c, d, portal.leader, &portal.b, &portal.a);
}

// The portals of the group led by `lead`: a door's own, or the lot's stair portals of that group.
std::vector<StairPortal> groupPortals(const World& world, CodeSource& code, const SimObject& lead) {
    const ObjectType* type = code.objectType(guidOf(lead));
    if (type && isDoor(*type)) return doorPortals(world, code, lead);
    std::vector<StairPortal> portals = stairPortals(world, code);
    std::erase_if(portals, [&](const StairPortal& portal) { return portal.leader != lead.id; });
    return portals;
}

// The rooms a walk has seen: `queue` in the order seen, the walk going through it, and `seen` ascending.
struct WalkBuffers {
    std::vector<int> queue;
    std::vector<int> seen;
};

bool inGroup(const SimObject& object, std::int16_t group) {
    return object.id == group || object.objectData[kGroup] == group;
}

} // namespace

void roomGraph(const World& world, CodeSource& code, const std::vector<WallPiece>& passable,
               const std::vector<StairPortal>& portals, RoomGraph& into) {
    ThreadBuffers<GraphBuffers> buffers;
    GraphRooms rooms(world.roomMap, into, buffers.get());
    addWallLinks(world, passable, rooms, buffers.get().neighbours);
    LastType types(code);
    for (const StairPortal& portal : portals)
        addPortalLinks(world, types, portal, rooms);
    rooms.finish();
}

RoomGraph roomGraph(const World& world, CodeSource& code, const std::vector<WallPiece>& passable,
                    const std::vector<StairPortal>& portals) {
    RoomGraph graph;
    roomGraph(world, code, passable, portals, graph);
    return graph;
}

void roomGraph(const World& world, CodeSource& code, const std::vector<WallPiece>& passable, RoomGraph& into) {
    ThreadBuffers<std::vector<StairPortal>> portals;
    stairAndDoorPortals(world, code, portals.get());
    roomGraph(world, code, passable, portals.get(), into);
}

RoomGraph roomGraph(const World& world, CodeSource& code, const std::vector<WallPiece>& passable) {
    RoomGraph graph;
    roomGraph(world, code, passable, graph);
    return graph;
}

std::set<std::uint16_t> reachableRooms(const RoomGraph& graph, const World& world, int start,
                                       const std::function<bool(const RoomLink&)>& mayPass) {
    std::set<std::uint16_t> reached;
    if (start == -1 || !graph.links.count(start)) return reached;
    ThreadBuffers<WalkBuffers> buffers;
    std::vector<int>& queue = buffers.get().queue;
    std::vector<int>& seen = buffers.get().seen;
    queue.assign(1, start);
    seen.assign(1, start);
    for (std::size_t next = 0; next < queue.size(); ++next) {
        auto links = graph.links.find(queue[next]);
        if (links == graph.links.end()) continue;
        for (auto link = links->second.rbegin(); link != links->second.rend(); ++link) {
            auto place = std::lower_bound(seen.begin(), seen.end(), link->toRoom);
            if (place != seen.end() && *place == link->toRoom) continue;
            if (link->portalObject != 0) {
                const SimObject* object = world.find(link->portalObject);
                if (!object) continue;
                const bool asks = (object->objectData[kPassRuleData] & kAsksToPass) != 0;
                if (asks && !(mayPass && mayPass(*link))) continue;
            }
            seen.insert(place, link->toRoom);
            queue.push_back(link->toRoom);
        }
    }
    for (int room : seen)
        reached.insert(reached.end(), static_cast<std::uint16_t>(room));
    return reached;
}

std::optional<std::pair<std::uint16_t, std::uint16_t>> portalRoomsChanged(World& world, CodeSource& code,
                                                                          const SimObject& object) {
    if (object.x == kNoPlace || !object.onGrid) return std::nullopt;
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
            if (!owner || owner->x == kNoPlace) continue;
            const std::uint32_t room = world.roomMap.roomAt(end->level - 1, end->y, end->x);
            if (room != RoomMap::kNoRoom) rooms.push_back(static_cast<std::uint16_t>(room));
        }
    }
    if (rooms.size() < 2) return std::nullopt;
    std::pair<std::uint16_t, std::uint16_t> pair{rooms.front(), rooms.front()};
    for (std::uint16_t room : rooms) {
        if (room != pair.first) {
            pair.second = room;
            break;
        }
    }
    if (pair == lead->portalRooms) return std::nullopt;
    lead->portalRooms = pair;
    return pair;
}

} // namespace wrn::sim
