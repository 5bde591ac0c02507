/*
 * Checks how limbs are bent so that their ends reach animated targets. The helpers build an
 * animation of constant channels, describe joint chains that read it, and run the solver on the
 * rest pose, which plays the part of the pose the clips gave. Solving changes the local transforms
 * and the posed ones together, and the two must agree afterwards. The rules for weighing sources
 * against one another come first; then reach, the bend toward the pole, blending, and input that
 * must leave the pose alone.
 */
#include "scene/posing/animation_binding.h"
#include "scene/posing/limbs.h"
#include "scene/posing/rig.h"

#include "support/rig_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace wrn::scene {
namespace {

using namespace test::limbrig;
using Vec = std::array<float, 3>;

constexpr float kPi = std::numbers::pi_v<float>;

// The values are indices into the channel list that animationOf builds, so the order here and the
// order there must change together.
enum Channel { kGoal, kPole, kAim, kOffset, kLimbWeight, kOtherGoal };

// The animation every solving test reads: constant target, pole and aim channels (the offset one relative).
struct Targets {
    Vec goal{};
    Vec pole{0, 0, 5};
    Vec aimDegrees{};
    Vec offset{};
    float limbWeight = 1;
    Vec otherGoal{};
};

anim::Animation animationOf(const Targets& t) {
    const auto triple = [](const Vec& v) { return test::tripleCurves({{0, v}}); };
    anim::Animation animation;
    animation.channels = {test::channel("goal", 4, triple(t.goal)),
                          test::channel("pole", 4, triple(t.pole)),
                          test::channel("aim", 3, triple(t.aimDegrees)),
                          test::channel("offset", 4, triple(t.offset)),
                          test::channel("limb_weight", 0, {test::constantCurve(t.limbWeight)}),
                          test::channel("other_goal", 4, triple(t.otherGoal))};
    // Bit 15 marks a channel as absolute. The offset channel is left without it, which is what
    // makes a chain that reads it additive.
    for (int absolute : {kGoal, kPole, kOtherGoal})
        animation.channels[static_cast<std::size_t>(absolute)].flags |= 1u << 15;
    return animation;
}

// A pole of -1 means the chain has no pole. Target and pole places are read in the root's space.
LimbChain chainOf(const std::vector<int>& joints, std::vector<LimbTarget> targets, int pole = kPole) {
    return {.joints = joints, .targets = std::move(targets), .poleChannel = pole, .poleSpace = kRoot};
}

LimbChain reaching(const std::vector<int>& joints) {
    return chainOf(joints, {{.placeChannel = kGoal, .space = kRoot}});
}

// One entry per joint in both lists: local is relative to the parent, and posed is the parent's
// posed transform times local.
struct Posed {
    std::vector<Transform> local;
    std::vector<Transform> posed;
};

Posed restOf(const Rig& rig) {
    Posed pose;
    for (const Rig::Node& node : rig.nodes)
        pose.local.push_back(Transform::of(node.place, node.turn));
    pose.posed.resize(rig.nodes.size());
    placeRig(rig, pose.local, pose.posed);
    return pose;
}

// The source only points at the animation and the chains, so both must be named objects that
// outlive the solving.
LimbSource sourceOf(const anim::Animation& animation, const std::vector<LimbChain>& chains, float weight = 1) {
    return {.animation = &animation, .chains = &chains, .time = 0, .weight = weight};
}

Posed solved(const Rig& rig, std::span<const LimbSource> sources, const std::vector<float>* shares = nullptr) {
    Posed pose = restOf(rig);
    solveLimbs(rig, sources, pose.local, pose.posed, shares);
    return pose;
}

Posed solvedOne(const Rig& rig, const anim::Animation& animation, const std::vector<LimbChain>& chains) {
    const LimbSource source = sourceOf(animation, chains);
    return solved(rig, std::span(&source, 1));
}

// Transforms are three rows of four, so the place sits at the end of the rows, and a column from 0
// to 2 is one of the joint's axes.
Vec placeOf(const Transform& t) { return {t.m[3], t.m[7], t.m[11]}; }
Vec column(const Transform& t, std::size_t c) { return {t.m[c], t.m[4 + c], t.m[8 + c]}; }
Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec unit(const Vec& a) {
    const float l = std::sqrt(dot(a, a));
    return {a[0] / l, a[1] / l, a[2] / l};
}
float distance(const Vec& a, const Vec& b) { return std::sqrt(dot(minus(a, b), minus(a, b))); }

void expectNear(const Vec& actual, const Vec& expected, float tolerance, const std::string& what) {
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
}
void expectSame(const Transform& actual, const Transform& expected, float tolerance, const std::string& what) {
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << what << " [" << i << "]";
}
void expectRotation(const Transform& actual, const Transform& expected, float tolerance, const std::string& what) {
    for (std::size_t i : {0u, 1u, 2u, 4u, 5u, 6u, 8u, 9u, 10u})
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << what << " [" << i << "]";
}
// The angle of the turn from a to b, from the chord between them (acos loses small angles in float).
float turnAngle(const Turn& a, const Turn& b) {
    // A quaternion and its negative are the same turn, so b is flipped when needed to measure the
    // shorter way round.
    const float sign = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3] < 0 ? -1.0f : 1.0f;
    float chord = 0;
    for (std::size_t i = 0; i < 4; ++i)
        chord += (a[i] - sign * b[i]) * (a[i] - sign * b[i]);
    // Unit quaternions lie half the turn's angle apart, so the chord is 2 sin(angle / 4). For 90
    // degrees it is about 0.765; half of that has an arcsine of 22.5 degrees, and four times that
    // is 90 again. The clamp keeps asin in its domain.
    return 4 * std::asin(std::min(std::sqrt(chord) / 2, 1.0f));
}

