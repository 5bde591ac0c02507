/*
 * Checks how weighted, prioritised clips blend into one pose. The bare mixer comes first, on
 * single values; after it whole clips run through a rig and the posed joints are compared with a
 * pose worked out by hand. A layer gets only the room that the layers above it leave. The held
 * pose ties one call to the next: it goes in as the base for joints that no absolute clip gives,
 * and comes back holding the local pose of that call.
 */
#include "scene/posing/layered_posing.h"

#include "scene/posing/layered_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace wrn::scene {
namespace {

using namespace layeredtest;

// The sum is divided by the weight that was used. With 0.2 on top, the lower layer gets 0.8: 0.2 x
// 10 + 0.8 x 20 = 18. A lone 0.5 is divided by 0.5 and gives its own 7. Two of 0.75 in one layer
// overfill the room, so they give their mean 6 and the 100 below counts for nothing.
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
    // Taken by value because mixLayered sorts the vector it is given, and the cases are const.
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

// The values double as the listing order: both of priority 2 move to the front, and equal
// priorities stay in the order given.
TEST(MixLayered, SortsStably) {
    std::vector<MixPart> parts = {{0, 1, 1}, {2, 0.1f, 2}, {0, 1, 3}, {2, 0.1f, 4}, {0, 1, 5}};
    mixLayered(parts);
    const std::vector<float> order = {2, 4, 1, 3, 5};
    for (std::size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(parts[i].value, order[i]) << i;
}

// A clip takes its weight, then its priority. At 0.6 over 1, x is 0.6 x 10 = 6 and y is 0.4 x 20 =
// 8. One clip at 0.5 is not blended with the rest place; that shows only when no weight counts, as
// with 0 and -1.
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

// Opposite quaternions stand for the same turn, so they must be brought to one sign before
// summing. Otherwise q and -q at equal weight would cancel to zero.
TEST(LayeredPosing, MixesTurnsOnTheSideOfTheFirst) {
    const Rig rig = oneJoint();
    // 390 degrees is the same turn as 30 with the opposite sign.
    const RigAnimation q = bound(rig, {turnChannel("j", {30, 0, 0})});
    const RigAnimation minusQ = bound(rig, {turnChannel("j", {390, 0, 0})});
    const RigAnimation other = bound(rig, {turnChannel("j", {0, 0, 80})});
    const Turn expected = eulerRotation(30, 0, 0);
    // Makes sure the inputs really have opposite signs. Both turn about x, so the x and w products
    // are the whole dot product, here about -1.
    ASSERT_LT(expected[0] * eulerRotation(390, 0, 0)[0] + expected[3] * eulerRotation(390, 0, 0)[3], -0.99f);
    // In the second list the two at 0.5 fill layer 4, so the clip at priority 0 must not show. It
    // also puts the negated turn first.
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

// A turn too short to normalise gives way to the rest turn, while the place of the same pose still
// counts. The second value has a length of about 4e-7, so testing for exactly zero would not be
// enough.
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

// The last argument false makes a channel relative. Without an absolute result for the joint, its
// value is dropped and not added to the base.
TEST(LayeredPosing, RelativeChannelsAddOnlyOnTopOfAnAbsoluteResult) {
    const Rig rig = oneJoint();
    const RigAnimation addedTurn = bound(rig, {turnChannel("j", {0, 0, 40}, false)});
    const RigAnimation addedPlace = bound(rig, {placeChannel("j", {2, 4, 6}, false)});
    const RigAnimation absolute = bound(rig, {turnChannel("j", {30, 0, 0}), placeChannel("j", {10, 0, 0})});

    // Alone, relative channels leave the base: the rest pose, or the held one.
    expectSame(posedBy(rig, {clip(addedTurn), clip(addedPlace)})[0],
               Transform::of(rig.nodes[0].place, rig.nodes[0].turn), 1e-6f, "rest base");
    std::vector<HeldJoint> held = {{.place = {7, 8, 9}, .turn = {0, 0, std::sin(0.5f), std::cos(0.5f)}}};
    // Copied first because the call writes its result over held.
    const HeldJoint base = held[0];
    expectSame(posedBy(rig, {clip(addedTurn), clip(addedPlace)}, &held)[0], Transform::of(base.place, base.turn), 1e-6f,
               "held base");

    // Over an absolute clip the place adds weight x its place and the turn follows by its partial turn.
    const std::vector<Transform> posed =
        posedBy(rig, {clip(addedTurn, 0.5f, 9), clip(absolute, 1, 0), clip(addedPlace, 0.25f, 3)});
    // The relative clips rank above the absolute one yet take no room from it: its 10 stays whole,
    // and 0.25 x (2, 4, 6) adds (0.5, 1, 1.5).
    const Vec place = placeOf(posed[0]);
    const Vec expected{10 + 0.5f, 0 + 1, 0 + 1.5f};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(place[i], expected[i], 1e-5) << i;
    const Turn turn = turnProduct(eulerRotation(30, 0, 0), partialTurn(eulerRotation(0, 0, 40), 0.5f));
    expectTurn(posed[0].rotation(), turn, 1e-6f, "q x partialTurn(added, weight)");
    // The added turn applies after the mix: on the right, not the left.
    const Turn wrongSide = turnProduct(partialTurn(eulerRotation(0, 0, 40), 0.5f), eulerRotation(30, 0, 0));
    // Swapping the factors flips only y, about 0.045 in size, so the dot product with the wrong
    // order is about 0.996. The absolute value is needed because q and -q are the same turn.
    const Turn got = posed[0].rotation();
    EXPECT_LT(std::fabs(got[0] * wrongSide[0] + got[1] * wrongSide[1] + got[2] * wrongSide[2] + got[3] * wrongSide[3]),
              0.9999f);
}

// A held pose serves as the base only with one entry per joint. Empty, too long or too short, it
// is ignored and comes back with the right size.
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
        // The held entries are relative to the parent joint, so placing the rig from them must
        // give the posed joints again.
        std::vector<Transform> local;
        for (const HeldJoint& joint : held)
            local.push_back(Transform::of(joint.place, joint.turn));
        const std::vector<Transform> again = placed(rig, local);
        for (std::size_t j = 0; j < posed.size(); ++j)
            expectSame(again[j], posed[j], 1e-5f, "held entries place the rig as posed");
    }
}

// A negative priority ranks below the held pose, so the clip yields to it even at weight 1. With
// no held pose, or three entries for one joint, there is nothing to yield to.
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

// A pose clip is matched by joint index. One entry short, it is refused as a whole, so the joints
// it does cover stay at rest too.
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

// One NaN spoils the whole joint: with a broken place, the finite turn of 20 degrees is dropped as
// well. A NaN kept in the held pose would pass into the next call as its base.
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

// The given transform carries the clip's root motion. Joints below keep their ordinary clip values
// and move only because their parents do.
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
    // Going through m and back restates the move in the root's own frame, which matters once the
    // root has a turn.
    const Transform t = m.rigidInverse() * rootPlace * m;
    const Turn r = rig.nodes[body::kRootTrans].turn;
    // Negating x, y and z inverts a unit quaternion, so this is the move's turn seen from the rest
    // frame of root_trans.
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
    // The relative checks would also pass if nothing had moved, so the root itself must have gone
    // more than 1 away.
    const Vec shifted = placeOf(posed[body::kRootTrans]), unmoved = placeOf(plain[body::kRootTrans]);
    EXPECT_GT(std::hypot(shifted[0] - unmoved[0], shifted[1] - unmoved[1], shifted[2] - unmoved[2]), 1)
        << "the root moved";
}

// The move depends on a joint named root_trans. Without one it is dropped entirely: root_rot does
// not get the extra turn by itself, and the pose matches exactly.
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

// Narrower than skipping the root joints: root_trans loses only its place channel, while its turn
// and the place of the spine still play.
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

} // namespace
} // namespace wrn::scene
