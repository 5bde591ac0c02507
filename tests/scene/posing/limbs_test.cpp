/*
 * Checks how limb records become chains bound to a rig, and how such chains are weighted against
 * the animated pose. The binding tests send their records through one helper, which binds them
 * against a fixed two-legged rig and a fixed animation; the resulting chains refer to joints and
 * channels by index, with -1 for one that is absent. The weighting tests fill in chains, layers or
 * channels by hand, and those that use the shared animation rely on its channel order. The last
 * test covers blending between quaternion turns.
 */
#include "scene/posing/limbs.h"

#include "support/rig_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace wrn::scene {
namespace {

using test::limbTargetRecord;
using test::nameHash;
using test::samePair;
using test::sidePair;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A root, "root_trans" below it, and two legs: the left one long enough for a 5-joint chain.
Rig legs() {
    Rig rig;
    // A joint's index is its position here, and the parent fields and the expected values in the
    // tests use these numbers: l_thigh is 2, r_thigh is 7, l_knee_space is 10. Inserting a joint
    // anywhere but at the end shifts them. The axes of l_foot and r_foot differ, so a test can
    // tell which side was read.
    rig.nodes = {{.name = "root"},
                 {.name = "root_trans", .parent = 0, .turnAxis = 2},
                 {.name = "l_thigh", .parent = 1, .mirrorAxis = 1},
                 {.name = "l_calf", .parent = 2},
                 {.name = "l_foot", .parent = 3, .mirrorAxis = 2, .turnAxis = 1},
                 {.name = "l_toe", .parent = 4},
                 {.name = "l_toe_tip", .parent = 5},
                 {.name = "r_thigh", .parent = 1, .mirrorAxis = 1},
                 {.name = "r_calf", .parent = 7, .turnAxis = 0},
                 {.name = "r_foot", .parent = 8, .mirrorAxis = 0, .turnAxis = 0},
                 {.name = "l_knee_space", .parent = 1, .mirrorAxis = 2, .turnAxis = 0}};
    return rig;
}

// Each enumerator is the index of a channel in legAnimation, so both lists must keep the same
// order: kPole is 2 and stands for the third channel, l_knee_pole.
enum Channel { kFootTurn, kFootPlace, kPole, kLimbWeight, kTargetWeight, kOtherTurn, kAbsolutePlace, kCalfTurn };

anim::Animation legAnimation(std::vector<anim::IkChain> records) {
    anim::Animation animation;
    // One key of zeros is enough, because the binding tests look at which channels were found and
    // not at their values.
    const auto triple = [] { return test::tripleCurves({{0, {0, 0, 0}}}); };
    // The capitals matter: footTurn asks for the hash of l_foot, so its chains bind only if the
    // lookup ignores case.
    animation.channels = {test::channel("L_Foot", 3, triple()),
                          test::channel("l_foot_goal", 4, triple()),
                          test::channel("l_knee_pole", 4, triple()),
                          test::channel("limb_weight", 0, {test::constantCurve(0.5f)}),
                          test::channel("target_weight", 0, {test::constantCurve(0.8f)}),
                          test::channel("spin", 3, triple()),
                          test::channel("absolute", 4, triple()),
                          test::channel("l_calf", 3, triple())};
    // Bit 15 marks the channel as absolute, which is what keeps isAdditive from accepting a target
    // placed by it.
    animation.channels[kAbsolutePlace].flags |= 1u << 15;
    animation.ikChains = std::move(records);
    return animation;
}

// A turn channel with no second turn, place or weight channel is enough to keep a chain without
// needing a pole.
anim::IkTarget footTurn(std::uint8_t kind = 0) {
    return limbTargetRecord(kind, samePair("l_foot"), nameHash("l_foot"), 0, 0, 0);
}

test::LimbRecordSpec leg(std::string_view end) {
    return {.begin = sidePair("l_thigh", "r_thigh"), .end = samePair(end), .targets = {footTurn()}};
}

// The rig and the animation are temporaries that die on return, so tests may read only what the
// chains hold themselves, such as indices.
std::vector<LimbChain> bound(const std::vector<test::LimbRecordSpec>& specs, bool mirrored = false) {
    std::vector<anim::IkChain> records;
    for (const test::LimbRecordSpec& spec : specs)
        records.push_back(test::limbRecord(spec));
    return bindLimbs(legs(), legAnimation(records), mirrored);
}

TEST(BindLimbs, CollectsThreeOrFiveJointsBaseFirst) {
    // Counted from l_thigh, joint 2, an end is accepted when it makes three or five joints. l_toe
    // would make four and l_calf two, r_foot lies in the other leg and nowhere names no joint, so
    // these give no chain at all rather than a shortened one.
    const std::vector<std::pair<std::string, std::vector<int>>> cases{{"l_toe_tip", {2, 3, 4, 5, 6}},
                                                                      {"l_foot", {2, 3, 4}},
                                                                      {"l_toe", {}},
                                                                      {"l_calf", {}},
                                                                      {"r_foot", {}},
                                                                      {"nowhere", {}}};
    for (const auto& [end, joints] : cases) {
        const std::vector<LimbChain> chains = bound({leg(end)});
        if (joints.empty()) {
            EXPECT_TRUE(chains.empty()) << end;
        } else {
            ASSERT_EQ(chains.size(), 1u) << end;
            EXPECT_EQ(chains[0].joints, joints) << end;
        }
    }
    test::LimbRecordSpec other = leg("l_foot");
    other.type = kLimbRecordType + 1;
    // The record of another type comes first, which shows that it is skipped without stopping the
    // records after it.
    EXPECT_TRUE(bound({other, leg("l_foot")}).size() == 1);
    EXPECT_TRUE(bound({other}).empty());
}

TEST(BindLimbs, MirroredUsesTheSecondHashOfEveryPair) {
    // Each pair holds the hash for normal play first and the one for mirrored play second, so a
    // single record describes a chain on either leg.
    test::LimbRecordSpec spec{
        .begin = sidePair("l_thigh", "r_thigh"),
        .end = sidePair("l_foot", "r_foot"),
        .poleChannel = nameHash("l_knee_pole"),
        .poleSpace = sidePair("nowhere", "l_knee_space"),
        .targets = {limbTargetRecord(1, sidePair("l_foot", "r_foot"), 0, 0, nameHash("l_foot_goal"), 0)}};
    const std::vector<LimbChain> plain = bound({spec});
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].joints, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(plain[0].targets[0].space, 4);
    // l_foot does have a mirror axis, 2, but the axis is filled in only for mirrored play.
    EXPECT_EQ(plain[0].targets[0].placeMirrorAxis, -1);
    EXPECT_EQ(plain[0].poleSpace, -1); // a non-zero hash that names no joint
    EXPECT_EQ(plain[0].poleMirrorAxis, -1);
    const std::vector<LimbChain> mirrored = bound({spec}, true);
    ASSERT_EQ(mirrored.size(), 1u);
    EXPECT_EQ(mirrored[0].joints, (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(mirrored[0].targets[0].space, 9);
    EXPECT_EQ(mirrored[0].targets[0].placeMirrorAxis, 0); // r_foot's mirror axis
    EXPECT_EQ(mirrored[0].targets[0].placeTurnAxis, 0);   // and its turn axis
    // The pole channel is one hash and not a pair, so both sides read the same curves; what
    // changes is the space they are read in.
    EXPECT_EQ(mirrored[0].poleChannel, kPole);
    EXPECT_EQ(mirrored[0].poleSpace, 10);
    EXPECT_EQ(mirrored[0].poleMirrorAxis, 2);
    EXPECT_EQ(mirrored[0].poleTurnAxis, 0);
}

TEST(BindLimbs, GivesEachTargetKindItsSpaceAxesAndName) {
    test::LimbRecordSpec spec = leg("l_foot");
    // Mirrored, the chain starts at r_thigh, so its end has to be r_foot.
    spec.end = sidePair("l_foot", "r_foot");
    // Of these seven records four survive, in order: the first three and the last. Dropped are the
    // unknown kind 3, the kind 1 target whose joint does not exist, and the one with a weight
    // channel but nothing to turn or place. The first record stays although its pair names no
    // joint, because kind 0 does not need one.
    spec.targets = {
        limbTargetRecord(0, samePair("ignored"), nameHash("l_calf"), nameHash("spin"), 0, nameHash("target_weight")),
        limbTargetRecord(2, {kOwnTargetHash, kOwnTargetHash}, nameHash("spin"), 0, 0, 0),
        limbTargetRecord(2, {0x1234, 0x5678}, nameHash("spin"), 0, 0, 0),
        limbTargetRecord(3, samePair("l_foot"), nameHash("l_foot"), 0, 0, 0),
        limbTargetRecord(1, samePair("nowhere"), nameHash("l_foot"), 0, 0, 0),
        limbTargetRecord(0, samePair("l_foot"), 0, 0, 0, nameHash("target_weight")),
        limbTargetRecord(0, samePair("l_foot"), nameHash("spin"), 0, 0, 0),
    };
    for (bool mirrored : {false, true}) {
        const std::vector<LimbChain> chains = bound({spec}, mirrored);
        ASSERT_EQ(chains.size(), 1u);
        const std::vector<LimbTarget>& targets = chains[0].targets;
        ASSERT_EQ(targets.size(), 4u) << mirrored;
        // Mirrored, the l_calf channel plays on r_calf, whose turn axis is 0; l_calf sets none,
        // which gives the -1 of normal play below.
        EXPECT_EQ(targets[0].turnChannel, kCalfTurn);
        EXPECT_EQ(targets[0].secondTurnChannel, kOtherTurn);
        EXPECT_EQ(targets[0].weightChannel, kTargetWeight);
        EXPECT_EQ(targets[0].space, 0); // the parent of "root_trans"
        // The joint named like the channel, on the side it plays.
        EXPECT_EQ(targets[0].turnTurnAxis, mirrored ? 0 : -1);
        EXPECT_EQ(targets[0].turnMirrorAxis, mirrored ? 0 : -1);
        EXPECT_EQ(targets[0].secondTurnMirrorAxis, mirrored ? 0 : -1);
        EXPECT_EQ(targets[0].placeMirrorAxis, -1); // no place channel
        EXPECT_EQ(targets[0].placeTurnAxis, -1);
        EXPECT_TRUE(targets[1].named);
        // kOwnTargetHash is stored as 0, while any other hash of a named target is kept as
        // recorded for the side being played.
        EXPECT_EQ(targets[1].nameHash, 0u);
        // The same spin channel gets axis 2 in the unnamed target at the end; a named target does
        // not fall back to root_trans.
        EXPECT_EQ(targets[1].turnTurnAxis, -1);
        EXPECT_EQ(targets[1].space, 0);
        EXPECT_EQ(targets[2].nameHash, mirrored ? 0x5678u : 0x1234u);
        // A channel named like no joint turns about "root_trans"'s axis.
        EXPECT_FALSE(targets[3].named);
        EXPECT_EQ(targets[3].turnTurnAxis, 2);
    }
}

TEST(BindLimbs, NeedsAPoleOnlyForPlaceTargets) {
    test::LimbRecordSpec turnOnly = leg("l_foot");
    EXPECT_EQ(bound({turnOnly}).size(), 1u);
    // So -1 is a valid pole in a bound chain, and code that reads the pole has to allow for it.
    EXPECT_EQ(bound({turnOnly})[0].poleChannel, -1);
    test::LimbRecordSpec placed = leg("l_foot");
    placed.targets = {limbTargetRecord(0, {}, 0, 0, nameHash("l_foot_goal"), 0)};
    // With a place channel and no pole the whole chain is refused, not just the target.
    EXPECT_TRUE(bound({placed}).empty());
    placed.poleChannel = nameHash("l_knee_pole");
    placed.weightChannel = nameHash("limb_weight");
    const std::vector<LimbChain> chains = bound({placed});
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0].poleChannel, kPole);
    EXPECT_EQ(chains[0].poleSpace, 0); // hash 0: the parent of "root_trans"
    EXPECT_EQ(chains[0].weightChannel, kLimbWeight);
    // Mirrored, a pole with neither a space joint nor a joint of its name has no side to mirror across.
    EXPECT_TRUE(bound({placed}, true).empty());
    test::LimbRecordSpec empty = leg("l_foot");
    // A weight alone gives the target nothing to apply, so it is dropped, and a chain left without
    // targets goes with it.
    empty.targets = {limbTargetRecord(0, {}, 0, 0, 0, nameHash("target_weight"))};
    EXPECT_TRUE(bound({empty}).empty());
}

