/*
 * Raises the camera's goal so that the view stays above ground, floors and roofs. Triangles of the
 * walkable instances are collected once per scene, in the lot's coordinates, and sorted into a
 * grid of one-unit cells, where surfaceBelow looks up the highest at a point. heightAt adds corner
 * probes and nearby roofs to that, and apply asks it twice: below the goal and below the point
 * where the near clip distance meets the line of sight. A height query samples one corner and
 * remembers earlier ones in its probes, so results depend on the calls before. World points enter
 * through toLot, and heights leave through worldHeight.
 */
#include "app/camera/camera_height.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {
namespace {

using wrn::scene::Scene;
using wrn::scene::Transform;
using Point = std::array<float, 3>;

// A lot that breaks this limit or the next gets no grid, and its heights come from the scene's own
// height function.
constexpr float kWidestGrid = 4096;                // lot units in x and in y
constexpr std::int64_t kMostCells = 1024 * 1024;   // cells of the grid
constexpr float kHighestSurface = 200;             // a surface above it is no ground
// The same value marks a probe that found nothing, so it must be tested for before any arithmetic.
constexpr float kLowest = CameraHeight::kNoHeight; // results are clamped to [kLowest, kHighestSurface]
constexpr float kNearestZoomSpan = 0.001f;         // zoom levels closer than this give no lift
constexpr float kDegreesToRadians = 3.1415927f / 180;

// Decides what counts as a surface for the grid; instances that fail this add no triangles to it.
bool walkable(const wrn::scene::Instance& instance) {
    return instance.name == "terrain" || instance.name == "lot skirt" || instance.part == wrn::scene::Part::kFloor ||
           instance.part == wrn::scene::Part::kRoof;
}

// The index isn't checked here, so the caller must compare it with the vertex count first.
// Widening it before the multiplication keeps 3 * index from wrapping at 32 bits.
Point vertexAt(const std::vector<float>& positions, std::uint32_t index, const Transform& place) {
    Point p{positions[3 * std::size_t{index}], positions[3 * std::size_t{index} + 1],
            positions[3 * std::size_t{index} + 2]};
    place.apply(p.data(), true);
    return p;
}

bool finite(const Point& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// The height of the triangle at (x, y), when the point lies inside its x/y outline. The barycentric weights are
// compared scaled by the determinant, so that only a triangle that holds the point pays the divisions.
std::optional<float> heightInside(const CameraHeight::Triangle& t, float x, float y) {
    const auto& v = t.v;
    const float det = (v[4] - v[7]) * (v[0] - v[6]) + (v[6] - v[3]) * (v[1] - v[7]);
    // The determinant is twice the triangle's area seen from above. Near zero it is a wall or a
    // sliver, which has no single height at a point and would make the divisions blow up.
    if (std::fabs(det) < 1e-12f) return std::nullopt;
    const float a = (v[4] - v[7]) * (x - v[6]) + (y - v[7]) * (v[6] - v[3]);
    const float b = (y - v[7]) * (v[0] - v[6]) + (x - v[6]) * (v[7] - v[1]);
    // The determinant's sign follows the winding, so both signs are accepted. Take (0,0,1),
    // (4,0,1), (0,4,5) at (1,1): det is 16, a is 8 and b is 4, so the weights are 0.5, 0.25 and
    // 0.25 and the height is 2. Points on an edge count as inside.
    const bool inside = det > 0 ? a >= 0 && b >= 0 && a + b <= det : a <= 0 && b <= 0 && a + b >= det;
    if (!inside) return std::nullopt;
    const float u = a / det;
    const float w = b / det;
    return u * v[2] + w * v[5] + (1 - u - w) * v[8];
}

// The largest of `below` and the weighted probes that found something, within the surfaces' range.
float liftedByProbes(float below, const CameraHeight::Probes& probes, float weight) {
    float h = below;
    // The marker is skipped before weighting, since a weighted marker would pass for a height.
    // With 2 below, probes of 3 and 10 and a weight of 0.5, the result is max(2, 1.5, 5) = 5.
    for (const float probe : probes)
        if (probe != kLowest) h = std::max(h, probe * weight);
    return std::clamp(h, kLowest, kHighestSurface);
}

Point toLot(const Transform& lot, float x, float y) {
    // The height goes in as 0 and callers use just x and y of the result, which suits a lot
    // placement that keeps the vertical axis upright.
    Point p{x, y, 0};
    lot.rigidInverse().apply(p.data(), true);
    return p;
}

float worldHeight(const Transform& lot, float x, float y, float h) {
    Point p{x, y, h};
    lot.apply(p.data(), true);
    return p[2];
}

} // namespace

// Restores the tuning values and empties probes and grid. The cleared scene pointer makes the next
// surface query collect again; roofAt and the probe counter keep their values.
void CameraHeight::reset() {
    probeRadius = 1;
    probeWeight = 0.5f;
    roofRadius = 6;
    roofFullRadius = 2;
    targetProbes.fill(kNoHeight);
    nearProbes.fill(kNoHeight);
    collectedScene = nullptr;
    collected.clear();
    cellStart.clear();
    cellTriangles.clear();
    size = {0, 0};
}

void CameraHeight::collectSurfaces(const Scene& scene, const Transform& lot) {
    collectedScene = &scene;
    collected.clear();
    cellStart.clear();
    cellTriangles.clear();
    // A size of zero means no grid. It is set before any early return, so that a failed collection
    // can't leave the previous scene's cells in use.
    size = {0, 0};
    const Transform fromWorld = lot.rigidInverse();
    float low[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    float high[2] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (std::size_t i = 0; i < scene.instances.size(); ++i) {
        const wrn::scene::Instance& instance = scene.instances[i];
        if (instance.mesh < 0 || static_cast<std::size_t>(instance.mesh) >= scene.meshes.size()) continue;
        if (!walkable(instance)) continue;
        // Takes a vertex from the instance to the world and on to the lot, so that grid and
        // queries share one coordinate system.
        const Transform place = fromWorld * instance.transform;
        for (const wrn::scene::Primitive& primitive :
             scene.meshes[static_cast<std::size_t>(instance.mesh)].primitives) {
            const std::size_t vertices = primitive.positions.size() / 3;
            const std::vector<std::uint32_t>& indices = primitive.indices;
            if (indices.size() < 3) continue;
            for (std::size_t k = 0; k + 2 < indices.size(); k += 3) {
                // A triangle with an index past the vertices is dropped whole, which keeps
                // vertexAt within the positions.
                if (indices[k] >= vertices || indices[k + 1] >= vertices || indices[k + 2] >= vertices) continue;
                const Point a = vertexAt(primitive.positions, indices[k], place);
                const Point b = vertexAt(primitive.positions, indices[k + 1], place);
                const Point c = vertexAt(primitive.positions, indices[k + 2], place);
                // A vertex that isn't a number stands over no cell.
                if (!finite(a) || !finite(b) || !finite(c)) continue;
                // The instance's number is kept so that visibility can be tested per query; hiding
                // a floor then needs no new collection.
                collected.push_back(
                    {{a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]}, static_cast<std::uint32_t>(i)});
                for (int axis = 0; axis < 2; ++axis) {
                    low[axis] = std::min({low[axis], a[axis], b[axis], c[axis]});
                    high[axis] = std::max({high[axis], a[axis], b[axis], c[axis]});
                }
            }
        }
    }
    if (collected.empty() || high[0] - low[0] > kWidestGrid || high[1] - low[1] > kWidestGrid) return;
    const std::array<std::int32_t, 2> first{static_cast<std::int32_t>(std::floor(low[0])),
                                            static_cast<std::int32_t>(std::floor(low[1]))};
    // Both end cells count, hence the + 1: from 2.3 to 5.1 the cells are 2 to 5, which makes 4.
    const std::array<std::int32_t, 2> cells{static_cast<std::int32_t>(std::floor(high[0])) - first[0] + 1,
                                            static_cast<std::int32_t>(std::floor(high[1])) - first[1] + 1};
    // Multiplied in 64 bits. The width limit alone isn't enough: 4096 by 4096 units would be over
    // 16 million cells.
    if (std::int64_t{cells[0]} * cells[1] > kMostCells) return;
    origin = first;
    size = cells;

    // Counted first, then filled: every cell's list in one block.
    const auto boxOf = [&](const Triangle& t) {
        // First and last cell on both axes, both included. A triangle is listed in every cell its
        // box touches, even where its outline misses the cell; heightInside sorts that out later.
        const auto& v = t.v;
        return std::array<std::int32_t, 4>{
            static_cast<std::int32_t>(std::floor(std::min({v[0], v[3], v[6]}))) - origin[0],
            static_cast<std::int32_t>(std::floor(std::min({v[1], v[4], v[7]}))) - origin[1],
            static_cast<std::int32_t>(std::floor(std::max({v[0], v[3], v[6]}))) - origin[0],
            static_cast<std::int32_t>(std::floor(std::max({v[1], v[4], v[7]}))) - origin[1]};
    };
    // One entry more than there are cells, with the counts stored one place further on. Counts of
    // 2, 0 and 3 are held as 0, 2, 0, 3 and summed to 0, 2, 2, 5, so cell c runs from entry c up
    // to entry c + 1.
    cellStart.assign(static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]) + 1, 0);
    for (const Triangle& t : collected) {
        const auto box = boxOf(t);
        for (std::int32_t cy = box[1]; cy <= box[3]; ++cy)
            for (std::int32_t cx = box[0]; cx <= box[2]; ++cx)
                ++cellStart[static_cast<std::size_t>(cy) * static_cast<std::size_t>(size[0]) +
                            static_cast<std::size_t>(cx) + 1];
    }
    for (std::size_t c = 1; c < cellStart.size(); ++c)
        cellStart[c] += cellStart[c - 1];
    cellTriangles.resize(cellStart.back());
    // A copy serves as the write positions, because cellStart itself must keep the starts for the
    // queries.
    std::vector<std::uint32_t> next(cellStart.begin(), cellStart.end() - 1);
    for (std::size_t n = 0; n < collected.size(); ++n) {
        const auto box = boxOf(collected[n]);
        for (std::int32_t cy = box[1]; cy <= box[3]; ++cy)
            for (std::int32_t cx = box[0]; cx <= box[2]; ++cx)
                cellTriangles[next[static_cast<std::size_t>(cy) * static_cast<std::size_t>(size[0]) +
                                   static_cast<std::size_t>(cx)]++] = static_cast<std::uint32_t>(n);
    }
}

