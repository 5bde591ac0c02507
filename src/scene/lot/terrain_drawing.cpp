/*
 * Builds a lot's ground as two meshes over one shared vertex set: the base, paint layers and pond
 * caustics in the first, a ground grid in the second. LotSceneBuilder::drawTerrain runs the steps,
 * and TerrainGrid carries the state between them. Heights must be final before makeVertices, and
 * makeVertices must run before triangles, which looks up the cut sub-cells stored there. Each
 * primitive holds the full vertex set, so moveLotGround can later move them all with one list of
 * heights, guided by the LotGround record stored at the end.
 */
#include "content/lot/storey_levels.h"
#include "diag/log.h"
#include "scene/lot/lot_helpers.h"
#include "scene/lot/lot_scene.h"
#include "scene/lot/terrain.h"
#include "scene/water/curved_pool.h"
#include "scene/water/terrain_water.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace wrn::scene::lotscene {

namespace {

// Grid points a tile side. Stored paint arrays must have exactly the point counts this gives, or
// paintBytes leaves them out.
constexpr unsigned kSubdivisions = 4;
constexpr float kTextureTiles = 20; // the ground texture repeats this often
constexpr std::uint32_t kSurfaceGrid = 21;
// Paint n lies in the flat grid numbered this plus n.
constexpr std::uint32_t kFirstPaintGrid = 23740;
constexpr std::uint8_t kLeastPaintAlpha = 11; // fainter paint is not drawn at all
constexpr int kDetailRepeat = 5;
constexpr float kTerrainBrightness = 0.9f;
constexpr std::array<float, 3> kTerrainColour{0.32f, 0.45f, 0.25f};
constexpr float kGroundDrop = 0.01f; // the ground sits this far down, so floors on it win
// The water depth at which the caustics reach an alpha of 1.
constexpr float kCausticsDepth = 0.75f;
constexpr float kTerrainLightMapScale = 1.8f;

using Cell = std::pair<unsigned, unsigned>;

// The terrain's vertex set and the sub-cells curved pool corners cut, which every terrain primitive shares.
struct TerrainGrid {
    unsigned pointsX = 0;
    unsigned pointsY = 0;
    std::vector<float> heights{}; // a grid point each
    Primitive base{};
    std::vector<LotGround::Between> between{};
    // Triangle indices that replace a sub-cell's usual two triangles. An entry with an empty list
    // still counts, and draws nothing.
    std::map<Cell, std::vector<std::uint32_t>> curved{};
    const array3d::Array3D* surface = nullptr; // grid 21: open quarters draw nothing
    int level = 0;

    // The triangles of the sub-cells `takesPart` picks, by the rule every terrain primitive follows.
    template <typename Pick> std::vector<std::uint32_t> triangles(const Pick& takesPart) const {
        std::vector<std::uint32_t> indices;
        for (unsigned i = 0; i + 1 < pointsX; ++i)
            for (unsigned j = 0; j + 1 < pointsY; ++j) {
                if (!takesPart(i, j)) continue;
                const float cx = (float(i) + 0.5f) / float(kSubdivisions);
                const float cy = (float(j) + 0.5f) / float(kSubdivisions);
                // Tested at the sub-cell's centre in tiles, so i = 5 gives 5.5 / 4 = 1.375. It
                // comes before the curved lookup, so an open quarter also hides the pieces of a
                // cut sub-cell.
                if (surface && surfaceOpen(*surface, level, cx, cy)) continue;
                if (auto cut = curved.find({i, j}); cut != curved.end()) {
                    indices.insert(indices.end(), cut->second.begin(), cut->second.end());
                    continue;
                }
                const std::uint32_t v = i * pointsY + j;
                // Both triangles share the diagonal from v to v + pointsY + 1. keepUnderFloors
                // lowers the ground along that same diagonal, so splitting the other way here
                // would let it rise through tilted floors.
                indices.insert(indices.end(), {v, v + pointsY, v + pointsY + 1, v, v + pointsY + 1, v + 1});
            }
        return indices;
    }

