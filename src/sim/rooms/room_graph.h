#pragma once

#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/rooms/wall_pieces.h"
#include "sim/routing/portals.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// Which rooms of the lot a Zora can pass between: across walls it steps over and through stair and door portals.
namespace wrn::sim {

struct RoomLink {
    int fromRoom = 0;
    int toRoom = 0;
    std::int16_t portalObject = 0; // the portal's leader; 0 across a wall piece
    PortalEnd fromEnd;             // defaults across a wall piece
    PortalEnd toEnd;
};

struct RoomGraph {
    std::map<int, std::vector<RoomLink>> links; // by the room they leave; every room of the room map has an entry
};

// The rooms of the World's room map joined across the passable wall pieces and through the portals.
RoomGraph roomGraph(const World& world, CodeSource& code, const std::vector<WallPiece>& passable,
                    const std::vector<StairPortal>& portals);
// As above with the lot's stair portals, then the portals of every door group in ascending group id.
RoomGraph roomGraph(const World& world, CodeSource& code, const std::vector<WallPiece>& passable);
// The same into a graph the caller keeps: over the rooms it already holds, its lists keep their room.
void roomGraph(const World& world, CodeSource& code, const std::vector<WallPiece>& passable,
               const std::vector<StairPortal>& portals, RoomGraph& into);
void roomGraph(const World& world, CodeSource& code, const std::vector<WallPiece>& passable, RoomGraph& into);

// The rooms reachable from `start`, itself included; empty for -1 and for a room the graph lacks. A portal whose
// object restricts passing (object data 22 bit 0x4 or 0x8) is taken only when `mayPass` agrees.
std::set<std::uint16_t> reachableRooms(const RoomGraph& graph, const World& world, int start,
                                       const std::function<bool(const RoomLink&)>& mayPass);

// The two rooms the portals of the object's group now join, when they differ from those its lead last kept (the
// lead then keeps the new pair); none otherwise.
std::optional<std::pair<std::uint16_t, std::uint16_t>> portalRoomsChanged(World& world, CodeSource& code,
                                                                          const SimObject& object);

} // namespace wrn::sim
