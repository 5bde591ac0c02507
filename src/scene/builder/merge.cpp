/*
 * Walks the instances once and sorts each joinable primitive by DrawKey into a group and by
 * PrimitiveKey into one of that group's primitives, adding its vertices in world space. Instances
 * that give up nothing move over as they are, and one that gives up a part keeps the rest in a new
 * mesh. New meshes are numbered from the old mesh count upward, so scene.meshes must keep its size
 * until compactMeshes renumbers everything. The lot's walls and ground are remapped last, because
 * they need the finished move tables.
 */
#include "scene/builder/merge.h"

#include "scene/shadows/object_shadow_kinds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace wrn::scene {
namespace {

// Keeps 32-bit indices far from overflowing and one joined draw a sane size.
constexpr std::size_t kMaxJoinedVertices = 0x400000;
// A shared mesh larger than this stays one mesh drawn many times rather than copies in world space.
constexpr std::size_t kMaxSharedVertices = 256;
// Exclusive limit on the size of m[3] and m[7] in placedSoundly; an instance at or past it stays
// unjoined.
constexpr float kFarAway = 1000000.0f;

// A float as a map key: every NaN alike and after every number, so a stray value can't break the map's order.
struct Ordered {
    float value = 0;

    // The order is weak because 0.0 and -0.0 compare as equivalent and so share a key; the group
    // then keeps the value of whichever instance opened it.
    friend std::weak_ordering operator<=>(Ordered a, Ordered b) {
        const bool nanA = std::isnan(a.value), nanB = std::isnan(b.value);
        // With one NaN this compares false with true, which puts the number first; with two it
        // gives equal, so NaN keys find each other in the map.
        if (nanA || nanB) return nanA <=> nanB;
        if (a.value < b.value) return std::weak_ordering::less;
        if (a.value > b.value) return std::weak_ordering::greater;
        return std::weak_ordering::equivalent;
    }
};

template <std::size_t N> std::array<Ordered, N> ordered(const std::array<float, N>& values) {
    std::array<Ordered, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i].value = values[i];
    return out;
}

// An absent value stays absent and sorts before a present one, so instances with and without the
// value end up in different groups.
template <std::size_t N> std::optional<std::array<Ordered, N>> ordered(const std::optional<std::array<float, N>>& v) {
    if (!v) return std::nullopt;
    return ordered(*v);
}

// The draw state of one primitive of an instance, compared member by member in this order.
struct DrawKey {
    Part part{};
    int level = 0;
    std::optional<std::array<Ordered, 4>> groundRect{};
    int lightMap = -1;
    int lightMapSecond = -1;
    Ordered lightMapScale{};
    std::array<bool, 2> lightMapOn{};
    Ordered lightMapHigh{};
    bool lightMapFlag = false;
    std::array<Ordered, 3> color{};
    int drawWord = 0;
    std::array<bool, 2> drawFlags{};
    Ordered shade{};
    Ordered drawValue{};
    SunTest sunTest{};
    bool sunShaded = false;
    Underside underside{};
    Ordered undersideHeight{};
    LightGroup lightGroup = 0;
    // Starts as the instance's lighting; join replaces it when the instance lists one for the
    // primitive.
    int lighting = -1;
    std::optional<std::array<Ordered, 4>> shapeColor{};
    bool fadeSwitch = false;
    // The cell comes from the instance's position alone, so its vertices may reach into
    // neighbouring cells.
    std::int64_t cellX = 0;
    std::int64_t cellY = 0;

    // Members added above take part by themselves. An instance field that affects drawing but has
    // no member here would silently take the value of the group's first instance.
    auto operator<=>(const DrawKey&) const = default;
};

// Which target primitive of a group a source primitive joins.
struct PrimitiveKey {
    int material = -1;
    // The joined instance holds one sun value a primitive, so sources with different values need
    // different targets.
    Ordered sun{};
    // Bits from maskOf. Sources in one target share them, so each optional list of the target
    // covers all its vertices or stays empty.
    unsigned mask = 0;

    auto operator<=>(const PrimitiveKey&) const = default;
};

