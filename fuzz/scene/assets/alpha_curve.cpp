/*
 * Reads the input as settings text, checks the order of the curve's points, then asks for alphas
 * at fixed depths and at the points' own depths.
 */
#include "scene/water/terrain_water.h"

#include "fuzz_target.h"

#include <cmath>
#include <string_view>

// Any settings text gives a curve of at most 64 points with depths that never fall, and finite alphas along it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace water = wrn::scene::terrainwater;
    const water::AlphaCurve curve = water::readAlphaCurve(std::string_view(reinterpret_cast<const char*>(data), size));
    wrn::fuzz::require(curve.points.size() <= water::kMaxCurvePoints, "a curve holds more than 64 points");
    // Starts at 1, so a curve of no points or one has nothing to compare. Equal depths pass.
    for (std::size_t i = 1; i < curve.points.size(); ++i)
        wrn::fuzz::require(curve.points[i].depth >= curve.points[i - 1].depth, "a curve's depth falls");
    float depths[] = {-1e30f, -1, 0, 0.5f, 1, 2.5f, 10, 1e30f, INFINITY, -INFINITY};
    for (float depth : depths)
        wrn::fuzz::require(std::isfinite(curve.alpha(depth)), "a curve gives an alpha that isn't finite");
    // Points sharing a depth span no width, where dividing by the width would not be finite.
    for (const water::AlphaCurve::Point& point : curve.points)
        wrn::fuzz::require(std::isfinite(curve.alpha(point.depth)), "a curve gives an alpha that isn't finite");
    return 0;
}
