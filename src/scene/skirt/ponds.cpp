/*
 * Turns the pool and terrain-pond water of lots shown by an imposter into flat, upward-facing
 * geometry in neighborhood coordinates. For each such lot the ground data is loaded and a height
 * look-up built over it, then both kinds of water are appended to primitives grouped by material.
 * These become one mesh, placed with an identity transform because the vertices already carry the
 * lot's placement. The lot, its heights and its placement travel together as references, valid for
 * one turn of the loop.
 */
#include "scene/skirt/ponds.h"

#include "content/lot/lot_ground.h"
#include "content/lot/storey_levels.h"
#include "scene/lot/heights.h"
#include "scene/nhood/lot_footprints.h"
#include "scene/skirt/sea.h"
#include "scene/water/pool_water.h"
#include "scene/water/terrain_water.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <system_error>

namespace wrn::scene {
namespace {

constexpr std::uint32_t kPondGrid = 15222;
// A lot with more quarters than this gets no pool water; the list is not cut down to fit.
constexpr std::size_t kMaxPoolQuarters = 16900;
constexpr std::uint32_t kMaxPondCorners = 65; // a side of the water grid
constexpr float kMaxCodedDepth = 15;
constexpr float kDepthCoordinate = 0.04f;

// What one lot's water is drawn with and where it lands in the neighborhood.
struct LotWater {
    const content::Lot& lot;
    const Heights& heights;
    int level; // the ground storey's grid index
    const Transform& placement;
    float lift;
};

// Moves its own copy of the point from lot to neighborhood coordinates. The lift is added after
// the placement, so it raises the world height, and the normal is written straight up without
// being turned.
void addVertex(Primitive& out, const LotWater& w, std::array<float, 3> lotPoint, float coordinate, float alpha) {
    w.placement.apply(lotPoint.data(), true);
    lotPoint[2] += w.lift;
    out.positions.insert(out.positions.end(), lotPoint.begin(), lotPoint.end());
    out.normals.insert(out.normals.end(), {0, 0, 1});
    out.uvs.insert(out.uvs.end(), {coordinate, coordinate});
    out.alphas.push_back(alpha);
}

void addPoolWater(Primitive& out, const LotWater& w) {
    const std::vector<poolwater::Quarter> quarters = poolwater::waterQuarters(w.lot);
    if (quarters.empty() || quarters.size() > kMaxPoolQuarters) return;
    // Pool heights come from the grid one below the ground storey. A whole-numbered point such as
    // (3, 4) reads the corner height, while (3.5, 4) reads its tile's height.
    const int floor = w.level - 1;
    const poolwater::SurfaceMesh surface = poolwater::surface(quarters, [&](float x, float y) {
        const bool onCorner = std::floor(x) == x && std::floor(y) == y;
        return poolwater::surfaceHeight(onCorner ? w.heights.corner(floor, x, y) : w.heights.tile(floor, x, y));
    });
    // The surface's indices count from its own first vertex, so they are shifted by the vertices
    // already present; this must be counted before the loop adds more.
    const auto k = std::uint32_t(out.positions.size() / 3);
    for (std::size_t v = 0; v + 2 < surface.positions.size(); v += 3)
        addVertex(out, w, {surface.positions[v], surface.positions[v + 1], surface.positions[v + 2]}, 0, 1);
    for (const std::uint32_t index : surface.indices)
        out.indices.push_back(k + index);
}

// Every tile with a corner whose water stands above its ground, drawn whole at its highest such water.
void addPonds(Primitive& out, const LotWater& w, bool imposterLook) {
    const auto found = w.lot.flatGrids.find(kPondGrid);
    if (found == w.lot.flatGrids.end()) return;
    const terrain::Array2D& water = found->second;
    if (water.width > kMaxPondCorners || water.height > kMaxPondCorners || water.width < 2) return;
    for (int y = 0; y + 1 < int(water.height); ++y)
        for (int x = 0; x + 1 < int(water.width); ++x) {
            const std::array<std::array<int, 2>, 4> corners{{{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}}};
            std::optional<float> top;
            for (const auto& [cx, cy] : corners) {
                const std::optional<float> level = terrainwater::cornerHeight(water, cx, cy);
                if (level && *level > w.heights.corner(w.level, float(cx), float(cy)))
                    top = std::max(top.value_or(*level), *level);
            }
            if (!top) continue;
            const auto k = std::uint32_t(out.positions.size() / 3);
            for (const auto& [cx, cy] : corners) {
                // With the top at 2, a corner on ground 1.75 has depth 0.25 and alpha 0.5. A
                // corner on ground 3 has depth -1, so its coordinate and alpha are 0 and the water
                // fades out into the bank. Alpha is full from half a unit down; the coordinate
                // stops growing at 15 * 0.04 = 0.6.
                const float a = *top - w.heights.corner(w.level, float(cx), float(cy));
                const float coordinate = imposterLook || a < 0 ? 0 : std::min(a, kMaxCodedDepth) * kDepthCoordinate;
                addVertex(out, w, {float(cx), float(cy), *top}, coordinate, std::clamp(2 * a, 0.0f, 1.0f));
            }
            out.indices.insert(out.indices.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
        }
}

std::optional<content::Lot> lotGround(const std::filesystem::path& path) {
    // With an error_code a failed check does not throw and counts as a missing file. Loading
    // errors end in the catch below, so one bad package does not stop the remaining lots.
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    try {
        return content::loadLotGround(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

void addNeighborhoodPonds(SceneBuilder& builder, const PaintedTerrain& terrain,
                          const std::vector<LotFootprint>& footprints, const std::filesystem::path& folder, bool night,
                          bool imposterLook) {
    const int sea = skirt::poolStyleSeaMaterial(builder, "lotSkirtSea", true);
    if (sea < 0) return;
    const int pool = skirt::poolStyleSeaMaterial(builder, "neighborhoodPoolWater", true);
    if (pool >= 0) builder.scene.materials[std::size_t(pool)].poolSurface = true;
    // Ponds fall back to the sea material when the pool material could not be made. When they
    // share the pool's material, both waters land in one primitive.
    const int pond = imposterLook && pool >= 0 ? pool : sea;
    for (const LotFootprint& footprint : footprints) {
        if (!footprint.hasImposter) continue;
        const std::optional<content::Lot> lot = lotGround(lotPackagePath(folder, footprint.lotId));
        if (!lot) continue;
        const Heights heights(*lot);
        const LotWater water{*lot, heights, content::groundGridLevel(*lot), footprint.placement, terrain.imposterLift};
        std::map<int, Primitive> primitives;
        if (pool >= 0) addPoolWater(primitives[pool], water);
        addPonds(primitives[pond], water, imposterLook);
        // Subscripting the map creates an entry even if no water is added, so empty primitives are
        // dropped before a mesh is made.
        std::erase_if(primitives, [](const auto& each) { return each.second.indices.empty(); });
        if (primitives.empty()) continue;
        const std::string name = "neighborhood ponds " + std::to_string(footprint.lotId);
        Instance* placed = builder.place(builder.addMesh(name, std::move(primitives)), "neighborhood ponds",
                                         Transform{}, Part::kScenery, 0);
        if (!placed) continue;
        placed->night = night;
        placed->lotId = int(footprint.lotId);
        placed->hasLotId = true;
    }
}

} // namespace wrn::scene
