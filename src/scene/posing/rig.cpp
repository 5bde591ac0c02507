/*
 * Turns a scene-graph node tree into a flat joint list and provides the arithmetic for reshaping
 * and turning its joints. The walk appends a joint before it descends, so a parent's index is
 * lower than its children's, and placeRig needs that order to build world transforms in one pass.
 * Stretching rescales joint places from the stretch recorded in the rig, while adjustments
 * overwrite places and turns outright. Turns are quaternions with the scalar part last.
 */
#include "scene/posing/rig.h"

#include "scene/assets/assets.h"

#include <cmath>
#include <cstring>
#include <exception>

namespace wrn::scene {
namespace {

// Bounds the recursion in visit. A branch reaching deeper is cut off there, and the rest of the
// tree is still walked.
constexpr int kMaxDepth = 64;

int boneAxis(std::uint32_t word, std::uint32_t limit, int otherwise) {
    return word < limit ? static_cast<int>(word) : otherwise;
}

// Reinterprets the bits rather than converting the number, so the result can be NaN or infinite.
float wordFloat(std::uint32_t word) {
    float value = 0;
    static_assert(sizeof value == sizeof word);
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// Words outside an axis range fall back to "no axis": a turn or mirror word of 3 or more becomes
// -1. A stretch word of 5 or more becomes 3, which stretchedPlace leaves unscaled, while 4 scales
// all three coordinates.
void takeBoneData(Rig::Node& joint, const std::array<std::uint32_t, 8>& words) {
    joint.turnAxis = boneAxis(words[0], 3, -1);
    joint.mirrorAxis = boneAxis(words[1], 3, -1);
    joint.stretchAxis = boneAxis(words[2], 5, 3);
    const float weight = wordFloat(words[3]);
    joint.stretchWeight = std::isfinite(weight) ? weight : 0;
    for (std::size_t i = 0; i < 4; ++i)
        joint.baseTurn[i] = wordFloat(words[4 + i]);
}

struct RigWalk {
    const std::vector<scenegraph::SceneNode>& entries;
    std::vector<bool> visited;
    Rig& rig;

    void visit(std::uint32_t entry, int parent, int depth) {
        // The range test has to come before visited[entry] is read. An entry refused for its depth
        // is not marked, so a shorter path can still take it in later.
        if (entry >= entries.size() || depth > kMaxDepth || visited[entry]) return;
        // Marked before its children are visited, so a cycle in the tree ends here instead of
        // recursing.
        visited[entry] = true;
        const scenegraph::SceneNode& node = entries[entry];
        Rig::Node joint;
        // Entries of other kinds still become joints, because their children need a parent index,
        // but they stay nameless and are never stretched. Names are lowered here and Rig::find
        // compares exactly, so lookups need lower-case names.
        if (node.kind == scenegraph::kNodeTransform || node.kind == scenegraph::kNodeShapeRef)
            joint.name = lower(node.name);
        joint.parent = parent;
        joint.place = node.position;
        joint.turn = node.rotation;
        // Extensions are indices into the same entry list. If several carry bone data, the last
        // one wins.
        for (std::uint32_t extension : node.extensions)
            if (extension < entries.size() && entries[extension].bone) takeBoneData(joint, *entries[extension].bone);
        const int index = static_cast<int>(rig.nodes.size());
        rig.nodes.push_back(std::move(joint));
        for (std::uint32_t child : node.children)
            visit(child, index, depth + 1);
    }
};

// Ratio of the joint's scale at `to` to its scale at `from`. With weight 0.5, going from 1 to 2
// gives 1.5 / 1 = 1.5, and going back gives 1 / 1.5. Weight 0 always gives 1. A zero divisor gives
// a non-finite result, which stretchedPlace rejects.
float jointFactor(const Rig::Node& joint, float from, float to) {
    const float w = joint.stretchWeight;
    return ((to - 1) * w + 1) / ((from - 1) * w + 1);
}

bool allFinite(const std::vector<float>& floats) {
    for (float value : floats)
        if (!std::isfinite(value)) return false;
    return true;
}

} // namespace

int Rig::find(std::string_view name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// An empty resource gives an empty rig, since visit refuses entry 0. Entries that can't be reached
// from entry 0 are left out.
Rig rigOf(const scenegraph::ResourceNode& resource) {
    Rig rig;
    RigWalk walk{resource.nodes, std::vector<bool>(resource.nodes.size()), rig};
    walk.visit(0, -1, 0);
    return rig;
}

Rig loadRig(Assets& assets, const std::string& skeleton) {
    try {
        const std::optional<Assets::Bytes> bytes = assets.byName(kRigResourceType, skeleton + "_cres");
        if (!bytes) return {};
        return rigOf(scenegraph::parseResourceNode(*bytes));
    } catch (const std::exception&) {
        // A skeleton that can't be read is no skeleton: the actor goes without a rig.
        return {};
    }
}

// Reads the parent's world transform, which must already be written, so joints have to be listed
// parent first. Stops at the shortest of the three lists.
void placeRig(const Rig& rig, std::span<const Transform> local, std::span<Transform> world) {
    for (std::size_t i = 0; i < rig.nodes.size() && i < local.size() && i < world.size(); ++i) {
        const int parent = rig.nodes[i].parent;
        world[i] = parent < 0 ? local[i] : world[static_cast<std::size_t>(parent)] * local[i];
    }
}

// Expects joint.place to be at rig.stretch, the stretch the factor starts from. The rig is not
// changed.
Place stretchedPlace(const Rig& rig, const Rig::Node& joint, float stretch) {
    Place place = joint.place;
    if (joint.name.empty() || !(stretch > 0) || !std::isfinite(stretch)) return place;
    const float d = jointFactor(joint, rig.stretch, stretch);
    if (!std::isfinite(d)) return place;
    if (joint.stretchAxis == 4)
        for (float& coordinate : place)
            coordinate *= d;
    else if (joint.stretchAxis >= 0 && joint.stretchAxis <= 2)
        place[static_cast<std::size_t>(joint.stretchAxis)] *= d;
    return place;
}

Rig stretched(Rig rig, float stretch) {
    if (!(stretch > 0) || !std::isfinite(stretch)) return rig;
    // Every joint's factor is taken from the stretch it had, so the rig's own stretch moves only after them.
    for (Rig::Node& joint : rig.nodes)
        joint.place = stretchedPlace(rig, joint, stretch);
    // Records the new stretch, so the next call scales from it and not from the first one again.
    rig.stretch = stretch;
    return rig;
}

// Changes only the axis and moves nothing, so it takes effect with the next stretch.
void stretchTeenArms(Rig& rig) {
    for (std::string_view arm : {"l_upperarm", "r_upperarm"}) {
        const int joint = rig.find(arm);
        if (joint >= 0) rig.nodes[static_cast<std::size_t>(joint)].stretchAxis = 1;
    }
}

// A missing or misshapen translation or rotation is simply left unset, and the other one still
// counts. A non-finite number in either drops the whole adjustment.
std::vector<JointAdjust> jointAdjusts(std::span<const scenegraph::DataValue> values) {
    std::vector<JointAdjust> adjusts;
    for (const scenegraph::DataValue& value : values) {
        if (value.type != 7 || value.name != "bone_adjust") continue;
        const scenegraph::DataValue* tag = value.find("bone_adjust_bone_tag");
        if (tag == nullptr || tag->type != 6 || tag->text.empty()) continue;
        JointAdjust adjust{.bone = tag->text};
        bool finite = true;
        const scenegraph::DataValue* place = value.find("bone_adjust_translation");
        if (place != nullptr && place->type == 5 && place->floats.size() == 3) {
            adjust.place = Place{place->floats[0], place->floats[1], place->floats[2]};
            finite = finite && allFinite(place->floats);
        }
        const scenegraph::DataValue* turn = value.find("bone_adjust_rotation");
        if (turn != nullptr && turn->type == 8 && turn->floats.size() == 4) {
            adjust.turn = Turn{turn->floats[0], turn->floats[1], turn->floats[2], turn->floats[3]};
            finite = finite && allFinite(turn->floats);
        }
        if (finite) adjusts.push_back(std::move(adjust));
    }
    return adjusts;
}

// Values replace the joint's own instead of adding to them, so the last adjustment of a joint
// wins. A replaced place counts as being at the rig's current stretch and is scaled by later
// stretching.
void adjustJoints(Rig& rig, std::span<const JointAdjust> adjusts) {
    for (const JointAdjust& adjust : adjusts) {
        const int index = rig.find(adjust.bone);
        if (index < 0) continue;
        Rig::Node& joint = rig.nodes[static_cast<std::size_t>(index)];
        if (adjust.place) joint.place = *adjust.place;
        if (adjust.turn) joint.turn = *adjust.turn;
    }
}

std::string mirroredJointName(std::string_view name) {
    std::string mirrored(name);
    if (mirrored.size() >= 2 && mirrored[1] == '_' && (mirrored[0] == 'l' || mirrored[0] == 'r'))
        mirrored[0] = mirrored[0] == 'l' ? 'r' : 'l';
    return mirrored;
}

// Mirroring across the plane at right angles to the axis keeps the turn about that axis and
// reverses the other two. It matches mirroredPlace, which negates the coordinate along the same
// axis.
Turn mirroredTurn(const Turn& turn, int axis) {
    switch (axis) {
    case 0:
        return {turn[0], -turn[1], -turn[2], turn[3]};
    case 1:
        return {-turn[0], turn[1], -turn[2], turn[3]};
    case 2:
        return {-turn[0], -turn[1], turn[2], turn[3]};
    default:
        return turn;
    }
}

Place mirroredPlace(const Place& place, int axis) {
    Place mirrored = place;
    if (axis >= 0 && axis <= 2) mirrored[static_cast<std::size_t>(axis)] = -mirrored[static_cast<std::size_t>(axis)];
    return mirrored;
}

// The added turn is the left factor, so it applies after the existing one.
Turn turnedTurn(const Turn& turn, int axis, float angle) {
    if (axis < 0 || axis > 2 || angle == 0.0f) return turn;
    Turn r{0, 0, 0, std::cos(angle / 2)};
    r[static_cast<std::size_t>(axis)] = std::sin(angle / 2);
    return turnProduct(r, turn);
}

Place turnedPlace(const Place& place, int axis, float angle) {
    if (axis < 0 || axis > 2 || angle == 0.0f) return place;
    // (a, b) is (y, z) about x, (z, x) about y and (x, y) about z.
    const std::size_t a = static_cast<std::size_t>((axis + 1) % 3);
    const std::size_t b = static_cast<std::size_t>((axis + 2) % 3);
    const float c = std::cos(angle), s = std::sin(angle);
    Place turned = place;
    // Both lines read the untouched `place`, since the second needs the old a. A quarter turn
    // about z takes (1, 0, 0) to (0, 1, 0).
    turned[a] = c * place[a] - s * place[b];
    turned[b] = s * place[a] + c * place[b];
    return turned;
}

Turn eulerRotation(float x, float y, float z) {
    // Pi / 360: degrees to radians and halved, as quaternions use half angles. x = 90 alone gives
    // about (0.707, 0, 0, 0.707).
    constexpr float kHalfDegree = 0.008726646f;
    const float sx = std::sin(x * kHalfDegree), cx = std::cos(x * kHalfDegree);
    const float sy = std::sin(y * kHalfDegree), cy = std::cos(y * kHalfDegree);
    const float sz = std::sin(z * kHalfDegree), cz = std::cos(z * kHalfDegree);
    return {sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
            cx * cy * cz + sx * sy * sz};
}

// Applies b first and then a, so swapping the arguments generally changes the result.
Turn turnProduct(const Turn& a, const Turn& b) {
    return {
        a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
        a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

Turn partialTurn(const Turn& turn, float share) {
    // The scalar part is the cosine of half the angle. Rounding can push it past 1, where acos
    // gives NaN, so such turns get h = 0 and come out as the identity. A 90 degree turn with share
    // 0.5 has h = 45 degrees and k of about 0.541, which gives a 45 degree turn.
    const float h = std::fabs(turn[3]) < 1 ? std::acos(turn[3]) : 0.0f;
    const float sinH = std::sin(h);
    const float k = sinH != 0 ? std::sin(share * h) / sinH : 0.0f;
    return {k * turn[0], k * turn[1], k * turn[2], std::cos(share * h)};
}

} // namespace wrn::scene
