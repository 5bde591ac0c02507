/*
 * Turns the joint and morph data of a mesh group into moved vertices or into the per-vertex lists
 * of a primitive. Posing and skinning both start from jointSlots and leave the vertices or
 * primitive alone when it finds nothing usable. skin and followSavedJoints build one placement per
 * group joint and let moveByJoints blend them, while skinData writes indices into a shared
 * skinJoints list. That list and morphNames grow across calls and primitives store their indices
 * as bytes, so existing entries must keep their places.
 */
#include "scene/builder/skinning.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace wrn::scene::skinning {
namespace {

constexpr std::uint32_t kJointSlots = 0xFBD70111;
constexpr std::uint32_t kJointWeights = 0x3BD70105;
constexpr std::uint32_t kMorphMap = 0xDCF2CFDC;
constexpr std::uint32_t kMorphPositions = 0x5CF2CFE1;
constexpr std::uint32_t kMorphNormals = 0xCB6F3A6A;
constexpr std::uint32_t kFloats = 2;
// Marks an unused slot both in the bytes read from the mesh and in the primitive's bone indices.
constexpr std::uint8_t kNone = 255;
// 255 entries give indices 0 to 254, so no entry can collide with kNone.
constexpr std::size_t kMostJoints = 255;
constexpr std::size_t kMostMorphs = 255;
constexpr std::size_t kReadSlots = 4; // the model fills morph slots 0 to 3 of 8

// A group's joint slots and weights, when it has usable ones.
struct JointSlots {
    // Borrowed from the mesh's element, so the mesh must outlive this struct.
    const std::vector<std::uint8_t>* slots = nullptr;
    std::vector<float> weights{};
    std::size_t vertices = 0;
    std::size_t stored = 0; // weights a vertex

    // The weight of slot k of vertex v: stored, else what the lower slots left.
    float weight(std::size_t v, std::size_t k, float& remainder) const {
        // Slots must be asked for in rising order with one remainder per vertex, starting at 1.
        // With three stored weights 0.5, 0.3 and 0.1, slot 3 gets the 0.1 that is left.
        if (k >= stored) return remainder;
        const float w = weights[v * stored + k];
        remainder -= w;
        return w;
    }
    std::uint8_t slot(std::size_t v, std::size_t k) const { return (*slots)[4 * v + k]; }
};

std::optional<JointSlots> jointSlots(const scenegraph::Mesh& mesh, const scenegraph::ElementLink& link,
                                     const scenegraph::Group& group, std::size_t positionCount) {
    const scenegraph::Element* slots = mesh.find(link, kJointSlots);
    const scenegraph::Element* weights = mesh.find(link, kJointWeights);
    const std::size_t vertices = positionCount / 3;
    // The slot bytes are read straight by vertex number, four a vertex, so a group whose first
    // index list is filled is turned down. The test for zero vertices also guards the division
    // below.
    if (!slots || !weights || weights->format > kFloats || group.joints.empty() || vertices == 0 ||
        slots->data.size() < 4 * vertices || !link.indexLists[0].empty())
        return std::nullopt;
    JointSlots out{.slots = &slots->data, .weights = scenegraph::floats(*weights), .vertices = vertices};
    // The count follows from the data: 300 floats for 100 vertices are 3 weights a vertex, and
    // slot 3 then takes the remainder.
    out.stored = out.weights.size() / vertices;
    return out;
}

Transform inverseBindOf(const scenegraph::Mesh::InverseBind& bind) {
    return Transform::of(bind.translation, bind.rotation);
}

const std::string* jointName(const JointNames& names, std::uint16_t joint) {
    const auto found = names.find(joint);
    return found == names.end() ? nullptr : &found->second;
}

void addScaled(float* sum, const float* value, float w) {
    for (int i = 0; i < 3; ++i)
        sum[i] += w * value[i];
}

// The weighted blend of each vertex's slot placements; a vertex with no usable slot keeps its values.
void moveByJoints(const JointSlots& joints, const std::vector<std::optional<Transform>>& slotPlaces,
                  VertexLists vertices) {
    const bool normals = vertices.normals.size() == vertices.positions.size();
    const bool directions = vertices.directions.size() == vertices.positions.size();
    for (std::size_t v = 0; v < joints.vertices; ++v) {
        float position[3]{}, normal[3]{}, direction[3]{};
        float total = 0, remainder = 1;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::uint8_t b = joints.slot(v, k);
            // Read before the slot can be skipped, since a skipped slot's stored weight must still
            // come off the remainder.
            const float w = joints.weight(v, k, remainder);
            // Written as !(w > 0) so that a NaN weight is skipped along with zero and negative
            // ones.
            if (b == kNone || b >= slotPlaces.size() || !slotPlaces[b] || !(w > 0)) continue;
            const Transform& t = *slotPlaces[b];
            float moved[3];
            // Each slot starts from the vertex's unmoved values; the lists are written only after
            // all four slots are summed.
            std::copy_n(&vertices.positions[3 * v], 3, moved);
            t.apply(moved, true);
            addScaled(position, moved, w);
            if (normals) {
                std::copy_n(&vertices.normals[3 * v], 3, moved);
                t.apply(moved, false);
                addScaled(normal, moved, w);
            }
            if (directions) {
                std::copy_n(&vertices.directions[3 * v], 3, moved);
                t.apply(moved, false);
                addScaled(direction, moved, w);
            }
            total += w;
        }
        if (!(total > 0)) continue;
        // Dividing by the used weight makes up for skipped slots: with 0.6 and 0.2 used, total is
        // 0.8 and the shares become 0.75 and 0.25.
        for (int i = 0; i < 3; ++i)
            vertices.positions[3 * v + i] = position[i] / total;
        // Normals are brought to length one instead of being divided by the total. If the blended
        // normals cancel out, the old normal stays.
        if (const float length = std::hypot(normal[0], normal[1], normal[2]); normals && length > 0)
            for (int i = 0; i < 3; ++i)
                vertices.normals[3 * v + i] = normal[i] / length;
        if (directions)
            for (int i = 0; i < 3; ++i)
                vertices.directions[3 * v + i] = direction[i] / total;
    }
}