// A joined mesh being filled, and the one instance that will draw it.
struct Group {
    Mesh mesh{};
    Instance instance{};
    // Position in mesh.primitives of the primitive still taking vertices for a key.
    std::map<PrimitiveKey, std::size_t> targets{};
};

// One bit for each optional vertex list; positions need none because isJoinable demands them.
enum : unsigned {
    kNormals = 1u << 0,
    kUvs = 1u << 1,
    kAlphas = 1u << 2,
    kColors = 1u << 3,
    kUvs2 = 1u << 4,
    kDirections = 1u << 5,
};

// Rounds down, so cells have the same width on both sides of zero: with a cell of 10, 25 falls in
// cell 2 and -5 in cell -1, where truncation would put -5 together with 5 in cell 0.
std::int64_t cellOf(float at, float cell) {
    // A tiny cell can send the quotient past what 64 bits hold.
    constexpr double kLimit = 9.0e18;
    // The float division may reach infinity, which the clamp brings back into range. NaN can't
    // arrive here: placedSoundly has checked the position and mergeAlike the cell.
    return static_cast<std::int64_t>(std::clamp(std::floor(static_cast<double>(at / cell)), -kLimit, kLimit));
}

DrawKey drawKeyOf(const Instance& instance, float cell) {
    return DrawKey{.part = instance.part,
                   .level = instance.level,
                   .groundRect = ordered(instance.groundRect),
                   .lightMap = instance.lightMap,
                   .lightMapSecond = instance.lightMapSecond,
                   .lightMapScale = {instance.lightMapScale},
                   .lightMapOn = instance.lightMapOn,
                   .lightMapHigh = {instance.lightMapHigh},
                   .lightMapFlag = instance.lightMapFlag,
                   .color = ordered(instance.color),
                   .drawWord = instance.drawWord,
                   .drawFlags = instance.drawFlags,
                   .shade = {instance.shade},
                   .drawValue = {instance.drawValue},
                   .sunTest = instance.sunTest,
                   .sunShaded = instance.sunShaded,
                   .underside = instance.underside,
                   .undersideHeight = {instance.undersideHeight},
                   .lightGroup = instance.lightGroup,
                   .lighting = instance.lighting,
                   .shapeColor = ordered(instance.shapeColor),
                   .fadeSwitch = instance.fadeSwitch,
                   .cellX = cellOf(instance.transform.m[3], cell),
                   .cellY = cellOf(instance.transform.m[7], cell)};
}

std::size_t vertexCount(const Mesh& mesh) {
    std::size_t count = 0;
    for (const Primitive& primitive : mesh.primitives)
        count += primitive.positions.size() / 3;
    return count;
}

// Counts references through Instance::mesh only, hidden instances included; a use as shadowMesh
// doesn't count.
std::vector<std::size_t> usesOf(const Scene& scene) {
    std::vector<std::size_t> uses(scene.meshes.size());
    for (const Instance& instance : scene.instances)
        if (instance.mesh >= 0 && static_cast<std::size_t>(instance.mesh) < uses.size())
            ++uses[static_cast<std::size_t>(instance.mesh)];
    return uses;
}

// Baking multiplies the matrix into the vertices, so one infinite or NaN entry would spoil the
// joined mesh for all its members. The height, m[11], only has to be finite.
bool placedSoundly(const Transform& transform) {
    return std::all_of(transform.m.begin(), transform.m.end(), [](float v) { return std::isfinite(v); }) &&
           std::fabs(transform.m[3]) < kFarAway && std::fabs(transform.m[7]) < kFarAway;
}

