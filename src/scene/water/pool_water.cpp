/*
 * Finds a lot's pool water quarters from two of its grids and meshes them. waterQuarters yields
 * the list that surface and depthLayers both take; each turns a quarter into whole-number points
 * through cornersOf and numbers them through a VertexList, so neighbouring quarters share vertices
 * exactly. layerAlphas fades the layers wherever a neighbouring quarter is missing. sharePoolBoxes
 * and lightPoolWater are separate from that path: they only adjust scene instances marked
 * `noMerge`.
 */
#include "scene/water/pool_water.h"

#include "content/lot/storey_levels.h"
#include "scene/model/scene.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace wrn::scene::poolwater {

namespace {

constexpr std::uint32_t kFloorGrid = 0;
constexpr std::uint32_t kSurfaceGrid = 21;
// Bytes a tile: one 16-bit value for each quarter in the floor grid (4 * 2), one byte for each in
// the surface grid (4 * 1). waterQuarters indexes on that basis, so gridOf turns away any other
// cell size.
constexpr std::size_t kFloorCell = 8;
constexpr std::size_t kSurfaceCell = 4;
constexpr int kQuarters = 4;
constexpr float kLayerStep = 0.75f;
constexpr std::array<float, kLayers> kLayerAlphas{0.2f, 0.2f, 0.5f};
constexpr float kClear = 0;
constexpr float kEdgeAlpha = 0.27f;
constexpr float kOpenCentreAlpha = 0.09f;
constexpr float kLitShade = 0.75f;
constexpr float kUnlitShade = 0.2f;

using Key = std::pair<int, int>;

// A quarter's edge ends and the tile centre in units of 1 / scale tile; scale is even, so the centre is whole.
struct Corners {
    Key first;
    Key second;
    Key centre;
};

// The second point of a quarter is the first point of the quarter numbered before it, which
// layerAlphas relies on. Tile (3, 5), quarter 0, at scale 2 gives first (6, 12), second (6, 10)
// and centre (7, 11).
Corners cornersOf(const Quarter& q, int scale) {
    const int x0 = q.x * scale;
    const int y0 = q.y * scale;
    const int x1 = x0 + scale;
    const int y1 = y0 + scale;
    const Key centre{x0 + scale / 2, y0 + scale / 2};
    switch (q.quarter) {
    case 0:
        return {{x0, y1}, {x0, y0}, centre};
    case 1:
        return {{x1, y1}, {x0, y1}, centre};
    case 2:
        return {{x1, y0}, {x1, y1}, centre};
    default:
        return {{x0, y0}, {x1, y0}, centre};
    }
}

Key midpoint(Key a, Key b) { return {(a.first + b.first) / 2, (a.second + b.second) / 2}; }

const array3d::Array3D* gridOf(const content::Lot& lot, std::uint32_t instance, std::size_t cellSize) {
    auto grid = lot.grids.find(instance);
    return grid != lot.grids.end() && grid->second.cellSize == cellSize ? &grid->second : nullptr;
}

// Four tiles meet at a corner point: corner (5, 3) gives (4, 2), (5, 2), (4, 3) and (5, 3).
std::set<Key> tilesNextToCorners(const content::Lot& lot) {
    std::set<Key> tiles;
    for (const content::CurvedPoolCorner& corner : lot.curvedPoolCorners)
        for (Key tile : {Key{corner.x - 1, corner.y - 1}, Key{corner.x, corner.y - 1}, Key{corner.x - 1, corner.y},
                         Key{corner.x, corner.y}})
            tiles.insert(tile);
    return tiles;
}

// Appends points in one unit of 1 / scale tile, each (x, y) once.
class VertexList {
public:
    explicit VertexList(int scale, std::vector<float>& positions) : scale_(float(scale)), positions_(positions) {}

    // The vertex at the point and whether it is new; a new one stands at the height z.
    std::pair<std::uint32_t, bool> find(Key at) {
        // The number comes from the length of the positions before the point is stored, so a
        // caller told that it is new must call add before the next find, or two points would get
        // the same number.
        auto [found, added] = numbers_.try_emplace(at, std::uint32_t(positions_.size() / 3));
        return {found->second, added};
    }
    void add(Key at, float z) { positions_.insert(positions_.end(), {x(at), y(at), z}); }
    float x(Key at) const { return float(at.first) / scale_; }
    float y(Key at) const { return float(at.second) / scale_; }