TEST(BindLimbs, AChainIsAdditiveWhenEveryTargetPlacesRelatively) {
    const anim::Animation animation = legAnimation({});
    LimbChain chain;
    // A chain with no targets counts as not additive, although no target of it breaks the rule.
    EXPECT_FALSE(isAdditive(animation, chain));
    chain.targets = {{.placeChannel = kFootPlace}};
    EXPECT_TRUE(isAdditive(animation, chain));
    chain.targets.push_back({.placeChannel = kAbsolutePlace});
    EXPECT_FALSE(isAdditive(animation, chain));
    chain.targets = {{.placeChannel = kFootPlace}, {.turnChannel = kFootTurn}};
    EXPECT_FALSE(isAdditive(animation, chain));
}

TEST(LimbWeights, ClampsSamples) {
    anim::Animation animation;
    for (float value : {1.7f, -0.2f, kNaN, 0.25f})
        animation.channels.push_back(test::channel("w", 0, {test::constantCurve(value)}));
    // 1.7 is cut to 1 and -0.2 to 0. NaN compares false with everything and could slip through a
    // plain clamp, so it is expected as 0. Channel -1 means no weight curve and gives full weight.
    const std::vector<std::pair<int, float>> cases{{0, 1}, {1, 0}, {2, 0}, {3, 0.25f}, {-1, 1}};
    for (const auto& [channel, expected] : cases)
        EXPECT_EQ(limbWeightAt(animation, channel, 10), expected) << channel;
}