bool isCandidate(const Scene& scene, const Instance& instance, const std::vector<std::size_t>& uses) {
    if (!placedSoundly(instance.transform)) return false;
    // Must come before the mesh lookup below and the lookup in uses at the end.
    if (instance.mesh < 0 || static_cast<std::size_t>(instance.mesh) >= scene.meshes.size()) return false;
    const Mesh& mesh = scene.meshes[static_cast<std::size_t>(instance.mesh)];
    // A group's mesh takes over primitives only, so the joints would be lost.
    if (!mesh.joints.empty()) return false;
    // Apart from the part, none of these is in DrawKey, and groupInstance copies the first
    // instance's fields, so one member's hidden flag, wall records or shadow mesh would spread to
    // the whole group.
    if (instance.hidden || !instance.wallRecords.empty() || instance.cutVersion || instance.part == Part::kObject ||
        instance.noMerge || instance.shadowMesh >= 0)
        return false;
    // A mesh used once may have any size here, since baking it makes no extra copy. One of 200
    // vertices used 40 times is baked into 8000 vertices, while one of 300 stays shared.
    return uses[static_cast<std::size_t>(instance.mesh)] <= 1 || vertexCount(mesh) <= kMaxSharedVertices;
}

bool isJoinable(const Scene& scene, const Primitive& primitive) {
    const std::size_t floats = primitive.positions.size();
    if (floats < 3 || floats % 3 != 0 || primitive.indices.empty()) return false;
    // A source larger than a joined primitive may be stays as it is, so no joined primitive passes the limit.
    if (floats / 3 > kMaxJoinedVertices) return false;
    // append carries none of these lists over, so a primitive that has one must stay in its own
    // mesh.
    if (!primitive.boneIndices.empty() || !primitive.boneWeights.empty() || !primitive.morphSlots.empty() ||
        !primitive.eyeUvs.empty())
        return false;
    // Joined primitives have no name, so a group recognised by its name has to keep its own
    // primitive.
    if (objectshadow::isShadowGroup(primitive.name)) return false;
    if (primitive.material < 0 || static_cast<std::size_t>(primitive.material) >= scene.materials.size()) return false;
    const Material& material = scene.materials[static_cast<std::size_t>(primitive.material)];
    // With a depth test, opaque and alpha-tested triangles can be drawn in any order; blended ones
    // depend on it, and joining changes the order.
    if ((material.alphaMode != AlphaMode::kOpaque && material.alphaMode != AlphaMode::kAlphaTest) ||
        material.poolSurface)
        return false;
    const std::size_t vertices = floats / 3;
    // append shifts indices by the target's vertex count, so one past the source's end would name
    // a vertex of another source.
    return std::all_of(primitive.indices.begin(), primitive.indices.end(),
                       [&](std::uint32_t index) { return index < vertices; });
}

// Which vertex lists hold exactly one entry group a vertex; others count as absent.
unsigned maskOf(const Primitive& primitive) {
    // Relies on isJoinable having found at least one vertex, as empty lists would match a count of
    // 0. With 4 vertices, 12 normal floats set the bit, while 6 uv floats don't and that list is
    // dropped.
    const std::size_t n = primitive.positions.size() / 3;
    unsigned mask = 0;
    if (primitive.normals.size() == 3 * n) mask |= kNormals;
    if (primitive.uvs.size() == 2 * n) mask |= kUvs;
    if (primitive.alphas.size() == n) mask |= kAlphas;
    if (primitive.colors.size() == 3 * n) mask |= kColors;
    if (primitive.uvs2.size() == 2 * n) mask |= kUvs2;
    if (primitive.directions.size() == 3 * n) mask |= kDirections;
    return mask;
}

// `from` must hold whole triples, or the last apply would run past the end; isJoinable ensures it
// for positions and maskOf for the other lists.
void appendPlaced(std::vector<float>& to, const std::vector<float>& from, const Transform& transform, bool point) {
    const std::size_t start = to.size();
    to.insert(to.end(), from.begin(), from.end());
    for (std::size_t at = start; at < to.size(); at += 3)
        transform.apply(to.data() + at, point);
}

