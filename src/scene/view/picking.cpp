/*
 * Finds the nearest thing a ray meets by testing boxes first and triangles only where a box is
 * crossed. prepare and update cache a world box per instance, and pickInstances walks those boxes
 * with the nearest distance so far as the limit for every later test. Skinned instances of actors
 * get no valid box; posedHit tests them instead, and only when a pose is given. The scratch
 * vectors placed and posed are overwritten during a pick, so one Picker can't run two picks at the
 * same time.
 */
#include "scene/view/picking.h"

#include "scene/posing/posing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wrn::scene {

namespace {

using Vec3 = Picker::Vec3;

constexpr double kParallel = 1e-12;    // a smaller direction component or determinant counts as zero
constexpr float kMostWeight = 1.001f;  // a vertex weighed more than this can't be bounded by its bones' boxes
constexpr float kPosedMargin = 0.001f; // of the posed box's largest coordinate, for rounding in the skinning
constexpr std::size_t kBonesPerVertex = 4;

constexpr float kFar = std::numeric_limits<float>::max();

Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec3 placedPoint(const Transform& t, Vec3 v) {
    t.apply(v.data(), true);
    return v;
}

Vec3 vertex(const std::vector<float>& positions, std::size_t v) {
    return {positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]};
}

// Starts inside out, so the first point grown into it sets both ends; `any` stays false until
// then.
struct Bounds {
    Vec3 min{kFar, kFar, kFar};
    Vec3 max{-kFar, -kFar, -kFar};
    bool any = false;

    void grow(const Vec3& v) {
        for (int a = 0; a < 3; ++a) {
            min[a] = std::min(min[a], v[a]);
            max[a] = std::max(max[a], v[a]);
        }
        any = true;
    }
    // Bits 0, 1 and 2 of k choose the larger x, y and z: k = 5 gives max x, min y, max z.
    Vec3 corner(int k) const {
        return {(k & 1) ? max[0] : min[0], (k & 2) ? max[1] : min[1], (k & 4) ? max[2] : min[2]};
    }
    // A rotation can make any corner the outermost one, so all eight are moved. The new box holds
    // the turned shape but may be looser than needed.
    Bounds moved(const Transform& t) const {
        Bounds out;
        for (int k = 0; k < 8; ++k)
            out.grow(placedPoint(t, corner(k)));
        return out;
    }
};

// Instances past the end of the flags count as shown, so an empty span shows them all.
bool isShown(std::span<const std::uint8_t> shown, std::size_t i) { return i >= shown.size() || shown[i] != 0; }

bool validMesh(const Scene& scene, int mesh) {
    return mesh >= 0 && static_cast<std::size_t>(mesh) < scene.meshes.size();
}

// Zora and what they carry are picked through their poses, not their boxes.
bool carriedByActor(const Scene& scene, std::size_t i) {
    for (const Actor& actor : scene.actors) {
        for (const Actor::Skinned& s : actor.skinned)
            if (s.instance == i) return true;
        for (const Actor::Held& h : actor.held)
            if (h.instance == i) return true;
    }
    return false;
}

// The nearest triangle hit below `best` among the placed positions; `best` is lowered to it.
bool nearestTriangle(const Primitive& p, const std::vector<float>& positions, const Vec3& origin, const Vec3& direction,
                     float& best) {
    const std::size_t vertices = positions.size() / 3;
    bool hit = false;
    for (std::size_t k = 0; k + 2 < p.indices.size(); k += 3) {
        const std::uint32_t a = p.indices[k], b = p.indices[k + 1], c = p.indices[k + 2];
        if (a >= vertices || b >= vertices || c >= vertices) continue;
        const auto t =
            hitsTriangle(origin, direction, vertex(positions, a), vertex(positions, b), vertex(positions, c));
        // Strictly nearer, so at equal distance the triangle found first keeps the hit.
        if (t && *t < best) {
            best = *t;
            hit = true;
        }
    }
    return hit;
}

// The pointer leads into the list and holds only as long as the list isn't changed; the first
// entry with the index wins.
template <class Value> const Value* findIn(const std::vector<std::pair<std::uint64_t, Value>>& list, std::size_t i) {
    for (const auto& [index, value] : list)
        if (index == i) return &value;
    return nullptr;
}

