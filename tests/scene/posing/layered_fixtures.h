/*
 * Builds small rigs and single-key channels, binds them into animations and runs the layered poser
 * on them, so that a test can state its case in a few lines. The usual path is channels to bound
 * or boundAnimation, the result to clip, and a list of clips to posedBy, which returns the posed
 * transforms. Clips only point at their animation, so the bound animation has to stay alive until
 * posing is done.
 */
#pragma once

#include "scene/posing/animation_binding.h"
#include "scene/posing/layered_posing.h"
#include "scene/posing/limbs.h"
#include "scene/posing/rig.h"

#include "support/rig_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Channels, clips, rigs and comparisons shared by the layered posing tests.
namespace wrn::scene::layeredtest {

using test::nameHash;
using test::samePair;
using Vec = std::array<float, 3>;

inline constexpr std::uint32_t kAbsolute = 1u << 15;

inline anim::Channel turnChannel(std::string name, const Vec& degrees, bool absolute = true) {
    anim::Channel channel = test::channel(std::move(name), 3, test::tripleCurves({{0, degrees}}));
    // With absolute false, the channel keeps just the flags test::channel gave it. The single key
    // at time 0 means that a clip's time does not matter for these channels.
    if (absolute) channel.flags |= kAbsolute;
    return channel;
}
inline anim::Channel placeChannel(std::string name, const Vec& place, bool absolute = true) {
    anim::Channel channel = test::channel(std::move(name), 4, test::tripleCurves({{0, place}}));
    if (absolute) channel.flags |= kAbsolute;
    return channel;
}

inline RigAnimation bound(const Rig& rig, std::vector<anim::Channel> channels) {
    anim::Animation animation;
    animation.channels = std::move(channels);
    return bindAnimation(rig, std::make_shared<const anim::Animation>(std::move(animation)), false);
}

// Keeps the address of its argument, so pass a named RigAnimation: a temporary would be gone
// before the clip is posed.
inline LayeredClip clip(const RigAnimation& animation, float weight = 1, int priority = 0) {
    return {.animation = &animation, .weight = weight, .priority = priority};
}

inline Vec placeOf(const Transform& t) { return {t.m[3], t.m[7], t.m[11]}; }

inline void expectSame(const Transform& actual, const Transform& expected, float tolerance, const std::string& what) {
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << what << " [" << i << "]";
}

inline void expectTurn(const Turn& actual, const Turn& expected, float tolerance, const std::string& what) {
    // A quaternion and its negative are the same turn, hence the absolute value. For unit turns
    // the dot product is the cosine of half the angle between them, so the tolerance is not an
    // angle: 1e-6 still lets about 0.003 radians through.
    const float dot =
        actual[0] * expected[0] + actual[1] * expected[1] + actual[2] * expected[2] + actual[3] * expected[3];
    EXPECT_NEAR(std::fabs(dot), 1, tolerance) << what;
}

inline std::vector<Transform> placed(const Rig& rig, const std::vector<Transform>& local) {
    std::vector<Transform> posed(rig.nodes.size());
    placeRig(rig, local, posed);
    return posed;
}

inline std::vector<Transform> restLocal(const Rig& rig) {
    std::vector<Transform> local;
    for (const Rig::Node& node : rig.nodes)
        local.push_back(Transform::of(node.place, node.turn));
    return local;
}

// When given, held is both input and output: it brings the base for joints that no clip drives and
// comes back with one entry per joint. An empty list is accepted.
inline std::vector<Transform> posedBy(const Rig& rig, const std::vector<LayeredClip>& clips,
                                      std::vector<HeldJoint>* held = nullptr, const HeadLookFunction* look = nullptr) {
    std::vector<Transform> posed;
    poseRigLayered(rig, clips, posed, held, look);
    return posed;
}

inline Rig oneJoint() {
    Rig rig;
    rig.nodes.push_back({.name = "j", .place = {1, 2, 3}, .turn = {0, std::sin(0.2f), 0, std::cos(0.2f)}});
    return rig;
}

// A body with both root joints under a placed and turned "root", a head with its grip and a three-joint arm whose
// bones run along y (upper 2, lower 1).
namespace body {
// These are positions in bodyRig's push order and have to change with it. The elbow, 7, has no
// name of its own and is reached as kArm + 1.
inline constexpr int kRoot = 0, kRootTrans = 1, kRootRot = 2, kSpine = 3, kHead = 4, kGrip = 5, kArm = 6, kHand = 8;
}
inline Rig bodyRig(bool turnedRoot = true) {
    Rig rig;
    const Turn rootTurn = turnedRoot ? Turn{0, 0, std::sin(0.3f), std::cos(0.3f)} : Turn{0, 0, 0, 1};
    rig.nodes.push_back({.name = "root", .place = turnedRoot ? Place{2, -1, 0} : Place{}, .turn = rootTurn});
    rig.nodes.push_back(
        {.name = "root_trans", .parent = 0, .place = {0, 0, 1}, .turn = {std::sin(0.1f), 0, 0, std::cos(0.1f)}});
    rig.nodes.push_back({.name = "root_rot", .parent = 1});
    rig.nodes.push_back({.name = "spine", .parent = 2, .place = {0, 0, 1}});
    rig.nodes.push_back({.name = "head", .parent = 3, .place = {0, 0, 0.5f}});
    rig.nodes.push_back({.name = "head_grip", .parent = 4, .place = {0, 0.2f, 0}});
    rig.nodes.push_back({.name = "arm0", .parent = 3, .place = {1, 0, 0}});
    rig.nodes.push_back({.name = "arm1", .parent = 6, .place = {0, 2, 0}});
    rig.nodes.push_back({.name = "arm2", .parent = 7, .place = {0, 1, 0}});
    // Without turns the local places simply add up, which lets tests work out positions by hand:
    // the shoulder rests at (1, 0, 2) and the hand at (1, 3, 2).
    if (!turnedRoot) rig.nodes[1].turn = {0, 0, 0, 1};
    return rig;
}

// Limb record 0 takes "arm0" to "arm2" to the place channel "goal" (given in the root's space).
inline anim::Animation reachingArm(const Vec& goal) {
    // The goal must lie between 1 and 3 from the shoulder, the difference and the sum of the bone
    // lengths, for the hand to reach it.
    anim::Animation animation;
    animation.channels = {placeChannel("goal", goal), placeChannel("pole", {0, 0, 5})};
    animation.ikChains = {test::limbRecord({.begin = samePair("arm0"),
                                            .end = samePair("arm2"),
                                            .poleChannel = nameHash("pole"),
                                            .targets = {test::limbTargetRecord(0, {}, 0, 0, nameHash("goal"), 0)}})};
    return animation;
}

inline RigAnimation boundAnimation(const Rig& rig, anim::Animation animation) {
    return bindAnimation(rig, std::make_shared<const anim::Animation>(std::move(animation)), false);
}

} // namespace wrn::scene::layeredtest
