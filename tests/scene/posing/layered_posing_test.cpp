#include "scene/posing/layered_posing.h"

#include "scene/posing/animation_binding.h"
#include "scene/posing/limbs.h"
#include "scene/posing/posing.h"
#include "scene/posing/rig.h"

#include "support/rig_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <thread>

namespace wrn::scene {
namespace {

using test::nameHash;
using test::samePair;
using Vec = std::array<float, 3>;

constexpr std::uint32_t kAbsolute = 1u << 15;

anim::Channel turnChannel(std::string name, const Vec& degrees, bool absolute = true) {
    anim::Channel channel = test::channel(std::move(name), 3, test::tripleCurves({{0, degrees}}));
    if (absolute) channel.flags |= kAbsolute;
    return channel;
}
anim::Channel placeChannel(std::string name, const Vec& place, bool absolute = true) {
    anim::Channel channel = test::channel(std::move(name), 4, test::tripleCurves({{0, place}}));
    if (absolute) channel.flags |= kAbsolute;
    return channel;
}

RigAnimation bound(const Rig& rig, std::vector<anim::Channel> channels) {
    anim::Animation animation;
    animation.channels = std::move(channels);
    return bindAnimation(rig, std::make_shared<const anim::Animation>(std::move(animation)), false);
}

LayeredClip clip(const RigAnimation& animation, float weight = 1, int priority = 0) {
    return {.animation = &animation, .weight = weight, .priority = priority};
}

Vec placeOf(const Transform& t) { return {t.m[3], t.m[7], t.m[11]}; }

void expectSame(const Transform& actual, const Transform& expected, float tolerance, const std::string& what) {
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << what << " [" << i << "]";
}

void expectTurn(const Turn& actual, const Turn& expected, float tolerance, const std::string& what) {
    const float dot =
        actual[0] * expected[0] + actual[1] * expected[1] + actual[2] * expected[2] + actual[3] * expected[3];
    EXPECT_NEAR(std::fabs(dot), 1, tolerance) << what;
}

std::vector<Transform> placed(const Rig& rig, const std::vector<Transform>& local) {
    std::vector<Transform> posed(rig.nodes.size());
    placeRig(rig, local, posed);
    return posed;
}

std::vector<Transform> restLocal(const Rig& rig) {
    std::vector<Transform> local;
    for (const Rig::Node& node : rig.nodes)
        local.push_back(Transform::of(node.place, node.turn));
    return local;
}

std::vector<Transform> posedBy(const Rig& rig, const std::vector<LayeredClip>& clips,
                               std::vector<HeldJoint>* held = nullptr, const HeadLookFunction* look = nullptr) {
    std::vector<Transform> posed;
    poseRigLayered(rig, clips, posed, held, look);
    return posed;
}

Rig oneJoint() {
    Rig rig;
    rig.nodes.push_back({.name = "j", .place = {1, 2, 3}, .turn = {0, std::sin(0.2f), 0, std::cos(0.2f)}});
    return rig;
}

// A body with both root joints under a placed and turned "root", a head with its grip and a three-joint arm whose
// bones run along y (upper 2, lower 1).
namespace body {
inline constexpr int kRoot = 0, kRootTrans = 1, kRootRot = 2, kSpine = 3, kHead = 4, kGrip = 5, kArm = 6, kHand = 8;
}
Rig bodyRig(bool turnedRoot = true) {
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
    if (!turnedRoot) rig.nodes[1].turn = {0, 0, 0, 1};
    return rig;
}

TEST(MixLayered, MixesSingleValuesByLayers) {
    struct Case {
        std::string name;
        std::vector<MixPart> parts;
        std::optional<float> expected;
    };
    const std::vector<Case> cases = {
        {"empty", {}, std::nullopt},
        {"upper layer leaves room", {{1, 0.2f, 10}, {0, 1, 20}}, 18.0f},
        {"lower listed first", {{0, 1, 20}, {1, 0.2f, 10}}, 18.0f},
        {"a lone half weight", {{3, 0.5f, 7}}, 7.0f},
        {"two of one priority over the top", {{2, 0.75f, 4}, {2, 0.75f, 8}, {1, 1, 100}}, 6.0f},
        {"a full layer hides the rest", {{2, 1, 4}, {1, 1, 100}}, 4.0f},
        {"the cut-off adds nothing", {{1, 0.00075f, 1000}, {0, 1, 20}}, 20.0f},
        {"only the cut-off", {{1, 0.00075f, 1000}}, std::nullopt},
        {"just above the cut-off", {{1, 0.0008f, 1000}}, 1000.0f},
    };
    for (Case c : cases) {
        const std::optional<float> mixed = mixLayered(c.parts);
        ASSERT_EQ(mixed.has_value(), c.expected.has_value()) << c.name;
        if (mixed) {
            EXPECT_NEAR(*mixed, *c.expected, 1e-4) << c.name;
        }
        for (std::size_t i = 1; i < c.parts.size(); ++i)
            EXPECT_GE(c.parts[i - 1].priority, c.parts[i].priority) << c.name << " sorted";
    }
}

TEST(MixLayered, SortsStably) {
    std::vector<MixPart> parts = {{0, 1, 1}, {2, 0.1f, 2}, {0, 1, 3}, {2, 0.1f, 4}, {0, 1, 5}};
    mixLayered(parts);
    const std::vector<float> order = {2, 4, 1, 3, 5};
    for (std::size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(parts[i].value, order[i]) << i;
}

TEST(LayeredPosing, MixesPlacesByPriorityLayers) {
    const Rig rig = oneJoint();
    const RigAnimation a = bound(rig, {placeChannel("j", {10, 0, 0})});
    const RigAnimation b = bound(rig, {placeChannel("j", {0, 20, 0})});
    struct Case {
        std::string name;
        std::vector<LayeredClip> clips;
        Vec expected;
    };
    const std::vector<Case> cases = {
        {"the upper layer at 1 hides the lower", {clip(b, 1, 3), clip(a, 1, 5)}, {10, 0, 0}},
        {"the lower fills what 0.6 leaves", {clip(a, 0.6f, 5), clip(b, 1, 3)}, {6, 8, 0}},
        {"one clip at 0.5 gives its own place", {clip(a, 0.5f, 0)}, {10, 0, 0}},
        {"two at 0.75 give their mean", {clip(a, 0.75f, 2), clip(b, 0.75f, 2)}, {5, 10, 0}},
        {"a clip at the cut-off adds nothing", {clip(a, 0.00075f, 5), clip(b, 1, 3)}, {0, 20, 0}},
        {"no weight leaves the rest place", {clip(a, 0, 5), clip(b, -1, 3)}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        const std::vector<Transform> posed = posedBy(rig, c.clips);
        ASSERT_EQ(posed.size(), 1u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(placeOf(posed[0])[i], c.expected[i], 1e-4) << c.name << " " << i;
        expectTurn(posed[0].rotation(), rig.nodes[0].turn, 1e-6f, c.name + ": no turn channel keeps the rest turn");
    }
}

TEST(LayeredPosing, MixesTurnsOnTheSideOfTheFirst) {
    const Rig rig = oneJoint();
    // 390 degrees is the same turn as 30 with the opposite sign.
    const RigAnimation q = bound(rig, {turnChannel("j", {30, 0, 0})});
    const RigAnimation minusQ = bound(rig, {turnChannel("j", {390, 0, 0})});
    const RigAnimation other = bound(rig, {turnChannel("j", {0, 0, 80})});
    const Turn expected = eulerRotation(30, 0, 0);
    ASSERT_LT(expected[0] * eulerRotation(390, 0, 0)[0] + expected[3] * eulerRotation(390, 0, 0)[3], -0.99f);
    for (const auto& clips : {std::vector{clip(q, 1, 1), clip(minusQ, 1, 1)},
                              std::vector{clip(minusQ, 0.5f, 4), clip(q, 0.5f, 4), clip(other, 1, 0)}}) {
        const Turn turn = posedBy(rig, clips)[0].rotation();
        expectTurn(turn, expected, 1e-5f, "q and -q mix to q");
    }
    // A clip of weight 0.6 above one of 1: factors 0.6 and 0.4, mixed straight and normalised.
    const Turn a = eulerRotation(30, 0, 0), b = eulerRotation(0, 0, 80);
    Turn sum{};
    for (std::size_t i = 0; i < 4; ++i)
        sum[i] = 0.6f * a[i] + 0.4f * b[i];
    const float length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2] + sum[3] * sum[3]);
    for (float& v : sum)
        v /= length;
    expectTurn(posedBy(rig, {clip(other, 1, 0), clip(q, 0.6f, 2)})[0].rotation(), sum, 1e-6f, "0.6 over 1");
}

TEST(LayeredPosing, ATurnThatMixesToNothingBecomesTheRestTurn) {
    const Rig rig = oneJoint();
    for (const Turn& collapsed : {Turn{0, 0, 0, 0}, Turn{1e-7f, 0, 0, 4e-7f}}) {
        const std::vector<HeldJoint> pose = {{.place = {4, 5, 6}, .turn = collapsed}};
        LayeredClip posing{.weight = 1, .pose = &pose};
        std::vector<HeldJoint> held;
        const std::vector<Transform> posed = posedBy(rig, {posing}, &held);
        expectSame(posed[0], Transform::of({4, 5, 6}, rig.nodes[0].turn), 1e-6f, "rest turn at the pose's place");
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0].turn, rig.nodes[0].turn);
    }
}

TEST(LayeredPosing, RelativeChannelsAddOnlyOnTopOfAnAbsoluteResult) {
    const Rig rig = oneJoint();
    const RigAnimation addedTurn = bound(rig, {turnChannel("j", {0, 0, 40}, false)});
    const RigAnimation addedPlace = bound(rig, {placeChannel("j", {2, 4, 6}, false)});
    const RigAnimation absolute = bound(rig, {turnChannel("j", {30, 0, 0}), placeChannel("j", {10, 0, 0})});

    // Alone, relative channels leave the base: the rest pose, or the held one.
    expectSame(posedBy(rig, {clip(addedTurn), clip(addedPlace)})[0],
               Transform::of(rig.nodes[0].place, rig.nodes[0].turn), 1e-6f, "rest base");
    std::vector<HeldJoint> held = {{.place = {7, 8, 9}, .turn = {0, 0, std::sin(0.5f), std::cos(0.5f)}}};
    const HeldJoint base = held[0];
    expectSame(posedBy(rig, {clip(addedTurn), clip(addedPlace)}, &held)[0], Transform::of(base.place, base.turn), 1e-6f,
               "held base");

    // Over an absolute clip the place adds weight x its place and the turn follows by its partial turn.
    const std::vector<Transform> posed =
        posedBy(rig, {clip(addedTurn, 0.5f, 9), clip(absolute, 1, 0), clip(addedPlace, 0.25f, 3)});
    const Vec place = placeOf(posed[0]);
    const Vec expected{10 + 0.5f, 0 + 1, 0 + 1.5f};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(place[i], expected[i], 1e-5) << i;
    const Turn turn = turnProduct(eulerRotation(30, 0, 0), partialTurn(eulerRotation(0, 0, 40), 0.5f));
    expectTurn(posed[0].rotation(), turn, 1e-6f, "q x partialTurn(added, weight)");
    // The added turn applies after the mix: on the right, not the left.
    const Turn wrongSide = turnProduct(partialTurn(eulerRotation(0, 0, 40), 0.5f), eulerRotation(30, 0, 0));
    const Turn got = posed[0].rotation();
    EXPECT_LT(std::fabs(got[0] * wrongSide[0] + got[1] * wrongSide[1] + got[2] * wrongSide[2] + got[3] * wrongSide[3]),
              0.9999f);
}

TEST(LayeredPosing, LeavesTheHeldPoseAsThisCallsLocalPose) {
    const Rig rig = bodyRig();
    const RigAnimation moving = bound(rig, {turnChannel("spine", {10, 20, 30}), placeChannel("arm1", {0, 3, 1}),
                                            turnChannel("root_rot", {0, 0, 45})});
    const std::vector<LayeredClip> clips = {clip(moving, 0.8f, 1)};
    const std::vector<Transform> plain = posedBy(rig, clips);
    for (std::size_t size : {std::size_t{0}, rig.nodes.size() + 2, rig.nodes.size() - 1}) {
        std::vector<HeldJoint> held(size, HeldJoint{.place = {50, 50, 50}, .turn = {1, 0, 0, 0}});
        const std::vector<Transform> posed = posedBy(rig, clips, &held);
        ASSERT_EQ(held.size(), rig.nodes.size()) << size;
        for (std::size_t j = 0; j < posed.size(); ++j)
            expectSame(posed[j], plain[j], 1e-6f, "a held pose of the wrong size is no base");
        std::vector<Transform> local;
        for (const HeldJoint& joint : held)
            local.push_back(Transform::of(joint.place, joint.turn));
        const std::vector<Transform> again = placed(rig, local);
        for (std::size_t j = 0; j < posed.size(); ++j)
            expectSame(again[j], posed[j], 1e-5f, "held entries place the rig as posed");
    }
}

TEST(LayeredPosing, NegativePrioritiesGiveWayOnlyToAGivenHeldPose) {
    const Rig rig = oneJoint();
    const RigAnimation a = bound(rig, {placeChannel("j", {10, 0, 0})});
    const std::vector<LayeredClip> clips = {clip(a, 1, -1)};
    std::vector<HeldJoint> held = {{.place = {-4, -5, -6}}};
    EXPECT_EQ(placeOf(posedBy(rig, clips, &held)[0]), (Vec{-4, -5, -6})) << "held: the clip gives nothing";
    EXPECT_EQ(held[0].place, (Vec{-4, -5, -6}));
    EXPECT_EQ(placeOf(posedBy(rig, clips)[0]), (Vec{10, 0, 0})) << "no held pose: it plays";
    std::vector<HeldJoint> wrongSize(3);
    EXPECT_EQ(placeOf(posedBy(rig, clips, &wrongSize)[0]), (Vec{10, 0, 0})) << "a wrong-sized held pose: it plays";
}

TEST(LayeredPosing, PoseClipsNeedOneEntryPerJoint) {
    const Rig rig = bodyRig();
    std::vector<HeldJoint> pose(rig.nodes.size());
    for (std::size_t j = 0; j < pose.size(); ++j)
        pose[j] = {.place = {0.1f * static_cast<float>(j), 1, 0}, .turn = {0, 0, std::sin(0.05f), std::cos(0.05f)}};
    const LayeredClip whole{.weight = 1, .pose = &pose};
    std::vector<Transform> local;
    for (const HeldJoint& joint : pose)
        local.push_back(Transform::of(joint.place, joint.turn));
    const std::vector<Transform> expected = placed(rig, local);
    const std::vector<Transform> posed = posedBy(rig, {whole});
    for (std::size_t j = 0; j < posed.size(); ++j)
        expectSame(posed[j], expected[j], 1e-6f, "pose clip joint " + std::to_string(j));

    std::vector<HeldJoint> shorter(pose.begin(), pose.end() - 1);
    const LayeredClip partial{.weight = 1, .pose = &shorter};
    const std::vector<Transform> rest = placed(rig, restLocal(rig));
    const std::vector<Transform> unposed = posedBy(rig, {partial});
    for (std::size_t j = 0; j < posed.size(); ++j)
        expectSame(unposed[j], rest[j], 0, "n - 1 entries give nothing, joint " + std::to_string(j));
}

TEST(LayeredPosing, NumbersThatAreNotFiniteNeverReachTheHeldPose) {
    const Rig rig = oneJoint();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<anim::Channel>> cases = {
        {placeChannel("j", {nan, 0, 0}), turnChannel("j", {0, 0, 20})},
        {placeChannel("j", {3, 3, 3}), turnChannel("j", {0, nan, 0})},
    };
    for (const auto& channels : cases) {
        const RigAnimation a = bound(rig, channels);
        const std::string name = channels[0].curves[0].keys[0].value == 3 ? "a broken turn" : "a broken place";
        std::vector<HeldJoint> held;
        posedBy(rig, {clip(a)}, &held);
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0].place, rig.nodes[0].place) << name;
        EXPECT_EQ(held[0].turn, rig.nodes[0].turn) << name;
    }
}

