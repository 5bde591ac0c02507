#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The water that lies over a lot's terrain: how opaque it is by depth.
namespace wrn::scene::terrainwater {

inline constexpr std::size_t kMaxCurvePoints = 64;

// The water's alpha (0 to 255) by depth, from the install's terrain settings. Depths never fall from one point to
// the next. An empty curve means the install has none, and then no pond water is drawn.
struct AlphaCurve {
    struct Point {
        float depth = 0;
        float alpha = 0;

        friend bool operator==(const Point&, const Point&) = default;
    };

    std::vector<Point> points{};

    bool empty() const { return points.empty(); }
    // 0 for an empty curve; the first or last alpha outside the curve, the linear blend between two points.
    float alpha(float depth) const;
};

// The curve of the first "AlphaVsDepthCurve = depth, alpha ..." line of a settings text. Empty when no line has the
// key, or the first that has it holds anything but 1 to 64 pairs of finite numbers with depths that never fall.
AlphaCurve readAlphaCurve(std::string_view text);

} // namespace wrn::scene::terrainwater
