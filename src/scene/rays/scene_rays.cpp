/*
 * Finds the triangles that a segment between two named points crosses in the posed scene. Both
 * ends are first located through placed objects or actors, then each instance that passes the
 * filter gets a kind and an id. The segment is carried into the instance's mesh space, where
 * cached boxes rule out unskinned primitives and the remaining ones are tested triangle by
 * triangle. Hits from all instances are finally sorted along the segment. Tracing fills the box
 * cache and a shared position buffer, so one object can't serve two traces at the same time.
 */
#include "scene/rays/scene_rays.h"

#include "scene/posing/posing.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace wrn::scene {
namespace {

using Vec = std::array<double, 3>;

constexpr double kTiny = 1e-12;       // below this a determinant or a direction counts as zero
constexpr float kUnguidedReach = 128; // how far a segment without an end runs along its start's y axis

Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// A linear search in which the first entry for the index wins. The pointer leads into the list and
// lasts only while the list is unchanged.
template <class Value> const Value* findIn(const std::vector<std::pair<std::uint64_t, Value>>& list, std::size_t i) {
    for (const auto& [index, value] : list)
        if (index == i) return &value;
    return nullptr;
}

// The translation is the fourth column of a row-major matrix with four values per row.
Vec position(const Transform& t) { return {t.m[3], t.m[7], t.m[11]}; }

// The full inverse of a placement, so scaled and sheared instances carry the segment correctly.
struct Inverse {
    std::array<double, 9> a{};
    Vec t{};
    // Points are moved as well as turned; directions go through `turn` alone, as a translation
    // must not change them.
    Vec point(const Vec& p) const { return add(turn(p), t); }
    Vec turn(const Vec& v) const {
        return {a[0] * v[0] + a[1] * v[1] + a[2] * v[2], a[3] * v[0] + a[4] * v[1] + a[5] * v[2],
                a[6] * v[0] + a[7] * v[1] + a[8] * v[2]};
    }
    static Vec add(const Vec& x, const Vec& y) { return {x[0] + y[0], x[1] + y[1], x[2] + y[2]}; }
};

// Divides the cofactors by the determinant, and gives nothing when that is not finite or nearly
// zero. A scale of 2 with a move of (4, 0, 0) has determinant 8 and inverts to a scale of 0.5 with
// a move of (-2, 0, 0), so (6, 0, 0) becomes (1, 0, 0). A uniform scale of 0.00005 gives 1.25e-13
// and is refused.
std::optional<Inverse> inverseOf(const Transform& place) {
    const auto m = [&](int r, int c) { return static_cast<double>(place.m[static_cast<std::size_t>(r * 4 + c)]); };
    const double c00 = m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1);
    const double c01 = m(1, 2) * m(2, 0) - m(1, 0) * m(2, 2);
    const double c02 = m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0);
    const double det = m(0, 0) * c00 + m(0, 1) * c01 + m(0, 2) * c02;
    if (!std::isfinite(det) || std::abs(det) < kTiny) return std::nullopt;
    Inverse inv;
    inv.a = {c00 / det, (m(0, 2) * m(2, 1) - m(0, 1) * m(2, 2)) / det, (m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1)) / det,
             c01 / det, (m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0)) / det, (m(0, 2) * m(1, 0) - m(0, 0) * m(1, 2)) / det,
             c02 / det, (m(0, 1) * m(2, 0) - m(0, 0) * m(2, 1)) / det, (m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0)) / det};
    // Undoing p' = A p + t gives p = A⁻¹ p' - A⁻¹ t, so the translation has to pass through the
    // inverse before it is negated.
    const Vec moved = inv.turn({m(0, 3), m(1, 3), m(2, 3)});
    inv.t = {-moved[0], -moved[1], -moved[2]};
    return inv;
}

