/*
 * Binds an animation's IK records to one rig as limb chains, and supplies the weight and
 * quaternion arithmetic for blending solved limbs with animated ones. bindLimbs builds its lookup
 * tables once, then sends each record through limbChain, which resolves joints, targets and pole
 * and drops the record when a part it needs is missing. The chains hold plain indices into the
 * rig's nodes and the animation's channels, so they carry no meaning without that pair. The weight
 * functions take a bound chain and a time and keep no state between calls.
 */
#include "scene/posing/limbs.h"

#include "formats/hash.h"
#include "scene/posing/rig.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace wrn::scene {
namespace {

using HashTable = std::unordered_map<std::uint32_t, int>;

// Case is folded before hashing, so channel names that differ only in case share one key.
std::uint32_t nameHash(const std::string& name) { return hash::crc32(lower(name)); }

HashPair pairAt(const std::array<std::uint32_t, 11>& values, std::size_t at) { return {values[at], values[at + 1]}; }

// A key of 0 means the record refers to nothing and gives -1 without a search. Callers therefore
// cannot tell an empty reference from one that was not found.
int lookup(const HashTable& table, std::uint32_t key) {
    if (key == 0) return -1;
    const auto found = table.find(key);
    return found == table.end() ? -1 : found->second;
}

// Names, hashes and channels of one binding, made once per animation and rig.
struct LimbTables {
    // Held by reference, so the tables must not outlive the rig and the animation; bindLimbs keeps
    // them on its stack.
    const Rig& rig;
    const anim::Animation& animation;
    bool mirrored;
    HashTable joints{};
    HashTable weights{};
    HashTable turns{};
    HashTable places{};
    int rootSpace = -1;

    LimbTables(const Rig& r, const anim::Animation& a, bool m) : rig(r), animation(a), mirrored(m) {
        // emplace keeps the first joint when two hash alike, while the channel loop below assigns
        // and so keeps the last channel.
        for (std::size_t i = 0; i < rig.nodes.size(); ++i)
            if (!rig.nodes[i].name.empty()) joints.emplace(hash::crc32(rig.nodes[i].name), static_cast<int>(i));
        for (std::size_t i = 0; i < animation.channels.size(); ++i) {
            const anim::Channel& channel = animation.channels[i];
            const int kind = channelKind(channel);
            const std::size_t curves = channel.curves.size();
            // A channel enters a table only with the exact curve count for its kind. This is what
            // lets later code read curve 0 of a weight, or three curves of a turn or place,
            // through a looked-up index.
            HashTable* table = kind == 0 && curves == 1   ? &weights
                               : kind == 3 && curves == 3 ? &turns
                               : kind == 4 && curves == 3 ? &places
                                                          : nullptr;
            if (table != nullptr) (*table)[nameHash(channel.name)] = static_cast<int>(i);
        }
        // Stays -1 when the rig has no "root_trans" or when that joint has no parent.
        const int root = rig.find("root_trans");
        rootSpace = root < 0 ? -1 : rig.nodes[static_cast<std::size_t>(root)].parent;
    }

    std::uint32_t pick(const HashPair& pair) const { return pair[mirrored ? 1 : 0]; }
    int joint(const HashPair& pair) const { return lookup(joints, pick(pair)); }

    // The joint named like the channel, on the side it plays.
    int jointNamedLike(int channel) const {
        // The index is used unchecked, so callers first make sure that the channel is not -1.
        const std::string& name = animation.channels[static_cast<std::size_t>(channel)].name;
        return rig.find(lower(mirrored ? mirroredJointName(name) : name));
    }

    // Falls back in order: the given joint, the joint named like the channel, then "root_trans".
    // -1 means there is no channel or none of the three exists.
    int turnAxisFor(int channel, int joint) const {
        if (channel < 0) return -1;
        if (joint < 0) joint = jointNamedLike(channel);
        if (joint < 0) joint = rig.find("root_trans");
        return joint < 0 ? -1 : rig.nodes[static_cast<std::size_t>(joint)].turnAxis;
    }