    std::uint32_t vertex(Key at, float z) {
        auto [number, added] = find(at);
        if (added) add(at, z);
        return number;
    }

private:
    float scale_;
    std::vector<float>& positions_;
    std::map<Key, std::uint32_t> numbers_;
};

// The quarter on the other side of the same tile edge, whether or not it holds water: the west
// quarter of tile (4, 2) gives the east one of (3, 2), and applying it twice leads back.
Quarter across(const Quarter& q) {
    switch (q.quarter) {
    case 0:
        return {q.x - 1, q.y, 2};
    case 1:
        return {q.x, q.y + 1, 3};
    case 2:
        return {q.x + 1, q.y, 0};
    default:
        return {q.x, q.y - 1, 1};
    }
}

// Each layer point's alpha: the smallest any quarter reaching it gives, keyed by doubled coordinates.
std::map<Key, float> layerAlphas(const std::vector<Quarter>& quarters) {
    const std::set<Quarter> present(quarters.begin(), quarters.end());
    auto has = [&](const Quarter& q) { return present.contains(q); };
    std::map<Key, float> alphas;
    auto lower = [&](Key at, float alpha) {
        auto [found, added] = alphas.try_emplace(at, alpha);
        if (!added) found->second = std::min(found->second, alpha);
    };
    for (const Quarter& q : quarters) {
        // `a` lies across the edge, `l` shares the first point within the tile and `o` the second.
        bool a = has(across(q));
        bool l = has({q.x, q.y, (q.quarter + 1) % kQuarters});
        bool o = has({q.x, q.y, (q.quarter + 3) % kQuarters});
        Corners points = cornersOf(q, 2);
        // Points keep their minimum, so one missing neighbour makes a point clear whatever other
        // quarters give. A lone tile with all four quarters gets 0 at its corners and 0.09 at its
        // centre; with water across all four edges the centre rises to 0.27.
        lower(points.first, l && a ? kEdgeAlpha : kClear);
        lower(points.second, o && a ? kEdgeAlpha : kClear);
        lower(points.centre, !o || !l ? kClear : (a ? kEdgeAlpha : kOpenCentreAlpha));
    }
    return alphas;
}

} // namespace

std::vector<Quarter> waterQuarters(const content::Lot& lot) {
    const array3d::Array3D* surfaceGrid = gridOf(lot, kSurfaceGrid, kSurfaceCell);
    const array3d::Array3D* floorGrid = gridOf(lot, kFloorGrid, kFloorCell);
    const int ground = content::groundGridLevel(lot);
    // The pool floor is read at ground - 1, so a ground level of 0 leaves no level to read.
    if (!surfaceGrid || !floorGrid || ground <= 0) return {};
    const std::set<Key> nextToCorner = tilesNextToCorners(lot);
    std::vector<Quarter> quarters;
    for (int i = 0; i < int(surfaceGrid->sizeX); ++i) {
        for (int j = 0; j < int(surfaceGrid->sizeY); ++j) {
            std::span<const std::uint8_t> open = surfaceGrid->at(ground, i, j);
            if (open.empty() || floorGrid->at(ground - 1, i, j).empty()) continue;
            bool nearCorner = nextToCorner.contains({i, j});
            for (int k = 0; k < kQuarters; ++k)
                if (floorGrid->i16(ground - 1, i, j, std::size_t(k)) != 0 && (open[std::size_t(k)] == 0 || nearCorner))
                    quarters.push_back({i, j, k});
        }
    }
    return quarters;
}

