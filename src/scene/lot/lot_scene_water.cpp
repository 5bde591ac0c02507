/*
 * Builds the meshes for a lot's water and passes them to the scene builder: tiled pools with a
 * ground grid and curved corner walls, and ponds. Pool water is described by quarter tiles plus a
 * function giving the water height at a point; poolwater turns these into a surface and depth
 * layers, which become primitives of one mesh. Ponds use the terrain water mesh as it is or, when
 * the builder's poolStylePonds is set, go through the same quarters and layers as a pool. Pool
 * water and pool-style ponds are marked noMerge and carry a bounding box, and a pool-style pond
 * joins its box with those already in the scene.
 */
#include "content/lot/storey_levels.h"
#include "scene/lot/lot_scene.h"
#include "scene/water/curved_pool.h"
#include "scene/water/terrain_water.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace wrn::scene::lotscene {

namespace {

constexpr int kWaterLayer = 5;
constexpr float kPoolGrow = 0.075f; // the pool box reaches a wall's thickness past its tiles
constexpr float kGridAboveGround = 0.004f;
constexpr std::array<float, 3> kPoolColour{0.0f, 0.25f, 0.5f};
constexpr std::array<float, 3> kPoolLayerColour{0.0f, 0.5f, 1.0f};
constexpr std::array<float, 3> kPondPoolColour{0.04f, 0.07f, 0.07f};
constexpr float kPondPoolAlpha = 0.55f;
constexpr std::array<float, 4> kPondLayerColour{0.06f, 0.1f, 0.1f, 1.0f};
constexpr std::array<float, 2> kPondLayerOffsets{0.0f, 2.25f}; // six layers, 0.75 to 4.5 below the water
constexpr float kPondLayerDepth = 0.75f;
constexpr float kPondLayerBoost = 6.0f;
constexpr float kPondLayerMost = 0.9f;
constexpr float kPondDrawValue = 0.05f;
constexpr const char* kSurfaceNormals = "poolShape-body-bump";
constexpr const char* kCaustics = "causticsTiled";

using Box = std::array<float, 6>;

// The three lowest coordinates come first, then the three highest. Starting inverted lets the
// first point passed to widen set both ends.
Box emptyBox() {
    const float big = std::numeric_limits<float>::max();
    return {big, big, big, -big, -big, -big};
}

void widen(Box& box, float x, float y, float z) {
    const std::array<float, 3> p{x, y, z};
    for (std::size_t a = 0; a < 3; ++a) {
        box[a] = std::min(box[a], p[a]);
        box[a + 3] = std::max(box[a + 3], p[a]);
    }
}

// Both corners of b are taken as points, so b has to be a filled box: the inverted corners of
// emptyBox would stretch the result to the float limits.
Box united(const Box& a, const Box& b) {
    Box both = a;
    widen(both, b[0], b[1], b[2]);
    widen(both, b[3], b[4], b[5]);
    return both;
}

// Positions, normals up and zero texture coordinates: what every water primitive here carries.
Primitive waterPrimitive(int material, std::vector<float> positions, std::vector<std::uint32_t> indices) {
    Primitive p{.material = material};
    // Counted before the move below takes the positions away.
    const std::size_t vertices = positions.size() / 3;
    p.positions = std::move(positions);
    p.indices = std::move(indices);
    p.normals.reserve(3 * vertices);
    for (std::size_t v = 0; v < vertices; ++v)
        p.normals.insert(p.normals.end(), {0, 0, 1});
    p.uvs.assign(2 * vertices, 0);
    return p;
}

void addSurface(Mesh& mesh, const poolwater::SurfaceMesh& surface, int material) {
    // A negative material index means there is nothing to draw with, so the builder's answer can
    // be passed in unchecked.
    if (surface.indices.empty() || material < 0) return;
    mesh.primitives.push_back(waterPrimitive(material, surface.positions, surface.indices));
}

// Takes over the mesh and returns its index in the scene, or -1 when no primitive has indices
// left. Callers hand either result straight to place.
int addWaterMesh(SceneBuilder& builder, Mesh mesh) {
    std::erase_if(mesh.primitives, [](const Primitive& p) { return p.indices.empty(); });
    if (mesh.primitives.empty()) return -1;
    builder.scene.meshes.push_back(std::move(mesh));
    return int(builder.scene.meshes.size() - 1);
}

// The ground under a point by the four corners of its tile, the tile clamped to the water's grid.
float groundUnder(const terrain::Array2D& water, const std::function<float(int, int)>& g, float x, float y) {
    // The last tile starts at width - 2, so a point on the far edge falls in that tile with a = 1
    // and reads the edge corners themselves. The grid must be at least 2 by 2, or the clamp's
    // bounds would cross; drawPondsAsPools checks this first.
    const int tx = std::clamp(int(std::floor(x)), 0, int(water.width) - 2);
    const int ty = std::clamp(int(std::floor(y)), 0, int(water.height) - 2);
    const float a = x - float(tx);
    const float b = y - float(ty);
    // Blends along x on both tile edges, then along y. At (2.5, 3) the tile is (2, 3) with a = 0.5
    // and b = 0, which gives the mean of corners (2, 3) and (3, 3).
    return (1 - b) * ((1 - a) * g(tx, ty) + a * g(tx + 1, ty)) + b * ((1 - a) * g(tx, ty + 1) + a * g(tx + 1, ty + 1));
}

bool wetCorner(const terrain::Array2D& water, const std::function<float(int, int)>& g, int x, int y) {
    const std::optional<float> w = terrainwater::cornerHeight(water, x, y);
    // Water exactly level with the ground counts as dry.
    return w && *w > g(x, y);
}

// The pond's height at a point: the highest wet corner water around it, else the water surface there, else 0.
float pondHeight(const terrain::Array2D& water, const std::function<float(int, int)>& g, float x, float y) {
    std::optional<float> highest;
    // A whole coordinate looks one corner to either side, a fraction only at the two corners
    // enclosing it: x = 3 covers 2 to 4, x = 3.5 covers 3 and 4. A corner point therefore
    // considers all the tiles that meet there.
    for (int i = int(std::ceil(x)) - 1; i <= int(std::floor(x)) + 1; ++i)
        for (int j = int(std::ceil(y)) - 1; j <= int(std::floor(y)) + 1; ++j) {
            const std::optional<float> w = terrainwater::cornerHeight(water, i, j);
            if (w && *w > g(i, j) && (!highest || *w > *highest)) highest = w;
        }
    if (highest) return *highest;
    return terrainwater::heightAt(water, x, y).value_or(0.0f);
}

// Every quarter of the wet tiles, y outer and x inner, and the box of their wet corners.
std::vector<poolwater::Quarter> wetQuarters(const terrain::Array2D& water, const std::function<float(int, int)>& g,
                                            Box& box) {
    std::vector<poolwater::Quarter> quarters;
    box = emptyBox();
    for (int y = 0; y + 1 < int(water.height); ++y)
        for (int x = 0; x + 1 < int(water.width); ++x) {
            bool wet = false;
            // One wet corner makes the whole tile wet. Dry corners are skipped before the height
            // limits, so the box runs from the lowest ground to the highest water among wet
            // corners only.
            for (auto [cx, cy] : {std::pair{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}}) {
                if (!wetCorner(water, g, cx, cy)) continue;
                wet = true;
                box[2] = std::min(box[2], g(cx, cy));
                box[5] = std::max(box[5], *terrainwater::cornerHeight(water, cx, cy));
            }
            if (!wet) continue;
            // Sideways the box takes in the full tile, even where only one of its corners is wet.
            box[0] = std::min(box[0], float(x));
            box[1] = std::min(box[1], float(y));
            box[3] = std::max(box[3], float(x + 1));
            box[4] = std::max(box[4], float(y + 1));
            for (int k = 0; k < 4; ++k)
                quarters.push_back({x, y, k});
        }
    return quarters;
}

} // namespace