std::optional<float> CameraHeight::highestTriangle(Shown shown, float x, float y) const {
    if (size[0] == 0) return std::nullopt;
    const float cx = std::floor(x) - static_cast<float>(origin[0]);
    const float cy = std::floor(y) - static_cast<float>(origin[1]);
    // Compared as floats before the casts, and written as a negation so that a NaN fails it too;
    // casting such values to an index would be undefined.
    if (!(cx >= 0 && cy >= 0 && cx < static_cast<float>(size[0]) && cy < static_cast<float>(size[1])))
        return std::nullopt;
    const std::size_t cell =
        static_cast<std::size_t>(cy) * static_cast<std::size_t>(size[0]) + static_cast<std::size_t>(cx);
    std::optional<float> highest;
    for (std::uint32_t k = cellStart[cell]; k < cellStart[cell + 1]; ++k) {
        const Triangle& t = collected[cellTriangles[k]];
        // A zero hides the instance. An instance past the end of the list counts as shown, so an
        // empty list shows everything.
        if (t.instance < shown.size() && shown[t.instance] == 0) continue;
        const std::optional<float> h = heightInside(t, x, y);
        // A surface above the limit is passed over, not clamped, so a lower one in the same cell
        // can still win.
        if (h && *h <= kHighestSurface && (!highest || *h > *highest)) highest = h;
    }
    return highest;
}