TEST(WeighOutlet, MixesPriorityLayersByTheRoomTheyLeave) {
    const auto entry = [](int priority, float solved, float rest, std::size_t id, double start = 0) {
        return OutletEntry{.priority = priority, .start = start, .solved = solved, .rest = rest, .source = id};
    };
    struct Case {
        std::string name;
        std::vector<OutletEntry> entries;
        std::vector<float> weights; // by id
    };
    const std::vector<Case> cases{
        {"two of one layer share it", {entry(1, 0.3f, 0, 0), entry(1, 0.2f, 0, 1)}, {0.6f, 0.4f}},
        {"a covering layer hides the lower ones",
         {entry(0, 0.5f, 0, 1), entry(3, 0.2f, 0.8f, 0), entry(-1, 1, 0, 2)},
         {5.0f, 0, 0}},
        {"a half layer leaves half the room", {entry(2, 0.5f, 0, 0), entry(1, 1, 0, 1)}, {0.5f, 0.5f}},
        {"small weights vanish", {entry(0, 1, 0, 0), entry(0, 0.0007f, 0, 1)}, {1 / 1.0007f, 0}},
        {"a weight just above nothing stays",
         {entry(0, 1, 0, 0), entry(0, 0.00076f, 0, 1)},
         {1 / 1.00076f, 0.00076f / 1.00076f}},
        {"nothing covered weighs nothing", {entry(0, 0, 0, 0)}, {0}},
    };
    for (const Case& c : cases) {
        // Copied because weighOutlet reorders the entries and writes their weights in place;
        // source finds the expected weight afterwards.
        std::vector<OutletEntry> entries = c.entries;
        weighOutlet(entries);
        ASSERT_EQ(entries.size(), c.weights.size()) << c.name;
        for (const OutletEntry& e : entries)
            EXPECT_NEAR(e.weight, c.weights[e.source], 1e-6) << c.name << " entry " << e.source;
    }
}

// Priority decides first: start 9 at priority 2 still comes after the three of priority 3. Among
// those the later start leads, and sources 2 and 3, equal in both, keep their order.
TEST(WeighOutlet, SortsByPriorityThenTheLaterStartStably) {
    std::vector<OutletEntry> entries{{.priority = 1, .start = 0, .source = 0},
                                     {.priority = 3, .start = 1, .source = 1},
                                     {.priority = 3, .start = 2, .source = 2},
                                     {.priority = 3, .start = 2, .source = 3},
                                     {.priority = 2, .start = 9, .source = 4}};
    weighOutlet(entries);
    std::vector<std::size_t> order;
    for (const OutletEntry& e : entries)
        order.push_back(e.source);
    EXPECT_EQ(order, (std::vector<std::size_t>{2, 3, 1, 4, 0}));
}