std::array<float, 6> LotSceneBuilder::poolBox(const std::vector<poolwater::Quarter>& quarters, int level) const {
    Box box = emptyBox();
    for (const poolwater::Quarter& q : quarters) {
        box[0] = std::min(box[0], float(q.x) - kPoolGrow);
        box[1] = std::min(box[1], float(q.y) - kPoolGrow);
        box[3] = std::max(box[3], float(q.x) + 1 + kPoolGrow);
        box[4] = std::max(box[4], float(q.y) + 1 + kPoolGrow);
        for (int cx = q.x; cx <= q.x + 1; ++cx)
            for (int cy = q.y; cy <= q.y + 1; ++cy) {
                box[2] = std::min(box[2], heights.corner(level - 1, float(cx), float(cy)));
                box[5] = std::max(box[5], heights.corner(level, float(cx), float(cy)));
            }
    }
    return box;
}

void LotSceneBuilder::drawPoolWater() {
    const std::vector<poolwater::Quarter> quarters = poolwater::waterQuarters(lot);
    if (quarters.empty()) return;
    const int level = content::groundGridLevel(lot);
    // Whole coordinates are tile corners and read the corner height; other points, such as a
    // tile's centre, read the height of the tile they lie in. Both come from the level under the
    // ground grid, the pool's floor, and surfaceHeight turns that into the water's height.
    const poolwater::WaterHeight height = [this, below = level - 1](float x, float y) {
        if (x == std::floor(x) && y == std::floor(y)) return poolwater::surfaceHeight(heights.corner(below, x, y));
        return poolwater::surfaceHeight(heights.tile(below, x, y));
    };
    Mesh mesh{.name = "pool water"};
    addSurface(mesh, poolwater::surface(quarters, height),
               builder.poolSurfaceMaterial("poolWater-1", kSurfaceNormals, kCaustics, kWaterLayer, kPoolColour, 0.0f));
    const std::array<poolwater::Layer, poolwater::kLayers> layers = poolwater::depthLayers(quarters, height);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const poolwater::Layer& layer = layers[i];
        const int material = builder.blendedColorMaterial(
            "poolWaterLayer-" + std::to_string(i + 1),
            {kPoolLayerColour[0], kPoolLayerColour[1], kPoolLayerColour[2], layer.alpha}, kWaterLayer);
        // A layer without a material is left out on its own; the number in the name comes from the
        // loop index, so the other layers keep theirs.
        if (material < 0) continue;
        mesh.primitives.push_back(waterPrimitive(material, layer.positions, layer.indices));
        // waterPrimitive sets no alphas, so the layer's own are added once the primitive is in the
        // mesh.
        mesh.primitives.back().alphas = layer.alphas;
    }
    // place can return null, so the flag and the box are set only on an instance that exists.
    if (Instance* water =
            builder.place(addWaterMesh(builder, std::move(mesh)), "pool water", Transform{}, Part::kFloor, level)) {
        water->noMerge = true;
        water->poolBox = poolBox(quarters, level);
    }
    // The grid is a separate mesh and is drawn whether or not the water got an instance.
    drawPoolGrid(quarters);
}