    // -1 stands for no mirroring. A mirrored channel without a joint gets axis 0 instead, so it is
    // still mirrored.
    int mirrorAxisFor(int channel, int joint) const {
        if (!mirrored || channel < 0) return -1;
        return joint < 0 ? 0 : rig.nodes[static_cast<std::size_t>(joint)].mirrorAxis;
    }
};

// Walks parents from the end up to the base, then reverses. With base 4, end 9 and parents 9 to 7
// to 4 it collects 9, 7, 4 and returns 4, 7, 9.
std::vector<int> limbJoints(const Rig& rig, int base, int end) {
    if (base < 0 || end < 0) return {};
    std::vector<int> collected;
    // Six is one more than the longest accepted chain, so a longer limb fails the size test below
    // and a walk that never meets the base still stops.
    for (int joint = end; joint >= 0 && collected.size() < 6;
         joint = rig.nodes[static_cast<std::size_t>(joint)].parent) {
        collected.push_back(joint);
        if (joint == base) break;
    }
    // back() is valid because end is not negative here, so the loop has stored at least one joint.
    if (collected.back() != base || (collected.size() != 3 && collected.size() != 5)) return {};
    std::reverse(collected.begin(), collected.end());
    return collected;
}

std::optional<LimbTarget> limbTarget(const LimbTables& tables, const anim::IkTarget& record) {
    using namespace targetfield;
    const int kind = record.first;
    if (kind > 2) return std::nullopt;
    const HashPair pair{record.values[kPair], record.values[kPair + 1]};
    LimbTarget target;
    target.placeChannel = lookup(tables.places, record.values[kPlace]);
    target.turnChannel = lookup(tables.turns, record.values[kTurn]);
    target.secondTurnChannel = lookup(tables.turns, record.values[kSecondTurn]);
    target.weightChannel = lookup(tables.weights, record.values[kWeight]);
    // Only kind 1 reads the pair as a joint to take its space from; kind 2 reads it as the hash of
    // a named target.
    const int joint = kind == 1 ? tables.joint(pair) : -1;
    target.placeMirrorAxis = tables.mirrorAxisFor(target.placeChannel, joint);
    target.turnMirrorAxis = tables.mirrorAxisFor(target.turnChannel, joint);
    target.secondTurnMirrorAxis = tables.mirrorAxisFor(target.secondTurnChannel, joint);
    if (kind == 2) {
        target.named = true;
        const std::uint32_t hash = tables.pick(pair);
        // The hash for the clip's own target becomes 0, the same value an empty pair entry gives,
        // so later code has one case to test.
        target.nameHash = hash == kOwnTargetHash ? 0 : hash;
    } else {
        target.placeTurnAxis = tables.turnAxisFor(target.placeChannel, joint);
        target.turnTurnAxis = tables.turnAxisFor(target.turnChannel, joint);
    }
    target.space = kind == 1 ? joint : tables.rootSpace;
    // A second turn channel alone does not keep a target alive. Kind 1 also needs its joint,
    // because a space of -1 would otherwise look like a target without one.
    if ((target.placeChannel < 0 && target.turnChannel < 0) || (kind == 1 && joint < 0)) return std::nullopt;
    return target;
}

void bindPole(const LimbTables& tables, const LimbRecord& record, LimbChain& chain) {
    chain.poleChannel = lookup(tables.places, record.poleChannel);
    const std::uint32_t spaceHash = tables.pick(record.poleSpace);
    const int space = spaceHash != 0 ? lookup(tables.joints, spaceHash) : -1;
    // This block may clear poleChannel, so the turn axis has to be looked up after it.
    if (tables.mirrored && chain.poleChannel >= 0) {
        const int mirrorJoint = space >= 0 ? space : tables.jointNamedLike(chain.poleChannel);
        if (mirrorJoint >= 0)
            chain.poleMirrorAxis = tables.rig.nodes[static_cast<std::size_t>(mirrorJoint)].mirrorAxis;
        else
            chain.poleChannel = -1; // a mirrored pole needs a side to mirror across
    }
    chain.poleTurnAxis = tables.turnAxisFor(chain.poleChannel, space);
    // rootSpace applies only when the record names no space. A named space that the rig lacks
    // stays -1.
    chain.poleSpace = spaceHash != 0 ? space : tables.rootSpace;
}

std::optional<LimbChain> limbChain(const LimbTables& tables, const anim::IkChain& ik) {
    const LimbRecord record = limbRecordOf(ik);
    if (record.type != kLimbRecordType) return std::nullopt;
    LimbChain chain;
    chain.joints = limbJoints(tables.rig, tables.joint(record.begin), tables.joint(record.end));
    if (chain.joints.empty()) return std::nullopt;
    // A target that does not bind is left out alone; the chain goes on with the others.
    for (const anim::IkTarget& target : ik.targets)
        if (std::optional<LimbTarget> bound = limbTarget(tables, target)) chain.targets.push_back(*bound);
    bindPole(tables, record, chain);
    chain.weightChannel = lookup(tables.weights, record.weightChannel);
    // Place targets need a pole, so one of them without a pole channel rejects the chain. A chain
    // of turn targets alone may go without.
    const bool placed = std::any_of(chain.targets.begin(), chain.targets.end(),
                                    [](const LimbTarget& target) { return target.placeChannel >= 0; });
    if (chain.targets.empty() || (placed && chain.poleChannel < 0)) return std::nullopt;
    return chain;
}

// Sums the chain weight times each target's weight over the targets that have the wanted channel.
// With c = 0.5 and target weights 1 and 0.6 the sum is 0.8. It is not capped and can pass 1;
// weighLimbJoint scales that down.
float targetSum(const anim::Animation& animation, const LimbChain& chain, float c, float time, bool places) {
    float sum = 0;
    for (const LimbTarget& target : chain.targets)
        if ((places ? target.placeChannel : target.turnChannel) >= 0)
            sum += c * limbWeightAt(animation, target.weightChannel, time);
    return sum;
}

} // namespace