// The bones are 2 and 1 long and the target is about 6.1 from the base, beyond the full reach of
// 3. The end must stop at 3 on the line to the target.
TEST(SolveLimbs, ATargetOutOfReachStraightensTheLimbTowardIt) {
    const Rig rig = test::limbRig(2, 1);
    const Vec goal{4, 3, 6};
    const Posed pose = solvedOne(rig, animationOf({.goal = goal}), {reaching(kArmJoints)});
    expectRotation(pose.local[kElbow], Transform{}, 1e-5f, "straight elbow");
    const Vec base = placeOf(pose.posed[kArm]);
    const Vec toGoal = unit(minus(goal, base));
    const Vec toEnd = minus(placeOf(pose.posed[kHand]), base);
    expectNear(unit(toEnd), toGoal, 1e-5f, "pointing at the target");
    EXPECT_NEAR(std::sqrt(dot(toEnd, toEnd)), 3, 1e-5);
}

// The target is about 0.54 from the base, nearer than the 2 - 1 = 1 that the end can reach. The
// elbow turns by pi about x, which lays the lower bone back along the upper one, and the end stops
// past the target on the same line.
TEST(SolveLimbs, ATargetTooCloseFoldsTheLimbWithTheUpperBoneAtIt) {
    const Rig rig = test::limbRig(2, 1);
    const Vec goal{0.9f, 0.3f, 2.2f}; // 0.5 from the shoulder at (0.5, 0, 2)
    const Posed pose = solvedOne(rig, animationOf({.goal = goal}), {reaching(kArmJoints)});
    Transform folded;
    folded.m = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0};
    expectRotation(pose.local[kElbow], folded, 1e-5f, "elbow at pi");
    const Vec base = placeOf(pose.posed[kArm]);
    expectNear(unit(minus(placeOf(pose.posed[kElbow]), base)), unit(minus(goal, base)), 1e-5f, "upper bone");
}

// With bones of 1 and 2 and a target 1 or about 0.62 away, the angle at the base would have to
// exceed 90 degrees, as 1 + 1 is less than 4. It is held at 90 instead, so the upper bone stands
// square to the target's direction, on the pole's side.
TEST(SolveLimbs, ATargetBehindTheSquareTurnsTheUpperBoneTowardThePole) {
    const Rig rig = test::limbRig(1, 2);
    const Vec base{0.5f, 0, 2};
    const Vec pole{0.5f, 3, 2};
    for (const Vec& goal : {Vec{1.5f, 0, 2}, Vec{1, 0.2f, 2.3f}}) {
        const Posed pose = solvedOne(rig, animationOf({.goal = goal, .pole = pole}), {reaching(kArmJoints)});
        const Vec d = unit(minus(goal, base));
        const Vec upper = unit(minus(placeOf(pose.posed[kElbow]), base));
        EXPECT_NEAR(dot(upper, d), 0, 1e-5) << goal[0];
        EXPECT_GT(dot(upper, minus(pole, base)), 0) << goal[0];
    }
}

// A target on the line to the pole spans no plane to bend in, a target at the base gives no
// direction, and a bone of length 0 gives no triangle. The pose must then stay exactly as it was,
// with no NaN.
TEST(SolveLimbs, DegenerateLimbsKeepTheirPose) {
    const Vec base{0.5f, 0, 2};
    struct Case {
        std::string name;
        float upper, lower;
        Vec goal, pole;
    };
    const std::vector<Case> cases{
        {"target on the line to the pole", 2, 1, {0.5f, 1, 2}, {0.5f, 4, 2}},
        {"target at the base", 2, 1, base, {0.5f, 4, 2}},
        {"no upper bone", 0, 1, {1.5f, 1, 2}, {0.5f, 4, 2}},
        {"no lower bone", 2, 0, {1.5f, 1, 2}, {0.5f, 4, 2}},
    };
    for (const Case& c : cases) {
        const Rig rig = test::limbRig(c.upper, c.lower);
        const Posed rest = restOf(rig);
        const Posed pose = solvedOne(rig, animationOf({.goal = c.goal, .pole = c.pole}), {reaching(kArmJoints)});
        for (std::size_t j = 0; j < rig.nodes.size(); ++j) {
            expectSame(pose.local[j], rest.local[j], 0, c.name);
            expectSame(pose.posed[j], rest.posed[j], 0, c.name);
        }
    }
}

