/*
 * Answers height and bend queries for a roof shape and checks whether roof records are usable. A
 * shape with a grid or a diagonal hands the query on, in that order; otherwise the roof is the
 * lowest of its planes. bends finds the fractions along a segment where two planes cross, and
 * leaves the final tidying to roofmath.
 */
#include "scene/roofs/roof_shapes.h"

#include "scene/roofs/roof_math.h"

#include <algorithm>
#include <cmath>

namespace wrn::scene {

namespace {

// Planes whose rise along the segment differs by no more than this count as parallel.
constexpr double kLeastSlopeGap = 1e-6;

bool withinReach(float value) { return std::abs(value) <= kRoofReach; } // false for a NaN or an infinity

// A plane's height along the segment as start + rise * t.
std::array<double, 2> planeAlong(const RoofShape& shape, const RoofShape::RoofPlane& plane, RoofPoint from,
                                 RoofPoint to) {
    // Works in double so that the differences taken later in bends lose less precision.
    const double dx = double(plane.direction[0]);
    const double dy = double(plane.direction[1]);
    const double start = ((double(from[0]) - plane.point[0]) * dx + (double(from[1]) - plane.point[1]) * dy);
    const double rise = ((double(to[0]) - from[0]) * dx + (double(to[1]) - from[1]) * dy);
    return {shape.baseHeight + shape.risePerUnit * start, shape.risePerUnit * rise};
}

} // namespace

bool sensibleRoof(const roofs::Roof& roof) {
    return withinReach(roof.x1) && withinReach(roof.y1) && withinReach(roof.x2) && withinReach(roof.y2) &&
           withinReach(roof.slope);
}

bool roofWithinReach(int level, int otherLevel, int lowestStoreyOffset) {
    // Widened to 64 bits so the subtraction can't overflow. Level 3 with offset 1 gives d = 2 and
    // accepts levels 1 to 4.
    const std::int64_t d = std::int64_t(level) - lowestStoreyOffset;
    return otherLevel >= std::max<std::int64_t>(d - 1, 0) && otherLevel <= d + 2;
}

float RoofShape::height(float x, float y) const {
    if (grid) return grid->surface(x, y);
    if (diagonal) return diagonal->surface(x, y);
    // Stays kNoRoof if there are no planes. Planes are unbounded, so a point outside the roof
    // still gets a height.
    float lowest = kNoRoof;
    for (const RoofPlane& plane : planes) {
        const float along = (x - plane.point[0]) * plane.direction[0] + (y - plane.point[1]) * plane.direction[1];
        lowest = std::min(lowest, baseHeight + risePerUnit * along);
    }
    return lowest;
}

std::vector<float> RoofShape::bends(RoofPoint from, RoofPoint to) const {
    if (grid) return grid->bends(from, to);
    if (diagonal) return diagonal->bends(from, to);
    std::vector<float> fractions;
    for (std::size_t i = 0; i < planes.size(); ++i) {
        const std::array<double, 2> a = planeAlong(*this, planes[i], from, to);
        for (std::size_t j = i + 1; j < planes.size(); ++j) {
            const std::array<double, 2> b = planeAlong(*this, planes[j], from, to);
            // The negated test also skips NaN slopes.
            if (!(std::abs(a[1] - b[1]) > kLeastSlopeGap)) continue;
            // Solves a0 + a1 * t = b0 + b1 * t. Facing planes from x = 0 and x = 4 with rise 1
            // give 4 / 8 = 0.5 over that span. A crossing above a third plane is added too, though
            // the roof stays straight there.
            fractions.push_back(static_cast<float>((b[0] - a[0]) / (a[1] - b[1])));
        }
    }
    return roofmath::finishBends(std::move(fractions));
}

} // namespace wrn::scene
