/*
 * Builds small rigs, animations and meshes in memory and checks what posing and skinning make of
 * them. An animation is first bound to a rig, poseRig turns that binding into one transform per
 * joint, and skinMatrices joins those transforms with the skin joints of a mesh. posedPositions is
 * tested apart from that path, on plain moving matrices. Expected poses are composed from local
 * transforms with Transform::of and placeRig rather than written out as numbers, so they follow
 * the fixture rigs when those change.
 */
#include "scene/posing/posing.h"

#include "scene/posing/animation_binding.h"
#include "scene/posing/limbs.h"
#include "scene/posing/rig.h"

#include "support/rig_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wrn::scene {
namespace {

using namespace test::limbrig;
using test::nameHash;
using test::samePair;
using Vec = std::array<float, 3>;

// Flag bit 15 of a channel. The helpers below set it by default, and the test on relative and
// absolute channels leaves it out to show that the pose is the same either way.
constexpr std::uint32_t kAbsolute = 1u << 15;

// The output is sized to the rig before the call, one slot for each node, and `local` has to hold
// one transform per node in the same order.
std::vector<Transform> placed(const Rig& rig, const std::vector<Transform>& local) {
    std::vector<Transform> posed(rig.nodes.size());
    placeRig(rig, local, posed);
    return posed;
}

// Uses each node's own turn, not its baseTurn. The two are separate fields, and an animated joint
// is built on baseTurn instead.
std::vector<Transform> restOf(const Rig& rig) {
    std::vector<Transform> local;
    for (const Rig::Node& node : rig.nodes)
        local.push_back(Transform::of(node.place, node.turn));
    return placed(rig, local);
}

// Compares the twelve stored floats one by one. A tolerance of 0 asks for equal values, which the
// tests use where two calls should take the same path.
void expectSame(const Transform& actual, const Transform& expected, float tolerance, const std::string& what) {
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << what << " [" << i << "]";
}

void expectAllSame(const std::vector<Transform>& actual, const std::vector<Transform>& expected, float tolerance,
                   const std::string& what) {
    // A fatal assertion leaves only this helper, not the calling test. It is needed here because
    // the loop below indexes `expected` by the size of `actual`.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t j = 0; j < actual.size(); ++j)
        expectSame(actual[j], expected[j], tolerance, what + " joint " + std::to_string(j));
}

// The matrix is stored row by row with four floats to a row, so the last column, the joint's
// position, sits at 3, 7 and 11.
Vec placeOf(const Transform& t) { return {t.m[3], t.m[7], t.m[11]}; }

// One key at time 0 on three curves gives a constant turn in degrees. Limb 15 stands for no limb,
// so such a channel plays; a lower number ties it to the limb record of that index, if there is
// one.
anim::Channel turnChannel(std::string name, const Vec& degrees, int limb = 15, std::uint32_t extra = kAbsolute) {
    anim::Channel channel = test::channel(std::move(name), 3, test::tripleCurves({{0, degrees}}), limb);
    channel.flags |= extra;
    return channel;
}
anim::Channel placeChannel(std::string name, const Vec& place, int limb = 15) {
    anim::Channel channel = test::channel(std::move(name), 4, test::tripleCurves({{0, place}}), limb);
    channel.flags |= kAbsolute;
    return channel;
}

// Takes the animation by value and moves it into shared ownership. A caller that passes a named
// animation keeps its own copy and can bind it again, as the mirror test does with both settings.
RigAnimation bound(const Rig& rig, anim::Animation animation, bool mirrored = false) {
    return bindAnimation(rig, std::make_shared<const anim::Animation>(std::move(animation)), mirrored);
}

// A turned rest pose, so that posing through the parents shows.
Rig turnedLimbRig() {
    // Turns are quaternions in x, y, z, w order and hold the half angle, so sin(0.3) and cos(0.3)
    // make a turn of 0.6 radians about z. The elbow gets 0.4 radians about x.
    Rig rig = test::limbRig();
    rig.nodes[kRootTrans].turn = {0, 0, std::sin(0.3f), std::cos(0.3f)};
    rig.nodes[kElbow].turn = {std::sin(0.2f), 0, 0, std::cos(0.2f)};
    return rig;
}

TEST(PoseRig, WithoutAnAnimationGivesTheRestOrTheHeldPose) {
    const Rig rig = turnedLimbRig();
    const RigAnimation unbound;
    std::vector<HeldJoint> held;
    std::vector<Transform> heldLocal;
    for (std::size_t j = 0; j < rig.nodes.size(); ++j) {
        // Gives every joint a different held pose, so a mixed-up index shows. Joint 3, for
        // example, has a = 0.3, so it sits at (0.3, 1, -0.3) and turns 0.6 radians about y.
        const float a = 0.1f * static_cast<float>(j);
        held.push_back({.place = {a, 1, -a}, .turn = {0, std::sin(a), 0, std::cos(a)}});
        heldLocal.push_back(Transform::of(held.back().place, held.back().turn));
    }
    // One entry fewer than the rig has nodes. A held list is used only when its size matches;
    // otherwise the whole rig falls back to its rest pose, not just the joint that lacks an entry.
    std::vector<HeldJoint> short_held(held.begin(), held.end() - 1);
    struct Case {
        std::string name;
        const RigAnimation* animation;
        const std::vector<HeldJoint>* held;
        std::vector<Transform> expected;
    };
    const std::vector<Case> cases{{"no animation", nullptr, nullptr, restOf(rig)},
                                  {"an animation without data", &unbound, nullptr, restOf(rig)},
                                  {"a held pose", nullptr, &held, placed(rig, heldLocal)},
                                  {"a held list of another size", nullptr, &short_held, restOf(rig)}};
    for (const Case& c : cases) {
        // Starts with the wrong size on purpose: poseRig has to bring the vector to one transform
        // per node itself.
        std::vector<Transform> posed(3);
        poseRig(rig, c.animation, 100, posed, c.held);
        expectAllSame(posed, c.expected, 1e-6f, c.name);
    }
}

TEST(PoseRig, MirrorsOnlyJointsWithAMirrorAxis) {
    Rig rig;
    rig.nodes = {
        {.name = "plain", .place = {0, 1, 0}, .baseTurn = {0, 0, std::sin(0.1f), std::cos(0.1f)}, .mirrorAxis = -1},
        {.name = "side", .parent = 0, .place = {0, 1, 0}, .mirrorAxis = 1}};
    anim::Animation animation;
    for (const char* name : {"plain", "side"}) {
        animation.channels.push_back(turnChannel(name, {10, 20, 30}));
        animation.channels.push_back(placeChannel(name, {1, 2, 3}));
    }
    const Turn euler = eulerRotation(10, 20, 30);
    // The base turn stands on the left, so the animated turn acts first and the base turn after
    // it. The joint's mirror axis is -1, which is why the same value is expected with mirroring on
    // and off.
    const Transform plain = Transform::of({1, 2, 3}, turnProduct(rig.nodes[0].baseTurn, euler));
    // Mirroring across axis 1 negates y of the place, (1, 2, 3) to (1, -2, 3), and x and z of the
    // turn. The node has no base turn of its own, so none appears here.
    const Transform side = Transform::of({1, -2, 3}, mirroredTurn(euler, 1));
    for (bool mirrored : {false, true}) {
        const RigAnimation animated = bound(rig, animation, mirrored);
        std::vector<Transform> posed;
        poseRig(rig, &animated, 0, posed);
        ASSERT_EQ(posed.size(), 2u);
        expectSame(posed[0], plain, 1e-6f, "plain");
        const Transform unmirrored = Transform::of({1, 2, 3}, euler);
        expectSame(posed[1], plain * (mirrored ? side : unmirrored), 1e-6f, mirrored ? "mirrored" : "as authored");
    }
}

// The arm reaches "goal" through limb record 0, which has no weight channel.
anim::Animation reachingArm(const Vec& goal) {
    // The limb record finds its goal and pole by the hash of the channel name. These channels
    // therefore drive the solver and not a joint, and renaming one means changing the hash below
    // as well.
    anim::Animation animation;
    animation.channels = {placeChannel("goal", goal), placeChannel("pole", {0, 0, 5})};
    animation.ikChains = {test::limbRecord({.begin = samePair("arm0"),
                                            .end = samePair("arm2"),
                                            .poleChannel = nameHash("pole"),
                                            .targets = {test::limbTargetRecord(0, {}, 0, 0, nameHash("goal"), 0)}})};
    return animation;
}

// A channel is dropped when its limb number names an existing record that has no weight channel,
// even if its joint lies outside the solved chain. That is why leg0 and leg1, which the arm's
// record does not cover, stay at rest, while limbs 15 and 9 play.
TEST(PoseRig, ChannelsOfALimbRecordWithoutWeightLeaveTheirJointToTheSolver) {
    const Rig rig = test::limbRig();
    const std::vector<Transform> rest = restOf(rig);
    const Vec goal{2, 1, 3};
    anim::Animation animation = reachingArm(goal);
    animation.channels.push_back(turnChannel("arm0", {40, 0, 0}, 0));  // solved instead
    animation.channels.push_back(turnChannel("leg0", {40, 0, 0}, 0));  // stays at its base turn
    animation.channels.push_back(placeChannel("leg1", {1, 1, 1}, 0));  // stays at its rest place
    animation.channels.push_back(placeChannel("leg2", {0, 3, 0}, 15)); // no limb: plays
    animation.channels.push_back(turnChannel("leg3", {0, 0, 90}, 15)); // no limb: plays
    animation.channels.push_back(turnChannel("leg4", {0, 0, -90}, 9)); // no such record: plays
    const RigAnimation animated = bound(rig, animation);
    // Without a bound chain the arm would not be solved, and the checks below would fail for a
    // reason that is hard to read.
    ASSERT_EQ(animated.limbChains.size(), 1u);
    std::vector<Transform> posed;
    poseRig(rig, &animated, 0, posed);
    const Vec hand = placeOf(posed[kHand]);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(hand[i], goal[i], 1e-4) << i;
    expectSame(posed[kLeg], rest[kLeg], 1e-6f, "leg0");
    expectSame(posed[kLeg + 1], rest[kLeg + 1], 1e-6f, "leg1");
    // Builds on the posed leg1, which was just compared with its rest, so an error in leg2 shows
    // up as its own. The channel sets only the place; the turn stays the identity.
    const Transform leg2 = posed[kLeg + 1] * Transform::of({0, 3, 0}, {0, 0, 0, 1});
    expectSame(posed[kLeg + 2], leg2, 1e-6f, "leg2");
    const Transform leg3 = leg2 * Transform::of(rig.nodes[kLeg + 3].place, eulerRotation(0, 0, 90));
    expectSame(posed[kLeg + 3], leg3, 1e-6f, "leg3");
    // The -90 degrees of leg4 undo the 90 degrees of leg3, so leg4 ends with the orientation of
    // leg2 again. Both joints keep their rest place because they have only a turn channel.
    expectSame(posed[kLeg + 4], leg3 * Transform::of(rig.nodes[kLeg + 4].place, eulerRotation(0, 0, -90)), 1e-6f,
               "leg4");
}

TEST(PoseRig, RelativeAndAbsoluteChannelsBothSetTheJointOutright) {
    const Rig rig = turnedLimbRig();
    std::vector<Transform> local;
    for (const Rig::Node& node : rig.nodes)
        local.push_back(Transform::of(node.place, node.turn));
    // The elbow rests at 0.4 radians about x, and the channel's 50 degrees about z replace that
    // turn instead of adding to it. The rest place remains, since no place channel exists.
    local[kElbow] = Transform::of(rig.nodes[kElbow].place, eulerRotation(0, 0, 50));
    const std::vector<Transform> expected = placed(rig, local);
    for (std::uint32_t flag : {0u, kAbsolute}) {
        anim::Animation animation;
        animation.channels = {turnChannel("arm1", {0, 0, 50}, 15, flag)};
        const RigAnimation animated = bound(rig, animation);
        std::vector<Transform> posed;
        poseRig(rig, &animated, 0, posed);
        expectAllSame(posed, expected, 1e-6f, flag == 0 ? "relative" : "absolute");
    }
}

TEST(SkinNodes, TakesTheFirstExactNameAndNothingForAnEmptyOne) {
    Rig rig = test::limbRig();
    // A second "arm1" goes at the end of the rig, so a search that kept the last match would
    // return its index instead of kElbow.
    rig.nodes.push_back({.name = "arm1", .parent = 0});
    Mesh mesh;
    for (const char* name : {"arm1", "", "ARM1", "hand_tip", "nowhere"})
        mesh.joints.push_back({.name = name});
    EXPECT_EQ(skinNodes(mesh, rig), (std::vector<int>{kElbow, -1, -1, kTip, -1}));
}

// A skin joint bound to the elbow, with made-up transforms that are all different, so a factor
// that is left out or swapped changes the result. The tests get both possible matrices for it from
// restForm and posedForm.
struct SkinSetup {
    Rig rig = test::limbRig();
    std::vector<Transform> posed;
    SkinJoint joint{.name = "arm1",
                    .inverseBind = Transform::at(0.5f, -1, 0.25f, 0.7f),
                    .place = Transform::at(3, 0, 1, -0.4f),
                    .rest = Transform::of({0, 2, 0.5f}, {std::sin(0.3f), 0, 0, std::cos(0.3f)})};
    anim::Animation animation;