LimbRecord limbRecordOf(const anim::IkChain& chain) {
    using namespace limbfield;
    const auto& v = chain.values;
    return {.type = v[kType],
            .begin = pairAt(v, kBegin),
            .end = pairAt(v, kEnd),
            .poleChannel = v[kPoleChannel],
            .poleSpace = pairAt(v, kPoleSpace),
            .weightChannel = v[kWeightChannel]};
}

// Flags of 0x00C00000 have bits 22 and 23 set and give 3, the kind LimbTables files under turns.
int channelKind(const anim::Channel& channel) { return static_cast<int>((channel.flags >> 22) & 7); }
int channelLimb(const anim::Channel& channel) { return static_cast<int>((channel.flags >> 25) & 15); }

// Record order is kept but rejected records leave no gap, so a position in the result is not a
// record's number.
std::vector<LimbChain> bindLimbs(const Rig& rig, const anim::Animation& animation, bool mirrored) {
    const LimbTables tables(rig, animation, mirrored);
    std::vector<LimbChain> chains;
    for (const anim::IkChain& ik : animation.ikChains)
        if (std::optional<LimbChain> chain = limbChain(tables, ik)) chains.push_back(std::move(*chain));
    return chains;
}

// True only when each target has a place channel with bit 15 clear. One turn-only target or one
// channel with the bit set makes the whole chain not additive.
bool isAdditive(const anim::Animation& animation, const LimbChain& chain) {
    if (chain.targets.empty()) return false;
    for (const LimbTarget& target : chain.targets) {
        if (target.placeChannel < 0 || static_cast<std::size_t>(target.placeChannel) >= animation.channels.size())
            return false;
        if ((animation.channels[static_cast<std::size_t>(target.placeChannel)].flags & (1u << 15)) != 0) return false;
    }
    return true;
}

float clampedWeight(float value) {
    if (!std::isfinite(value) || value < 0) return 0;
    return std::min(value, 1.0f);
}

// No weight channel means full weight, whereas a channel with a negative or non-finite sample
// means none.
float limbWeightAt(const anim::Animation& animation, int channel, float time) {
    // A channel past the animation, or without a curve, weighs like none: binding never gives one.
    if (channel < 0 || static_cast<std::size_t>(channel) >= animation.channels.size() ||
        animation.channels[static_cast<std::size_t>(channel)].curves.empty())
        return 1;
    return clampedWeight(animation.channels[static_cast<std::size_t>(channel)].curves[0].sample(time));
}