TEST(LimbWeights, TheFloorSumsPlaceTargetsAboveTheSplitAndTurnTargetsFromIt) {
    const anim::Animation animation = legAnimation({});
    LimbChain chain{.joints = {2, 3, 4, 5, 6},
                    .targets = {{.placeChannel = kFootPlace, .weightChannel = kTargetWeight},
                                {.placeChannel = kFootPlace},
                                {.turnChannel = kFootTurn, .weightChannel = kTargetWeight}},
                    .poleChannel = kPole,
                    .weightChannel = kLimbWeight};
    // In a five-joint chain the first three joints follow the place targets: 0.5 * 0.8 for the
    // weighted one plus 0.5 * 1 for the one without a weight channel, 0.9 in all. The pole share
    // is the chain's own weight, 0.5.
    for (std::size_t joint : {0u, 1u, 2u}) {
        const auto [limb, pole] = limbFloor(animation, chain, joint, 0);
        EXPECT_FLOAT_EQ(limb, 0.5f * 0.8f + 0.5f) << joint;
        EXPECT_FLOAT_EQ(pole, 0.5f) << joint;
    }
    // The last two joints follow the turn target alone, 0.5 * 0.8 = 0.4, and the pole has no say
    // in them.
    for (std::size_t joint : {3u, 4u}) {
        const auto [limb, pole] = limbFloor(animation, chain, joint, 0);
        EXPECT_FLOAT_EQ(limb, 0.5f * 0.8f) << joint;
        EXPECT_EQ(pole, 0.0f) << joint;
    }
    chain.joints = {2, 3, 4};
    chain.poleChannel = -1;
    chain.weightChannel = -1;
    // With three joints the split moves up to joint 2. Without a weight channel the chain weighs
    // 1, so joint 1 gets 0.8 + 1 = 1.8: the sum is not limited to 1.
    EXPECT_EQ(limbFloor(animation, chain, 1, 0), (std::pair<float, float>{1.8f, 0.0f}));
    EXPECT_EQ(limbFloor(animation, chain, 2, 0), (std::pair<float, float>{0.8f, 0.0f}));
}