// The skinned primitive's local box moved by each of its bones, widened a little and placed.
Bounds posedBox(const Picker::SkinBound& bound, std::span<const Transform> matrices, const Transform& placement) {
    Bounds local;
    local.min = bound.min;
    local.max = bound.max;
    Bounds moved;
    // A vertex blended from several bones with weights adding up to 1 lies between the places each
    // bone alone would move it to, so a box round all bones' moved corners holds it.
    for (std::uint8_t bone : bound.bones) {
        if (bone >= matrices.size()) continue;
        for (int k = 0; k < 8; ++k)
            moved.grow(placedPoint(matrices[bone], local.corner(k)));
    }
    if (!moved.any) return moved;
    // The largest absolute coordinate: a box from -40 to 10 on its widest axis gives 40, and so a
    // margin of 0.04 on every side.
    const float largest =
        std::max({moved.max[0], moved.max[1], moved.max[2], -moved.min[0], -moved.min[1], -moved.min[2]});
    const float m = kPosedMargin * largest;
    for (int a = 0; a < 3; ++a) {
        moved.min[a] -= m;
        moved.max[a] += m;
    }
    return moved.moved(placement);
}

} // namespace

const std::vector<Primitive>& pickGeometry(const Mesh& mesh) {
    return mesh.hasPickPrimitives ? mesh.pickPrimitives : mesh.primitives;
}

void Picker::prepare(const Scene& scene) {
    boxes.assign(scene.instances.size(), Box{});
    // The cached bounds are keyed by instance index, which can mean another instance in a new
    // scene.
    skinBounds.clear();
    for (std::size_t i = 0; i < scene.instances.size(); ++i)
        update(scene, i);
}

void Picker::update(const Scene& scene, std::size_t i) {
    if (i >= scene.instances.size()) return;
    if (boxes.size() < scene.instances.size()) boxes.resize(scene.instances.size());
    // Cleared before the checks, so that each early return below leaves a box that can't be hit.
    // The skin bounds need no update for a move, since they hold positions before any transform.
    boxes[i] = Box{};
    const Instance& instance = scene.instances[i];
    if (carriedByActor(scene, i) || !validMesh(scene, instance.mesh)) return;
    Bounds local;
    for (const Primitive& p : pickGeometry(scene.meshes[static_cast<std::size_t>(instance.mesh)])) {
        if (p.positions.size() < 3) continue;
        for (std::size_t v = 0; v < p.positions.size() / 3; ++v)
            local.grow(vertex(p.positions, v));
    }
    if (!local.any) return;
    const Bounds world = local.moved(instance.transform);
    boxes[i] = {world.min, world.max, true};
}

std::optional<Picker::Hit> Picker::pick(const Scene& scene, std::span<const std::uint8_t> shown, const Vec3& origin,
                                        const Vec3& direction, const ScenePose* pose) {
    static const Filter kNoGrids = [](const Instance& instance) {
        return instance.part != Part::kGroundGrid && instance.part != Part::kGridBelow &&
               instance.part != Part::kGridLevel;
    };
    const auto hit = pickInstances(scene, shown, origin, direction, pose, nullptr);
    if (!hit || kNoGrids(scene.instances[hit->instance])) return hit;
    // A grid lies over everything on its storey; what stands on it is what the mouse means.
    const auto behind = pickInstances(scene, shown, origin, direction, pose, &kNoGrids);
    // Only the nearest hit that is no grid counts here. If that is a floor with id 0, the grid hit
    // stays, even with an object further behind.
    return behind && behind->id != 0 ? behind : hit;
}

std::optional<Picker::Hit> Picker::pickAmong(const Scene& scene, std::span<const std::uint8_t> shown,
                                             const Vec3& origin, const Vec3& direction, const Filter& filter) {
    return pickInstances(scene, shown, origin, direction, nullptr, &filter);
}