    SkinSetup() {
        // These transforms are not composed through parents. They only have to differ per joint:
        // joint 0 has a = 0.2 and joint 1 has a = 0.4, so taking the wrong joint shows at once.
        for (std::size_t j = 0; j < rig.nodes.size(); ++j) {
            const float a = 0.2f * static_cast<float>(j + 1);
            posed.push_back(Transform::of({a, -a, 2 * a}, {std::sin(a), 0, 0, std::cos(a)}));
        }
        // Channel 0 has three curves and is usable; channel 1 has two and counts as none. The
        // tests pass these indices to driving().
        animation.channels = {turnChannel("x", {0, 0, 0}),
                              test::channel("short", 3, {test::constantCurve(0), test::constantCurve(0)})};
    }
    // Stands the joint's own rest on its posed parent, the arm, in place of the elbow's posed
    // transform. Factors act from right to left, so inverseBind comes first and the joint's place
    // last.
    Transform restForm() const { return joint.place * posed[kArm] * *joint.rest * joint.inverseBind; }
    Transform posedForm(std::size_t j = kElbow) const { return joint.place * posed[j] * joint.inverseBind; }
    // Makes a binding by hand, without bindAnimation, so that indices no binding would choose can
    // be tried too. Joints other than the elbow get -1, which means no channel.
    RigAnimation driving(int turn, int place, std::vector<int> chain) const {
        RigAnimation a;
        a.animation = std::make_shared<const anim::Animation>(animation);
        a.turnChannels.assign(rig.nodes.size(), -1);
        a.placeChannels.assign(rig.nodes.size(), -1);
        a.turnChannels[kElbow] = turn;
        a.placeChannels[kElbow] = place;
        if (!chain.empty()) a.limbChains.push_back({.joints = std::move(chain)});
        return a;
    }
};

TEST(SkinMatrices, UseTheJointsOwnRestOnlyWhereNothingPosesTheJoint) {
    const SkinSetup s;
    const RigAnimation byTurn = s.driving(0, -1, {});
    // Points the place list at channel 0, which was made as a turn channel. What counts here is
    // that the index exists and has three curves, not the kind of channel.
    const RigAnimation byPlace = s.driving(-1, 0, {});
    const RigAnimation byChain = s.driving(-1, -1, kArmJoints);
    const RigAnimation otherChain = s.driving(-1, -1, kLegJoints);
    const RigAnimation pastChannels = s.driving(99, 1, {}); // no such channel, and one of two curves
    struct Case {
        std::string name;
        std::vector<const RigAnimation*> animations;
        bool allPosed;
        Transform expected;
    };
    // One animation that poses the joint is enough, wherever it stands in the list: otherChain
    // comes first in the second case and does not touch the elbow. Null entries are skipped, and
    // allPosed overrides the search even with no animations.
    const std::vector<Case> cases{
        {"nothing poses it", {}, false, s.restForm()},
        {"a turn channel", {&otherChain, &byTurn}, false, s.posedForm()},
        {"a place channel", {&byPlace}, false, s.posedForm()},
        {"a limb chain", {&byChain}, false, s.posedForm()},
        {"a null entry and another limb", {nullptr, &otherChain}, false, s.restForm()},
        {"channels that are none", {&pastChannels}, false, s.restForm()},
        {"every joint posed", {}, true, s.posedForm()},
    };
    const std::vector<int> nodes{kElbow};
    Mesh mesh;
    mesh.joints = {s.joint};
    for (const Case& c : cases) {
        std::vector<Transform> matrices(4);
        skinMatrices(mesh, nodes, s.rig, c.animations, s.posed, matrices, c.allPosed);
        ASSERT_EQ(matrices.size(), 1u) << c.name;
        expectSame(matrices[0], c.expected, 1e-5f, c.name);
        // The overload for a single animation takes no allPosed, so it can be compared only where
        // that is false and the list holds exactly one entry. Its matrices must then be equal to
        // the last bit of tolerance, 0.
        if (c.allPosed || c.animations.size() != 1) continue;
        std::vector<Transform> one;
        skinMatrices(mesh, nodes, s.rig, c.animations[0], s.posed, one);
        expectSame(one.at(0), matrices[0], 0, c.name + ", one animation");
    }
    std::vector<Transform> none;
    skinMatrices(mesh, nodes, s.rig, nullptr, s.posed, none);
    expectSame(none.at(0), s.restForm(), 0, "a null animation");
}

TEST(SkinMatrices, JointsWithoutAPlaceInThePoseGetTheirPlacementAlone) {
    const SkinSetup s;
    SkinJoint root = s.joint;
    root.name = "root"; // no parent: its rest can't stand in
    SkinJoint bare = s.joint;
    bare.rest.reset();
    Mesh mesh;
    mesh.joints = {s.joint, s.joint, s.joint, root, bare, s.joint};
    // Covers a negative index, one far too large, and one just past the rig. The list is also one
    // shorter than the mesh's six joints, so the sixth has no entry at all.
    const std::vector<int> nodes{-1, 40, static_cast<int>(s.rig.nodes.size()), kRoot, kElbow}; // the last has none
    std::vector<Transform> posed = s.posed;
    // Makes the index rig.nodes.size() valid for the pose but not for the rig. The joint must
    // still get its placement alone, so checking the index against the pose is not enough.
    posed.push_back(Transform::at(9, 9, 9, 1)); // one more posed joint than the rig has
    std::vector<Transform> matrices;
    skinMatrices(mesh, nodes, s.rig, {}, posed, matrices, false);
    ASSERT_EQ(matrices.size(), 6u);
    for (std::size_t i : {0u, 1u, 2u, 5u})
        expectSame(matrices[i], s.joint.place, 0, "skin joint " + std::to_string(i));
    expectSame(matrices[3], s.posedForm(kRoot), 1e-5f, "root");
    expectSame(matrices[4], s.posedForm(), 1e-5f, "no rest");
    // Holds joints 0 to kElbow - 1, so the elbow is the first index past the end.
    const std::vector<Transform> fewer(s.posed.begin(), s.posed.begin() + kElbow);
    skinMatrices(mesh, nodes, s.rig, {}, fewer, matrices, false);
    expectSame(matrices[4], s.joint.place, 0, "past the posed joints");
}

// Four vertices with four influences each. The first two mix good influences with ones to skip,
// the third has only zero weights, and the fourth has only index 255.
Primitive skinnedQuad() {
    Primitive p;
    p.positions = {1, 0, 0, 0, 2, 0, 0, 0, 3, 4, 4, 4};
    p.boneIndices = {0, 1, 255, 255, 255, 0, 7, 1, 0, 1, 1, 1, 255, 255, 255, 255};
    p.boneWeights = {0.5f, 0.25f, 1, 1, 1, 0.5f, 1, -1, 0, 0, 0, 0, 1, 1, 1, 1};
    return p;
}

TEST(PosedPositions, AddsWeightedPlacesAsGivenAndSkipsWhatPointsNowhere) {
    const std::vector<Transform> matrices{Transform::at(10, 0, 0, 0), Transform::at(0, 20, 0, 0)};
    // Old content of another size must not survive: the result has to be twelve new floats.
    std::vector<float> positions(2, 9);
    posedPositions(skinnedQuad(), matrices, positions);
    // Vertex 0 at (1, 0, 0) becomes (11, 0, 0) by matrix 0 and (1, 20, 0) by matrix 1. Weighted by
    // 0.5 and 0.25 that adds up to (5.75, 5, 0), with no division by the total weight of 0.75.
    const std::vector<Vec> expected{
        {0.5f * 11 + 0.25f * 1, 0.25f * 20, 0}, // weights not normalised
        {0.5f * 10, 0.5f * 2, 0},               // 255, index 7 and weight -1 skipped
        {0, 0, 0},                              // only zero weights
        {0, 0, 0},                              // no influence
    };
    ASSERT_EQ(positions.size(), 3 * expected.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
        EXPECT_FLOAT_EQ(positions[i], expected[i / 3][i % 3]) << i;
}

TEST(PosedPositions, AnUnskinnedPrimitiveGivesZeros) {
    const std::vector<Transform> matrices{Transform::at(10, 0, 0, 0), Transform::at(0, 20, 0, 0)};
    Primitive threeWeights = skinnedQuad();
    // Leaves 15 weights for 16 bone indices. The whole primitive then counts as unskinned, and
    // even its complete vertices come out as zeros.
    threeWeights.boneWeights.pop_back();
    Primitive noBones = skinnedQuad();
    noBones.boneIndices.clear();
    noBones.boneWeights.clear();
    EXPECT_TRUE(isSkinned(skinnedQuad()));
    for (const Primitive& p : {threeWeights, noBones}) {
        EXPECT_FALSE(isSkinned(p));
        std::vector<float> positions;
        posedPositions(p, matrices, positions);
        EXPECT_EQ(positions, std::vector<float>(12, 0.0f));
    }
}

// Joints "j0" to "j{count-1}", each a bone of length 1 along y below the one before.
Rig chainRig(int count) {
    Rig rig;
    for (int i = 0; i < count; ++i)
        rig.nodes.push_back({.name = "j" + std::to_string(i), .parent = i - 1, .place = {0, 1, 0}});
    return rig;
}

// Joint i owns channels 2i (turn) and 2i + 1 (place), with goal and pole after them; a later test
// relies on this order. The place of 1.5 differs from the rest place of 1, so animated joints
// stand apart from resting ones.
anim::Animation everyJoint(int count, int limbBase) {
    anim::Animation animation;
    for (int i = 0; i < count; ++i) {
        animation.channels.push_back(turnChannel("j" + std::to_string(i), {5.0f * static_cast<float>(i), 0, 10}));
        animation.channels.push_back(placeChannel("j" + std::to_string(i), {0, 1.5f, 0}));
    }
    animation.channels.push_back(placeChannel("goal", {1, 2, 0}));
    animation.channels.push_back(placeChannel("pole", {0, 0, 5}));
    const std::string base = "j" + std::to_string(limbBase), end = "j" + std::to_string(limbBase + 2);
    animation.ikChains = {test::limbRecord({.begin = samePair(base),
                                            .end = samePair(end),
                                            .poleChannel = nameHash("pole"),
                                            .targets = {test::limbTargetRecord(0, {}, 0, 0, nameHash("goal"), 0)}})};
    return animation;
}

TEST(PoseRig, AnAnimationBoundToAnotherRigPosesOnlyWhatItKnows) {
    const Rig small = chainRig(10);
    Rig large = small;
    // k10 is a root of its own. If it hung from j9, the animation would carry the k joints along
    // and they could not be compared with their rest.
    for (int i = 10; i < 20; ++i)
        large.nodes.push_back({.name = "k" + std::to_string(i), .parent = i == 10 ? -1 : i - 1, .place = {1, 0, 0}});
    const RigAnimation ofSmall = bound(small, everyJoint(10, 2));
    ASSERT_EQ(ofSmall.limbChains.size(), 1u);
    std::vector<Transform> onSmall, onLarge;
    poseRig(small, &ofSmall, 0, onSmall);
    poseRig(large, &ofSmall, 0, onLarge);
    ASSERT_EQ(onLarge.size(), 20u);
    const std::vector<Transform> rest = restOf(large);
    for (std::size_t j = 0; j < 20; ++j)
        expectSame(onLarge[j], j < 10 ? onSmall[j] : rest[j], 1e-6f, "joint " + std::to_string(j));
    Mesh mesh;
    for (const Rig::Node& node : large.nodes)
        mesh.joints.push_back({.name = node.name, .rest = Transform::at(0, 0, 1, 0)});
    std::vector<Transform> matrices;
    skinMatrices(mesh, skinNodes(mesh, large), large, &ofSmall, onLarge, matrices);
    ASSERT_EQ(matrices.size(), 20u);
    // k15 is not animated, so its matrix is the posed k14 times the skin joint's rest, one unit
    // along z. Using the posed k15 instead would put it one unit along x.
    expectSame(matrices[15], onLarge[14] * Transform::at(0, 0, 1, 0), 1e-6f, "an unanimated joint keeps its rest");
    expectSame(matrices[5], onLarge[5], 1e-6f, "an animated joint");

    // The other way round: the large rig's limb lies past the small rig and is left alone.
    const RigAnimation ofLarge = bound(large, everyJoint(10, 2));
    RigAnimation pastLimb = ofLarge;
    // All three indices lie past the ten joints of the small rig. The result must equal that of
    // the same binding with no limb at all, which also shows that its lists for 20 joints do no
    // harm.
    pastLimb.limbChains[0].joints = {12, 13, 14};
    std::vector<Transform> posed;
    poseRig(small, &pastLimb, 0, posed);
    RigAnimation noLimb = ofLarge;
    noLimb.limbChains.clear();
    std::vector<Transform> unsolved;
    poseRig(small, &noLimb, 0, unsolved);
    expectAllSame(posed, unsolved, 0, "a limb past the rig");
}

TEST(PoseRig, ChannelsPastTheAnimationOrWithoutThreeCurvesAreNone) {
    const Rig rig = chainRig(4);
    RigAnimation broken = bound(rig, everyJoint(4, 0));
    // The bound animation is const and shared, so the test edits a copy and puts that in its
    // place.
    anim::Animation changed = *broken.animation;
    changed.channels[2].curves.pop_back(); // j1's turn
    broken.animation = std::make_shared<const anim::Animation>(std::move(changed));
    broken.limbChains.clear();
    // Only ten channels exist for four joints, two each plus goal and pole, so 999 points past
    // them.
    broken.turnChannels[2] = 999;
    broken.placeChannels.resize(3); // j3 past the list
    std::vector<Transform> posed;
    poseRig(rig, &broken, 0, posed);
    std::vector<Transform> local;
    for (const Rig::Node& node : rig.nodes)
        local.push_back(Transform::of(node.place, node.turn));
    // j0 plays in full. j1 and j2 lose their turn and fall back to the identity but keep the
    // animated place of 1.5, and j3 keeps its turn of (15, 0, 10) degrees at its rest place. One
    // broken channel does not disable the other.
    local[0] = Transform::of({0, 1.5f, 0}, eulerRotation(0, 0, 10));
    local[1] = Transform::of({0, 1.5f, 0}, {0, 0, 0, 1});
    local[2] = Transform::of({0, 1.5f, 0}, {0, 0, 0, 1});
    local[3] = Transform::of(rig.nodes[3].place, eulerRotation(15, 0, 10));
    expectAllSame(posed, placed(rig, local), 1e-6f, "broken channels");
}

} // namespace
} // namespace wrn::scene