TEST(LimbWeights, WeighsLayersByTheRoomTheEarlierOnesLeave) {
    // The 7 is a marker that shows which entries a call has written.
    std::vector<float> scales(2, 7);
    const std::vector<LimbJointLayer> one{{.animated = 0.5f, .limbShare = 0.25f, .poleShare = 0}};
    EXPECT_FLOAT_EQ(weighLimbJoint(one, std::span(scales).first(1)), 0.25f);
    // The layer fills 0.5 + 0.25 = 0.75 of the room, and its scale is divided by that so the
    // result adds up to 1. The returned share stays undivided.
    EXPECT_FLOAT_EQ(scales[0], 1 / 0.75f);
    EXPECT_EQ(scales[1], 7.0f);
    // The first layer fills the room by half; the second, over full, takes what is left and ends the walk.
    const std::vector<LimbJointLayer> layers{{.animated = 0.25f, .limbShare = 0.1f, .poleShare = 0.25f},
                                             {.animated = 1, .limbShare = 1, .poleShare = 0},
                                             {.animated = 1, .limbShare = 1, .poleShare = 1}};
    std::vector<float> three(3, 7);
    // The first layer takes 0.25 animated plus 0.25, the larger of its two shares, which leaves
    // 0.5. The second asks for 2 and is scaled by 0.5 / 2 = 0.25, so the third gets 0.
    EXPECT_FLOAT_EQ(weighLimbJoint(layers, three), 0.25f + 0.5f * 1 / 2);
    EXPECT_FLOAT_EQ(three[0], 1);
    EXPECT_FLOAT_EQ(three[1], 0.5f / 2);
    EXPECT_EQ(three[2], 0.0f);
    const std::vector<LimbJointLayer> nothing{{.animated = 0, .limbShare = 0, .poleShare = 0}};
    // With nothing to weigh there is no total to divide by; the scales become 0, including the two
    // beyond the single layer.
    EXPECT_EQ(weighLimbJoint(nothing, three), 0.0f);
    EXPECT_EQ(three, (std::vector<float>{0, 0, 0}));
}

