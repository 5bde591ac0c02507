#pragma once

#include "formats/lot/terrain_grid.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// The water that lies over a lot's terrain (ponds): how opaque it is by depth, its mesh and its heights.
namespace wrn::scene::terrainwater {

inline constexpr std::size_t kMaxCurvePoints = 64;
inline constexpr std::uint32_t kMaxGridSide = 1025; // corners a side that a water mesh is built for
inline constexpr std::uint32_t kPondGrid = 15222;   // the lot's flat grid of pond water heights, a float a corner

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

// Water triangles in tile units; a vertex's number is its place in `alphas`.
struct Mesh {
    std::vector<float> positions{}; // x, y, water height
    std::vector<float> uvs{};       // x, y
    std::vector<float> alphas{};    // 0 to 1, from the depth through the curve
    std::vector<std::uint32_t> indices{};
};

// The water over every tile where the terrain dips below it, four triangles a tile around a centre of its own,
// corners shared. Empty for an empty curve or a grid under 2 or over kMaxGridSide corners a side; a tile one of
// whose corners lacks a finite water or terrain height is left out.
Mesh build(const terrain::Array2D& water, const std::function<float(int x, int y)>& terrainHeight,
           const AlphaCurve& curve);

// The corner's finite float; nothing outside the grid.
std::optional<float> cornerHeight(const terrain::Array2D& grid, int x, int y);
// The height at a point over the grid, each tile split along its diagonal from (x, y) to (x + 1, y + 1); nothing
// outside the grid or where a corner of the tile has no finite height.
std::optional<float> heightAt(const terrain::Array2D& grid, float x, float y);

} // namespace wrn::scene::terrainwater
