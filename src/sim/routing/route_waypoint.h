#pragma once

#include <cstdint>

namespace wrn::sim {

// What put a waypoint on a route.
enum class WaypointKind : std::uint8_t {
    CellEntry = 0,       // the entry point of a cell on the route
    PortalDeparture = 1, // a portal end from which the route crosses to the other end: a level piece ends here
    PortalArrival = 2,   // a portal end the route arrives at or only passes: a level piece begins here
    DoorApproach = 3,    // the point of the cell before a door the route crosses
    DoorCrossing = 4,    // halfway between that point and the next node
    Start = 5,
    Goal = 6,
};

// The kinds that smoothing never moves.
constexpr bool isFixed(WaypointKind kind) {
    return kind == WaypointKind::PortalDeparture || kind == WaypointKind::PortalArrival ||
           kind == WaypointKind::Start || kind == WaypointKind::Goal;
}

// One point of a planned route, in tiles of the lot.
struct RouteWaypoint {
    static constexpr float kNoHeading = -999.0f;

    float x = 0.0f;
    float y = 0.0f;
    float cost = 0.0f; // from the start up to the node that gave the waypoint
    WaypointKind kind = WaypointKind::CellEntry;
    float heading = kNoHeading; // radians, with which the Zora must pass here
    float hold = 0.0f;          // 0..1: how strongly a start's heading holds the path near it
    float holdFromStart = 0.0f; // 0..1, the pulls of the ends' headings as smoothing found them
    float holdFromEnd = 0.0f;
    std::int32_t level = 0;
    std::int32_t portal = -1; // the portal's index at portal waypoints
    std::uint32_t door = 0;   // the door's item id at a door approach
};

} // namespace wrn::sim
