#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/world.h"
#include "sim/rooms/room_graph.h"
#include "sim/routing/thread_buffers.h"
#include "sim/vm/vm.h"

#include <array>

// The rooms a Zora can reach: the room graph over the walls it steps over and the lot's portals, where a portal
// that restricts passing asks its own check tree, run for the Zora with the portal as the stack object.
namespace wrn::sim::vm_detail {
namespace {

constexpr std::size_t kPortalCheckFunction = 15;

} // namespace

std::set<std::int16_t> Execution::accessibleRooms(std::int16_t zoraId) {
    World& lot = world();
    SimObject* zora = lot.find(zoraId);
    if (!zora) return {};
    // Kept on the thread; a check tree that asks again while this one is read gets a graph of its own.
    ThreadBuffers<RoomGraph> kept;
    RoomGraph& graph = kept.get();
    roomGraph(lot, code, lot.walkOverWalls, graph);
    const auto mayPass = [&](const RoomLink& link) {
        SimObject* portal = lot.find(link.fromEnd.object);
        if (!portal) return false;
        const ObjectType* type = code.objectType(guidOf(portal->definition));
        const std::vector<objf::Function>* functions = type ? code.objectFunctions(*type) : nullptr;
        if (!functions || functions->size() <= kPortalCheckFunction) return false;
        const std::uint16_t check = (*functions)[kPortalCheckFunction].checkTree;
        if (check == 0) return false;
        const std::array<std::int16_t, 9> args{static_cast<std::int16_t>(link.fromRoom),
                                               static_cast<std::int16_t>(link.toRoom),
                                               static_cast<std::int16_t>(link.fromEnd.level),
                                               static_cast<std::int16_t>(link.toEnd.level),
                                               link.fromEnd.object,
                                               link.toEnd.object,
                                               static_cast<std::int16_t>(link.fromEnd.slot),
                                               static_cast<std::int16_t>(link.toEnd.slot),
                                               1};
        const ttab::Interaction none;
        ttab::Interaction edited;
        return checkFromTree(*zora, type->group, check, portal->id, args, none, edited, nullptr, nullptr).outcome ==
               Outcome::returnedTrue;
    };
    std::set<std::int16_t> rooms;
    for (std::uint16_t room : reachableRooms(graph, lot, zora->objectData[object_data::kRoom], mayPass))
        rooms.insert(static_cast<std::int16_t>(room));
    return rooms;
}

} // namespace wrn::sim::vm_detail