std::optional<Picker::Hit> Picker::pickInstances(const Scene& scene, std::span<const std::uint8_t> shown,
                                                 const Vec3& origin, const Vec3& direction, const ScenePose* pose,
                                                 const Filter* filter) {
    std::optional<Hit> result;
    float best = kFar;
    // Boxes and instances can differ in number until update or prepare has run, so only indices
    // present in both are visited.
    const std::size_t count = std::min(scene.instances.size(), boxes.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Box& box = boxes[i];
        // Passing `best` as the far end skips the triangles of a box that starts behind the
        // nearest hit so far.
        if (!box.valid || !isShown(shown, i) || !crossesBox(origin, direction, box.min, box.max, best)) continue;
        const Instance& instance = scene.instances[i];
        // The mesh is checked again because the instance may have changed since its box was made.
        // An empty filter accepts everything; calling it would throw.
        if (!validMesh(scene, instance.mesh) || (filter && *filter && !(*filter)(instance))) continue;
        for (const Primitive& p : pickGeometry(scene.meshes[static_cast<std::size_t>(instance.mesh)])) {
            if (p.indices.size() < 3) continue;
            // Drops an incomplete last point: 10 floats become 9. Shrinking keeps the vector's
            // memory for the next primitive.
            placed.resize(p.positions.size() - p.positions.size() % 3);
            for (std::size_t v = 0; v < placed.size(); v += 3) {
                const Vec3 at = placedPoint(instance.transform, vertex(p.positions, v / 3));
                std::copy(at.begin(), at.end(), placed.begin() + static_cast<std::ptrdiff_t>(v));
            }
            if (nearestTriangle(p, placed, origin, direction, best)) result = Hit{i, best, instance.objectId};
        }
    }
    if (!pose) return result;
    // `best` carries over from the loop above, so a posed instance has to be nearer than
    // everything hit there. The filter isn't applied to actors.
    for (const Actor& actor : scene.actors) {
        for (const Actor::Skinned& s : actor.skinned) {
            if (s.instance >= scene.instances.size() || !isShown(shown, s.instance)) continue;
            const auto t = posedHit(scene, *pose, s.instance, origin, direction, best);
            if (!t) continue;
            best = *t;
            result = Hit{s.instance, best, static_cast<std::uint32_t>(actor.id)};
        }
    }
    return result;
}

std::optional<float> Picker::posedHit(const Scene& scene, const ScenePose& pose, std::size_t i, const Vec3& origin,
                                      const Vec3& direction, float best) {
    const Instance& instance = scene.instances.at(i);
    if (!validMesh(scene, instance.mesh)) return std::nullopt;
    // An instance without a place in the pose stands where its own transform puts it.
    const Transform* place = findIn(pose.places, i);
    const Transform& placement = place ? *place : instance.transform;
    const ScenePose::Joints* matrices = findIn(pose.skins, i);
    const std::vector<Primitive>& primitives = pickGeometry(scene.meshes[static_cast<std::size_t>(instance.mesh)]);
    std::optional<float> nearest;
    for (std::size_t pi = 0; pi < primitives.size(); ++pi) {
        const Primitive& p = primitives[pi];
        const std::vector<float>* positions = &p.positions;
        if (isSkinned(p)) {
            if (!matrices) continue;
            const SkinBound& bound = skinBound(i, pi, p);
            // Skinning every vertex is the costly step, so the rough box is tried first. An
            // invalid bound doesn't rule out a hit; it only means that the primitive is skinned
            // without this shortcut.
            if (bound.valid) {
                const Bounds box = posedBox(bound, *matrices, placement);
                if (!box.any || !crossesBox(origin, direction, box.min, box.max, best)) continue;
            }
            posedPositions(p, *matrices, posed);
            positions = &posed;
        }
        if (positions->size() < 3) continue;
        Bounds world;
        placed.resize(positions->size() - positions->size() % 3);
        for (std::size_t v = 0; v < placed.size(); v += 3) {
            const Vec3 at = placedPoint(placement, vertex(*positions, v / 3));
            std::copy(at.begin(), at.end(), placed.begin() + static_cast<std::ptrdiff_t>(v));
            world.grow(at);
        }
        // The box of the vertices as they really stand is tighter than the bones' box and can
        // still spare the triangle tests.
        if (!crossesBox(origin, direction, world.min, world.max, best)) continue;
        if (nearestTriangle(p, placed, origin, direction, best)) nearest = best;
    }
    return nearest;
}

