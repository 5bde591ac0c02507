/*
 * Draws the tiles a build tool lights up, as one green and one red mesh. placeToolTiles is the way
 * in: its first call adds a material, a mesh and a hidden instance for each colour, and it goes
 * further only when toolTilesChanged is set. It then sorts the tiles by colour, lays each on the
 * terrain's vertices or between its own corner heights, and swaps the new triangles into the kept
 * meshes. Points stay in the lot's own frame, route y first; lotTransform on the instance carries
 * them into the scene.
 */
#include "app/live_lot/lot_life.h"
#include "app/tools/tool_visuals.h"

#include "scene/lot/lot_ground.h"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

// The platform and level tools' lit tiles: green or red quarter triangles laid just above the tile, flat between its
// corner heights or following the drawn terrain's own cells. The meshes are rebuilt only when a tool says so.
namespace app {

namespace {

constexpr float kLift = 0.004f;
// All four quarter bits together, 1 + 2 + 4 + 8; each bit names the tile edge its triangle rests
// on.
constexpr std::uint8_t kWholeTile = 15;
constexpr std::uint8_t kYLow = 1;
constexpr std::uint8_t kXHigh = 2;
constexpr std::uint8_t kYHigh = 4;
constexpr std::uint8_t kXLow = 8;

struct TileLook {
    const char* name;
    std::array<float, 4> colour;
};
constexpr std::array<TileLook, 2> kTileLooks{
    {{"tileShaderMayLevel_0", {0, 1, 0, 1}}, {"tileShaderMayNotLevel_0", {1, 0, 0, 1}}}};

using Point = std::array<float, 3>; // route y, route x, height

// Appends one triangle turned so that it keeps the placement's sense.
class Triangles {
public:
    Triangles(wrn::scene::Primitive& primitive, bool keepsSense) : primitive_(primitive), keepsSense_(keepsSense) {}

    void add(const Point& a, Point b, Point c) {
        // Twice the signed area over the first two coordinates. With keepsSense_ set, the corners
        // (0,0), (1,0), (0,1) give 1 and are stored as (0,0), (0,1), (1,0), so callers may pass
        // corners in either order.
        const float cross = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        if (keepsSense_ ? cross > 0 : cross < 0) std::swap(b, c);
        const auto base = static_cast<std::uint32_t>(primitive_.positions.size() / 3);
        for (const Point& p : {a, b, c}) {
            primitive_.positions.insert(primitive_.positions.end(), p.begin(), p.end());
            primitive_.normals.insert(primitive_.normals.end(), {0.0f, 0.0f, 1.0f});
            primitive_.uvs.insert(primitive_.uvs.end(), {0.0f, 0.0f});
        }
        primitive_.indices.insert(primitive_.indices.end(), {base, base + 1, base + 2});
    }

private:
    wrn::scene::Primitive& primitive_;
    bool keepsSense_;
};

// The drawn terrain's vertex grid, when the lit tiles can follow it.
struct TerrainGrid {
    const wrn::scene::Primitive* vertices = nullptr;
    unsigned cells = 0; // per tile side
    unsigned rows = 0;  // along route y
    unsigned columns = 0;