// Draws one triangle per quarter at ground level, just above the ground height. Texture
// coordinates equal lot coordinates, so the pattern runs on from tile to tile without a seam.
void LotSceneBuilder::drawPoolGrid(const std::vector<poolwater::Quarter>& quarters) {
    const int material = builder.poolGridMaterial();
    if (material < 0) return;
    const int level = content::groundGridLevel(lot);
    Primitive grid;
    for (const poolwater::Quarter& q : quarters) {
        const float x = float(q.x);
        const float y = float(q.y);
        const std::array<std::array<float, 2>, 4> corners{{{x, y}, {x, y + 1}, {x + 1, y + 1}, {x + 1, y}}};
        // Quarter k spans corners k + 1 and k and closes at the tile's centre. For k = 0 that is
        // (x, y + 1), (x, y), centre; for k = 3 the index wraps to (x, y), (x + 1, y), centre.
        // Seen from above both run counterclockwise, matching the upward normal.
        const std::size_t k = std::size_t(q.quarter) % 4;
        for (const std::array<float, 2>& p : {corners[(k + 1) % 4], corners[k]})
            addVertex(grid, {p[0], p[1], heights.corner(level, p[0], p[1]) + kGridAboveGround}, {0, 0, 1},
                      {p[0], p[1]});
        addVertex(grid, {x + 0.5f, y + 0.5f, heights.tile(level, x, y) + kGridAboveGround}, {0, 0, 1},
                  {x + 0.5f, y + 0.5f});
    }
    if (grid.indices.empty()) return;
    grid.material = material;
    // Read before the push, when the size is still the index the new mesh will get.
    const int mesh = int(builder.scene.meshes.size());
    builder.scene.meshes.push_back(Mesh{.name = "pool grid", .primitives = {std::move(grid)}});
    builder.place(mesh, "pool grid", Transform{}, Part::kGroundGrid, level);
}