TEST(SolveLimbs, ReachableTargetsAreReachedWithTheMiddleJointOnThePolesSide) {
    // The fixed seed makes the trials repeatable when one fails.
    std::mt19937 random(163);
    std::uniform_real_distribution<float> spread(-1, 1);
    struct Limb {
        std::vector<int> joints;
        int middle, end;
    };
    for (const Limb& limb : {Limb{kArmJoints, kElbow, kHand}, Limb{kLegJoints, 8, 10}}) {
        Rig rig = test::limbRig(2, 1);
        rig.nodes[kRootTrans].turn = {0, 0, std::sin(0.4f), std::cos(0.4f)}; // the base's parent is turned
        const Vec base = placeOf(restOf(rig).posed[static_cast<std::size_t>(limb.joints[0])]);
        for (int trial = 0; trial < 200; ++trial) {
            const Vec direction = unit({spread(random), spread(random), spread(random)});
            // Lengths run from 1.1 to 2.9, inside the 1 to 3 that bones of 2 and 1 can reach. The
            // upper bone is the longer one, so the limit at the square never applies.
            const float reachLength = 1.1f + 1.8f * (spread(random) + 1) / 2;
            const Vec goal{base[0] + reachLength * direction[0], base[1] + reachLength * direction[1],
                           base[2] + reachLength * direction[2]};
            // The pole stands 2 to the side of the target, square to the limb's direction, so it
            // cannot fall on the line that leaves the bend undefined.
            const Vec sideways = unit(cross(direction, unit({spread(random), spread(random), spread(random)})));
            const Vec pole{goal[0] + 2 * sideways[0], goal[1] + 2 * sideways[1], goal[2] + 2 * sideways[2]};
            const Posed pose = solvedOne(rig, animationOf({.goal = goal, .pole = pole}), {reaching(limb.joints)});
            const std::size_t end = static_cast<std::size_t>(limb.end);
            EXPECT_LT(distance(placeOf(pose.posed[end]), goal), 1e-4) << trial;
            // The pole's side: the middle joint lies on the pole's side of the line from the base to the target.
            const Vec middle = minus(placeOf(pose.posed[static_cast<std::size_t>(limb.middle)]), base);
            const Vec toPole = minus(pole, base);
            // Removing the part along the limb leaves the direction in which the middle joint has
            // to bend out.
            const Vec across =
                minus(toPole, {dot(toPole, direction) * direction[0], dot(toPole, direction) * direction[1],
                               dot(toPole, direction) * direction[2]});
            EXPECT_GT(dot(middle, across), 0) << trial;
        }
    }
}

// Placing a limb needs the pole to choose the plane of the bend, so the place target is dropped
// when it is missing. Turning the end needs no plane and still happens, without moving the end.
TEST(SolveLimbs, PlaceTargetsWithoutAPoleLeaveThePlaceButATurnTargetStillTurnsTheEnd) {
    const Rig rig = test::limbRig();
    const Posed rest = restOf(rig);
    const anim::Animation animation = animationOf({.goal = {3, 1, 0}, .aimDegrees = {30, -20, 45}});
    const std::vector<LimbChain> chains{
        chainOf(kArmJoints, {{.placeChannel = kGoal, .space = kRoot}, {.turnChannel = kAim, .space = kRoot}}, -1)};
    const Posed pose = solvedOne(rig, animation, chains);
    for (int joint : {kArm, kElbow})
        expectSame(pose.local[static_cast<std::size_t>(joint)], rest.local[static_cast<std::size_t>(joint)], 0,
                   "unplaced joint");
    const Transform aim = Transform::of({}, channelTurn(animation.channels[kAim], 0));
    expectRotation(pose.posed[kHand], aim, 1e-5f, "end turned to the target");
    expectNear(placeOf(pose.posed[kHand]), placeOf(rest.posed[kHand]), 1e-6f, "end kept in place");
}

// An additive chain has no target of its own to reach, so alone it changes nothing. With a plain
// chain on the same joints, (2, 1, 3) plus (0, 0.5, -0.25) gives (2, 1.5, 2.75).
TEST(SolveLimbs, AnAdditiveChainOnlyOffsetsAnotherClipsTargets) {
    const Rig rig = test::limbRig();
    const Posed rest = restOf(rig);
    const Vec goal{2, 1, 3};
    const anim::Animation animation = animationOf({.goal = goal, .offset = {0, 0.5f, -0.25f}});
    const std::vector<LimbChain> additive{chainOf(kArmJoints, {{.placeChannel = kOffset, .space = kRoot}})};
    ASSERT_TRUE(isAdditive(animation, additive[0]));
    const Posed alone = solvedOne(rig, animation, additive);
    for (std::size_t j = 0; j < rig.nodes.size(); ++j)
        expectSame(alone.posed[j], rest.posed[j], 0, "additive alone");
    const std::vector<LimbChain> plain{reaching(kArmJoints)};
    const std::vector<LimbSource> both{sourceOf(animation, plain), sourceOf(animation, additive)};
    const Posed offset = solved(rig, both);
    expectNear(placeOf(offset.posed[kHand]), {2, 1.5f, 2.75f}, 1e-4f, "offset target");
}