// An exact comparison with no tolerance: a placement that differs by rounding alone does not
// match.
bool isIdentity(const Transform& t) { return t.m == Transform{}.m; }

// Each of the link's morph slots 0 to 3: its position and normal delta elements, the last of each found.
struct MorphElements {
    std::array<const scenegraph::Element*, kReadSlots> positions{};
    std::array<const scenegraph::Element*, kReadSlots> normals{};

    // Only positions count, because morphData skips a slot that has normal deltas but no position
    // deltas.
    bool any() const {
        return std::any_of(positions.begin(), positions.end(), [](const scenegraph::Element* e) { return e; });
    }
};

// Three floats a vertex of the element, or none.
std::vector<float> deltasOf(const scenegraph::Element* element) {
    // The empty vector for a null element is what morphData tests before it copies normals.
    return element ? scenegraph::floats(*element) : std::vector<float>{};
}

MorphElements morphElements(const scenegraph::Mesh& mesh, const scenegraph::ElementLink& link, std::size_t vertices) {
    MorphElements out;
    for (std::uint16_t number : link.elements) {
        if (number >= mesh.elements.size()) continue;
        const scenegraph::Element& e = mesh.elements[number];
        // The element's set is its morph slot. Three floats are 12 bytes a vertex, so 100 vertices
        // need at least 1200 bytes; a shorter element is passed over so that the later copies stay
        // within it.
        if (e.set >= kReadSlots || e.format != kFloats || e.data.size() / 4 < 3 * vertices) continue;
        if (e.kind == kMorphPositions) out.positions[e.set] = &e;
        if (e.kind == kMorphNormals) out.normals[e.set] = &e;
    }
    return out;
}

// The morph name index of each of the mesh's morphs, -1 for a nameless one; none when the names are full.
std::optional<std::vector<int>> morphIndices(const scenegraph::Mesh& mesh, std::vector<MorphName>& names) {
    std::vector<int> indices;
    for (const scenegraph::Mesh::Morph& morph : mesh.morphs) {
        const MorphName name{lower(morph.first), lower(morph.second)};
        if (name.first.empty() && name.second.empty()) {
            // The placeholder keeps the result in step with mesh.morphs, which the bytes of the
            // morph map index.
            indices.push_back(-1);
            continue;
        }
        std::size_t at = 0;
        while (at < names.size() && (names[at].first != name.first || names[at].second != name.second))
            ++at;
        if (at == names.size()) {
            // Indices stop at 254 so that they fit a byte. Names this call appended before the
            // list filled up stay in it, though the caller gets no indices.
            if (names.size() >= kMostMorphs) return std::nullopt;
            names.push_back(name);
        }
        indices.push_back(static_cast<int>(at));
    }
    return indices;
}

} // namespace