TEST(LayeredPosing, SkippingRootJointsLeavesBothRootsAndMovesTheRest) {
    const Rig rig = bodyRig();
    const RigAnimation a = bound(rig, {placeChannel("root_trans", {3, 0, 1}), turnChannel("root_trans", {0, 0, 30}),
                                       turnChannel("root_rot", {0, 0, 60}), turnChannel("spine", {20, 0, 0})});
    LayeredClip skipping = clip(a);
    skipping.skipsRootJoints = true;
    std::vector<Transform> local = restLocal(rig);
    local[body::kSpine] = Transform::of(rig.nodes[body::kSpine].place, eulerRotation(20, 0, 0));
    const std::vector<Transform> expected = placed(rig, local);
    const std::vector<Transform> posed = posedBy(rig, {skipping});
    for (std::size_t j = 0; j < posed.size(); ++j)
        expectSame(posed[j], expected[j], 1e-6f, "joint " + std::to_string(j));
}

TEST(LayeredPosing, ARootPlaceMovesOnlyTheRootJoints) {
    const Rig rig = bodyRig();
    const RigAnimation a = bound(rig, {placeChannel("root_trans", {3, 0, 1}), turnChannel("root_trans", {0, 0, 30}),
                                       turnChannel("root_rot", {0, 0, 60}), turnChannel("spine", {20, 0, 0})});
    LayeredClip moved = clip(a);
    const Transform rootPlace = Transform::of({5, -2, 0.5f}, {0, 0, std::sin(0.7f), std::cos(0.7f)});
    moved.rootPlace = rootPlace;
    const std::vector<Transform> plain = posedBy(rig, {clip(a)});
    const std::vector<Transform> posed = posedBy(rig, {moved});

    // The move of the root's parent's space, expressed in the root joints' own frames.
    const Transform m = Transform::of(rig.nodes[body::kRoot].place, rig.nodes[body::kRoot].turn);
    const Transform t = m.rigidInverse() * rootPlace * m;
    const Turn r = rig.nodes[body::kRootTrans].turn;
    const Turn turn = turnProduct({-r[0], -r[1], -r[2], r[3]}, turnProduct(t.rotation(), r));
    Place place{3, 0, 1};
    t.apply(place.data(), true);
    std::vector<Transform> local = restLocal(rig);
    local[body::kRootTrans] = Transform::of(place, turnProduct(turn, eulerRotation(0, 0, 30)));
    local[body::kRootRot] = Transform::of({}, turnProduct(turn, eulerRotation(0, 0, 60)));
    local[body::kSpine] = Transform::of(rig.nodes[body::kSpine].place, eulerRotation(20, 0, 0));
    const std::vector<Transform> expected = placed(rig, local);
    for (std::size_t j = 0; j < posed.size(); ++j)
        expectSame(posed[j], expected[j], 1e-5f, "joint " + std::to_string(j));
    // Below the roots every joint keeps its place relative to its parent.
    for (std::size_t j = body::kSpine; j < posed.size(); ++j) {
        const std::size_t parent = static_cast<std::size_t>(rig.nodes[j].parent);
        expectSame(posed[parent].rigidInverse() * posed[j], plain[parent].rigidInverse() * plain[j], 1e-5f,
                   "relative joint " + std::to_string(j));
    }
    const Vec shifted = placeOf(posed[body::kRootTrans]), unmoved = placeOf(plain[body::kRootTrans]);
    EXPECT_GT(std::hypot(shifted[0] - unmoved[0], shifted[1] - unmoved[1], shifted[2] - unmoved[2]), 1)
        << "the root moved";
}

