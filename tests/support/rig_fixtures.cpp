/*
 * Builds rigs and animation records directly in memory, with no resource file to parse. The rigs
 * are flat node lists linked by parent index; channels take the curves made by the curve helpers,
 * and limb records take targets whose names are given as hash pairs.
 */
#include "support/rig_fixtures.h"

#include "formats/hash.h"

namespace wrn::test {

scene::Rig loadedRig(const RigSpec& spec) {
    scene::Rig rig;
    rig.nodes.push_back({}); // the resource node's own entry: neither transform nor shape reference
    for (const JointSpec& joint : spec.joints) {
        // The extra first node shifts every index by one: joint k becomes node k + 1, and a parent
        // of 0 becomes 1.
        scene::Rig::Node node{
            .name = scene::lower(joint.name), .parent = joint.parent + 1, .place = joint.place, .turn = joint.turn};
        // Without bone data these fields keep the node's defaults.
        if (joint.boneData) {
            node.baseTurn = joint.baseTurn;
            node.mirrorAxis = joint.mirrorAxis;
            node.turnAxis = joint.turnAxis;
            node.stretchAxis = joint.stretchAxis;
            node.stretchWeight = joint.stretchWeight;
        }
        rig.nodes.push_back(node);
    }
    return rig;
}

// The arm spans its length in two segments and the leg in four halves: limbRig(2, 1) gives arm
// offsets 2 and 1, and leg offsets 1, 1, 0.5 and 0.5, both 3 in all. Parents are indices into this
// list, so inserting a node means renumbering those after it.
scene::Rig limbRig(float upper, float lower) {
    scene::Rig rig;
    rig.nodes = {{.name = "root"},
                 {.name = "root_trans", .parent = 0, .place = {0, 0, 1}},
                 {.name = "arm0", .parent = 1, .place = {0.5f, 0, 1}},
                 {.name = "arm1", .parent = 2, .place = {0, upper, 0}},
                 {.name = "arm2", .parent = 3, .place = {0, lower, 0}},
                 {.name = "hand_tip", .parent = 4, .place = {0, 0.5f, 0}},
                 {.name = "leg0", .parent = 1, .place = {-0.5f, 0, 0}},
                 {.name = "leg1", .parent = 6, .place = {0, upper / 2, 0}},
                 {.name = "leg2", .parent = 7, .place = {0, upper / 2, 0}},
                 {.name = "leg3", .parent = 8, .place = {0, lower / 2, 0}},
                 {.name = "leg4", .parent = 9, .place = {0, lower / 2, 0}}};
    return rig;
}

anim::Channel channel(std::string name, int kind, std::vector<anim::Curve> curves, int limb) {
    // Taken before the curves are moved away. The count goes into the top three bits, so 3 curves
    // add 0x60000000 and more than 7 would not fit.
    const std::uint32_t count = static_cast<std::uint32_t>(curves.size());
    return {std::move(name), channelFlags(kind, limb) | count << 29, std::move(curves)};
}

anim::Curve constantCurve(float value) { return {{{.time = 0, .value = value}}}; }

anim::Curve keyedCurve(const std::vector<std::pair<float, float>>& keys) {
    anim::Curve curve;
    for (const auto& [time, value] : keys)
        curve.keys.push_back({.time = time, .value = value});
    return curve;
}

// Splits each key over three curves with equal times: a key at time 2 with {1, 5, 9} adds 1, 5 and
// 9 to curves 0, 1 and 2.
std::vector<anim::Curve> tripleCurves(const std::vector<std::pair<float, std::array<float, 3>>>& keys) {
    std::vector<anim::Curve> curves(3);
    for (const auto& [time, values] : keys)
        for (std::size_t i = 0; i < 3; ++i)
            curves[i].keys.push_back({.time = time, .value = values[i]});
    return curves;
}

// Lowers the name first, so spellings that differ only in case share a hash.
std::uint32_t nameHash(std::string_view name) { return hash::crc32(hash::lowered(name)); }

// Pairs fill two neighbouring slots, the field's index and the one after it; slots not set here
// keep the chain's defaults.
anim::IkChain limbRecord(const LimbRecordSpec& spec) {
    namespace field = scene::limbfield;
    anim::IkChain chain;
    chain.values[field::kType] = spec.type;
    chain.values[field::kBegin] = spec.begin[0];
    chain.values[field::kBegin + 1] = spec.begin[1];
    chain.values[field::kEnd] = spec.end[0];
    chain.values[field::kEnd + 1] = spec.end[1];
    chain.values[field::kPoleChannel] = spec.poleChannel;
    chain.values[field::kPoleSpace] = spec.poleSpace[0];
    chain.values[field::kPoleSpace + 1] = spec.poleSpace[1];
    chain.values[field::kWeightChannel] = spec.weightChannel;
    chain.targets = spec.targets;
    return chain;
}

anim::IkTarget limbTargetRecord(std::uint8_t kind, scene::HashPair pair, std::uint32_t turn, std::uint32_t secondTurn,
                                std::uint32_t place, std::uint32_t weight) {
    namespace field = scene::targetfield;
    // The kind goes into `first`, outside the indexed values.
    anim::IkTarget target{.first = kind};
    target.values[field::kPair] = pair[0];
    target.values[field::kPair + 1] = pair[1];
    target.values[field::kTurn] = turn;
    target.values[field::kSecondTurn] = secondTurn;
    target.values[field::kPlace] = place;
    target.values[field::kWeight] = weight;
    return target;
}

scene::HashPair samePair(std::string_view name) { return {nameHash(name), nameHash(name)}; }
// The authored side's hash comes first and the mirrored one second; swapping them swaps the sides.
scene::HashPair sidePair(std::string_view authored, std::string_view mirrored) {
    return {nameHash(authored), nameHash(mirrored)};
}

} // namespace wrn::test