// Replaces the bone lists: slot 0 holds the entry with weight 1, the other three hold kNone and 0.
// The entry is narrowed to a byte, so it must lie in 0 to 254.
void bindWhole(Primitive& primitive, int entry) {
    const std::size_t vertices = primitive.positions.size() / 3;
    primitive.boneIndices.assign(4 * vertices, kNone);
    primitive.boneWeights.assign(4 * vertices, 0.0f);
    for (std::size_t v = 0; v < vertices; ++v) {
        primitive.boneIndices[4 * v] = static_cast<std::uint8_t>(entry);
        primitive.boneWeights[4 * v] = 1;
    }
}

void skin(const scenegraph::Mesh& mesh, const scenegraph::ElementLink& link, const scenegraph::Group& group,
          const JointNames& jointNames, const JointPlaces& joints, VertexLists vertices) {
    const std::optional<JointSlots> slots = jointSlots(mesh, link, group, vertices.positions.size());
    if (!slots) return;
    // A slot byte indexes group.joints, not the mesh's joints, so the placements are laid out in
    // the group's order.
    std::vector<std::optional<Transform>> places(group.joints.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const std::uint16_t joint = group.joints[i];
        const std::string* name = jointName(jointNames, joint);
        // A joint without a name, inverse bind or placement leaves its place empty. moveByJoints
        // then shares its weight among the vertex's other joints, or leaves the vertex alone if
        // there are none.
        if (!name || joint >= mesh.inverseBinds.size()) continue;
        if (const auto posed = joints.find(*name); posed != joints.end())
            places[i] = posed->second * inverseBindOf(mesh.inverseBinds[joint]);
    }
    moveByJoints(*slots, places, vertices);
}

bool followSavedJoints(const scenegraph::Mesh& mesh, const scenegraph::ElementLink& link,
                       const scenegraph::Group& group, const JointNames& jointNames, const JointPlaces& poseDeltas,
                       const Transform& restPlace, VertexLists vertices) {
    const std::optional<JointSlots> slots = jointSlots(mesh, link, group, vertices.positions.size());
    if (!slots) return false;
    // Unlike in skin, each joint starts with restPlace, so unnamed and unmoved joints still carry
    // their vertices and a group with no moved joint is simply put at restPlace. Inverse binds
    // play no part.
    std::vector<std::optional<Transform>> places(group.joints.size(), restPlace);
    for (std::size_t i = 0; i < places.size(); ++i)
        if (const std::string* name = jointName(jointNames, group.joints[i]))
            if (const auto delta = poseDeltas.find(*name); delta != poseDeltas.end())
                places[i] = delta->second * restPlace;
    moveByJoints(*slots, places, vertices);
    return true;
}

// Entries are shared only when name, inverse bind and place all match exactly, so one joint used
// under two places takes two entries. The search comes before the size check, so a known joint is
// still found when the list is full.
int skinEntry(const std::string& name, const Transform& inverseBind, const Transform& place,
              const JointPlaces& jointRests, std::vector<SkinJoint>& skinJoints) {
    for (std::size_t i = 0; i < skinJoints.size(); ++i) {
        const SkinJoint& joint = skinJoints[i];
        if (joint.name == name && joint.inverseBind.m == inverseBind.m && joint.place.m == place.m)
            return static_cast<int>(i);
    }
    if (skinJoints.size() >= kMostJoints) return -1;
    SkinJoint added{.name = name, .inverseBind = inverseBind, .place = place};
    // A joint absent from jointRests keeps its rest unset, a state skinToNode looks for.
    if (const auto rest = jointRests.find(name); rest != jointRests.end()) added.rest = rest->second;
    skinJoints.push_back(std::move(added));
    return static_cast<int>(skinJoints.size() - 1);
}