// Narrows the segment's range [0, 1] by the box's extent on each axis; an empty range means a
// miss, while a mere touch counts. From x = -1 with direction 4, a box from 0 to 1 leaves 0.25 to
// 0.5.
bool crossesBox(const SceneRays::Box& box, const Vec& start, const Vec& direction) {
    double lo = 0;
    double hi = 1;
    for (std::size_t a = 0; a < 3; ++a) {
        // A segment parallel to these faces can't be divided by its direction; it misses only if
        // it starts outside them.
        if (std::abs(direction[a]) < kTiny) {
            if (start[a] < box.min[a] || start[a] > box.max[a]) return false;
            continue;
        }
        double enter = (box.min[a] - start[a]) / direction[a];
        double leave = (box.max[a] - start[a]) / direction[a];
        // With a negative direction the far face is met first.
        if (enter > leave) std::swap(enter, leave);
        lo = std::max(lo, enter);
        hi = std::min(hi, leave);
        if (lo > hi) return false;
    }
    return true;
}

// The caller must make sure that i is below a third of the position count.
Vec vertex(const std::vector<float>& positions, std::uint32_t i) {
    const std::size_t at = std::size_t{i} * 3;
    return {positions[at], positions[at + 1], positions[at + 2]};
}

// Every triangle crossed within [0, 1] of the segment, both sides counting, in index order.
void testTriangles(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices, const Vec& start,
                   const Vec& direction, SceneRays::Hit hit, std::vector<SceneRays::Hit>& hits) {
    const std::size_t vertices = positions.size() / 3;
    // One or two indices left over at the end form no triangle and are ignored.
    for (std::size_t k = 0; k + 2 < indices.size(); k += 3) {
        if (indices[k] >= vertices || indices[k + 1] >= vertices || indices[k + 2] >= vertices) continue;
        const Vec a = vertex(positions, indices[k]);
        const Vec e = sub(vertex(positions, indices[k + 1]), a);
        const Vec f = sub(vertex(positions, indices[k + 2]), a);
        // Solves start + t * direction = a + u * e + w * f by the Möller–Trumbore method. For a at
        // the origin, e = (1, 0, 0), f = (0, 1, 0), start (0.25, 0.25, 1) and direction (0, 0,
        // -2), the determinant is 2 and the result is u = 0.25, w = 0.25, t = 0.5.
        const Vec p = cross(direction, f);
        const double det = dot(e, p);
        // Near zero the segment runs parallel to the triangle or the triangle has no area. The
        // sign is ignored, which makes both sides count.
        if (std::abs(det) < kTiny) continue;
        const Vec s = sub(start, a);
        const double u = dot(s, p) / det;
        if (u < 0 || u > 1) continue;
        const Vec q = cross(s, e);
        const double w = dot(direction, q) / det;
        if (w < 0 || u + w > 1) continue;
        const double t = dot(f, q) / det;
        if (t < 0 || t > 1) continue;
        // `hit` is this function's own copy, with kind and id already set; only t differs between
        // triangles.
        hit.t = static_cast<float>(t);
        hits.push_back(hit);
    }
}

} // namespace

// Makes a box on its first request and returns the kept one afterwards. An index out of range
// throws from `at`. The reference may become invalid once a later call grows the lists.
const SceneRays::Box& SceneRays::primitiveBox(std::size_t mesh, std::size_t primitive) {
    if (boxes_.size() < scene_->meshes.size()) boxes_.resize(scene_->meshes.size());
    const Mesh& m = scene_->meshes.at(mesh);
    auto& boxes = boxes_[mesh];
    if (boxes.size() < m.primitives.size()) boxes.resize(m.primitives.size());
    std::optional<Box>& box = boxes.at(primitive);
    if (box) return *box;
    const std::vector<float>& positions = m.primitives[primitive].positions;
    box.emplace();
    // Without a single whole vertex the box stays a point at the origin.
    if (positions.size() < 3) return *box;
    // Starting from the first vertex, not from zero, keeps the box tight for a mesh that lies away
    // from its origin.
    box->min = box->max = {positions[0], positions[1], positions[2]};
    for (std::size_t v = 3; v + 2 < positions.size(); v += 3)
        for (std::size_t a = 0; a < 3; ++a) {
            box->min[a] = std::min(box->min[a], positions[v + a]);
            box->max[a] = std::max(box->max[a], positions[v + a]);
        }
    return *box;
}

