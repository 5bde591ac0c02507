#pragma once

#include "sim/routing/route_lines.h"
#include "sim/routing/route_waypoint.h"

#include <cstdint>
#include <vector>

namespace wrn::sim {

// Which end of a route a heading leaves from: the start snaps relative to the Zora's own facing, any other end
// absolutely.
enum class HeadingEnd : std::uint8_t { Start = 0, Other = 1 };

// How the ends of a route take their headings.
struct RouteHeading {
    bool derive = false;  // an end without a heading takes the direction of its first or last leg
    bool snap = false;    // such derived headings snap to the eight compass directions
    float heading = 0.0f; // the Zora's facing, radians; snapping happens only while it is finite

    // The heading with which a route end is left: a start keeps the Zora's own compass direction unless the path
    // leaves it by more than 40 degrees.
    float leaving(float h, HeadingEnd end) const;
};

// The passes of smoothing, each over one level's piece of a route, in place.
void layClearOfObstacles(std::vector<RouteWaypoint>& waypoints, const RouteLines& lines);
void keepTurns(std::vector<RouteWaypoint>& waypoints, const RouteLines& lines);
void splitLongLegs(std::vector<RouteWaypoint>& waypoints);
enum class LegTest : std::uint8_t { Blocked, EvenCost };
enum class Holds : std::uint8_t { Ignored, Used };
void roundCorners(std::vector<RouteWaypoint>& waypoints, const RouteLines& lines, float amount, LegTest legs,
                  Holds holds);
void holdToEnds(std::vector<RouteWaypoint>& waypoints, const RouteLines& lines, const RouteHeading& heading);

// The whole of smoothing; a piece with a coordinate or cost that is not finite is left as it is.
void smoothPath(std::vector<RouteWaypoint>& waypoints, const RouteLines& lines, const RouteHeading& heading);

} // namespace wrn::sim
