#pragma once

#include "sim/rooms/room_map.h"

namespace wrn::content {
struct Lot;
}

namespace wrn::sim {

// The lot's rooms as the World starts with them: the rooms saved with the lot, else those its room walls divide,
// with the rooms of its layer wall graphs tied to them as layers 0 and 1.
RoomMap lotRooms(const content::Lot& lot);

} // namespace wrn::sim