TEST(LayeredPosing, WithoutRootTransARootPlaceMovesNothing) {
    Rig rig = bodyRig();
    rig.nodes[body::kRootTrans].name = "pelvis";
    const RigAnimation a = bound(rig, {placeChannel("pelvis", {3, 0, 1}), turnChannel("root_rot", {0, 0, 60})});
    LayeredClip moved = clip(a);
    moved.rootPlace = Transform::of({5, -2, 0.5f}, {0, 0, std::sin(0.7f), std::cos(0.7f)});
    const std::vector<Transform> plain = posedBy(rig, {clip(a)});
    const std::vector<Transform> posed = posedBy(rig, {moved});
    for (std::size_t j = 0; j < posed.size(); ++j)
        expectSame(posed[j], plain[j], 0, "joint " + std::to_string(j));
}

TEST(LayeredPosing, SkippingTheRootPlaceLeavesOnlyTheRootTransPlace) {
    const Rig rig = bodyRig();
    const RigAnimation a = bound(rig, {placeChannel("root_trans", {3, 0, 1}), turnChannel("root_trans", {0, 0, 30}),
                                       placeChannel("spine", {0, 0, 2})});
    LayeredClip skipping = clip(a);
    skipping.skipsRootPlace = true;
    std::vector<Transform> local = restLocal(rig);
    local[body::kRootTrans] = Transform::of(rig.nodes[body::kRootTrans].place, eulerRotation(0, 0, 30));
    local[body::kSpine] = Transform::of({0, 0, 2}, {0, 0, 0, 1});
    const std::vector<Transform> expected = placed(rig, local);
    const std::vector<Transform> posed = posedBy(rig, {skipping});
    for (std::size_t j = 0; j < posed.size(); ++j)
        expectSame(posed[j], expected[j], 1e-6f, "joint " + std::to_string(j));
}