    // The per-point values at every vertex, the between ones blended.
    std::vector<float> perVertex(std::vector<float> values) const {
        // Expects exactly one value a grid point, since the between vertices are appended after
        // these and must land at the indices that the cut triangles use.
        const std::size_t points = values.size();
        values.reserve(points + between.size());
        for (const LotGround::Between& at : between)
            values.push_back(blendedAt(values, pointsY, at));
        return values;
    }

    // The maximum of a per-point value over a sub-cell's four corners.
    template <typename Value> auto cornerMax(const std::vector<Value>& values, unsigned i, unsigned j) const {
        // Sub-cells are picked by their strongest corner, so one that fades from paint to nothing
        // is still drawn. The sub-cell must have a next row and column.
        const std::size_t v = std::size_t(i) * pointsY + j;
        return std::max({values[v], values[v + 1], values[v + pointsY], values[v + pointsY + 1]});
    }
};

void addVertexData(Primitive& p, float x, float y, float z, const std::array<float, 3>& normal,
                   const std::array<float, 2>& lotSize) {
    p.positions.insert(p.positions.end(), {x, y, z});
    p.normals.insert(p.normals.end(), normal.begin(), normal.end());
    // The first set repeats across the lot and the second spans it once: on a lot 60 tiles wide, x
    // = 30 gives 1.5 and 0.5.
    p.uvs.insert(p.uvs.end(), {x / kTextureTiles, y / kTextureTiles});
    p.uvs2.insert(p.uvs2.end(), {x / lotSize[0], y / lotSize[1]});
}

// The grid points' vertices, then the vertices of the pieces of sub-cells that curved pool corners leave.
void makeVertices(TerrainGrid& t, const std::vector<content::CurvedPoolCorner>& corners,
                  const std::array<float, 2>& lotSize) {
    for (const auto& [tile, near] : curvedpool::byTile(corners)) {
        // A negative tile would wrap to a huge number in the unsigned arithmetic below.
        if (tile.first < 0 || tile.second < 0) continue;
        for (unsigned a = 0; a < kSubdivisions; ++a)
            for (unsigned b = 0; b < kSubdivisions; ++b) {
                const unsigned i = unsigned(tile.first) * kSubdivisions + a;
                const unsigned j = unsigned(tile.second) * kSubdivisions + b;
                if (i + 1 >= t.pointsX || j + 1 >= t.pointsY) continue;
                // Creates the entry even if no piece is left, so a sub-cell that is cut away whole
                // does not fall back to its two usual triangles.
                std::vector<std::uint32_t>& cell = t.curved[{i, j}];
                const float x0 = float(i) / float(kSubdivisions);
                const float y0 = float(j) / float(kSubdivisions);
                const float side = 1.0f / float(kSubdivisions);
                const curvedpool::Polygon square{{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
                for (const curvedpool::Polygon& piece : curvedpool::outside(square, near)) {
                    // Taken before the piece's points are appended, as it is the index its first
                    // point will get. Each piece has its own vertices, placed by their fractions
                    // within the sub-cell; the clamp takes off rounding past its edges.
                    const auto first = std::uint32_t(t.pointsX * t.pointsY + t.between.size());
                    for (const curvedpool::Point& point : piece)
                        t.between.push_back({i, j, std::clamp((point[0] - x0) * float(kSubdivisions), 0.0f, 1.0f),
                                             std::clamp((point[1] - y0) * float(kSubdivisions), 0.0f, 1.0f)});
                    // A fan around the first point, which suits convex pieces: five points give
                    // the triangles 0 1 2, 0 2 3 and 0 3 4.
                    for (std::uint32_t k = 1; k + 1 < piece.size(); ++k)
                        cell.insert(cell.end(), {first, first + k, first + k + 1});
                }
            }
    }
    // Needs the complete between list, so it follows the loop over the tiles.
    const GroundVertices made = groundVertices(t.heights, kSubdivisions, t.pointsX, t.pointsY, t.between);
    const std::size_t points = std::size_t(t.pointsX) * t.pointsY;
    for (std::size_t v = 0; v < made.heights.size(); ++v) {
        float x = 0;
        float y = 0;
        if (v < points) {
            // Undoes the x major index: with 41 points in y, vertex 45 is point (1, 4), at x =
            // 0.25 and y = 1.
            x = float(v / t.pointsY) / float(kSubdivisions);
            y = float(v % t.pointsY) / float(kSubdivisions);
        } else {
            const LotGround::Between& at = t.between[v - points];
            x = (float(at.cellX) + at.fractionX) / float(kSubdivisions);
            y = (float(at.cellY) + at.fractionY) / float(kSubdivisions);
        }
        addVertexData(t.base, x, y, made.heights[v],
                      {made.normals[3 * v], made.normals[3 * v + 1], made.normals[3 * v + 2]}, lotSize);
    }
}

// A primitive over the base's vertices with its own alphas and triangles.
Primitive overlay(const TerrainGrid& t, int material, std::vector<float> alphas, std::vector<std::uint32_t> indices) {
    Primitive p{.material = material};
    // Copying the whole base, even for a small patch of paint, keeps the base's indices valid here
    // and its vertex count equal, which moveLotGround checks before it moves a primitive.
    p.positions = t.base.positions;
    p.normals = t.base.normals;
    p.uvs = t.base.uvs;
    p.uvs2 = t.base.uvs2;
    p.alphas = t.perVertex(std::move(alphas));
    p.indices = std::move(indices);
    return p;
}

// Paint n's alphas a grid point, none for an array of another size.
std::optional<std::vector<std::uint8_t>> paintBytes(const content::Lot& lot, std::size_t n, const TerrainGrid& t) {
    auto found = lot.flatGrids.find(kFirstPaintGrid + std::uint32_t(n));
    if (found == lot.flatGrids.end()) return std::nullopt;
    const terrain::Array2D& alpha = found->second;
    const std::size_t points = std::size_t(t.pointsX) * t.pointsY;
    // A paint array must match the terrain point for point; nothing is resampled.
    if (alpha.width != t.pointsX || alpha.height != t.pointsY || alpha.cellSize != 1 || alpha.cells.size() != points)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(points);
    for (unsigned i = 0; i < t.pointsX; ++i)
        for (unsigned j = 0; j < t.pointsY; ++j)
            bytes[std::size_t(i) * t.pointsY + j] = alpha.byte(int(i), int(j));
    return bytes;
}

std::vector<float> paintAlphas(const std::vector<std::uint8_t>& bytes, const TerrainGrid& t, bool smoothEdges) {
    std::vector<float> alphas(bytes.size());
    for (unsigned i = 0; i < t.pointsX; ++i)
        for (unsigned j = 0; j < t.pointsY; ++j) {
            // Smooth skirts join the last row and column to the land beyond, which has no paint of its own.
            const unsigned si = smoothEdges && i + 1 == t.pointsX && i > 0 ? i - 1 : i;
            // With 41 points a side, row 40 takes the bytes of row 39, and column 40 those of
            // column 39.
            const unsigned sj = smoothEdges && j + 1 == t.pointsY && j > 0 ? j - 1 : j;
            alphas[std::size_t(i) * t.pointsY + j] = float(bytes[std::size_t(si) * t.pointsY + sj]) / 255.0f;
        }
    return alphas;
}

std::vector<float> causticsDepths(const terrain::Array2D& water, const TerrainGrid& t) {
    std::vector<float> depths(t.heights.size());
    for (unsigned i = 0; i < t.pointsX; ++i)
        for (unsigned j = 0; j < t.pointsY; ++j) {
            const std::size_t v = std::size_t(i) * t.pointsY + j;
            const std::optional<float> w =
                terrainwater::heightAt(water, float(i) / float(kSubdivisions), float(j) / float(kSubdivisions));
            // The drawn ground sits kGroundDrop below its heights, so the depth is measured from
            // there: water at 1.0 over a height of 0.635 is 0.375 deep and gives 0.5. Points
            // without water get -1. Values above 1 are not clamped here.
            depths[v] = w ? (*w - (t.heights[v] - kGroundDrop)) / kCausticsDepth : -1.0f;
        }
    return depths;
}

bool terrainHasRoom(const LotSceneBuilder& b, std::size_t meshVertices, std::size_t added) {
    if (meshVertices + added <= b.terrainVertexBudget) return true;
    WRN_WARN_ONCE("terrain: paint layers past the vertex budget are left out");
    return false;
}

int baseTerrainMaterial(LotSceneBuilder& b) {
    if (b.lot.terrainTextures) {
        const int made =
            b.builder.terrainMaterial(b.lot.terrainTextures->firstName, kDetailRepeat, kTerrainBrightness, false);
        // A negative index means no textured material was made, and the plain colour takes its
        // place.
        if (made >= 0) return made;
    }
    const int colour = b.makers.colorMaterial(b.builder, "terrain", kTerrainColour, true);
    if (colour >= 0 && std::size_t(colour) < b.builder.scene.materials.size())
        b.builder.scene.materials[std::size_t(colour)].lotGround = true;
    return colour;
}

void drawPaints(LotSceneBuilder& b, const TerrainGrid& t, Mesh& terrain, std::size_t vertices) {
    if (!b.lot.terrainTextures) return;
    const std::vector<std::string>& paints = b.lot.terrainTextures->paints;
    for (std::size_t n = 0; n < paints.size(); ++n) {
        const std::optional<std::vector<std::uint8_t>> bytes = paintBytes(b.lot, n, t);
        if (!bytes) continue;
        // Picked from the stored bytes, before paintAlphas copies the edges. That misses no
        // sub-cell, because the row and column copied from are corners of the last strip too.
        std::vector<std::uint32_t> indices =
            t.triangles([&](unsigned i, unsigned j) { return t.cornerMax(*bytes, i, j) >= kLeastPaintAlpha; });
        if (indices.empty()) continue;
        // Each primitive holds the same number of vertices, so the mesh's total is a product: on
        // 41 x 41 points without cuts, three primitives make 5043. For the same reason no later
        // paint would fit either, and the loop ends.
        if (!terrainHasRoom(b, vertices * terrain.primitives.size(), vertices)) return;
        const int material = b.builder.terrainMaterial(paints[n], kDetailRepeat, kTerrainBrightness, true);
        if (material < 0) continue;
        terrain.primitives.push_back(
            overlay(t, material, paintAlphas(*bytes, t, b.builder.smoothLotSkirts), std::move(indices)));
        ++b.stats.terrainPaints;
    }
}

void drawCaustics(LotSceneBuilder& b, const TerrainGrid& t, Mesh& terrain, std::size_t vertices) {
    auto water = b.lot.flatGrids.find(terrainwater::kPondGrid);
    if (!b.builder.poolStylePonds || water == b.lot.flatGrids.end()) return;
    std::vector<float> depths = causticsDepths(water->second, t);
    // The depths choose the sub-cells first and then move into the overlay as its alphas, so this
    // must stay ahead of that move.
    std::vector<std::uint32_t> indices =
        t.triangles([&](unsigned i, unsigned j) { return t.cornerMax(depths, i, j) > 0; });
    if (indices.empty() || !terrainHasRoom(b, vertices * terrain.primitives.size(), vertices)) return;
    const int material = b.builder.causticsOverlayMaterial("pond caustics");
    if (material < 0) return;
    terrain.primitives.push_back(overlay(t, material, std::move(depths), std::move(indices)));
}

void placeTerrain(LotSceneBuilder& b, int mesh) {
    Instance* terrain = b.builder.place(mesh, "terrain", Transform::at(0, 0, -kGroundDrop, 0), Part::kScenery, 0);
    terrain->drawFlags[0] = true;
    const std::optional<LightMaps>& maps = b.builder.scene.lightMaps;
    // The images start at firstLevel, which puts level 0 at index -firstLevel: with -2 it is the
    // third image. Without an image for level 0 the terrain keeps its default light map settings.
    if (!maps || maps->firstLevel > 0 || maps->floorImages.size() <= std::size_t(-maps->firstLevel)) return;
    terrain->lightMap = maps->floorImages[std::size_t(-maps->firstLevel)];
    terrain->lightMapScale = kTerrainLightMapScale;
    terrain->lightMapOn = {true, true};
}

int drawGroundGrid(LotSceneBuilder& b, const Primitive& base) {
    const int material = b.builder.groundGridMaterial();
    if (material < 0) return -1;
    Primitive grid{.material = material};
    grid.positions = base.positions;
    grid.normals = base.normals;
    grid.indices = base.indices;
    grid.uvs.reserve(base.positions.size() / 3 * 2);
    // Positions in tiles serve directly as texture coordinates, so the grid texture repeats once a
    // tile. The indices are the base's, which leaves the same holes.
    for (std::size_t v = 0; v + 2 < base.positions.size(); v += 3)
        grid.uvs.insert(grid.uvs.end(), {base.positions[v], base.positions[v + 1]});
    Scene& scene = b.builder.scene;
    const int mesh = int(scene.meshes.size());
    scene.meshes.push_back(Mesh{.name = "ground grid", .primitives = {std::move(grid)}});
    b.builder.place(mesh, "ground grid", Transform::at(0, 0, -kGroundDrop, 0), Part::kGroundGrid, 0);
    return mesh;
}

} // namespace

void LotSceneBuilder::drawTerrain() {
    const array3d::Array3D* corners = heights.grid();
    // At least one tile is needed; this also keeps the point counts below from wrapping and
    // lotSize from being zero, by which makeVertices divides.
    if (!corners || corners->sizeX < 2 || corners->sizeY < 2) return;
    bool inGrid = false;
    const int ground = content::groundGridLevel(lot);
    heights.at(ground, 0, 0, inGrid);
    // Equals 4 * (size - 1) + 1: 11 corners a side make 10 tiles and 41 points.
    TerrainGrid t{.pointsX = kSubdivisions * corners->sizeX - 3, .pointsY = kSubdivisions * corners->sizeY - 3};
    // Falls back to level 0 when the heights have no such ground level.
    t.level = inGrid ? ground : 0;
    const std::optional<float> sea = builder.smoothLotSkirts ? builder.seaLevel : std::nullopt;
    t.heights = heights.drawnGrid(t.level, kSubdivisions, sea);
    // Done before makeVertices, so that the vertices and normals follow the lowered ground.
    keepUnderFloors(lot, heights, t.level, kSubdivisions, t.pointsX, t.pointsY, t.heights);
    makeFloorLightMaps();
    Scene& scene = builder.scene;
    scene.lotSize = {float(corners->sizeX - 1), float(corners->sizeY - 1)};
    if (auto surface = lot.grids.find(kSurfaceGrid); surface != lot.grids.end()) t.surface = &surface->second;
    makeVertices(t, lot.curvedPoolCorners, scene.lotSize);

    Mesh terrain{.name = "terrain"};
    t.base.material = baseTerrainMaterial(*this);
    t.base.indices = t.triangles([](unsigned, unsigned) { return true; });
    // Copied rather than moved, because the overlays and the ground grid still read the base.
    terrain.primitives.push_back(t.base);
    const std::size_t vertices = t.base.positions.size() / 3;
    drawPaints(*this, t, terrain, vertices);
    drawCaustics(*this, t, terrain, vertices);
    const int mesh = int(scene.meshes.size());
    scene.meshes.push_back(std::move(terrain));

    // Keeps what moveLotGround needs to compute the same vertices in the same order; a changed
    // between list would no longer fit the meshes.
    LotGround lotGround{.meshes = {mesh},
                        .subdivisions = kSubdivisions,
                        .pointsX = t.pointsX,
                        .pointsY = t.pointsY,
                        .level = t.level,
                        .seaLevel = sea,
                        .between = t.between};
    if (builder.smoothLotSkirts && builder.seaLevel)
        scene.drawnGround = {kSubdivisions, t.pointsX, t.pointsY, t.heights, *builder.seaLevel};
    placeTerrain(*this, mesh);
    // The ground grid joins the list so that it moves together with the terrain.
    if (const int grid = drawGroundGrid(*this, t.base); grid >= 0) lotGround.meshes.push_back(grid);
    scene.lotGround = std::make_shared<const LotGround>(std::move(lotGround));
}

} // namespace wrn::scene::lotscene
