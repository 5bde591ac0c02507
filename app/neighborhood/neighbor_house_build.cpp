/*
 * Turns one neighbor's lot file into a finished scene, on a background thread. neighborHouseTask
 * builds and lights the lot, closes the gap between its ground and the neighborhood's, cuts away
 * ground other lots keep, and reduces the rest to what is seen from above. The ground helpers find
 * their mesh through the instance named "terrain" and change it in place, so they run before the
 * instances are filtered and merged. A standard exception ends as a flag in the result instead of
 * passing through the future.
 */
#include "app/neighborhood/neighbor_house_build.h"

#include "app/lot_light/light_lot.h"
#include "content/lot/lot_reader.h"
#include "diag/log.h"
#include "diag/timings.h"
#include "scene/assets/assets.h"
#include "scene/builder/merge.h"
#include "scene/builder/scene_builder.h"
#include "scene/lot/lot_scene.h"
#include "scene/view/levels.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <utility>

namespace app {
namespace {

constexpr float kEdgeDrop = 0.01f;     // the closing faces reach just below the neighborhood ground
constexpr float kTextureTile = 20;     // ground units per texture repeat
constexpr float kFullViewHeight = 1e9; // an eye above everything
constexpr float kMergeCell = 16;

// Gives null when no instance has the name or its mesh index is out of range, so callers may index
// the meshes with it directly. The pointer reaches into scene.instances and is good only until
// that list changes.
const wrn::scene::Instance* houseTerrain(const wrn::scene::Scene& scene) {
    const auto found = std::find_if(scene.instances.begin(), scene.instances.end(),
                                    [](const wrn::scene::Instance& instance) { return instance.name == "terrain"; });
    if (found == scene.instances.end()) return nullptr;
    if (found->mesh < 0 || static_cast<std::size_t>(found->mesh) >= scene.meshes.size()) return nullptr;
    return &*found;
}

// The height along each lot edge by the coordinate along it: y = 0, x = size x, y = size y, x = 0.
std::array<std::map<float, float>, 4> edgeHeights(const wrn::scene::Primitive& ground, std::array<float, 2> size) {
    std::array<std::map<float, float>, 4> edges;
    // Positions are packed as x, y, z, and the loop condition leaves out an incomplete tail.
    for (std::size_t v = 0; v + 3 <= ground.positions.size(); v += 3) {
        const float x = ground.positions[v];
        const float y = ground.positions[v + 1];
        const float z = ground.positions[v + 2];
        // The comparisons are exact, so only vertices lying precisely on an edge count. A corner
        // belongs to two edges: on a lot of 30 by 20, the vertex (30, 0) is entered in edge 0
        // under 30 and in edge 1 under 0. The maps sort the points along the edge, and of two
        // vertices at the same spot the later one's height stays.
        if (y == 0) edges[0][x] = z;
        if (x == size[0]) edges[1][y] = z;
        if (y == size[1]) edges[2][x] = z;
        if (x == 0) edges[3][y] = z;
    }
    return edges;
}

// Undoes the numbering of edgeHeights: on a lot of 30 by 20, edge 1 with along 5 gives the point
// (30, 5).
std::array<float, 2> edgeCorner(std::size_t edge, float along, std::array<float, 2> size) {
    switch (edge) {
    case 0:
        return {along, 0};
    case 1:
        return {size[0], along};
    case 2:
        return {along, size[1]};
    default:
        return {0, along};
    }
}

// The face stands upright but gets the normal of flat ground. Both texture coordinates come from x
// and y alone, so an upper vertex and the one below it share them. The size must not be zero.
void addEdgeVertex(wrn::scene::Primitive& primitive, std::array<float, 2> point, float z, std::array<float, 2> size) {
    primitive.positions.insert(primitive.positions.end(), {point[0], point[1], z});
    primitive.normals.insert(primitive.normals.end(), {0, 0, 1});
    // The first set repeats every kTextureTile units and the second runs from 0 to 1 across the
    // lot: x 30 on a lot 60 wide gives 1.5 and 0.5.
    primitive.uvs.insert(primitive.uvs.end(), {point[0] / kTextureTile, point[1] / kTextureTile});
    primitive.uvs2.insert(primitive.uvs2.end(), {point[0] / size[0], point[1] / size[1]});
}

// Keeps what a view from far above with every storey and the roofs shows, flattened into plain scenery that
// belongs to no storey, object or wall of the played lot.
void keepFullView(wrn::scene::Scene& scene) {
    wrn::scene::View view;
    view.walls = 0;
    view.level = wrn::scene::everyLevel(scene);
    view.direction = {0, 1};
    view.roofs = true;
    view.eyeHeight = kFullViewHeight;
    // The flags go by position in the instance list, so they are worked out before any instance is
    // moved out of it.
    const std::vector<std::uint8_t> shown = wrn::scene::visibleInstances(scene, view);
    std::vector<wrn::scene::Instance> kept;
    kept.reserve(scene.instances.size());
    for (std::size_t i = 0; i < scene.instances.size(); ++i) {
        // An instance that has no flag counts as hidden.
        if (i >= shown.size() || shown[i] == 0) continue;
        wrn::scene::Instance instance = std::move(scene.instances[i]);
        // Tested before the part is overwritten with kScenery below, as afterwards objects and
        // roofs could no longer be told apart. These instances lose their own lighting indexes and
        // are marked sunShaded instead.
        if (instance.part == wrn::scene::Part::kObject || instance.part == wrn::scene::Part::kRoof ||
            instance.sunShaded) {
            instance.sunShaded = true;
            instance.lighting = -1;
            instance.primitiveLightings.clear();
        }
        instance.part = wrn::scene::Part::kScenery;
        instance.wallRecords.clear();
        instance.level = 0;
        instance.objectId = 0;
        instance.neighbourHouse = true;
        kept.push_back(std::move(instance));
    }
    scene.instances = std::move(kept);
    scene.actors.clear();
    scene.objectActors.clear();
    scene.placedObjects.clear();
}

} // namespace

// The heights form a grid stored row by row, with cellSize between points. The cell holding the
// point is split along its diagonal, and the height is read off the plane of the triangle the
// point lies in.
float paintedGroundHeight(const wrn::scene::PaintedTerrain& terrain, float x, float y) {
    const std::size_t columns = terrain.width;
    const std::size_t rows = terrain.height;
    // A cell needs two points in each direction, and the negated test also refuses a NaN cell
    // size.
    if (columns < 2 || rows < 2 || !(terrain.cellSize > 0) || terrain.heights.size() < columns * rows) return 0;
    const float fx = x / terrain.cellSize;
    const float fy = y / terrain.cellSize;
    const auto cell = [](float f, std::size_t count) {
        // Limited to the last cell that still has a point after it: with 5 columns that is cell 3.
        // A negative value has to become 0 before the cast, since casting it to an unsigned type
        // is undefined.
        const float lowest = std::min(std::floor(f), static_cast<float>(count - 2));
        return lowest > 0 ? static_cast<std::size_t>(lowest) : std::size_t{0};
    };
    const std::size_t c = cell(fx, columns);
    const std::size_t r = cell(fy, rows);
    // The clamp gives a point outside the grid the height of the border: far beyond 5 columns, c
    // is 3 and u is 1, which reads column 4.
    const float u = std::clamp(fx - static_cast<float>(c), 0.0f, 1.0f);
    const float v = std::clamp(fy - static_cast<float>(r), 0.0f, 1.0f);
    const std::vector<float>& h = terrain.heights;
    const float h00 = h[r * columns + c];
    const float h10 = h[r * columns + c + 1];
    const float h01 = h[(r + 1) * columns + c];
    const float h11 = h[(r + 1) * columns + c + 1];
    // The diagonal runs from h00 to h11. With h00 0, h10 4, h01 2 and h11 10, the point u 0.5, v
    // 0.25 gives 0.5 * 4 + 0.25 * 6 = 3.5. Where u equals v both formulas agree, so there is no
    // step between the triangles.
    if (u >= v) return h00 + u * (h10 - h00) + v * (h11 - h10);
    return h00 + v * (h01 - h00) + u * (h11 - h01);
}

void trimGround(wrn::scene::Scene& scene, const wrn::scene::Transform& placement,
                const std::vector<std::array<float, 4>>& taken) {
    const wrn::scene::Instance* terrain = houseTerrain(scene);
    if (!terrain || taken.empty()) return;
    // A corner goes through the instance's own transform first and then through the lot's
    // placement.
    const wrn::scene::Transform toWorld = placement * terrain->transform;
    const auto inside = [&taken](float x, float y) {
        return std::any_of(taken.begin(), taken.end(), [x, y](const std::array<float, 4>& r) {
            return r[0] < x && x < r[2] && r[1] < y && y < r[3];
        });
    };
    // This covers the wall added by closeGroundEdge too. Only indices are dropped; the vertices
    // stay, so the indices that remain still point at the right ones.
    for (wrn::scene::Primitive& primitive : scene.meshes[static_cast<std::size_t>(terrain->mesh)].primitives) {
        const std::vector<float>& p = primitive.positions;
        std::vector<std::uint32_t> kept;
        kept.reserve(primitive.indices.size());
        for (std::size_t t = 0; t + 3 <= primitive.indices.size(); t += 3) {
            std::array<float, 3> centre{};
            bool valid = true;
            for (std::size_t corner = 0; corner < 3; ++corner) {
                const std::size_t at = std::size_t{primitive.indices[t + corner]} * 3;
                // A triangle that points past the positions has no centre to test and is kept as
                // it is.
                if (at + 3 > p.size()) {
                    valid = false;
                    break;
                }
                for (std::size_t axis = 0; axis < 3; ++axis)
                    centre[axis] += p[at + axis] / 3;
            }
            if (valid) toWorld.apply(centre.data(), true);
            if (valid && inside(centre[0], centre[1])) continue;
            kept.insert(kept.end(), primitive.indices.begin() + static_cast<std::ptrdiff_t>(t),
                        primitive.indices.begin() + static_cast<std::ptrdiff_t>(t + 3));
        }
        primitive.indices = std::move(kept);
    }
}

void closeGroundEdge(wrn::scene::Scene& scene, const wrn::scene::PaintedTerrain& terrain,
                     const wrn::scene::Transform& placement) {
    const wrn::scene::Instance* found = houseTerrain(scene);
    const std::array<float, 2> size = scene.lotSize;
    // addEdgeVertex divides by both sizes, so a lot without an extent is left alone here.
    if (!found || !(size[0] > 0) || !(size[1] > 0)) return;
    wrn::scene::Mesh& mesh = scene.meshes[static_cast<std::size_t>(found->mesh)];
    if (mesh.primitives.empty()) return;
    const wrn::scene::Transform toWorld = placement * found->transform;
    // Gives the wall's lower height in the lot's own coordinates. world[2] is where local height 0
    // lies in the neighborhood, so terrain at 12.5 over a lot placed at 12 gives 12.5 - 0.01 - 12
    // = 0.49. This holds for placements that turn only about the vertical and leave heights
    // unscaled.
    const auto groundZ = [&](std::array<float, 2> point) {
        std::array<float, 3> world{point[0], point[1], 0};
        toWorld.apply(world.data(), true);
        return paintedGroundHeight(terrain, world[0], world[1]) - kEdgeDrop - world[2];
    };

    wrn::scene::Primitive wall;
    wall.material = mesh.primitives.front().material;
    // Only the mesh's first primitive is searched for edge points, and the wall takes its material
    // as well.
    const std::array<std::map<float, float>, 4> edges = edgeHeights(mesh.primitives.front(), size);
    for (std::size_t edge = 0; edge < edges.size(); ++edge) {
        for (auto b = edges[edge].begin(); b != edges[edge].end(); ++b) {
            // Each point is joined to the one before it, so an edge with 4 points gives 3 quads,
            // and one with a single point gives none.
            if (b == edges[edge].begin()) continue;
            const auto a = std::prev(b);
            const std::array<float, 2> pa = edgeCorner(edge, a->first, size);
            const std::array<float, 2> pb = edgeCorner(edge, b->first, size);
            // Read before the four vertices are added, so it is the index of the first of them: 0
            // for the first quad, 4 for the second.
            const auto base = static_cast<std::uint32_t>(wall.positions.size() / 3);
            addEdgeVertex(wall, pa, a->second, size);
            addEdgeVertex(wall, pb, b->second, size);
            addEdgeVertex(wall, pb, groundZ(pb), size);
            addEdgeVertex(wall, pa, groundZ(pa), size);
            // Vertices 0 and 1 lie on the lot's edge, with 3 and 2 below them. The last two
            // triangles repeat the first two in opposite order, so the wall shows from both sides.
            wall.indices.insert(wall.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3, base, base + 2,
                                                     base + 1, base, base + 3, base + 2});
        }
    }
    if (!wall.positions.empty()) mesh.primitives.push_back(std::move(wall));
}