TEST(MixLimbJoint, SetsTheSolvedShareEveryTime) {
    const Turn q = eulerRotation(0, 30, 0);
    const Turn start = eulerRotation(70, 0, 0);
    const Contribution animated{.priority = 0, .weight = 1, .value = q};
    const Contribution look{.priority = 8, .weight = 0.5f, .animated = false, .limbShare = 1};
    const Contribution fullLook{.priority = 8, .weight = 1, .animated = false, .limbShare = 1};
    Contribution halfSolved = animated;
    halfSolved.limbShare = 0.5f;
    struct Case {
        std::string name;
        std::vector<Contribution> entries;
        bool mixed;
        float share;
    };
    const std::vector<Case> cases = {
        {"animated alone", {animated}, true, 0},
        {"a claim alone", {fullLook}, false, 1},
        {"a half look over a clip", {animated, look}, true, 0.5f},
        {"a full look hides the clip", {animated, fullLook}, false, 1},
        {"a clip that also asks for half a solution", {halfSolved}, true, 1.0f / 3},
        {"nothing", {}, false, 0},
    };
    for (Case c : cases) {
        Turn turn = start;
        float share = -7;
        EXPECT_EQ(mixLimbJoint(c.entries, turn, share), c.mixed) << c.name;
        EXPECT_NEAR(share, c.share, 1e-6) << c.name;
        expectTurn(turn, c.mixed ? q : start, 1e-6f, c.name);
    }
}