    Point at(unsigned row, unsigned column) const {
        // Rows lie one after another, three floats to a vertex: with 9 columns, row 1, column 2 is
        // vertex 11, at float 33.
        const std::size_t v = 3 * (std::size_t(row) * columns + column);
        return {vertices->positions[v], vertices->positions[v + 1], vertices->positions[v + 2] + kLift};
    }
};

TerrainGrid terrainGrid(const wrn::scene::Scene& scene) {
    const wrn::scene::LotGround* ground = scene.lotGround.get();
    if (!ground || ground->meshes.empty() || ground->subdivisions == 0) return {};
    const int mesh = ground->meshes.front();
    if (mesh < 0 || static_cast<std::size_t>(mesh) >= scene.meshes.size()) return {};
    const std::vector<wrn::scene::Primitive>& primitives = scene.meshes[static_cast<std::size_t>(mesh)].primitives;
    // at() checks no bounds, so a mesh with fewer vertices than the grid needs is turned down
    // here. The empty grid's null vertices then send each tile to the flat path.
    if (primitives.empty() || primitives.front().positions.size() / 3 < std::size_t(ground->pointsX) * ground->pointsY)
        return {};
    // pointsX counts the rows, which run along route y. The pointer reaches into scene.meshes, so
    // the grid must not be used after that list has grown.
    return {&primitives.front(), ground->subdivisions, ground->pointsX, ground->pointsY};
}

bool followsTerrain(const TerrainGrid& grid, const LotLife::ToolTile& tile) {
    if (!grid.vertices || (tile.onTerrain & 1) == 0 || tile.x < 0 || tile.y < 0) return false;
    const auto w = static_cast<float>(grid.cells);
    // The vertices on the tile's far edges are needed too: with 4 cells a side and 257 rows, tile
    // 63 ends at row 256 and fits, tile 64 does not.
    return w * (tile.y + 1) < static_cast<float>(grid.rows) && w * (tile.x + 1) < static_cast<float>(grid.columns);
}

// The quarter of the tile that holds the point (u along x, v along y, both 0 to 1 across the tile).
std::uint8_t quarterAt(float u, float v) {
    // The two diagonals part the tile: (0.5, 0.1) has v below u and a sum of 0.6, so kYLow; (0.9,
    // 0.5) sums to 1.4, so kXHigh.
    if (v < u) return u + v < 1 ? kYLow : kXHigh;
    return u + v > 1 ? kYHigh : kXLow;
}

void addTerrainTile(Triangles& out, const TerrainGrid& grid, const LotLife::ToolTile& tile) {
    const unsigned w = grid.cells;
    const auto firstRow = static_cast<unsigned>(tile.y) * w;
    const auto firstColumn = static_cast<unsigned>(tile.x) * w;
    const float third = 1.0f / (3.0f * static_cast<float>(w));
    for (unsigned i = 0; i < w; ++i)
        for (unsigned k = 0; k < w; ++k) {
            const Point a = grid.at(firstRow + i, firstColumn + k);
            const Point b = grid.at(firstRow + i, firstColumn + k + 1);
            const Point c = grid.at(firstRow + i + 1, firstColumn + k);
            const Point d = grid.at(firstRow + i + 1, firstColumn + k + 1);
            if (tile.quarters == kWholeTile) {
                out.add(a, c, d);
                out.add(a, d, b);
                continue;
            }
            // Halfway along a to d, the edge the whole-tile split uses, so a part-lit tile lies on
            // the same surface as a wholly lit one.
            const Point centre{(a[0] + d[0]) / 2, (a[1] + d[1]) / 2, (a[2] + d[2]) / 2};
            const float u = (static_cast<float>(k) + 0.5f) / static_cast<float>(w);
            const float v = (static_cast<float>(i) + 0.5f) / static_cast<float>(w);
            // The tile's diagonals run along the edges of these triangles, so the quarter that
            // holds a centroid holds its whole triangle. With 2 cells a side, the first cell's
            // centre is (0.25, 0.25) and this centroid's u about 0.08, which gives kXLow.
            if (tile.quarters & quarterAt(u - third, v)) out.add(a, c, centre);
            if (tile.quarters & quarterAt(u, v + third)) out.add(c, d, centre);
            if (tile.quarters & quarterAt(u + third, v)) out.add(d, b, centre);
            if (tile.quarters & quarterAt(u, v - third)) out.add(b, a, centre);
        }
}

void addFlatTile(Triangles& out, const LotLife::ToolTile& tile) {
    const float x = tile.x;
    const float y = tile.y;
    const Point low{y, x, tile.h00 + kLift};
    const Point alongX{y, x + 1, tile.h10 + kLift};
    const Point far{y + 1, x + 1, tile.h11 + kLift};
    const Point alongY{y + 1, x, tile.h01 + kLift};
    // The mean height, as four corners need not lie in one plane: 0, 0, 1 and 1 put the centre at
    // 0.5 plus the lift.
    const Point centre{y + 0.5f, x + 0.5f, (tile.h00 + tile.h10 + tile.h01 + tile.h11) / 4 + kLift};
    if (tile.quarters & kYLow) out.add(low, alongX, centre);
    if (tile.quarters & kXHigh) out.add(alongX, far, centre);
    if (tile.quarters & kYHigh) out.add(far, alongY, centre);
    if (tile.quarters & kXLow) out.add(alongY, low, centre);
}

void makeTileMeshes(LotLife& life, wrn::scene::Scene& scene) {
    for (std::size_t look = 0; look < kTileLooks.size(); ++look) {
        const TileLook& tiles = kTileLooks[look];
        wrn::scene::Material material = tool_visuals::flatMaterial(life.materials.builder, tiles.name, tiles.colour, 0);
        material.blendedDepthBias = true;
        // The lit triangles turn the other way from the box's outward faces, so they face down in the lot's sense;
        // a highlight lying on the ground has no back to hide, and is drawn from both sides.
        material.twoSided = true;
        scene.materials.push_back(std::move(material));
        wrn::scene::Primitive placeholder{.material = static_cast<int>(scene.materials.size() - 1)};
        placeholder.positions.assign(9, 0.0f);
        placeholder.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        placeholder.uvs.assign(6, 0.0f);
        placeholder.indices = {0, 1, 2};
        scene.meshes.push_back(wrn::scene::Mesh{.name = tiles.name, .primitives = {std::move(placeholder)}});
        life.toolTileMeshes[look] = static_cast<std::int32_t>(scene.meshes.size() - 1);
        life.toolTileInstances[look] = tool_visuals::addHiddenInstance(scene, life.toolTileMeshes[look], tiles.name);
        life.changedInstances.push_back(life.toolTileInstances[look]);
    }
}

} // namespace

void LotLife::placeToolTiles(wrn::scene::Scene& scene) {
    if (toolTileMeshes[0] < 0) makeTileMeshes(*this, scene);
    if (!toolTilesChanged) return;
    toolTilesChanged = false;
    // Read after makeTileMeshes, which appends to scene.meshes and could move the primitive the
    // grid points at.
    const TerrainGrid grid = terrainGrid(scene);
    const bool keepsSense = tool_visuals::keepsSense(lotTransform);
    std::array<wrn::scene::Primitive, 2> built{};
    std::array<Triangles, 2> out{Triangles(built[0], keepsSense), Triangles(built[1], keepsSense)};
    for (const ToolTile& tile : toolTiles) {
        // Green takes both a coloured set and colour 0; with toolTilesColoured off, every tile
        // goes to the red mesh.
        Triangles& into = out[toolTilesColoured && tile.colour == 0 ? 0 : 1];
        if (followsTerrain(grid, tile))
            addTerrainTile(into, grid, tile);
        else
            addFlatTile(into, tile);
    }
    for (std::size_t look = 0; look < built.size(); ++look) {
        wrn::scene::Instance& instance = scene.instances[toolTileInstances[look]];
        // With no tile of this colour the mesh keeps its old triangles, and hiding the instance is
        // enough.
        if (built[look].indices.empty()) {
            instance.transform = tool_visuals::kHidden;
        } else {
            const auto mesh = static_cast<std::size_t>(toolTileMeshes[look]);
            wrn::scene::Primitive& kept = scene.meshes[mesh].primitives.front();
            // The built primitive does not know its material, so the index is carried over before
            // the move replaces the kept one.
            built[look].material = kept.material;
            kept = std::move(built[look]);
            changedMeshes.push_back(mesh);
            instance.transform = lotTransform;
        }
        // Tool levels count from 1 at the ground: with groundLevel 2, tool level 1 is scene level
        // 2.
        instance.level = scene.groundLevel + toolTileLevel - 1;
        changedInstances.push_back(toolTileInstances[look]);
    }
}

} // namespace app