bool skinData(const scenegraph::Mesh& mesh, const scenegraph::ElementLink& link, const scenegraph::Group& group,
              const JointNames& jointNames, const JointPlaces& jointRests, const Transform& place,
              std::vector<SkinJoint>& skinJoints, Primitive& primitive) {
    const std::optional<JointSlots> slots = jointSlots(mesh, link, group, primitive.positions.size());
    if (!slots) return false;
    // -1 marks a group joint with no entry, whether its name or inverse bind is lacking or
    // skinJoints is full; its slots are skipped below.
    std::vector<int> entries(group.joints.size(), -1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::uint16_t joint = group.joints[i];
        const std::string* name = jointName(jointNames, joint);
        if (name && joint < mesh.inverseBinds.size())
            entries[i] = skinEntry(*name, inverseBindOf(mesh.inverseBinds[joint]), place, jointRests, skinJoints);
    }
    primitive.boneIndices.assign(4 * slots->vertices, kNone);
    primitive.boneWeights.assign(4 * slots->vertices, 0.0f);
    for (std::size_t v = 0; v < slots->vertices; ++v) {
        std::uint8_t* indices = &primitive.boneIndices[4 * v];
        float* weights = &primitive.boneWeights[4 * v];
        float sum = 0, remainder = 1;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::uint8_t b = slots->slot(v, k);
            const float w = slots->weight(v, k, remainder);
            if (b == kNone || b >= entries.size() || entries[b] < 0 || !(w > 0)) continue;
            // The slot keeps its position k, so a skipped slot leaves a kNone gap instead of
            // moving later ones down.
            indices[k] = static_cast<std::uint8_t>(entries[b]);
            weights[k] = w;
            sum += w;
        }
        if (sum > 0) {
            // Brings the kept weights back to a sum of 1: if 0.5 and 0.3 remain after a skipped
            // 0.2, they become 0.625 and 0.375.
            for (std::size_t k = 0; k < 4; ++k)
                weights[k] /= sum;
        } else if (const int unheld = skinEntry("", Transform{}, place, jointRests, skinJoints); unheld >= 0) {
            // A vertex with no usable joint goes wholly to an entry that carries just the group's
            // place. Later vertices of this kind find the same entry again; if the list is full,
            // the vertex keeps kNone and zero weights.
            indices[0] = static_cast<std::uint8_t>(unheld);
            weights[0] = 1;
        }
    }
    return true;
}

bool skinToNode(const std::string& name, const Transform& jointPlace, std::vector<SkinJoint>& skinJoints,
                Primitive& primitive) {
    int entry = -1;
    // Searches by itself because skinEntry does not compare rest: an entry that has a rest, or a
    // place other than identity, must not be reused for a node.
    for (std::size_t i = 0; i < skinJoints.size() && entry < 0; ++i) {
        const SkinJoint& joint = skinJoints[i];
        if (joint.name == name && joint.inverseBind.m == jointPlace.m && isIdentity(joint.place) && !joint.rest)
            entry = static_cast<int>(i);
    }
    if (entry < 0) {
        // Returns before bindWhole, so the primitive keeps its earlier bone lists on failure.
        if (skinJoints.size() >= kMostJoints) return false;
        skinJoints.push_back({.name = name, .inverseBind = jointPlace});
        entry = static_cast<int>(skinJoints.size() - 1);
    }
    bindWhole(primitive, entry);
    return true;
}

void morphData(const scenegraph::Mesh& mesh, const scenegraph::ElementLink& link, std::vector<MorphName>& morphNames,
               Primitive& primitive) {
    const std::size_t vertices = primitive.positions.size() / 3;
    const scenegraph::Element* map = mesh.find(link, kMorphMap);
    // The map holds four bytes a vertex, byte k naming the mesh morph in slot k.
    if (!map || map->data.size() < 4 * vertices) return;
    const MorphElements elements = morphElements(mesh, link, vertices);
    if (!elements.any()) return;
    // Names are registered only once the group is known to have position deltas, so other groups
    // do not use up the list.
    const std::optional<std::vector<int>> indices = morphIndices(mesh, morphNames);
    if (!indices) return;
    // 24 floats are 8 slots of 3, so slot k of vertex v starts at 24 * v + 3 * k; vertex 2, slot 1
    // starts at 51. Slots 4 to 7 keep zeros and kNoMorph.
    primitive.morphFloatsA.assign(24 * vertices, 0.0f);
    primitive.morphFloatsB.assign(24 * vertices, 0.0f);
    primitive.morphSlots.assign(8 * vertices, Primitive::kNoMorph);
    for (std::size_t k = 0; k < kReadSlots; ++k) {
        if (!elements.positions[k]) continue;
        const std::vector<float> positions = deltasOf(elements.positions[k]);
        const std::vector<float> normals = deltasOf(elements.normals[k]);
        for (std::size_t v = 0; v < vertices; ++v) {
            const std::uint8_t morph = map->data[4 * v + k];
            // A byte past the mesh's morphs, or one naming a nameless morph, leaves the slot at
            // kNoMorph with zero deltas.
            if (morph >= indices->size() || (*indices)[morph] < 0) continue;
            primitive.morphSlots[8 * v + k] = static_cast<std::uint8_t>((*indices)[morph]);
            std::copy_n(&positions[3 * v], 3, &primitive.morphFloatsA[24 * v + 3 * k]);
            if (!normals.empty()) std::copy_n(&normals[3 * v], 3, &primitive.morphFloatsB[24 * v + 3 * k]);
        }
    }
}

} // namespace wrn::scene::skinning