std::pair<float, float> limbFloor(const anim::Animation& animation, const LimbChain& chain, std::size_t joint,
                                  float time) {
    const float c = limbWeightAt(animation, chain.weightChannel, time);
    // The joints before the split follow the place targets and the pole, the rest follow the turn
    // targets: 0 and 1 against 2 in a chain of three, 0 to 2 against 3 and 4 in a chain of five.
    const std::size_t split = chain.joints.size() == 5 ? 3 : 2;
    if (joint < split) return {targetSum(animation, chain, c, time, true), chain.poleChannel >= 0 ? c : 0.0f};
    return {targetSum(animation, chain, c, time, false), 0.0f};
}

// Layers come highest priority first, as each takes from the room the ones before it left. The
// result is the solver's part; scales receives the factor for each layer's animated part.
float weighLimbJoint(std::span<const LimbJointLayer> layers, std::span<float> scales) {
    std::fill(scales.begin(), scales.end(), 0.0f);
    float room = 1, covered = 0, solved = 0;
    for (std::size_t i = 0; i < layers.size() && i < scales.size(); ++i) {
        const float share = std::max(layers[i].limbShare, layers[i].poleShare);
        const float e = layers[i].animated + share;
        if (e <= 0) continue;
        // A full layer is scaled to fit the room and ends the loop, so lower layers keep scale 0.
        // Animated 1 and limb share 1 give e = 2, scale 0.5 and solved 0.5.
        if (e >= 1) {
            scales[i] = room / e;
            solved += room * share / e;
            covered += 1;
            break;
        }
        scales[i] = room;
        solved += room * share;
        covered += e;
        room *= 1 - e;
    }
    // Stretches partly covered scales: a single layer with animated 0.5 and no limb share gets
    // scale 2, so its animated part counts as 1.
    if (covered > 0 && covered < 1)
        for (float& scale : scales)
            scale /= covered;
    return solved;
}

// Turns the two parts into a blend factor: 0.5 solved against 0.5 animated gives 0.5. A negligible
// solved part gives 0, and no animated part gives 1.
float solvedShare(float solved, float animated) {
    if (solved <= 0.00075f) return 0;
    return animated > 0 ? solved / (solved + animated) : 1.0f;
}

Turn turnOf(const Transform& transform) { return transform.rotation(); }

Turn arcBlend(const Turn& a, const Turn& b, float t, float straightFrom, float shortest) {
    Turn to = b;
    float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    // A quaternion and its negative are the same rotation, so flipping b when the dot product is
    // negative takes the shorter arc.
    if (d < 0) {
        for (float& component : to)
            component = -component;
        d = -d;
    }
    float wa = 1 - t, wb = t;
    // Near a dot product of 1 the sine of theta goes to 0 and the division loses its precision, so
    // the linear weights stay. straightFrom must not exceed 1, or acos could get a value out of
    // its range.
    if (d < straightFrom) {
        const float theta = std::acos(d);
        wa = std::sin((1 - t) * theta) / std::sin(theta);
        wb = std::sin(t * theta) / std::sin(theta);
    }
    Turn q{};
    for (std::size_t i = 0; i < 4; ++i)
        q[i] = wa * a[i] + wb * to[i];
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // Written as a negation so that a NaN length also returns a, and a zero length never reaches
    // the division.
    if (!(length > shortest)) return a;
    for (float& component : q)
        component /= length;
    return q;
}

// A dot product of 0.9995 is an angle of about 1.8 degrees between the quaternions, or 3.6 degrees
// of rotation; closer turns blend linearly.
Turn turnToward(const Turn& a, const Turn& b, float t) { return arcBlend(a, b, t, 0.9995f, 0); }

bool chainFits(const Rig& rig, const LimbChain& chain) {
    const auto inside = [&](int joint) { return joint >= 0 && static_cast<std::size_t>(joint) < rig.nodes.size(); };
    // A negative space passes because binding uses -1 for no joint; the chain's own joints get no
    // such allowance.
    const auto spaceInside = [&](int joint) { return joint < 0 || inside(joint); };
    if (chain.joints.size() != 3 && chain.joints.size() != 5) return false;
    if (!std::all_of(chain.joints.begin(), chain.joints.end(), inside) || !spaceInside(chain.poleSpace)) return false;
    return std::all_of(chain.targets.begin(), chain.targets.end(),
                       [&](const LimbTarget& target) { return spaceInside(target.space); });
}

} // namespace wrn::scene
