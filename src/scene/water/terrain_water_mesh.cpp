/*
 * Turns a grid of water heights and a terrain height function into one triangle mesh, and looks up
 * heights in such grids. build visits the tiles row by row, tileCorners gathers a tile's four
 * corners or drops the tile, and MeshBuilder adds those with at least one submerged corner.
 * cornerHeight is the shared test for a usable grid value, behind both build and heightAt.
 */
#include "scene/water/terrain_water.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace wrn::scene::terrainwater {

namespace {

struct Corner {
    int x = 0;
    int y = 0;
    float water = 0;
    float terrain = 0;
};

float vertexAlpha(const AlphaCurve& curve, float depth) {
    // Rounds down to whole steps of 1 / 255: a curve value of 100.7 becomes 100 / 255, about
    // 0.392.
    return std::floor(std::clamp(curve.alpha(depth), 0.0f, 255.0f)) / 255.0f;
}

// The tile's corners in winding order, or nothing when one lacks a finite water or terrain height.
std::optional<std::array<Corner, 4>> tileCorners(const terrain::Array2D& water,
                                                 const std::function<float(int, int)>& terrainHeight, int x, int y) {
    // Going round the tile in order lets addTile join each corner to the next one in a fan about
    // the centre.
    constexpr std::array<std::array<int, 2>, 4> kSteps{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    std::array<Corner, 4> corners;
    for (std::size_t i = 0; i < kSteps.size(); ++i) {
        Corner& corner = corners[i];
        corner.x = x + kSteps[i][0];
        corner.y = y + kSteps[i][1];
        std::optional<float> level = cornerHeight(water, corner.x, corner.y);
        if (!level) return std::nullopt;
        corner.water = *level;
        corner.terrain = terrainHeight(corner.x, corner.y);
        if (!std::isfinite(corner.terrain)) return std::nullopt;
    }
    return corners;
}

// Gathers vertices and triangles tile by tile. It holds the curve by reference, so the curve must
// outlive it, and take comes last because it moves the mesh out.
class MeshBuilder {
public:
    explicit MeshBuilder(const AlphaCurve& curve) : curve_(curve) {}

    void addTile(const std::array<Corner, 4>& corners) {
        std::array<std::uint32_t, 4> numbers;
        float waterSum = 0;
        float terrainSum = 0;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            numbers[i] = cornerVertex(corners[i]);
            waterSum += corners[i].water;
            terrainSum += corners[i].terrain;
        }
        float water = waterSum * 0.25f;
        float terrain = terrainSum * 0.25f;
        // The centre's depth can be negative in a tile that is only partly submerged: water at 10
        // over terrain at 9, 11, 11 and 11 gives -0.5.
        std::uint32_t centre = add(float(corners[0].x) + 0.5f, float(corners[0].y) + 0.5f, water, water - terrain);
        for (std::size_t i = 0; i < numbers.size(); ++i)
            mesh_.indices.insert(mesh_.indices.end(), {centre, numbers[i], numbers[(i + 1) % numbers.size()]});
    }

    Mesh take() { return std::move(mesh_); }

private:
    std::uint32_t cornerVertex(const Corner& corner) {
        // The 0 is a placeholder until add returns the real number. A 3 by 3 grid that is wet
        // throughout gets 9 corner vertices and 4 centres, where unshared corners would make 16
        // and 4.
        auto [at, added] = corners_.try_emplace({corner.x, corner.y}, 0);
        if (added) at->second = add(float(corner.x), float(corner.y), corner.water, corner.water - corner.terrain);
        return at->second;
    }

    std::uint32_t add(float x, float y, float water, float depth) {
        auto number = static_cast<std::uint32_t>(mesh_.alphas.size());
        mesh_.positions.insert(mesh_.positions.end(), {x, y, water});
        mesh_.uvs.insert(mesh_.uvs.end(), {x, y});
        mesh_.alphas.push_back(vertexAlpha(curve_, depth));
        return number;
    }

    const AlphaCurve& curve_;
    Mesh mesh_;
    std::map<std::pair<int, int>, std::uint32_t> corners_;
};

bool usableSide(std::uint32_t side) { return side >= 2 && side <= kMaxGridSide; }

} // namespace

Mesh build(const terrain::Array2D& water, const std::function<float(int x, int y)>& terrainHeight,
           const AlphaCurve& curve) {
    if (!usableSide(water.width) || !usableSide(water.height) || curve.empty()) return {};
    MeshBuilder builder(curve);
    for (int y = 0; y + 1 < int(water.height); ++y) {
        for (int x = 0; x + 1 < int(water.width); ++x) {
            std::optional<std::array<Corner, 4>> corners = tileCorners(water, terrainHeight, x, y);
            if (!corners) continue;
            bool wet = std::any_of(corners->begin(), corners->end(),
                                   [](const Corner& corner) { return corner.terrain < corner.water; });
            if (wet) builder.addTile(*corners);
        }
    }
    return builder.take();
}

std::optional<float> cornerHeight(const terrain::Array2D& grid, int x, int y) {
    std::optional<float> value = grid.f32(x, y);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::optional<float> heightAt(const terrain::Array2D& grid, float x, float y) {
    if (grid.width <= 1 || grid.height <= 1) return std::nullopt;
    // The negated comparisons also refuse NaN, which must not reach the casts to int.
    if (!(x >= 0) || !(y >= 0) || x > float(grid.width - 1) || y > float(grid.height - 1)) return std::nullopt;
    // A point on the far edge belongs to the last tile: in a grid 5 corners wide, x = 4 uses gx =
    // 3 with fx = 1, so gx + 1 stays inside.
    int gx = std::min(int(x), int(grid.width) - 2);
    int gy = std::min(int(y), int(grid.height) - 2);
    std::optional<float> p = cornerHeight(grid, gx, gy);
    std::optional<float> q = cornerHeight(grid, gx + 1, gy);
    std::optional<float> r = cornerHeight(grid, gx, gy + 1);
    std::optional<float> s = cornerHeight(grid, gx + 1, gy + 1);
    if (!p || !q || !r || !s) return std::nullopt;
    float fx = x - float(gx);
    float fy = y - float(gy);
    // With p = 0, q = 4, r = 8 and s = 10, the point fx = 0.25, fy = 0.5 gives 0 + 0.5 * 8 + 0.25
    // * 2 = 4.5. Where fx equals fy both formulas come to p + fx * (s - p), so the two halves meet
    // without a step.
    if (fx <= fy) return *p + fy * (*r - *p) + fx * (*s - *r);
    return *p + fx * (*q - *p) + fy * (*s - *q);
}

} // namespace wrn::scene::terrainwater
