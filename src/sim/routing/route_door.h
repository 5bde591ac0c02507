#pragma once

namespace wrn::sim {

// A door's segment, running through its doorway from one side of the wall (x0, y0) to the other (x1, y1), in
// route axes and tiles.
struct RouteDoor {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;

    bool operator==(const RouteDoor&) const = default;
};

} // namespace wrn::sim