NeighborBuilt neighborHouseTask(NeighborTaskInputs inputs) {
    const wrn::diag::Timer whole("house: whole");
    NeighborBuilt result;
    // Filled in ahead of the try block, so a failed build still tells which lot and worker it
    // belongs to.
    result.lot = inputs.lot;
    result.worker = inputs.worker;
    result.lightState = inputs.lightState;
    result.relight = inputs.relight;
    try {
        {
            const wrn::diag::Timer timer("house: open assets");
            if (!inputs.assets) inputs.assets = std::make_shared<wrn::scene::Assets>(inputs.install);
            // addNeighborHouse gives these back to the worker, so its next house needn't open them
            // again.
            result.assets = inputs.assets;
        }
        wrn::scene::SceneBuilder builder{.assets = *result.assets};
        builder.poolStylePonds = inputs.poolStylePonds;
        wrn::content::Lot lot;
        {
            const wrn::diag::Timer timer("house: read lot");
            lot = wrn::content::loadLot(inputs.lotFile);
        }
        {
            const wrn::diag::Timer timer("house: build");
            wrn::scene::addLot(builder, lot, inputs.lotFile, false);
        }
        {
            const wrn::diag::Timer timer("house: light");
            lightLot(*result.assets, builder.scene, lot, inputs.lotFile, inputs.lightState, false);
        }
        // Taken while the builder still has its scene, which is moved out on the next line.
        result.imageNames = builder.imageKeys();
        result.scene = std::move(builder.scene);
        // The wall comes before the trim, so the parts of it that lie on ground another lot keeps
        // are cut away too.
        if (inputs.paintedTerrain) closeGroundEdge(result.scene, *inputs.paintedTerrain, inputs.placement);
        trimGround(result.scene, inputs.placement, inputs.takenTiles);
        keepFullView(result.scene);
        {
            const wrn::diag::Timer timer("house: merge");
            wrn::scene::mergeAlike(result.scene, kMergeCell);
        }
        // Matched against the copy of the table made when the build started. addNeighborHouse
        // matches again, since other houses may have added images in the meantime.
        result.sharedIndexes = sharedImageIndexes(result.imageNames, inputs.sharedImages, result.scene.images.size());
        // A relight hands over nothing but light maps, so there is no addition to prepare.
        if (inputs.renderer && !inputs.relight) {
            const wrn::diag::Timer timer("house: prepare upload");
            result.prepared = inputs.renderer->prepareAddition(result.scene, result.sharedIndexes);
        }
    } catch (const std::exception& error) {
        wrn::diag::error(fmt::format("couldn't build neighbor's house, lot {}: {}", inputs.lot, error.what()));
        // The scene may be half built at this point, so receivers have to test this flag before
        // they use it.
        result.failed = true;
    }
    return result;
}

} // namespace app
