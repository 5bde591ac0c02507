/*
 * Works out the cameras that refill an imposter's page pictures and trims a lot scene's ground to
 * match. Wall and slice triangles each yield an affine map from page to lot space; triangles whose
 * maps agree are gathered into planes, and a plane becomes one orthographic shot, while terrain
 * and roofs get fixed shots from above. imposterSliceHeights supplies the ascending heights that
 * imposterShots needs to bound its slice shots, and inImposterLayer picks the instances a shot
 * draws. On the scene side keepImposterCanvas has to run before prepareImposterScene, which
 * removes the marked ground the former copies from. Both change meshes that instances may share,
 * so the instances' per-primitive lists are changed in step.
 */
#include "scene/imposter/imposter_baking.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace wrn::scene {

namespace {

using Vec3 = std::array<double, 3>;

// Smallest page determinant (twice the triangle's area on the page) that is still solved; nearer
// zero, dividing by it would blow rounding errors up into the axes.
constexpr double kDegenerateDet = 1e-9;
constexpr double kSameMap = 0.01;     // how far two triangles' page maps may lie apart and still be one plane
constexpr double kAreaSlack = 0.0001; // how far apart two page areas may lie and still touch
constexpr float kSameHeight = 0.001f;
constexpr float kSliceReach = 0.5f;  // a slice shot sees at most this far above and below its height
constexpr float kLookDownFrom = 100; // height of the eye of the shots that look straight down
constexpr float kWallDistance = 5;   // a wall shot's eye from its plane, seeing a slab one unit thick
// Offsets in floats within one vertex: x, y, z start at 0, and u, v at 3.
constexpr std::size_t kPositionAt = 0;
constexpr std::size_t kUvAt = 3;

Vec3 plus(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 times(const Vec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double length(const Vec3& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
std::array<float, 3> toFloats(const Vec3& a) { return {float(a[0]), float(a[1]), float(a[2])}; }

// The page map of a run of coplanar triangles: the point at page (u, v) is origin + u * uAxis + v * vAxis.
struct PagePlane {
    std::uint8_t kind = LotImposter::walls;
    // Points into the imposter's part, so a plane must not outlive the imposter it was made from;
    // planeShot copies the string into the shot.
    const std::string* page = nullptr;
    Vec3 origin{};
    Vec3 uAxis{};
    Vec3 vAxis{};
    std::array<double, 4> area{}; // smallest u, smallest v, largest u, largest v
};

struct Corner {
    Vec3 position{};
    double u = 0;
    double v = 0;
};

// One vertex's position and first texture coordinates, or nothing past the vertices or not finite.
std::optional<Corner> cornerOf(const LotImposter::Part& part, std::uint32_t index) {
    const std::size_t at = std::size_t(index) * kFloatsPerImposterVertex;
    // Indices come from the imposter's data, so one past the vertices drops its triangle instead
    // of reading outside the array.
    if (at + kFloatsPerImposterVertex > part.vertices.size()) return std::nullopt;
    const float* vertex = part.vertices.data() + at;
    // Checks the five floats used here, x, y, z, u and v; later floats of the vertex don't matter
    // to the map.
    for (std::size_t i = 0; i < kUvAt + 2; ++i)
        if (!std::isfinite(vertex[i])) return std::nullopt;
    return Corner{
        {vertex[kPositionAt], vertex[kPositionAt + 1], vertex[kPositionAt + 2]}, vertex[kUvAt], vertex[kUvAt + 1]};
}

// Solves e1 = d1u * uAxis + d1v * vAxis and e2 = d2u * uAxis + d2v * vAxis by Cramer's rule.
// Corners (0,0,0), (4,0,0), (0,0,3) at pages (0,1), (0.5,1), (0,0) give det -0.5, uAxis (8,0,0),
// vAxis (0,0,-3) and origin (0,0,3). The caller must make sure that first + 2 is a valid position
// in the indices.
std::optional<PagePlane> triangleMap(const LotImposter::Part& part, std::size_t first) {
    const auto c0 = cornerOf(part, part.indices[first]);
    const auto c1 = cornerOf(part, part.indices[first + 1]);
    const auto c2 = cornerOf(part, part.indices[first + 2]);
    if (!c0 || !c1 || !c2) return std::nullopt;
    const double d1u = c1->u - c0->u, d1v = c1->v - c0->v;
    const double d2u = c2->u - c0->u, d2v = c2->v - c0->v;
    const double det = d1u * d2v - d1v * d2u;
    if (std::abs(det) < kDegenerateDet) return std::nullopt;
    const Vec3 e1 = minus(c1->position, c0->position);
    const Vec3 e2 = minus(c2->position, c0->position);
    PagePlane plane{.kind = part.kind, .page = &part.page};
    plane.uAxis = times(minus(times(e1, d2v), times(e2, d1v)), 1 / det);
    plane.vAxis = times(minus(times(e2, d1u), times(e1, d2u)), 1 / det);
    // Steps back from the first corner to page (0, 0), a point that may lie well outside the
    // triangle.
    plane.origin = minus(minus(c0->position, times(plane.uAxis, c0->u)), times(plane.vAxis, c0->v));
    plane.area = {std::min({c0->u, c1->u, c2->u}), std::min({c0->v, c1->v, c2->v}), std::max({c0->u, c1->u, c2->u}),
                  std::max({c0->v, c1->v, c2->v})};
    return plane;
}

// Needs the same page, page rectangles that touch or overlap, and maps that agree in origin and
// both axes. The area test keeps pieces that share a map but lie apart on the page from being
// joined through it alone.
bool joins(const PagePlane& plane, const PagePlane& triangle) {
    const auto& a = plane.area;
    const auto& t = triangle.area;
    return *plane.page == *triangle.page && t[0] <= a[2] + kAreaSlack && t[2] + kAreaSlack >= a[0] &&
           t[1] <= a[3] + kAreaSlack && t[3] + kAreaSlack >= a[1] &&
           length(minus(plane.origin, triangle.origin)) <= kSameMap &&
           length(minus(plane.uAxis, triangle.uAxis)) <= kSameMap &&
           length(minus(plane.vAxis, triangle.vAxis)) <= kSameMap;
}

// Gathers triangles greedily: one joins the first plane that accepts it, or else starts a new
// plane. Since a plane's area grows as triangles join, the order of the triangles matters.
std::vector<PagePlane> pagePlanes(const LotImposter& imposter) {
    std::vector<PagePlane> planes;
    for (const LotImposter::Part& part : imposter.parts) {
        if (part.kind != LotImposter::walls && part.kind != LotImposter::slices) continue;
        for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
            const std::optional<PagePlane> triangle = triangleMap(part, i);
            if (!triangle) continue;
            const auto joined =
                std::find_if(planes.begin(), planes.end(), [&](const PagePlane& p) { return joins(p, *triangle); });
            if (joined == planes.end()) {
                planes.push_back(*triangle);
                continue;
            }
            // Only the area grows. The map stays that of the plane's first triangle, so small
            // differences can't add up from one joined triangle to the next.
            for (std::size_t k = 0; k < 2; ++k) {
                joined->area[k] = std::min(joined->area[k], triangle->area[k]);
                joined->area[k + 2] = std::max(joined->area[k + 2], triangle->area[k + 2]);
            }
        }
    }
    return planes;
}

// Centred on a 64 by 64 lot, with +y up and +x to the right in the picture. From an eye at 100,
// near 50 and far 150 take in heights from 50 down to -50.
ImposterShot lookingDown(std::uint8_t layer, const std::string& page) {
    return {.layer = layer,
            .page = page,
            .area = {0, 0, 1, 1},
            .eye = {32, 32, kLookDownFrom},
            .target = {32, 32, 0},
            .up = {0, 1, 0},
            .left = -32,
            .right = 32,
            .bottom = -32,
            .top = 32,
            .near = 50,
            .far = 150};
}

// How far below and above `height` a slice shot sees: half the gap to the neighbouring slice heights, at most 0.5.
std::array<float, 2> sliceReach(std::span<const float> heights, float height) {
    if (heights.empty()) return {kSliceReach, kSliceReach};
    // Looks for the nearest listed height rather than an equal one: the height asked for went
    // through the page map's arithmetic, and the list merges heights that almost agree. A tie
    // keeps the lower one.
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < heights.size(); ++i)
        if (std::abs(heights[i] - height) < std::abs(heights[nearest] - height)) nearest = i;
    const float s = heights[nearest];
    // Halving the gap lets the slabs of neighbouring slices meet without overlapping. With heights
    // 0, 0.6 and 3, the slice at 0.6 reaches 0.3 down and, capped, 0.5 up. The subtraction relies
    // on ascending heights; the lowest and highest have no neighbour on one side and take 0.5
    // there.
    const float below = nearest == 0 ? kSliceReach : std::min((s - heights[nearest - 1]) * 0.5f, kSliceReach);
    const float above =
        nearest + 1 == heights.size() ? kSliceReach : std::min((heights[nearest + 1] - s) * 0.5f, kSliceReach);
    return {below, above};
}

// Frames the plane's page rectangle exactly. For the wall mapped by uAxis (8,0,0), vAxis (0,0,-3)
// and origin (0,0,3) with area 0, 0, 0.5, 1, the centre is (2,0,1.5), the eye (2,-5,1.5), and the
// half sides are 2 and 1.5.
std::optional<ImposterShot> planeShot(const PagePlane& plane, std::span<const float> sliceHeights) {
    const auto& a = plane.area;
    const Vec3 centre =
        plus(plus(plane.origin, times(plane.uAxis, (a[0] + a[2]) * 0.5)), times(plane.vAxis, (a[1] + a[3]) * 0.5));
    const double uLength = length(plane.uAxis);
    const double vLength = length(plane.vAxis);
    // Page v grows downward in the picture, so up runs against vAxis.
    const Vec3 up = times(plane.vAxis, -1 / vLength);
    // Right cross up points toward the viewer, so the eye stands on the side from which the page
    // reads unmirrored.
    const Vec3 normal = cross(times(plane.uAxis, 1 / uLength), up);
    const Vec3 eye = plus(centre, times(normal, kWallDistance));
    // Page extent times axis length gives lot units; half of it lies on each side of the centre.
    const float halfWidth = float((a[2] - a[0]) * uLength * 0.5);
    const float halfHeight = float((a[3] - a[1]) * vLength * 0.5);
    ImposterShot shot{.layer = ImposterShot::walls,
                      .page = *plane.page,
                      .area = {float(a[0]), float(a[1]), float(a[2]), float(a[3])},
                      .eye = toFloats(eye),
                      .target = toFloats(centre),
                      .up = toFloats(up),
                      .left = -halfWidth,
                      .right = halfWidth,
                      .bottom = -halfHeight,
                      .top = halfHeight,
                      .near = kWallDistance - 0.5f,
                      .far = kWallDistance + 0.5f};
    if (plane.kind == LotImposter::walls) return shot;
    // A slice seen from below is the underside of a floor: nothing of the lot is drawn there.
    if (shot.eye[2] < shot.target[2]) return std::nullopt;
    const float height = shot.target[2];
    // Must be read before the target's height is set to 0 below.
    const auto [below, above] = sliceReach(sliceHeights, height);
    shot.layer = ImposterShot::slices;
    // Lifts the eye straight above the centre and keeps the sides and up direction of the plane,
    // so the picture still fits its page area.
    shot.eye = {shot.target[0], shot.target[1], kLookDownFrom};
    shot.target[2] = 0;
    // Distances are measured down from the eye at 100, so the top of the slab is the near plane.
    // Height 0.6 with reaches 0.3 and 0.5 gives near 98.9 and far 99.7, which shows heights 1.1
    // down to 0.3.
    shot.near = kLookDownFrom - (height + above);
    shot.far = kLookDownFrom - (height - below);
    return shot;
}

bool hasKind(const LotImposter& imposter, std::uint8_t kind) {
    return std::any_of(imposter.parts.begin(), imposter.parts.end(),
                       [&](const LotImposter::Part& part) { return part.kind == kind; });
}

// A primitive with a negative or out-of-range material index counts as unmarked, so callers may
// index the materials freely once this returns true.
bool marksLotGround(const Scene& scene, const Primitive& primitive) {
    return primitive.material >= 0 && std::size_t(primitive.material) < scene.materials.size() &&
           scene.materials[std::size_t(primitive.material)].lotGround;
}

bool groundMesh(const Scene& scene, const Instance& instance) {
    return instance.part == Part::kScenery && instance.mesh >= 0 && std::size_t(instance.mesh) < scene.meshes.size();
}

// Instances keep some lists per primitive of their mesh; they follow the primitives as these move.
template <typename Change> void forPrimitiveLists(Scene& scene, int mesh, Change change) {
    for (Instance& instance : scene.instances) {
        if (instance.mesh != mesh) continue;
        change(instance.primitiveFades);
        change(instance.primitiveSun);
        change(instance.primitiveLightings);
    }
}

// The copy of primitive `from` now stands first: each non-empty list gets its entry, or what a missing one means.
void copyPrimitiveEntries(Scene& scene, int mesh, std::size_t from) {
    auto copyFirst = [from](auto& list, auto missing) {
        if (!list.empty()) list.insert(list.begin(), from < list.size() ? list[from] : missing);
    };
    for (Instance& instance : scene.instances) {
        if (instance.mesh != mesh) continue;
        copyFirst(instance.primitiveFades, 1.0f);
        copyFirst(instance.primitiveSun, 1.0f);
        copyFirst(instance.primitiveLightings, instance.lighting);
    }
}

// The tile under a triangle's centroid, or nothing for a centroid that isn't a sensible tile.
std::optional<std::array<int, 2>> centroidTile(const Primitive& primitive, std::size_t first) {
    std::array<float, 2> centroid{};
    for (std::size_t c = 0; c < 3; ++c) {
        // Positions hold three floats a vertex; only x and y enter the centroid.
        const std::size_t at = std::size_t(primitive.indices[first + c]) * 3;
        if (at + 3 > primitive.positions.size()) return std::nullopt;
        centroid[0] += primitive.positions[at] / 3;
        centroid[1] += primitive.positions[at + 1] / 3;
    }
    std::array<int, 2> tile{};
    for (std::size_t k = 0; k < 2; ++k) {
        const float floored = std::floor(centroid[k]);
        // Out of an int's range (or no number) the conversion is undefined.
        if (!(floored >= -2147483648.0f && floored < 2147483648.0f)) return std::nullopt;
        tile[k] = int(floored);
    }
    return tile;
}

// Gives whole index triples in their old order. They still refer to the primitive's own vertices,
// so they work in a copy that keeps all its positions.
std::vector<std::uint32_t> acceptedTriangles(const Primitive& primitive, const std::function<bool(int, int)>& accept) {
    std::vector<std::uint32_t> kept;
    for (std::size_t i = 0; i + 2 < primitive.indices.size(); i += 3) {
        const auto tile = centroidTile(primitive, i);
        if (tile && accept((*tile)[0], (*tile)[1]))
            kept.insert(kept.end(), primitive.indices.begin() + std::ptrdiff_t(i),
                        primitive.indices.begin() + std::ptrdiff_t(i + 3));
    }
    return kept;
}

} // namespace

// Walks the indices rather than the vertices, so a vertex no triangle uses adds no height. The
// linear search is there because heights match within a tolerance, not exactly.
std::vector<float> imposterSliceHeights(const LotImposter& imposter) {
    std::vector<float> heights;
    for (const LotImposter::Part& part : imposter.parts) {
        if (part.kind != LotImposter::slices) continue;
        for (const std::uint32_t index : part.indices) {
            const std::size_t at = std::size_t(index) * kFloatsPerImposterVertex + kPositionAt + 2;
            if (at >= part.vertices.size() || !std::isfinite(part.vertices[at])) continue;
            const float z = part.vertices[at];
            const bool known = std::any_of(heights.begin(), heights.end(),
                                           [&](float height) { return std::abs(height - z) <= kSameHeight; });
            if (!known) heights.push_back(z);
        }
    }
    std::sort(heights.begin(), heights.end());
    return heights;
}

std::vector<ImposterShot> imposterShots(const LotImposter& imposter, std::span<const float> sliceHeights) {
    std::vector<ImposterShot> shots;
    if (hasKind(imposter, LotImposter::terrain)) shots.push_back(lookingDown(ImposterShot::terrain, "terrain"));
    if (hasKind(imposter, LotImposter::roofs)) shots.push_back(lookingDown(ImposterShot::roofs, "roofs"));
    // A plane that gives no shot, such as a slice facing down, is skipped.
    for (const PagePlane& plane : pagePlanes(imposter))
        if (std::optional<ImposterShot> shot = planeShot(plane, sliceHeights)) shots.push_back(std::move(*shot));
    return shots;
}

// Only floors depend on `level`. At level 0 a plain floor of level 0 goes to the terrain shot,
// while one of level 1, or a stage floor of level 0, goes to the slices; the two layers never
// share a plain floor. A hidden instance is in no layer.
bool inImposterLayer(const Instance& instance, ImposterShot::Layer layer, int level) {
    if (instance.hidden) return false;
    const bool poolWater = instance.noMerge;
    const bool plainFloor = instance.part == Part::kFloor && !instance.noFloorLayer && !poolWater;
    const bool floorOfLevel = plainFloor && instance.level == level && !instance.stageFloor;
    switch (layer) {
    case ImposterShot::terrain:
        return poolWater || instance.part == Part::kScenery || floorOfLevel;
    case ImposterShot::roofs:
        return instance.part == Part::kRoof;
    case ImposterShot::slices:
        return plainFloor && !floorOfLevel;
    case ImposterShot::walls:
        if (instance.part == Part::kWall || instance.part == Part::kWallHub) return true;
        // Zora and the object types the game leaves out of its wall shots (10 to 12) aren't drawn.
        return instance.part == Part::kObject && instance.lightGroup != 1 &&
               (instance.objectKind < 10 || instance.objectKind > 12);
    default:
        return false;
    }
}

void prepareImposterScene(Scene& scene) {
    for (std::size_t n = 0; n < scene.instances.size(); ++n) {
        const Instance& instance = scene.instances[n];
        if (!groundMesh(scene, instance)) continue;
        const int meshIndex = instance.mesh;
        std::vector<Primitive>& primitives = scene.meshes[std::size_t(meshIndex)].primitives;
        // Marked before anything moves, since the same flags must then drive the primitives and
        // all the lists that run parallel to them.
        std::vector<bool> gone(primitives.size());
        for (std::size_t i = 0; i < primitives.size(); ++i)
            gone[i] = marksLotGround(scene, primitives[i]);
        // Also passes over a mesh already handled through another instance, so its lists aren't
        // cut twice.
        if (std::find(gone.begin(), gone.end(), true) == gone.end()) continue;
        // Compacts in place and keeps the order: flags {no, yes, no} turn {a, b, c} into {a, c}.
        // Lists shorter than the primitives work, and entries past the flags are kept. Skipping
        // equal positions avoids moving an element onto itself.
        auto keep = [&](auto& list) {
            std::size_t to = 0;
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (i < gone.size() && gone[i]) continue;
                if (to != i) list[to] = std::move(list[i]);
                ++to;
            }
            list.resize(to);
        };
        keep(primitives);
        forPrimitiveLists(scene, meshIndex, keep);
    }
}