// Limb record 0 takes "arm0" to "arm2" to the place channel "goal" (given in the root's space).
anim::Animation reachingArm(const Vec& goal) {
    anim::Animation animation;
    animation.channels = {placeChannel("goal", goal), placeChannel("pole", {0, 0, 5})};
    animation.ikChains = {test::limbRecord({.begin = samePair("arm0"),
                                            .end = samePair("arm2"),
                                            .poleChannel = nameHash("pole"),
                                            .targets = {test::limbTargetRecord(0, {}, 0, 0, nameHash("goal"), 0)}})};
    return animation;
}

RigAnimation boundAnimation(const Rig& rig, anim::Animation animation) {
    return bindAnimation(rig, std::make_shared<const anim::Animation>(std::move(animation)), false);
}

TEST(LayeredPosing, ALimbClaimCountsWhereItsClipDoesNotTurnTheJoint) {
    const Rig rig = bodyRig(false);
    const Vec goal{1.5f, 1.8f, 2.6f};
    const RigAnimation reach = boundAnimation(rig, reachingArm(goal));
    ASSERT_EQ(reach.limbChains.size(), 1u);
    const RigAnimation waving = bound(rig, {turnChannel("arm0", {40, 0, 0}), turnChannel("arm1", {0, 0, 30})});

    // The reaching clip's layer is above: its claim covers the arm although it animates none of it.
    const std::vector<Transform> above = posedBy(rig, {clip(waving, 1, 0), clip(reach, 1, 1)});
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(placeOf(above[body::kHand])[i], goal[i], 1e-4) << i;

    // Below a full layer its claim has no room: the arm keeps the waving turns.
    std::vector<HeldJoint> held;
    const std::vector<Transform> below = posedBy(rig, {clip(waving, 1, 1), clip(reach, 1, 0)}, &held);
    expectTurn(held[body::kArm].turn, eulerRotation(40, 0, 0), 1e-6f, "arm0");
    expectTurn(held[body::kArm + 1].turn, eulerRotation(0, 0, 30), 1e-6f, "arm1");
    const std::vector<Transform> waved = posedBy(rig, {clip(waving, 1, 1)});
    expectSame(below[body::kHand], waved[body::kHand], 1e-5f, "hand");
}