// For a named target the channel's place is read in the space of the transform that the lookup
// returns. With no lookup or an empty answer the target is left out, and the plain root space is
// not used in its place.
TEST(SolveLimbs, ANamedTargetCountsOnlyWhenItsLookupAnswers) {
    const Rig rig = test::limbRig();
    const Posed rest = restOf(rig);
    const anim::Animation animation = animationOf({.goal = {0, 0, 0.5f}});
    const std::vector<LimbChain> chains{
        chainOf(kArmJoints, {{.placeChannel = kGoal, .space = kRoot, .named = true, .nameHash = 0x1234}})};
    const Transform placement = Transform::at(1.5f, 1.5f, 1, 0.3f);
    struct Case {
        std::string name;
        std::function<std::optional<Transform>(std::uint32_t)> lookup;
        bool reaches;
    };
    const std::vector<Case> cases{
        {"no lookup", {}, false},
        {"an empty answer", [](std::uint32_t) { return std::optional<Transform>{}; }, false},
        {"an answer", [&](std::uint32_t hash) { return hash == 0x1234 ? std::optional(placement) : std::nullopt; },
         true},
    };
    for (const Case& c : cases) {
        LimbSource source = sourceOf(animation, chains);
        source.targetOf = c.lookup;
        const Posed pose = solved(rig, std::span(&source, 1));
        if (c.reaches) {
            Vec expected{0, 0, 0.5f};
            placement.apply(expected.data(), true);
            EXPECT_LT(distance(placeOf(pose.posed[kHand]), expected), 1e-4) << c.name;
        } else {
            expectSame(pose.posed[kHand], rest.posed[kHand], 0, c.name);
        }
    }
}

TEST(SolveLimbs, SourcesNamingOneJointListSolveItOnce) {
    const Rig rig = test::limbRig();
    const anim::Animation animation = animationOf({.goal = {2, 1, 3}});
    const std::vector<LimbChain> chains{reaching(kArmJoints)};
    // Half shares would take a chain solved twice three quarters of the way.
    const std::vector<float> shares(rig.nodes.size(), 0.5f);
    const LimbSource one = sourceOf(animation, chains);
    const Posed once = solved(rig, std::span(&one, 1), &shares);
    const std::vector<LimbSource> two{one, one};
    // Two equal sources mix to the same target, so one solve must give the same pose as before, at
    // half share too.
    const Posed twice = solved(rig, two, &shares);
    for (std::size_t j = 0; j < rig.nodes.size(); ++j)
        expectSame(twice.posed[j], once.posed[j], 1e-6f, "joint " + std::to_string(j));
}

// The base and the second joint together carry the turn that lays the upper bone. The second joint
// may hold only a twist about y, the bone's axis: its y row and column stay those of the identity,
// and only the x and z entries change.
TEST(SolveLimbs, AFiveJointLimbSharesTheBaseTwistWithItsSecondJoint) {
    const Rig rig = test::limbRig(2, 1);
    const Vec goal{0.5f, 1.2f, 2.4f};
    const Vec pole{2, 0, 0};
    const Posed pose = solvedOne(rig, animationOf({.goal = goal, .pole = pole}), {reaching(kLegJoints)});
    const Transform& twist = pose.local[7];
    for (std::size_t i : {1u, 4u, 5u, 6u, 9u})
        EXPECT_NEAR(twist.m[i], i == 5 ? 1 : 0, 1e-6) << i;
    EXPECT_GT(std::fabs(twist.m[2]), 0.01) << "the test needs a twist to share";
    // M turns y onto the upper bone and x onto minus the plane's normal, in the base's parent's frame (identity).
    const Transform m = pose.local[kLeg] * twist;
    const Vec base = placeOf(pose.posed[kLeg]);
    const Vec d = minus(goal, base), p = minus(pole, base);
    const Vec n = unit(cross(d, p));
    expectNear(column(m, 1), unit(minus(placeOf(pose.posed[8]), base)), 1e-5f, "M's y");
    expectNear(column(m, 0), {-n[0], -n[1], -n[2]}, 1e-5f, "M's x");
    EXPECT_LT(distance(placeOf(pose.posed[10]), goal), 1e-4);
}

