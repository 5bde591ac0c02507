/*
 * Poses a 60-joint rig once to let the buffers grow, then counts the allocation requests of a
 * second, identical call and expects none. The four clips and the head look bring limb solving,
 * added and absolute channels, a held pose and a moved root into the same call, so that those
 * paths are measured together.
 */
#include "scene/posing/layered_posing.h"

#include "scene/posing/animation_binding.h"
#include "scene/posing/limbs.h"

#include "scene/posing/layered_fixtures.h"

#include "support/allocation_watch.h"
#include "support/rig_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace wrn::scene {
namespace {

using Vec = std::array<float, 3>;

anim::Channel absolute(std::string name, int kind, const Vec& values) {
    // The two keys hold the same values, and the times 10 and 20 used below fall between them
    // rather than on a key.
    anim::Channel channel = test::channel(std::move(name), kind, test::tripleCurves({{0, values}, {500, values}}));
    channel.flags |= 1u << 15;
    return channel;
}

RigAnimation bound(const Rig& rig, anim::Animation animation) {
    return bindAnimation(rig, std::make_shared<const anim::Animation>(std::move(animation)), false);
}

// Both roots, a head with its grip, a three-joint arm and a tail of further joints up to 60.
Rig sixtyJoints() {
    Rig rig = layeredtest::bodyRig(false);
    while (rig.nodes.size() < 60) {
        // The body rig has 9 nodes, so the first tail joint hangs from node 2, root_rot, and the
        // other 50 each from the one before.
        const int parent = rig.nodes.size() == 9 ? 2 : static_cast<int>(rig.nodes.size()) - 1;
        rig.nodes.push_back(
            {.name = "tail" + std::to_string(rig.nodes.size()), .parent = parent, .place = {0, -0.1f, 0}});
    }
    return rig;
}

TEST(LayeredPosingAllocation, AWarmCallAllocatesNothing) {
    const Rig rig = sixtyJoints();
    ASSERT_EQ(rig.nodes.size(), 60u);
    anim::Animation reach;
    reach.channels = {absolute("goal", 4, {1.5f, 1.8f, 2.6f}), absolute("pole", 4, {0, 0, 5}),
                      absolute("arm0", 3, {10, 0, 0})};
    reach.ikChains = {test::limbRecord({.begin = test::samePair("arm0"),
                                        .end = test::samePair("arm2"),
                                        .poleChannel = test::nameHash("pole"),
                                        .targets = {test::limbTargetRecord(0, {}, 0, 0, test::nameHash("goal"), 0)}})};
    const RigAnimation reaching = bound(rig, std::move(reach));
    ASSERT_EQ(reaching.limbChains.size(), 1u);
    anim::Animation body;
    // Turns every second joint, 30 of the 60, which leaves the joints between them to be filled
    // from elsewhere.
    for (std::size_t j = 0; j < rig.nodes.size(); j += 2)
        body.channels.push_back(absolute(rig.nodes[j].name, 3, {5, 0, 10}));
    body.channels.push_back(absolute("root_trans", 4, {0.2f, 0, 1}));
    const RigAnimation moving = bound(rig, std::move(body));
    anim::Animation added;
    added.channels = {test::channel("spine", 3, test::tripleCurves({{0, {0, 0, 20}}}))};
    const RigAnimation adding = bound(rig, std::move(added));
    std::vector<HeldJoint> pose(rig.nodes.size(), HeldJoint{.turn = {0, 0, std::sin(0.1f), std::cos(0.1f)}});

    // A target function too large for std::function's own buffer: posing must not copy it.
    const std::array<float, 12> far{};
    std::vector<LayeredClip> clips(4);
    // In list order the priorities are 3, 1, 0 and 2, so the poser cannot count on getting its
    // layers sorted.
    clips[0] = {.animation = &reaching,
                .time = 10,
                .weight = 0.8f,
                .priority = 3,
                .start = 1,
                .targetOf = [far](std::uint32_t) { return std::optional<Transform>(Transform{.m = far}); }};
    clips[1] = {
        .animation = &moving, .time = 20, .weight = 1, .priority = 1, .rootPlace = Transform::at(1, 0, 0, 0.3f)};
    clips[2] = {.animation = &adding, .weight = 0.5f, .priority = 0};
    clips[3] = {.weight = 0.4f, .priority = 2, .pose = &pose};
    const HeadLookFunction look = [](const HeadPlace& place) -> std::optional<HeadLook> {
        const Vec& h = place.place;
        return HeadLook{.weight = 0.6f, .target = {h[0] + 3, h[1] + 4, h[2]}, .up = {h[0], h[1], h[2] + 5}};
    };
    std::vector<Transform> posed;
    std::vector<HeldJoint> held;
    // The warming call: posed and held start empty and get their storage here. The second call
    // must be given the same two vectors, or it would have to allocate them anew.
    poseRigLayered(rig, clips, posed, &held, &look);
    const std::vector<Transform> first = posed;
    // Only the posing call may stand between start and stop. The assertions come afterwards
    // because they could allocate themselves.
    test::allocation::start();
    poseRigLayered(rig, clips, posed, &held, &look);
    test::allocation::stop();
    EXPECT_EQ(test::allocation::requests.load(), 0u);
    ASSERT_EQ(posed.size(), 60u);
    // The pose moved: the hand is not where the rest pose holds it.
    EXPECT_GT(std::fabs(posed[8].m[3] - 1) + std::fabs(posed[8].m[7] - 3), 0.1f);
}

} // namespace
} // namespace wrn::scene