std::optional<float> CameraHeight::surfaceBelow(const Scene& scene, Shown shown, const Transform& lot, float x,
                                                float y) {
    // The grid is renewed when the scene's address changes. After a change within the same scene,
    // or a new lot placement, reset() must come first.
    if (&scene != collectedScene) collectSurfaces(scene, lot);
    if (const std::optional<float> h = highestTriangle(shown, x, y)) return h;
    // Where nothing was collected, the lot's own ground.
    if (x >= 0 && y >= 0 && x <= scene.lotSize[0] && y <= scene.lotSize[1] && scene.heightAt)
        return scene.heightAt(1, x, y);
    return std::nullopt;
}

std::optional<float> CameraHeight::probeCorner(const Scene& scene, Shown shown, const Transform& lot, float x, float y,
                                               float radius, std::uint32_t& counter) {
    // Unsigned arithmetic keeps the round unbroken at its start: for n = 0, n - 1 is all ones, so
    // sx is -1, and for n = 1 it is 0, so sx is +1.
    const std::uint32_t n = counter++;
    // Four calls in a row go round (-r, -r), (+r, -r), (+r, +r), (-r, +r).
    const float sx = ((n - 1) & 2) != 0 ? -1.0f : 1.0f;
    const float sy = (n & 2) != 0 ? 1.0f : -1.0f;
    return surfaceBelow(scene, shown, lot, x + sx * radius, y + sy * radius);
}