// Share 0 keeps the turn the clips gave, share 1 takes the solved one, and 0.5 lies halfway.
// Measuring the angle to both ends matters: the two add up to the whole span only if the blend
// stays on the shortest path between them.
TEST(SolveLimbs, SharesBlendTheSolvedTurnWithTheClipDrivenOne) {
    const Rig rig = test::limbRig();
    const Posed rest = restOf(rig);
    const anim::Animation animation = animationOf({.goal = {2, 1, 3}});
    const std::vector<LimbChain> chains{reaching(kArmJoints)};
    const LimbSource source = sourceOf(animation, chains);
    const Posed whole = solved(rig, std::span(&source, 1));
    for (float share : {1.0f, 0.0f, 0.5f}) {
        const std::vector<float> shares(rig.nodes.size(), share);
        const Posed pose = solved(rig, std::span(&source, 1), &shares);
        for (int joint : kArmJoints) {
            const std::size_t j = static_cast<std::size_t>(joint);
            const Turn from = turnOf(rest.local[j]), to = turnOf(whole.local[j]), got = turnOf(pose.local[j]);
            const float span = turnAngle(from, to);
            EXPECT_NEAR(turnAngle(from, got), share * span, 1e-4) << share << " joint " << j;
            EXPECT_NEAR(turnAngle(got, to), (1 - share) * span, 1e-4) << share << " joint " << j;
        }
        // What hangs below the limb follows its end.
        expectSame(pose.posed[kTip], pose.posed[kHand] * pose.local[kTip], 1e-6f, "below the end");
    }
}

// Only the elbow is listed, yet the hand and the tip are placed again because they hang from it. A
// joint outside that branch keeps its posed transform, even when its local one has changed.
TEST(PlaceLimb, MovesTheListedJointsAndWhatHangsBelowThem) {
    const Rig rig = test::limbRig();
    Posed pose = restOf(rig);
    const std::vector<Transform> before = pose.posed;
    pose.local[kElbow] = Transform::at(0, 2, 0, 0.7f);
    pose.local[kLeg + 1] = Transform::at(0, 1, 0, 0.2f); // not listed: stays where it was
    const std::vector<int> joints{kElbow};
    placeLimb(rig, joints, pose.local, pose.posed);
    expectSame(pose.posed[kElbow], pose.posed[kArm] * pose.local[kElbow], 1e-6f, "listed");
    expectSame(pose.posed[kHand], pose.posed[kElbow] * pose.local[kHand], 1e-6f, "child");
    expectSame(pose.posed[kTip], pose.posed[kHand] * pose.local[kTip], 1e-6f, "grandchild");
    for (int other : {kRoot, kRootTrans, kArm, kLeg, kLeg + 1, kLeg + 2})
        expectSame(pose.posed[static_cast<std::size_t>(other)], before[static_cast<std::size_t>(other)], 0,
                   "joint " + std::to_string(other));
}

TEST(SolveLimbs, ChainsNamingJointsPastTheRigAreNotSolved) {
    const Rig rig = test::limbRig();
    const Posed rest = restOf(rig);
    const anim::Animation animation = animationOf({.goal = {2, 1, 3}});
    LimbChain pastSpace = reaching(kArmJoints);
    pastSpace.targets[0].space = 40;
    LimbChain pastPole = reaching(kArmJoints);
    pastPole.poleSpace = 40;
    // The goal is the one other cases solve with three sound joints. What stops these chains is a
    // joint, a target space or a pole space with index 40, past the rig's last joint, or a list of
    // only two joints.
    const std::vector<std::vector<LimbChain>> cases{{chainOf({kArm, kElbow, 40}, reaching(kArmJoints).targets)},
                                                    {pastSpace},
                                                    {pastPole},
                                                    {chainOf({kArm, kElbow}, reaching(kArmJoints).targets)}};
    for (const std::vector<LimbChain>& chains : cases) {
        const Posed pose = solvedOne(rig, animation, chains);
        for (std::size_t j = 0; j < rig.nodes.size(); ++j)
            expectSame(pose.posed[j], rest.posed[j], 0, "joint " + std::to_string(j));
    }
}

} // namespace
} // namespace wrn::scene