// Aims at the middle of the mesh's extent in x and y and at 0.75 * (lo + hi) in z. The extent
// starts at zero and so includes the mesh's origin: z from 1 to 2 counts as 0 to 2 and gives 1.5.
// With no valid mesh the aim is the place itself.
Transform SceneRays::aimPoint(const Transform& place, int mesh) const {
    std::array<float, 3> lo{};
    std::array<float, 3> hi{};
    if (mesh >= 0 && static_cast<std::size_t>(mesh) < scene_->meshes.size())
        for (const Primitive& p : scene_->meshes[static_cast<std::size_t>(mesh)].primitives)
            for (std::size_t v = 0; v + 2 < p.positions.size(); v += 3)
                for (std::size_t a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], p.positions[v + a]);
                    hi[a] = std::max(hi[a], p.positions[v + a]);
                }
    float aim[3] = {(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, 0.75f * (lo[2] + hi[2])};
    place.apply(aim, true);
    // Only the position changes; the axes stay those of the place, and an open-ended trace takes
    // its direction from them.
    Transform result = place;
    result.m[3] = aim[0];
    result.m[7] = aim[1];
    result.m[11] = aim[2];
    return result;
}

// Relies on `locate` having checked the instance index. The place posed this frame goes before the
// scene's own, and an offset goes before the kind.
std::optional<Transform> SceneRays::locateObject(const PlacedObject& object, const Point& point, const ScenePose& pose,
                                                 bool& missingSlot, bool exact) const {
    const auto i = static_cast<std::size_t>(object.instance);
    const Instance& instance = scene_->instances[i];
    const Transform* posed = findIn(pose.places, i);
    const Transform place = posed ? *posed : instance.transform;
    if (point.offset) return place * *point.offset;
    if (point.kind == 3) {
        if (point.index >= object.slots.size()) {
            missingSlot = true;
            return std::nullopt;
        }
        const auto& slot = object.slots[static_cast<std::size_t>(point.index)].place;
        // A slot that exists but has no place stands for the object's own place and raises no
        // flag.
        return slot ? place * *slot : place;
    }
    if (point.kind != 0 && exact) {
        missingSlot = true;
        return std::nullopt;
    }
    return aimPoint(place, instance.mesh);
}

std::optional<Transform> SceneRays::locateActor(std::size_t actorIndex, const Point& point, const ScenePose& pose,
                                                bool& missingSlot, bool exact) const {
    const Actor& actor = scene_->actors[actorIndex];
    // In a lookup that isn't exact, kind 1 is no slot and falls through to the aim point.
    const bool slotKind = point.kind == 3 || (point.kind == 1 && exact);
    if (slotKind) {
        const std::vector<int>& joints = point.kind == 3 ? actor.slots : actor.typeFourSlots;
        if (point.index >= joints.size()) {
            missingSlot = true;
            return std::nullopt;
        }
        const int j = joints[static_cast<std::size_t>(point.index)];
        if (j < 0) {
            // A type-4 slot without a joint has no place; a container slot without one is the actor's own.
            if (point.kind == 1) missingSlot = true;
            return point.kind == 1 ? std::nullopt : std::optional<Transform>(actor.world);
        }
        const auto* posed = findIn(pose.actorJoints, actorIndex);
        // A joint that wasn't posed falls back to the actor's own place.
        if (posed && static_cast<std::size_t>(j) < posed->size())
            return actor.world * (*posed)[static_cast<std::size_t>(j)];
        return actor.world;
    }
    if (point.kind != 0 && point.kind != 1 && exact) {
        missingSlot = true;
        return std::nullopt;
    }
    // The first skinned instance stands for the whole actor; if there is none, -1 makes aimPoint
    // return the actor's place.
    int mesh = -1;
    if (!actor.skinned.empty() && actor.skinned.front().instance < scene_->instances.size())
        mesh = scene_->instances[static_cast<std::size_t>(actor.skinned.front().instance)].mesh;
    return aimPoint(actor.world, mesh);
}

std::optional<Transform> SceneRays::locate(const Point& point, const ScenePose& pose, bool& missingSlot,
                                           bool& missingObject, bool exact) const {
    // Placed objects go before actors. One without a valid instance is passed over, so an actor
    // with the same id can still answer.
    for (const PlacedObject& object : scene_->placedObjects)
        if (static_cast<std::int32_t>(object.objectId) == point.objectId && object.instance >= 0 &&
            static_cast<std::size_t>(object.instance) < scene_->instances.size())
            return locateObject(object, point, pose, missingSlot, exact);
    for (std::size_t a = 0; a < scene_->actors.size(); ++a)
        if (scene_->actors[a].id == point.objectId) return locateActor(a, point, pose, missingSlot, exact);
    missingObject = true;
    return std::nullopt;
}