float CameraHeight::roofHeight(int storey, float x, float y) const {
    float highest = kLowest;
    // Coordinates that aren't finite must stop here, since their casts to int below would be
    // undefined.
    if (!roofAt || storey < 0 || !std::isfinite(x) || !std::isfinite(y)) return highest;
    const int reach = static_cast<int>(std::ceil(roofRadius));
    const int cellX = static_cast<int>(std::floor(x));
    const int cellY = static_cast<int>(std::floor(y));
    for (int j = -reach; j <= reach; ++j)
        for (int i = -reach; i <= reach; ++i) {
            // Measured between whole cells and not from the point itself, so the result changes in
            // steps as the point crosses cell borders.
            const float away = std::sqrt(static_cast<float>(i * i + j * j));
            if (!(away < roofRadius)) continue;
            // Goes down from the given storey and stops at the first roof, so lower roofs in the
            // same cell are ignored.
            for (int s = storey; s >= 0; --s) {
                const std::optional<float> roof = roofAt(s, cellX + i, cellY + j);
                if (!roof) continue;
                float counted = *roof;
                // Fades the roof out between the two radii. With 2 and 6, a roof of 8 counts fully
                // at distance 2 and as 8 * (1 - 2 / 4) = 4 at distance 4. The distance lies
                // strictly between the radii here, so the divisor is above zero.
                if (away > roofFullRadius) counted *= 1 - (away - roofFullRadius) / (roofRadius - roofFullRadius);
                highest = std::max(highest, counted);
                break;
            }
        }
    return highest;
}

float CameraHeight::heightAt(const Scene& scene, Shown shown, const Transform& lot, int storey, float x, float y,
                             Probes& probes) {
    const float below = surfaceBelow(scene, shown, lot, x, y).value_or(kNoHeight);
    // Taken before probeCorner advances the counter, so that a corner is stored in the slot of its
    // own number.
    const std::uint32_t slot = probeCounter % 4;
    const std::optional<float> corner = probeCorner(scene, shown, lot, x, y, probeRadius, probeCounter);
    // A corner lower than the middle is stored as nothing found, which also wipes an older, higher
    // value from that slot.
    probes[slot] = corner && *corner >= below ? *corner : kNoHeight;
    // The roof is compared after the clamp, so the surface limit doesn't hold it down.
    return std::max(liftedByProbes(below, probes, probeWeight), roofHeight(storey, x, y));
}