// Makes at most one canvas, from the first marked primitive with an accepted triangle. The
// original stays marked and whole, so prepareImposterScene later takes it out and leaves the copy.
void keepImposterCanvas(Scene& scene, const std::function<bool(int, int)>& accept) {
    for (const Instance& instance : scene.instances) {
        if (!groundMesh(scene, instance)) continue;
        const int meshIndex = instance.mesh;
        std::vector<Primitive>& primitives = scene.meshes[std::size_t(meshIndex)].primitives;
        for (std::size_t i = 0; i < primitives.size(); ++i) {
            if (!marksLotGround(scene, primitives[i])) continue;
            std::vector<std::uint32_t> kept = acceptedTriangles(primitives[i], accept);
            if (kept.empty()) continue;
            Primitive canvas = primitives[i];
            canvas.indices = std::move(kept);
            // Copied out before the push_back, which may reallocate the materials. The mark is
            // cleared on this copy only, so other primitives using the old material remain lot
            // ground.
            Material material = scene.materials[std::size_t(canvas.material)];
            material.lotGround = false;
            scene.materials.push_back(std::move(material));
            canvas.material = int(scene.materials.size() - 1);
            primitives.insert(primitives.begin(), std::move(canvas));
            // Runs for all instances of the mesh, with i still the index from before the
            // insertion.
            copyPrimitiveEntries(scene, meshIndex, i);
            // Stops here because the insertion shifted the primitives: going on would meet the
            // same original again at i + 1 and copy it once more.
            return;
        }
    }
}

} // namespace wrn::scene