TEST(LayeredPosing, ASkippedRootPlaceShiftsTheLimbTargetsToFollowTheRoot) {
    const Rig rig = bodyRig(false);
    const Vec goal{1.5f, 1.8f, 2.6f};
    anim::Animation reachWithRoot = reachingArm(goal);
    reachWithRoot.channels.push_back(placeChannel("root_trans", {0.7f, 0, 1}));
    const RigAnimation reach = boundAnimation(rig, std::move(reachWithRoot));
    const RigAnimation carrying = bound(rig, {placeChannel("root_trans", {2, 0, 1})});
    for (bool skips : {false, true}) {
        LayeredClip reaching = clip(reach, 1, 0);
        reaching.skipsRootPlace = skips;
        const std::vector<Transform> posed = posedBy(rig, {reaching, clip(carrying, 1, 2)});
        EXPECT_NEAR(posed[body::kRootTrans].m[3], 2, 1e-6) << "the upper clip places the root";
        // Skipping, the target moves by where the pose put the root less where the clip alone would (2 - 0.7).
        const Vec expected{goal[0] + (skips ? 1.3f : 0.0f), goal[1], goal[2]};
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(placeOf(posed[body::kHand])[i], expected[i], 1e-4) << (skips ? "skipping " : "plain ") << i;
    }
}

TEST(LayeredPosing, OnlyClipsAboveTheCutOffBecomeLimbSources) {
    const Rig rig = bodyRig(false);
    anim::Animation animation;
    animation.channels = {placeChannel("grip", {0, 0, 0}), placeChannel("pole", {0, 0, 5})};
    animation.ikChains = {
        test::limbRecord({.begin = samePair("arm0"),
                          .end = samePair("arm2"),
                          .poleChannel = nameHash("pole"),
                          .targets = {test::limbTargetRecord(2, samePair("cup"), 0, 0, nameHash("grip"), 0)}})};
    const RigAnimation reach = boundAnimation(rig, std::move(animation));
    ASSERT_EQ(reach.limbChains.size(), 1u);
    for (const auto& [weight, asked] :
         {std::pair{0.0007f, false}, std::pair{0.00075f, false}, std::pair{0.0008f, true}, std::pair{1.0f, true}}) {
        int lookups = 0;
        LayeredClip reaching = clip(reach, weight, 0);
        reaching.targetOf = [&lookups](std::uint32_t name) -> std::optional<Transform> {
            ++lookups;
            EXPECT_EQ(name, nameHash("cup"));
            return Transform::at(1.5f, 1.8f, 2.6f, 0);
        };
        posedBy(rig, {reaching});
        EXPECT_EQ(lookups > 0, asked) << weight;
    }
}

// Rigs of up to 8 joints with turned rests, base turns and mirror axes, and one animation of absolute channels.
struct RandomCase {
    Rig rig;
    RigAnimation animation;
    float time = 0;
};

RandomCase randomCase(std::mt19937& random) {
    std::uniform_real_distribution<float> unit(-1, 1);
    const auto randomTurn = [&] {
        Turn q{unit(random), unit(random), unit(random), unit(random)};
        const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        for (float& v : q)
            v /= length;
        return q;
    };
    RandomCase c;
    const int count = 2 + static_cast<int>(random() % 7);
    for (int i = 0; i < count; ++i) {
        Rig::Node node{.name = "b" + std::to_string(i), .parent = i == 0 ? -1 : static_cast<int>(random() % i)};
        node.place = {0.5f * unit(random), 0.5f * unit(random), 0.5f * unit(random)};
        node.turn = randomTurn();
        node.baseTurn = randomTurn();
        node.mirrorAxis = static_cast<int>(random() % 4) - 1;
        c.rig.nodes.push_back(node);
    }
    anim::Animation animation;
    for (int i = 0; i < count; ++i) {
        const std::string name = "b" + std::to_string(i);
        const auto keys = [&](float scale) {
            return test::tripleCurves({{0, {scale * unit(random), scale * unit(random), scale * unit(random)}},
                                       {100, {scale * unit(random), scale * unit(random), scale * unit(random)}}});
        };
        if (random() % 3 != 0) {
            animation.channels.push_back(test::channel(name, 3, keys(90)));
            animation.channels.back().flags |= kAbsolute;
        }
        if (random() % 2 != 0) {
            animation.channels.push_back(test::channel(name, 4, keys(0.5f)));
            animation.channels.back().flags |= kAbsolute;
        }
    }
    c.animation = bindAnimation(c.rig, std::make_shared<const anim::Animation>(std::move(animation)), random() % 2);
    c.time = 100 * (unit(random) + 1) / 2;
    return c;
}