const Picker::SkinBound& Picker::skinBound(std::size_t i, std::size_t primitiveIndex, const Primitive& p) {
    const std::size_t vertices = p.positions.size() / 3;
    auto [found, added] = skinBounds.try_emplace({i, primitiveIndex});
    SkinBound& bound = found->second;
    // A new entry has vertexCount 0, which would match a primitive without vertices, hence the
    // check of `added`. Map entries stay in place when others are added, so the returned reference
    // holds until prepare clears the map.
    if (!added && bound.vertexCount == vertices) return bound;
    bound = SkinBound{};
    bound.vertexCount = vertices;
    bound.valid = isSkinned(p) && vertices > 0;
    std::array<bool, 256> used{};
    for (std::size_t v = 0; v < vertices; ++v) {
        const Vec3 at = vertex(p.positions, v);
        Bounds grown{bound.min, bound.max};
        grown.grow(at);
        bound.min = grown.min;
        bound.max = grown.max;
        // Comparisons with NaN are false, so min and max could miss such a vertex; the box is then
        // not used.
        if (!std::isfinite(at[0]) || !std::isfinite(at[1]) || !std::isfinite(at[2])) bound.valid = false;
        float weight = 0;
        for (std::size_t k = kBonesPerVertex * v; k < kBonesPerVertex * (v + 1) && k < p.boneWeights.size(); ++k) {
            if (!(p.boneWeights[k] > 0)) continue;
            weight += p.boneWeights[k];
            if (k < p.boneIndices.size()) used[p.boneIndices[k]] = true;
        }
        // Weights of 0.5, 0.5 and 0.25 add up to 1.25 and can push the vertex out beyond its
        // bones' boxes, so posedHit must not reject by box.
        if (!(weight <= kMostWeight)) bound.valid = false;
    }
    for (std::size_t b = 0; b < used.size(); ++b)
        if (used[b]) bound.bones.push_back(static_cast<std::uint8_t>(b));
    return bound;
}

bool crossesBox(const Vec3& origin, const Vec3& direction, const Vec3& min, const Vec3& max, float tMax) {
    float tNear = 0;
    float tFar = tMax;
    for (int a = 0; a < 3; ++a) {
        // Along this axis the ray never enters or leaves the slab, so it is enough that the origin
        // lies between the two planes; dividing could give infinity or NaN.
        if (std::abs(direction[a]) < kParallel) {
            if (origin[a] < min[a] || origin[a] > max[a]) return false;
            continue;
        }
        const float t1 = (min[a] - origin[a]) / direction[a];
        const float t2 = (max[a] - origin[a]) / direction[a];
        // A negative component swaps t1 and t2, so they are sorted here. For a slab from 2 to 4,
        // origin 0 and direction 1, the ray is inside from 2 to 4; with tMax 1.5 the box is
        // missed.
        tNear = std::max(tNear, std::min(t1, t2));
        tFar = std::min(tFar, std::max(t1, t2));
        if (tNear > tFar) return false;
    }
    return true;
}

std::optional<float> hitsTriangle(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b,
                                  const Vec3& c) {
    const Vec3 e1 = sub(b, a);
    const Vec3 e2 = sub(c, a);
    const Vec3 p = cross(direction, e2);
    const float det = dot(e1, p);
    // Only the size of the determinant is tested, so triangles are hit from both sides. A ray from
    // (0.25, 0.25, 1) along (0, 0, -1) onto (0, 0, 0), (1, 0, 0), (0, 1, 0) has determinant 1, u =
    // v = 0.25 and t = 1. The direction needn't have length 1; t counts in its lengths.
    if (std::abs(det) < kParallel) return std::nullopt;
    const float inverse = 1.0f / det;
    const Vec3 s = sub(origin, a);
    const float u = dot(s, p) * inverse;
    if (u < 0 || u > 1) return std::nullopt;
    const Vec3 q = cross(s, e1);
    const float v = dot(direction, q) * inverse;
    if (v < 0 || u + v > 1) return std::nullopt;
    const float t = dot(e2, q) * inverse;
    if (!(t > 0)) return std::nullopt;
    return t;
}

float hoverAmbient(double seconds) {
    // floor keeps the phase in one cycle for negative times too: -0.25 becomes 0.75. Phase 0 gives
    // 0.08, phase 0.5 gives 0.10.
    const double phase = seconds - std::floor(seconds);
    return static_cast<float>((0.9 - 0.1 * std::cos(2 * std::numbers::pi * phase)) * 0.1);
}

} // namespace wrn::scene
