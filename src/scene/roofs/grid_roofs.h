#pragma once

#include "scene/roofs/roof_look.h"
#include "scene/roofs/roof_shapes.h"

#include <array>
#include <span>
#include <vector>

// Straight and diagonal roofs meshed from their height grids: every lattice cell split into two triangles along
// the hip and valley lines, each showing a piece of the pattern's atlas, with an underside and edge strips. Straight
// roofs that overlap settle against each other so that each surface is drawn once and joints look continuous.
namespace wrn::scene {

// The other straight roofs a roof may meet, chosen by the lot's roof stage.
using MeetingRoofs = std::span<const RoofGrid* const>;

// One triangle of a grid roof: the flags of its corners (kOnRidge, kOnHip, kMeetsRoof) and, per corner, the other
// roofs met there with their ridge and hip codes at that point.
struct TriangleCorners {
    struct Met {
        const RoofGrid* roof = nullptr;
        int ridge = 0;
        int hip = 0;
        bool operator==(const Met&) const = default;
    };

    std::array<int, 3> flags{};
    std::array<std::vector<Met>, 3> met{};
};

// Draws a straight roof into look [0] (top), [1] (underside), [2] (lower strip) and [3] (upper strip).
void addRoofGrid(RoofPrimitives& primitives, const RoofGrid& grid, MeetingRoofs meeting, const RoofLook& look);
// The same on a turned roof's quarter grid, which meets no other roof.
void addDiagonalRoof(RoofPrimitives& primitives, const DiagonalRoof& roof, const RoofLook& look);

// Whether the point of `grid` at (x, y), seen from storey `level`, lies under another roof of `meeting`.
bool roofCoveredAt(const RoofGrid& grid, float x, float y, int level, MeetingRoofs meeting);
// Settles a triangle whose corners meet other roofs: true leaves it out; the corners' meet flags are rewritten to
// what the atlas piece should join. `downhill` is the triangle's downhillCode.
bool settleMeeting(TriangleCorners& corners, const RoofGrid& grid, int downhill, RoofPoint centroid,
                   MeetingRoofs meeting);

} // namespace wrn::scene