TEST(LayeredPosing, OneFullClipPosesAsTheSingleAnimationPoser) {
    // Layered posing normalises every mixed turn and the single poser takes the channel's turn as it comes; the
    // slightly long or short turns of the latter move entries by up to about 1.5e-6 on these rigs.
    constexpr float kTolerance = 2e-6f;
    std::mt19937 random(172);
    for (int round = 0; round < 500; ++round) {
        const RandomCase c = randomCase(random);
        std::vector<Transform> single;
        poseRig(c.rig, &c.animation, c.time, single);
        LayeredClip one = clip(c.animation);
        one.time = c.time;
        const std::vector<Transform> layered = posedBy(c.rig, {one});
        ASSERT_EQ(layered.size(), single.size());
        for (std::size_t j = 0; j < single.size(); ++j)
            expectSame(layered[j], single[j], kTolerance,
                       "round " + std::to_string(round) + " joint " + std::to_string(j));
        if (HasFailure()) break;
    }
}

struct Look {
    float weight = 1;
    Vec offset{3, 4, 0.5f}; // from the head
    std::optional<HeadPlace> seen{};
};

HeadLookFunction lookFunction(Look& look) {
    return [&look](const HeadPlace& place) -> std::optional<HeadLook> {
        look.seen = place;
        const Vec& h = place.place;
        return HeadLook{.weight = look.weight,
                        .target = {h[0] + look.offset[0], h[1] + look.offset[1], h[2] + look.offset[2]},
                        .up = {h[0], h[1], h[2] + 5}};
    };
}

// The head's local turn that aiming gives from these local transforms.
Turn aimedTurn(const Rig& rig, std::vector<Transform> local, const Look& look) {
    const std::vector<Transform> posed = placed(rig, local);
    const Vec h = placeOf(posed[body::kHead]);
    const Vec target{h[0] + look.offset[0], h[1] + look.offset[1], h[2] + look.offset[2]};
    EXPECT_TRUE(aimHead(rig, headChain(rig), target, {h[0], h[1], h[2] + 5}, local, posed));
    return local[body::kHead].rotation();
}

TEST(LayeredPosing, AHeadLookAimsTheHeadBySharingItWithTheClips) {
    const Rig rig = bodyRig();
    const RigAnimation nodding = bound(rig, {turnChannel("head", {0, 0, 50}), turnChannel("spine", {0, 10, 0})});
    const RigAnimation bending = bound(rig, {turnChannel("spine", {0, 10, 0})});
    std::vector<Transform> local = restLocal(rig);
    local[body::kSpine] = Transform::of(rig.nodes[body::kSpine].place, eulerRotation(0, 10, 0));
    Look look;
    const Turn aimed = aimedTurn(rig, local, look);
    const HeadLookFunction function = lookFunction(look);
    const auto headTurn = [&](const std::vector<LayeredClip>& clips, std::vector<HeldJoint>* held = nullptr) {
        const std::vector<Transform> posed = posedBy(rig, clips, held, &function);
        return (posed[body::kSpine].rigidInverse() * posed[body::kHead]).rotation();
    };

    look.weight = 0.0005f;
    expectTurn(headTurn({clip(nodding)}), eulerRotation(0, 0, 50), 1e-6f, "a look at the cut-off does nothing");
    expectTurn(headTurn({clip(bending)}), {0, 0, 0, 1}, 1e-6f, "a look at the cut-off does nothing");
    ASSERT_TRUE(look.seen.has_value());
    EXPECT_NEAR(look.seen->turn[2], 0, 1e-6) << "the look sees the head as posed";

    for (float weight : {0.3f, 1.0f}) {
        look.weight = weight;
        expectTurn(headTurn({clip(bending)}), aimed, 1e-5f, "no clip turns the head: the aim replaces it");
    }
    look.weight = 0.5f;
    const Turn clipTurn = eulerRotation(0, 0, 50);
    expectTurn(headTurn({clip(nodding, 1, 7)}), turnToward(clipTurn, aimed, 0.5f), 1e-5f, "halfway from the clip");
    EXPECT_NEAR(look.seen->turn[2], clipTurn[2], 1e-6) << "the look sees the clip's turn";
    look.weight = 1;
    std::vector<HeldJoint> held;
    expectTurn(headTurn({clip(nodding, 1, 7)}, &held), aimed, 1e-5f, "a full look leaves the clip's turn unused");
    ASSERT_EQ(held.size(), rig.nodes.size());
    expectTurn(held[body::kHead].turn, aimed, 1e-5f, "the held head is the aimed one");

    const HeadLookFunction none = [](const HeadPlace&) { return std::optional<HeadLook>{}; };
    const std::vector<Transform> unlooked = posedBy(rig, {clip(nodding)}, nullptr, &none);
    const std::vector<Transform> plain = posedBy(rig, {clip(nodding)});
    for (std::size_t j = 0; j < plain.size(); ++j)
        expectSame(unlooked[j], plain[j], 0, "no look " + std::to_string(j));
}

