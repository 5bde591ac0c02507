/*
 * Builds skeletons and animations with the test writers and joins them in the layout the rig
 * target reads: a 4-byte skeleton length, the skeleton, the animation. The arm animation names the
 * arm skeleton's joints, so that pair reaches the limb code, and the other seeds swap or leave out
 * one half.
 */
#include "seed_sink.h"
#include "support/anim_builder.h"
#include "support/rig_fixtures.h"

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The length is written low byte first. An empty skeleton still gets its four bytes, all 0, so the
// animation follows directly.
Bytes joined(const Bytes& cres, const Bytes& anim) {
    const auto length = static_cast<std::uint32_t>(cres.size());
    Bytes bytes{static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
    bytes.insert(bytes.end(), cres.begin(), cres.end());
    bytes.insert(bytes.end(), anim.begin(), anim.end());
    return bytes;
}

wrn::test::RigSpec arm() {
    wrn::test::RigSpec spec;
    // A parent is a position in this list and must come earlier. Upper arm, forearm and hand form
    // a limb of three joints, and the right upper arm gives the mirrored binding a counterpart.
    spec.joints = {{.name = "root_trans", .boneData = true, .stretchAxis = 2, .stretchWeight = 0.5f},
                   {.name = "l_upperarm", .parent = 0, .boneData = true, .mirrorAxis = 1, .turnAxis = 2},
                   {.name = "l_forearm", .parent = 1},
                   {.name = "l_hand", .parent = 2, .boneData = true, .mirrorAxis = 2},
                   {.name = "r_upperarm", .parent = 0, .boneData = true, .mirrorAxis = 1}};
    return spec;
}

// An animation turning and moving the arm, with a limb record reaching for the hand.
wrn::test::AnimSpec armAnimation() {
    using namespace wrn::test;
    AnimSpec spec;
    spec.headerFloats[5] = 1.2f;
    spec.headerFloats[6] = 0.5f;
    AnimTargetSpec& target = spec.targets.emplace_back();
    target.type = 1;
    target.name = "skeleton";
    const AnimCurveSpec curve{.kind = 1, .format = 4, .keys = {{.time = 0, .value = 10}, {.time = 100, .value = 80}}};
    // Every channel gets copies of the one curve; the count sets how many.
    const auto add = [&](const char* name, int kind, int curves, int limb) {
        target.channels.push_back(
            {name, channelFlags(kind, limb), std::vector<AnimCurveSpec>(static_cast<std::size_t>(curves), curve)});
    };
    // The root has two channels, one of three curves and one of a single curve.
    add("l_upperarm", 3, 3, 0);
    add("root_trans", 4, 3, 15);
    add("root_trans", 0, 1, 15);
    add("l_hand_goal", 4, 3, 0);
    add("l_elbow_pole", 4, 3, 15);
    add("arm_weight", 0, 1, 15);
    // The record finds its channels by name hash, so "l_elbow_pole", "arm_weight" and
    // "l_hand_goal" must match the names added above.
    target.chains = {limbRecord(
        {.begin = sidePair("l_upperarm", "r_upperarm"),
         .end = samePair("l_hand"),
         .poleChannel = nameHash("l_elbow_pole"),
         .poleSpace = samePair("root_trans"),
         .weightChannel = nameHash("arm_weight"),
         .targets = {limbTargetRecord(1, samePair("l_hand"), 0, 0, nameHash("l_hand_goal"), nameHash("arm_weight")),
                     limbTargetRecord(2, {0x6E80A11A, 0x6E80A11A}, 0, 0, nameHash("l_hand_goal"), 0)}})};
    return spec;
}

} // namespace

// Skeletons and animations from the project's own writers, alone and together.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    const Bytes armCres = arm().cres();
    const Bytes armAnim = wrn::test::buildAnimation(armAnimation());
    seeds.add("arm.bin", joined(armCres, armAnim));
    // A chain of 70 joints under an animation made for the arm.
    seeds.add("deep_chain.bin", joined(wrn::test::jointChain(70).cres(), armAnim));
    seeds.add("sampled.bin", joined(wrn::test::jointChain(4, "joint").cres(),
                                    wrn::test::buildAnimation(wrn::test::sampleAnimation(4, 3, 5, 500))));
    // With a length of 0 the target binds the animation to a rig without joints.
    seeds.add("no_rig.bin", joined({}, armAnim));
    seeds.add("no_animation.bin", joined(armCres, {}));
}
