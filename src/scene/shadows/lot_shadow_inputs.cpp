/*
 * Gathers what a lot's shadows are worked out from: its size, corner heights, floor cells, walls
 * and roofs. fromLot copies the grids it needs and counts levels from the ground storey, and
 * around wraps finished inputs in a border of tiles by shifting coordinates before asking the
 * original callbacks. Inputs without a corner callback count as empty, and around gives empty ones
 * back for them. fenceTop stands apart and measures a named mesh in a scene.
 */
#include "content/lot/storey_levels.h"
#include "scene/lighting/wall_runs.h"
#include "scene/lot/heights.h"
#include "scene/model/scene.h"
#include "scene/shadows/lot_shadow.h"

#include <algorithm>
#include <cmath>

namespace wrn::scene::lotshadow {

namespace {

constexpr std::size_t kFloorCellBytes = 8; // four 16-bit floor numbers, one a quarter tile

// The inputs may outlive the lot, so they hold their own copy of its corner heights.
Heights heightsOf(const content::Lot& lot) {
    // Grid 1 serves as heights only with 4-byte cells; otherwise default Heights stand in and
    // fromLot carries on.
    const auto found = lot.grids.find(1);
    if (found == lot.grids.end() || found->second.cellSize != 4) return {};
    return Heights(std::make_shared<const array3d::Array3D>(found->second));
}

std::shared_ptr<const std::vector<ShadowRoof>> roofsOf(const content::Lot& lot, const Heights& heights,
                                                       const content::PagodaTuning& tuning) {
    std::vector<const roofs::Roof*> sorted;
    for (const roofs::Roof& roof : lot.roofs)
        if (sensibleRoof(roof)) sorted.push_back(&roof);
    // Lower levels come first and ids settle ties, so the order of lot.roofs matters only between
    // roofs that share both.
    std::stable_sort(sorted.begin(), sorted.end(), [](const roofs::Roof* a, const roofs::Roof* b) {
        return a->level != b->level ? a->level < b->level : a->id < b->id;
    });
    auto out = std::make_shared<std::vector<ShadowRoof>>();
    for (const roofs::Roof* roof : sorted) {
        const int level = content::gridIndex(lot, roof->level);
        ShadowRoof shadow;
        shadow.grid = RoofGrid::of(*roof, heights.corner(level, roof->x1, roof->y1), &tuning);
        // A roof that yields no grid is tried as a diagonal one, with its corner looked up at
        // truncated coordinates; one that is neither is dropped.
        if (!shadow.grid) {
            shadow.diagonal =
                DiagonalRoof::of(*roof, heights.corner(level, std::trunc(roof->x1), std::trunc(roof->y1)), &tuning);
            if (!shadow.diagonal) continue;
        }
        out->push_back(std::move(shadow));
    }
    return out;
}

} // namespace

Inputs fromLot(const content::Lot& lot, const std::function<std::optional<float>(unsigned)>& fenceHeight,
               const content::PagodaTuning& tuning) {
    // hasFloor reads four 16-bit numbers from a cell, so a first grid with another key or cell
    // size can't serve as floors.
    if (lot.grids.empty() || lot.grids.begin()->first != 0 || lot.grids.begin()->second.cellSize != kFloorCellBytes)
        return {};
    const auto floors = std::make_shared<const array3d::Array3D>(lot.grids.begin()->second);
    const int ground = content::groundGridLevel(lot);
    Inputs in;
    in.width = std::int32_t(floors->sizeX);
    in.height = std::int32_t(floors->sizeY);
    // With 5 stored levels and the ground at 1, this is 4 and level 0 means grid level 1, so both
    // callbacks add ground back.
    in.levels = std::int32_t(floors->levels) - ground;
    const Heights heights = heightsOf(lot);
    in.corner = [heights, ground](int x, int y, int level) {
        return heights.corner(level + ground, float(x), float(y));
    };
    in.hasFloor = [floors, ground](int x, int y, int level, int quadrant) {
        const int storey = level + ground;
        // contains must come first: it guards the read, and a tile off the grid has no floor.
        return floors->contains(storey, x, y) && floors->i16(storey, x, y, std::size_t(quadrant)) != 0;
    };
    for (const wallruns::Wall& wall : wallruns::wallsOf(lot, {})) {
        Wall shadow{wall.level, wall.x0, wall.y0, wall.x1, wall.y1, false, 0};
        // Without a callback, or when it gives nothing for the layer, the wall keeps hasHeight
        // false.
        if (fenceHeight)
            if (const std::optional<float> height = fenceHeight(wall.layer)) {
                shadow.hasHeight = true;
                shadow.height = *height;
            }
        in.walls.push_back(shadow);
    }
    in.roofs = roofsOf(lot, heights, tuning);
    return in;
}

Inputs around(const Inputs& inputs, int margin) {
    if (margin <= 0 || !inputs.corner || inputs.width < 1 || inputs.width > kMaxTiles || inputs.height < 1 ||
        inputs.height > kMaxTiles)
        return {};
    const int w = inputs.width;
    const int h = inputs.height;
    Inputs out;
    out.width = w + 2 * margin;
    out.height = h + 2 * margin;
    out.levels = inputs.levels;
    out.corner = [corner = inputs.corner, margin, w, h](int x, int y, int level) {
        // Corners run from 0 to w inclusive. With margin 2 and w 10, corner 13 becomes 11 and
        // clamps to 10, so the border continues the height of the lot's edge.
        return corner(std::clamp(x - margin, 0, w), std::clamp(y - margin, 0, h), level);
    };
    if (inputs.hasFloor)
        out.hasFloor = [hasFloor = inputs.hasFloor, margin, w, h](int x, int y, int level, int quadrant) {
            const int lx = x - margin;
            const int ly = y - margin;
            // Border tiles have no floor rather than repeating the edge tile's.
            return lx >= 0 && lx < w && ly >= 0 && ly < h && hasFloor(lx, ly, level, quadrant);
        };
    for (Wall wall : inputs.walls) {
        wall.x0 += margin;
        wall.y0 += margin;
        wall.x1 += margin;
        wall.y1 += margin;
        out.walls.push_back(wall);
    }
    out.roofs = inputs.roofs;
    // The roofs stay shared and unmoved; the offset records the shift instead and adds to an
    // earlier one.
    out.offset = inputs.offset + float(margin);
    if (inputs.groundHeight)
        out.groundHeight = [groundHeight = inputs.groundHeight, m = float(margin), fw = float(w),
                            fh = float(h)](float x, float y) {
            return groundHeight(std::clamp(x - m, 0.0f, fw), std::clamp(y - m, 0.0f, fh));
        };
    return out;
}

float fenceTop(const Scene& scene, const std::string& name, const std::string& fallback) {
    const std::string sought = lower(name.empty() ? fallback : name);
    float top = 0;
    for (const Mesh& mesh : scene.meshes) {
        if (lower(mesh.name) != sought) continue;
        for (const Primitive& primitive : mesh.primitives)
            for (std::size_t i = 2; i < primitive.positions.size(); i += 3) {
                // Starting from 0 ignores vertices below the ground, and a height over 16 is
                // skipped, not clamped.
                const float z = primitive.positions[i];
                if (std::isfinite(z) && z <= 16 && z > top) top = z;
            }
    }
    return top;
}

} // namespace wrn::scene::lotshadow