void CameraHeight::apply(Orbit& orbit, const Scene& scene, Shown shown, const Transform& lot, int storey) {
    if (!orbit.goal || !orbit.config || orbit.config->zoomLevels.empty()) return;
    const wrn::camera::Config& config = *orbit.config;
    // The zoom levels have to run from the farthest to the nearest. In any other order the span is
    // too small or negative, and the test below gives no lift instead of clamping to reversed
    // bounds.
    const float farthest = config.zoomLevels.front().distance;
    const float nearest = config.zoomLevels.back().distance;
    const float span = farthest - nearest;
    // 0 at the farthest level and 1 at the nearest: with levels from 100 to 20, a zoom goal of 40
    // gives 1 - 20 / 80 = 0.75.
    const float zoomedIn =
        span < kNearestZoomSpan ? 0 : 1 - (std::clamp(orbit.zoomGoal, nearest, farthest) - nearest) / span;
    Point& goal = *orbit.goal;
    const Point at = toLot(lot, goal[0], goal[1]);
    float h = zoomedIn * heightAt(scene, shown, lot, storey, at[0], at[1], targetProbes);

    // The camera the orbit would show at its goals, with the goal at that height.
    const Point lifted{goal[0], goal[1], worldHeight(lot, at[0], at[1], h)};
    // camera() works from the orbit's own fields, so they are saved, set to their goals for one
    // call and put back. Nothing may return in between, and a field added to one block needs its
    // place in the others.
    const Point focus = orbit.focus;
    const float pitchMix = orbit.pitchMix;
    const float distance = orbit.distance;
    const float yaw = orbit.yaw;
    const float pitch = orbit.pitch;
    const bool hasSnapshot = orbit.hasSnapshot;
    orbit.focus = lifted;
    orbit.pitchMix = orbit.pitchMixGoal;
    orbit.distance = std::clamp(orbit.zoomGoal, orbit.minDistance, orbit.maxDistance);
    orbit.yaw = orbit.yawGoal;
    // Needs the distance and the pitch mix just set, so it comes after them.
    orbit.pitch = wrn::camera::pitchAt(config, orbit.distance, orbit.pitchMix) * kDegreesToRadians;
    orbit.hasSnapshot = false;
    const Point eye = orbit.camera().eye;
    orbit.focus = focus;
    orbit.pitchMix = pitchMix;
    orbit.distance = distance;
    orbit.yaw = yaw;
    orbit.pitch = pitch;
    orbit.hasSnapshot = hasSnapshot;

    const float d = std::hypot(lifted[0] - eye[0], lifted[1] - eye[1], lifted[2] - eye[2]);
    // With the eye on the goal there is no line of sight, and the division would fail.
    if (d > 0) {
        // The part of the way from the eye to the goal that the near clip distance covers: 1 of 20
        // gives 0.05.
        const float share = wrn::camera::nearClipAt(config, orbit.zoomGoal) / d;
        const Point near = toLot(lot, eye[0] + (goal[0] - eye[0]) * share, eye[1] + (goal[1] - eye[1]) * share);
        // Not scaled by the zoom, unlike the height at the goal, so the ground close to the eye
        // counts in full even when zoomed out.
        h = std::max(h, heightAt(scene, shown, lot, storey, near[0], near[1], nearProbes));
    }
    // The height is set and not added, so repeated calls don't pile up.
    goal[2] = worldHeight(lot, at[0], at[1], h);
}

// Takes and returns world coordinates. Probes, counter, radius and weight are the caller's, so its
// round of corners runs apart from the one in apply; roofs from roofAt don't count here.
float CameraHeight::groundBelow(const Scene& scene, Shown shown, const Transform& lot, float x, float y, Probes& probes,
                                unsigned& counter, float radius, float weight) {
    const Point at = toLot(lot, x, y);
    const float below = surfaceBelow(scene, shown, lot, at[0], at[1]).value_or(kNoHeight);
    const std::uint32_t slot = counter % 4;
    probes[slot] = probeCorner(scene, shown, lot, at[0], at[1], radius, counter).value_or(kNoHeight);
    return worldHeight(lot, at[0], at[1], liftedByProbes(below, probes, weight));
}

} // namespace app