TEST(LimbWeights, SolvedShareAgainstTheAnimatedWeight) {
    // The share is solved / (solved + animated): 0.25 / 0.75.
    EXPECT_FLOAT_EQ(solvedShare(0.25f, 0.5f), 1.0f / 3);
    EXPECT_EQ(solvedShare(0.0005f, 1), 0.0f);
    // The cutoff looks at the solved weight itself, since the ratio here would be 1.
    EXPECT_EQ(solvedShare(0.00075f, 0), 0.0f);
    EXPECT_EQ(solvedShare(0.5f, 0), 1.0f);
}

TEST(LimbTurns, TurnTowardFollowsTheShorterArc) {
    const Turn a{0, 0, std::sin(0.3f), std::cos(0.3f)};
    // A quaternion and its negative describe the same rotation, so there is nothing to turn
    // between these two.
    const Turn minusA{-a[0], -a[1], -a[2], -a[3]};
    for (float t : {0.0f, 0.3f, 1.0f}) {
        // Blending without flipping the sign would give 0.7a - 0.3a = 0.4a at t = 0.3 and -a at t
        // = 1.
        const Turn toward = turnToward(a, minusA, t);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(toward[i], a[i], 1e-6) << t;
    }
    const Turn b{0, 0, std::sin(0.7f), std::cos(0.7f)};
    const Turn half = turnToward(a, b, 0.5f);
    // Components hold the sine and cosine of half the angle, and 0.5 lies midway between 0.3 and
    // 0.7.
    EXPECT_NEAR(half[2], std::sin(0.5f), 1e-6);
    EXPECT_NEAR(half[3], std::cos(0.5f), 1e-6);
    const Turn quarter = turnOf(Transform::at(0, 0, 0, std::numbers::pi_v<float> / 2));
    EXPECT_NEAR(quarter[2], std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(quarter[3], std::sqrt(0.5f), 1e-6);
}

} // namespace
} // namespace wrn::scene
