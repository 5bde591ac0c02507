#pragma once

namespace wrn::sim {

class World;

// A fact of the world's room `room` (-1 included) that behaviour code reads as room field `field`: 1 and 7 whether
// the room's region in layer 0 or 1 is region 0, 2 its level + 1, 3 its area in whole tiles, 4 the pool answer of
// its first quarter, 5 the objects of kind 22 in it. Stops the run, as unsupported, for a room or field it can't
// answer.
int roomField(const World& world, int room, int field);

} // namespace wrn::sim