void LotSceneBuilder::drawCurvedPoolCorners() {
    const int ground = content::groundGridLevel(lot);
    // The walls looked up here stand one level below the ground, so a lot whose ground level is 0
    // has none to match.
    if (lot.curvedPoolCorners.empty() || ground <= 0) return;
    const int piece = builder.model("poolShapeWall");
    if (piece < 0) return;
    for (const content::CurvedPoolCorner& corner : lot.curvedPoolCorners) {
        const std::array<float, 4> wall = curvedpool::patternWall(corner);
        // Walls are keyed by the sum of their two ends, twice the midpoint, which stays a whole
        // number where the midpoint is a half. Ends (2, 3) and (3, 4) give 5 and 7.
        auto spot =
            wallSpots.find({int(std::lround(wall[0] + wall[2])), int(std::lround(wall[1] + wall[3])), ground - 1});
        if (spot == wallSpots.end() || spot->second < 0 || std::size_t(spot->second) >= walls.size()) continue;
        const ThickWall& under = walls[std::size_t(spot->second)];
        // The curved piece borrows its covering from the straight wall at this spot: the second
        // side's material, unless the wall is cut from the front or that side has no name, in
        // which case the first side's.
        const std::string& name =
            !under.cutFromFront && !under.sideMaterials[1].empty() ? under.sideMaterials[1] : under.sideMaterials[0];
        const int side = name.empty() ? -1 : builder.material(name, false);
        // Each corner works on its own copy, since the materials are replaced per corner and the
        // shared model has to stay as loaded.
        Mesh copy = builder.scene.meshes[std::size_t(piece)];
        copy.name = "curved pool wall";
        const std::vector<Material>& materials = builder.scene.materials;
        for (Primitive& p : copy.primitives) {
            // Parts whose material name ends in "_top", in any letter case, get the lot's wall top
            // material; all others take the side covering.
            const bool top = p.material >= 0 && std::size_t(p.material) < materials.size() &&
                             lower(materials[std::size_t(p.material)].name).ends_with("_top");
            p.material = top ? wallTopMaterial : side;
        }
        // If the wall has no side covering, the side parts go and a top that has a material can
        // still be drawn.
        std::erase_if(copy.primitives, [](const Primitive& p) { return p.material < 0; });
        if (copy.primitives.empty()) continue;
        builder.scene.meshes.push_back(std::move(copy));
        const float x = float(corner.x);
        const float y = float(corner.y);
        builder.place(int(builder.scene.meshes.size() - 1), "curved pool wall",
                      Transform::at(x, y, heights.corner(ground - 1, x, y), curvedpool::turn(corner)), Part::kScenery,
                      ground - 1);
    }
}

void LotSceneBuilder::drawPondWater() {
    auto found = lot.flatGrids.find(terrainwater::kPondGrid);
    if (found == lot.flatGrids.end()) return;
    const terrain::Array2D& array = found->second;
    const int level = content::groundGridLevel(lot);
    const std::function<float(int, int)> g = [this, level](int i, int j) {
        return heights.corner(level, float(i), float(j));
    };
    // Built before the style is chosen: an empty result means there is no pond to draw in either
    // style.
    terrainwater::Mesh water = terrainwater::build(array, g, assets.waterCurve);
    if (water.indices.empty()) return;
    if (builder.poolStylePonds) {
        drawPondsAsPools(array, g, level);
        return;
    }
    const int material = builder.pondWaterMaterial("waterOnTerrain", "reflectionoutdoorwater-envcube",
                                                   {"water-1-bump", "water-2-bump"}, 1);
    if (material < 0) return;
    Primitive p = waterPrimitive(material, std::move(water.positions), std::move(water.indices));
    // Replaces the zero texture coordinates that waterPrimitive filled in.
    p.uvs = std::move(water.uvs);
    p.alphas = std::move(water.alphas);
    builder.place(addWaterMesh(builder, Mesh{.name = "pond water", .primitives = {std::move(p)}}), "pond water",
                  Transform{}, Part::kFloor, level);
}