void appendCopied(std::vector<float>& to, const std::vector<float>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

void append(Primitive& target, const Primitive& source, unsigned mask, const Transform& transform) {
    // Read before the positions grow: with 100 vertices in the target, source index 2 becomes 102.
    const auto base = static_cast<std::uint32_t>(target.positions.size() / 3);
    appendPlaced(target.positions, source.positions, transform, true);
    if (mask & kNormals) appendPlaced(target.normals, source.normals, transform, false);
    if (mask & kUvs) appendCopied(target.uvs, source.uvs);
    if (mask & kAlphas) appendCopied(target.alphas, source.alphas);
    if (mask & kColors) appendCopied(target.colors, source.colors);
    if (mask & kUvs2) appendCopied(target.uvs2, source.uvs2);
    if (mask & kDirections) appendPlaced(target.directions, source.directions, transform, false);
    target.indices.reserve(target.indices.size() + source.indices.size());
    for (std::uint32_t index : source.indices)
        target.indices.push_back(base + index);
}

Instance groupInstance(const Instance& first, int lighting) {
    Instance instance = first;
    instance.name = "joined";
    instance.objectId = 0;
    // The vertices already carry their instances' placements; keeping the first one's here would
    // move them twice.
    instance.transform = Transform{};
    instance.lighting = lighting;
    // join refills this list, one entry for each primitive it adds. The lightings stay empty
    // because the group shares the one in its key.
    instance.primitiveSun.clear();
    instance.primitiveLightings.clear();
    instance.primitiveFades.clear(); // per primitive of a mesh the joined one doesn't share
    return instance;
}

void join(std::map<DrawKey, Group>& groups, DrawKey key, const Instance& instance, const Primitive& source,
          std::size_t index) {
    // Has to happen before the group lookup. Primitives of one instance can therefore go to
    // different groups.
    if (index < instance.primitiveLightings.size()) key.lighting = instance.primitiveLightings[index];
    const auto [at, fresh] = groups.try_emplace(key);
    Group& group = at->second;
    if (fresh) {
        group.instance = groupInstance(instance, key.lighting);
        group.mesh.name = "joined";
    }
    // A list that doesn't reach this primitive counts as full sun, 1.
    const float sun = index < instance.primitiveSun.size() ? instance.primitiveSun[index] : 1.0f;
    const unsigned mask = maskOf(source);
    const PrimitiveKey primitiveKey{source.material, {sun}, mask};
    const std::size_t vertices = source.positions.size() / 3;
    auto target = group.targets.find(primitiveKey);
    // A target may hold exactly 4194304 vertices. One with 4194000 can't take 500 more, so a new
    // primitive is started.
    if (target == group.targets.end() ||
        group.mesh.primitives[target->second].positions.size() / 3 + vertices > kMaxJoinedVertices) {
        group.mesh.primitives.push_back(Primitive{.material = source.material});
        // Pushed together with the primitive so that both lists keep the same indices.
        group.instance.primitiveSun.push_back(sun);
        // Replaces the entry of a full target, which stays in the mesh but gets no more vertices.
        target = group.targets.insert_or_assign(primitiveKey, group.mesh.primitives.size() - 1).first;
    }
    append(group.mesh.primitives[target->second], source, mask, instance.transform);
}

// The entries of the kept primitives; none when the list didn't reach every one of them.
template <class T> std::vector<T> reduced(const std::vector<T>& list, const std::vector<std::size_t>& kept) {
    std::vector<T> out;
    for (std::size_t index : kept) {
        // Skipping just the missing entry would shift later values to the wrong primitives. For
        // kept {0, 2}, the list {5, 6, 7} gives {5, 7} and {5, 6} gives none.
        if (index >= list.size()) return {};
        out.push_back(list[index]);
    }
    return out;
}

// Old meshes first, then `added` after them; each referenced one moves once in order of first reference, and an
// index naming nothing becomes -1. Returns the old meshes' new indices, -1 for those dropped.
std::vector<int> compactMeshes(Scene& scene, std::vector<Instance>& instances, std::vector<Mesh>& added) {
    const std::size_t old = scene.meshes.size();
    std::vector<int> moved(old + added.size(), -1);
    std::vector<Mesh> meshes;
    const auto take = [&](int& index) {
        if (index < 0 || static_cast<std::size_t>(index) >= moved.size()) {
            index = -1;
            return;
        }
        const auto from = static_cast<std::size_t>(index);
        // Only the first reference moves the mesh; later ones get the same new index, which keeps
        // shared meshes shared and avoids taking from an emptied one.
        if (moved[from] < 0) {
            moved[from] = static_cast<int>(meshes.size());
            meshes.push_back(std::move(from < old ? scene.meshes[from] : added[from - old]));
        }
        index = moved[from];
    };
    for (Instance& instance : instances) {
        take(instance.mesh);
        // A mesh used only as a shadow survives through this reference.
        take(instance.shadowMesh);
    }
    scene.meshes = std::move(meshes);
    // The added meshes were named by these instances alone, so callers need only the old
    // numbering.
    moved.resize(old);
    return moved;
}

} // namespace