TEST(LayeredPosing, ThreadsPoseAsOneAfterTheOther) {
    const Rig rig = bodyRig();
    const RigAnimation reach = boundAnimation(rig, reachingArm({2.5f, 0.5f, 2.8f}));
    const RigAnimation nodding = bound(rig, {turnChannel("head", {0, 0, 50}), turnChannel("spine", {0, 10, 0}),
                                             placeChannel("root_trans", {0.5f, 0, 1}, false)});
    Look look{.weight = 0.6f};
    const HeadLookFunction function = lookFunction(look);
    const auto pose = [&](int round, std::vector<HeldJoint>& held) {
        const float t = static_cast<float>(round);
        LayeredClip a = clip(reach, 0.7f, 2);
        a.time = t;
        LayeredClip b = clip(nodding, 1, 0);
        b.turnAngle = 0.01f * t;
        return posedBy(rig, {a, b}, &held, &function);
    };
    constexpr int kRounds = 40;
    std::vector<std::vector<Transform>> expected;
    std::vector<HeldJoint> held;
    for (int round = 0; round < kRounds; ++round)
        expected.push_back(pose(round, held));
    std::vector<std::vector<Transform>> results[2];
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&] {
            std::vector<HeldJoint> own;
            for (int round = 0; round < kRounds; ++round)
                result.push_back(pose(round, own));
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& result : results) {
        ASSERT_EQ(result.size(), expected.size());
        for (std::size_t round = 0; round < expected.size(); ++round)
            for (std::size_t j = 0; j < rig.nodes.size(); ++j)
                EXPECT_EQ(result[round][j].m, expected[round][j].m) << round << " " << j;
    }
}

TEST(LayeredPosing, AClipBoundToASmallerRigLeavesTheRestAtTheirBase) {
    Rig small;
    for (int i = 0; i < 10; ++i)
        small.nodes.push_back({.name = "j" + std::to_string(i), .parent = i - 1, .place = {0, 1, 0}});
    Rig large = small;
    for (int i = 10; i < 20; ++i)
        large.nodes.push_back({.name = "k" + std::to_string(i), .parent = i == 10 ? -1 : i - 1, .place = {1, 0, 0}});
    anim::Animation animation;
    for (int i = 0; i < 10; ++i) {
        animation.channels.push_back(turnChannel("j" + std::to_string(i), {5.0f * static_cast<float>(i), 0, 10}));
        animation.channels.push_back(placeChannel("j" + std::to_string(i), {0, 1.5f, 0}));
    }
    animation.channels.push_back(placeChannel("goal", {1, 2, 0}));
    animation.channels.push_back(placeChannel("pole", {0, 0, 5}));
    animation.ikChains = {test::limbRecord({.begin = samePair("j2"),
                                            .end = samePair("j4"),
                                            .poleChannel = nameHash("pole"),
                                            .targets = {test::limbTargetRecord(0, {}, 0, 0, nameHash("goal"), 0)}})};
    const RigAnimation ofSmall = boundAnimation(small, std::move(animation));
    ASSERT_EQ(ofSmall.turnChannels.size(), 10u);
    ASSERT_EQ(ofSmall.limbChains.size(), 1u);
    std::vector<HeldJoint> held(20);
    for (std::size_t j = 0; j < 20; ++j)
        held[j] = {.place = {0, 0, 0.1f * static_cast<float>(j)}, .turn = {0, 0, std::sin(0.1f), std::cos(0.1f)}};
    const std::vector<HeldJoint> base = held;
    const std::vector<Transform> onSmall = posedBy(small, {clip(ofSmall)});
    const std::vector<Transform> onLarge = posedBy(large, {clip(ofSmall)});
    const std::vector<Transform> heldLarge = posedBy(large, {clip(ofSmall)}, &held);
    const std::vector<Transform> rest = placed(large, restLocal(large));
    ASSERT_EQ(onLarge.size(), 20u);
    for (std::size_t j = 0; j < 20; ++j) {
        expectSame(onLarge[j], j < 10 ? onSmall[j] : rest[j], 1e-6f, "joint " + std::to_string(j));
        if (j >= 10) {
            EXPECT_EQ(held[j].place, base[j].place) << "held base " << j;
            EXPECT_EQ(held[j].turn, base[j].turn) << "held base " << j;
        }
    }
}

} // namespace
} // namespace wrn::scene