void LotSceneBuilder::drawPondsAsPools(const terrain::Array2D& water, const std::function<float(int, int)>& g,
                                       int level) {
    // groundUnder needs at least one whole tile in each direction.
    if (water.width < 2 || water.height < 2) return;
    Box box{};
    const std::vector<poolwater::Quarter> quarters = wetQuarters(water, g, box);
    if (quarters.empty()) return;
    // Holds references to the grid and the ground function, so it must not outlive this call.
    const poolwater::WaterHeight w = [&water, &g](float x, float y) { return pondHeight(water, g, x, y); };
    Mesh mesh{.name = "pond water"};
    addSurface(mesh, poolwater::surface(quarters, w),
               builder.poolSurfaceMaterial("pondWater-pool", kSurfaceNormals, kCaustics, kWaterLayer, kPondPoolColour,
                                           kPondPoolAlpha));
    // Counts on across both offsets so that each layer has its own material name, and goes up even
    // when a material is missing.
    int number = 0;
    for (float offset : kPondLayerOffsets) {
        // Each pass builds a full set of layers from a water height lowered by the offset, which
        // puts the second set beneath the first.
        const poolwater::WaterHeight lowered = [&w, offset](float x, float y) { return w(x, y) - offset; };
        for (const poolwater::Layer& layer : poolwater::depthLayers(quarters, lowered)) {
            const int material = builder.blendedColorMaterial("pondWaterLayer-" + std::to_string(++number),
                                                              kPondLayerColour, kWaterLayer);
            if (material < 0) continue;
            Primitive p = waterPrimitive(material, layer.positions, layer.indices);
            p.alphas = layer.alphas;
            for (std::size_t v = 0; v < p.alphas.size(); ++v) {
                const float* at = &p.positions[3 * v];
                // Fades a layer out towards the bank. A vertex 0.3 above the ground gets 0.3 /
                // 0.75 = 0.4, and from 0.75 up it gets 1. With a layer alpha of 0.2 and a vertex
                // alpha of 1, the first comes to 6 * 0.2 * 1 * 0.4 = 0.48, under the 0.9 ceiling.
                const float depth = std::min((at[2] - groundUnder(water, g, at[0], at[1])) / kPondLayerDepth, 1.0f);
                p.alphas[v] = std::min(kPondLayerBoost * layer.alpha * p.alphas[v] * depth, kPondLayerMost);
            }
            mesh.primitives.push_back(std::move(p));
        }
    }
    Instance* pond =
        builder.place(addWaterMesh(builder, std::move(mesh)), "pond water", Transform{}, Part::kFloor, level);
    if (!pond) return;
    pond->noMerge = true;
    pond->poolBox = box;
    pond->drawValue = kPondDrawValue;
    // Relies on place having just appended the pond as the last instance, so nothing may be placed
    // between that call and this line.
    const std::size_t mine = builder.scene.instances.size() - 1;
    std::vector<Instance>& instances = builder.scene.instances;
    // Joins the pond's box with that of each other noMerge instance and writes the result to both.
    // The pond's box grows as the loop runs and ends up covering them all. Only instances already
    // in the scene are reached.
    for (std::size_t i = 0; i < instances.size(); ++i) {
        if (i == mine || !instances[i].noMerge) continue;
        const Box both = united(instances[mine].poolBox, instances[i].poolBox);
        instances[mine].poolBox = both;
        instances[i].poolBox = both;
    }
}

} // namespace wrn::scene::lotscene