// Expects a valid mesh index, which `trace` checks.
void SceneRays::traceInstance(std::size_t i, std::uint8_t kind, std::int32_t id, const Vec& start, const Vec& end,
                              const ScenePose& pose, std::vector<Hit>& hits) {
    const Instance& instance = scene_->instances[i];
    const Transform* posed = findIn(pose.places, i);
    const auto inverse = inverseOf(posed ? *posed : instance.transform);
    if (!inverse) return;
    const Vec localStart = inverse->point(start);
    // The direction is not normalised, so t means the same in mesh space as in the world and hits
    // from differently scaled instances can be compared.
    const Vec direction = inverse->turn(sub(end, start));
    const auto mesh = static_cast<std::size_t>(instance.mesh);
    const auto* skins = findIn(pose.skins, i);
    const std::vector<Primitive>& primitives = scene_->meshes[mesh].primitives;
    for (std::size_t p = 0; p < primitives.size(); ++p) {
        const Primitive& primitive = primitives[p];
        const std::vector<float>* positions = &primitive.positions;
        if (isSkinned(primitive)) {
            // Without skin matrices in this pose the primitive has no posed shape to test.
            if (!skins) continue;
            posedPositions(primitive, *skins, posed_);
            // Skinned primitives skip the box test, because the kept box is made from the unposed
            // positions.
            positions = &posed_;
        } else if (!crossesBox(primitiveBox(mesh, p), localStart, direction)) {
            continue;
        }
        testTriangles(*positions, primitive.indices, localStart, direction, Hit{kind, id, 0}, hits);
    }
}

SceneRays::Traced SceneRays::trace(const Point& from, const std::optional<Point>& to, const ScenePose& pose,
                                   const std::vector<std::uint8_t>& filter) {
    Traced traced;
    // A start or end that can't be located ends the trace with no hits and the reason's flag set.
    const auto begin = locate(from, pose, traced.missingSlot, traced.missingObject, false);
    if (!begin) return traced;
    const Vec start = position(*begin);
    Vec end{};
    if (to) {
        const auto finish = locate(*to, pose, traced.missingSlot, traced.missingObject, false);
        if (!finish) return traced;
        end = position(*finish);
    } else {
        float reach[3] = {0, kUnguidedReach, 0};
        begin->apply(reach, false);
        end = {start[0] + reach[0], start[1] + reach[1], start[2] + reach[2]};
    }
    // Maps instances to actor ids once, so the loop below needn't search the actors for each
    // instance.
    std::unordered_map<std::uint64_t, std::int32_t> zora;
    for (const Actor& actor : scene_->actors)
        for (const Actor::Skinned& s : actor.skinned)
            zora[s.instance] = actor.id;
    for (std::size_t i = 0; i < scene_->instances.size(); ++i) {
        if (!filter.empty() && (i >= filter.size() || filter[i] == 0)) continue;
        const Instance& instance = scene_->instances[i];
        if (instance.mesh < 0 || static_cast<std::size_t>(instance.mesh) >= scene_->meshes.size()) continue;
        std::uint8_t kind = 0;
        std::int32_t id = 0;
        switch (instance.part) {
        case Part::kFloor:
            kind = 1;
            break;
        case Part::kWall:
        case Part::kWallHub:
            kind = 2;
            break;
        case Part::kRoof:
        // This `continue` belongs to the loop over instances, so roofs and lot skirts are never
        // hit.
        case Part::kLotSkirt:
            continue;
        default: {
            const auto owner = zora.find(i);
            // The owning actor's id goes before the instance's own; an instance left with id 0
            // belongs to nothing that can be reported.
            id = owner != zora.end() ? owner->second : static_cast<std::int32_t>(instance.objectId);
            if (id == 0) continue;
        }
        }
        traceInstance(i, kind, id, start, end, pose, traced.hits);
    }
    // A stable sort keeps hits with equal t in instance, primitive and triangle order, so the
    // result is repeatable.
    std::stable_sort(traced.hits.begin(), traced.hits.end(), [](const Hit& a, const Hit& b) { return a.t < b.t; });
    return traced;
}

} // namespace wrn::scene