// The height is sampled three times a quarter; the other six points reuse or average those
// samples. A shared point keeps the height from the first quarter that reaches it, so the order of
// `quarters` can decide heights between the tile corners.
SurfaceMesh surface(const std::vector<Quarter>& quarters, const WaterHeight& height) {
    // Edges are halved twice, so 4 is the smallest scale that keeps the points whole: an edge from
    // 0 to 4 has points at 1, 2 and 3. At 2 the integer halving would round and merge distinct
    // points.
    constexpr int kScale = 4;
    // Numbers into `points` below. Six triangles fill the strip between the edge (0, 2, 1, 5, 3)
    // and the halfway line (7, 8, 4), and two join that line to the centre, 6. All eight wind the
    // same way; swapping two numbers would turn a face over.
    constexpr std::array<std::array<std::uint32_t, 3>, 8> kTriangles{
        {{0, 2, 7}, {2, 1, 7}, {7, 1, 8}, {7, 8, 6}, {1, 4, 8}, {1, 5, 4}, {4, 5, 3}, {4, 6, 8}}};
    SurfaceMesh mesh;
    VertexList vertices(kScale, mesh.positions);
    for (const Quarter& q : quarters) {
        const Corners c = cornersOf(q, kScale);
        const Key m = midpoint(c.first, c.second);
        const float h1 = height(vertices.x(c.first), vertices.y(c.first));
        const float h2 = height(vertices.x(c.second), vertices.y(c.second));
        const float ht = height(vertices.x(c.centre), vertices.y(c.centre));
        const std::array<std::pair<Key, float>, 9> points{{
            {c.first, h1},
            {m, h1},
            {midpoint(c.first, m), h1},
            {c.second, h2},
            {midpoint(c.centre, c.second), h2},
            {midpoint(c.second, m), (h1 + h2) / 2},
            {c.centre, ht},
            {midpoint(c.centre, c.first), ht},
            {midpoint(c.centre, m), (h1 + ht) / 2},
        }};
        std::array<std::uint32_t, 9> numbers;
        for (std::size_t p = 0; p < points.size(); ++p)
            numbers[p] = vertices.vertex(points[p].first, points[p].second);
        for (const std::array<std::uint32_t, 3>& triangle : kTriangles)
            for (std::uint32_t point : triangle)
                mesh.indices.push_back(numbers[point]);
    }
    return mesh;
}

std::array<Layer, kLayers> depthLayers(const std::vector<Quarter>& quarters, const WaterHeight& height) {
    constexpr int kScale = 2;
    // The keys are doubled coordinates, so kScale must stay 2 for `alphas.at` below to find each
    // point.
    const std::map<Key, float> alphas = layerAlphas(quarters);
    std::array<Layer, kLayers> layers;
    for (std::size_t b = 0; b < kLayers; ++b) {
        Layer& layer = layers[b];
        layer.alpha = kLayerAlphas[b];
        const float depth = float(b + 1) * kLayerStep;
        VertexList vertices(kScale, layer.positions);
        for (const Quarter& q : quarters) {
            const Corners c = cornersOf(q, kScale);
            for (Key at : {c.first, c.second, c.centre}) {
                auto [number, added] = vertices.find(at);
                if (added) {
                    vertices.add(at, height(vertices.x(at), vertices.y(at)) - depth);
                    // Only a new vertex adds an alpha, which keeps `alphas` in step with
                    // `positions`.
                    layer.alphas.push_back(alphas.at(at));
                }
                layer.indices.push_back(number);
            }
        }
    }
    return layers;
}

// Takes two passes, since the union is known only after the last instance. The first three floats
// of a box are minimums, the last three maximums.
void sharePoolBoxes(Scene& scene) {
    std::optional<std::array<float, 6>> shared;
    for (const Instance& instance : scene.instances) {
        if (!instance.noMerge) continue;
        if (!shared) {
            shared = instance.poolBox;
            continue;
        }
        for (std::size_t axis = 0; axis < 3; ++axis) {
            (*shared)[axis] = std::min((*shared)[axis], instance.poolBox[axis]);
            (*shared)[axis + 3] = std::max((*shared)[axis + 3], instance.poolBox[axis + 3]);
        }
    }
    if (!shared) return;
    for (Instance& instance : scene.instances)
        if (instance.noMerge) instance.poolBox = *shared;
}

std::vector<std::size_t> lightPoolWater(Scene& scene, bool lit) {
    const float shade = lit ? kLitShade : kUnlitShade;
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < scene.instances.size(); ++i) {
        Instance& instance = scene.instances[i];
        // Exact comparison works because the shade is set from the same two constants: repeating a
        // call with the same `lit` returns an empty list.
        if (!instance.noMerge || instance.shade == shade) continue;
        instance.shade = shade;
        changed.push_back(i);
    }
    return changed;
}

} // namespace wrn::scene::poolwater