int mergeAlike(Scene& scene, float cell) {
    // Actors and placed objects move their instances one by one, so their indices must stay.
    if (!scene.actors.empty() || !scene.objectActors.empty() || !(cell > 0) || !scene.placedObjects.empty()) return 0;
    // Counted before the loop, so the sharing test doesn't shift as instances are joined.
    const std::vector<std::size_t> uses = usesOf(scene);
    std::map<DrawKey, Group> groups;
    std::vector<Mesh> added; // numbered after the scene's meshes
    std::vector<Instance> instances;
    instances.reserve(scene.instances.size());
    // An entry stays -1 when the instance is joined completely and has no successor.
    std::vector<int> instanceMoves(scene.instances.size(), -1);
    int count = 0;
    // Records the new index before the push. Kept instances stay in their old relative order.
    const auto keep = [&](std::size_t from) {
        instanceMoves[from] = static_cast<int>(instances.size());
        instances.push_back(std::move(scene.instances[from]));
    };
    for (std::size_t i = 0; i < scene.instances.size(); ++i) {
        Instance& instance = scene.instances[i];
        if (!isCandidate(scene, instance, uses)) {
            keep(i);
            continue;
        }
        const Mesh& mesh = scene.meshes[static_cast<std::size_t>(instance.mesh)];
        const DrawKey key = drawKeyOf(instance, cell);
        std::vector<std::size_t> keptPrimitives;
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            if (isJoinable(scene, mesh.primitives[p]))
                join(groups, key, instance, mesh.primitives[p], p);
            else
                keptPrimitives.push_back(p);
        }
        // Also true for a mesh without primitives, which is kept and not counted.
        if (keptPrimitives.size() == mesh.primitives.size()) {
            keep(i);
            continue;
        }
        ++count;
        if (keptPrimitives.empty()) continue;
        Mesh rest{.name = mesh.name};
        // Copied, not moved, because other instances may still use this mesh.
        for (std::size_t p : keptPrimitives)
            rest.primitives.push_back(mesh.primitives[p]);
        // These lists go by primitive index, so they must shrink exactly as the mesh does.
        instance.primitiveSun = reduced(instance.primitiveSun, keptPrimitives);
        instance.primitiveLightings = reduced(instance.primitiveLightings, keptPrimitives);
        instance.primitiveFades = reduced(instance.primitiveFades, keptPrimitives);
        // With 50 scene meshes and 3 added so far this gives 53, which compactMeshes reads as
        // added[3].
        instance.mesh = static_cast<int>(scene.meshes.size() + added.size());
        added.push_back(std::move(rest));
        keep(i);
    }
    // Joined instances follow the kept ones in key order, so the same scene gives the same result
    // each time.
    for (auto& [key, group] : groups) {
        group.instance.mesh = static_cast<int>(scene.meshes.size() + added.size());
        added.push_back(std::move(group.mesh));
        instances.push_back(std::move(group.instance));
    }
    const std::vector<int> meshMoves = compactMeshes(scene, instances, added);
    scene.instances = std::move(instances);
    // Walls are remapped by instance and the ground by mesh. Both become new objects, so holders
    // of the old pointers see no change.
    if (scene.lotWalls) scene.lotWalls = std::make_shared<const LotWalls>(scene.lotWalls->remapped(instanceMoves));
    if (scene.lotGround) scene.lotGround = std::make_shared<const LotGround>(scene.lotGround->remapped(meshMoves));
    return count;
}

} // namespace wrn::scene
