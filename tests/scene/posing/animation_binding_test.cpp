/*
 * Tests how an animation's channels are tied to a rig's joints, and how the bound channels are
 * then read. Binding yields one turn channel, one place channel and one place fit per joint, plus
 * the limb chains and their weight channels, with -1 for no channel or no fit. Further tests cover
 * fitting places to the rig's stretch, turning along the arc between frames and sharing a joint
 * with a limb solution. The last test checks that an animation parsed from bytes binds like the
 * same records built in memory.
 */
#include "scene/posing/animation_binding.h"

#include "formats/hash.h"
#include "scene/posing/limbs.h"
#include "scene/posing/rig.h"
#include "support/anim_builder.h"
#include "support/rig_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace wrn::scene {
namespace {

using test::channel;
using test::constantCurve;
using test::nameHash;
using test::tripleCurves;

// Expected values below use these node indices, so the order matters: l_upperarm is 2, l_hand 4,
// r_upperarm 5, spine 6. The right side has no forearm or hand. Stretch axes 3 and 4 lie outside 0
// to 2 on purpose.
Rig arms() {
    Rig rig;
    rig.nodes = {{.name = "root"},
                 {.name = "root_trans", .parent = 0, .stretchAxis = 2, .stretchWeight = 0.5f},
                 {.name = "l_upperarm", .parent = 1},
                 {.name = "l_forearm", .parent = 2},
                 {.name = "l_hand", .parent = 3},
                 {.name = "r_upperarm", .parent = 1},
                 {.name = "spine", .parent = 1, .stretchAxis = 4},
                 {.name = "neck", .parent = 1, .stretchAxis = 3}};
    rig.stretch = 1.2f;
    return rig;
}

std::vector<anim::Curve> still() { return tripleCurves({{0, {0, 0, 0}}}); }

std::shared_ptr<const anim::Animation> animationOf(std::vector<anim::Channel> channels,
                                                   std::vector<anim::IkChain> records = {}) {
    auto animation = std::make_shared<anim::Animation>();
    animation->channels = std::move(channels);
    animation->ikChains = std::move(records);
    return animation;
}

TEST(BindAnimation, ANullAnimationBindsNothing) {
    const RigAnimation bound = bindAnimation(arms(), nullptr, true);
    // Even with nothing to bind, the lists have one entry per joint, so they can be indexed by
    // joint without a check for a null animation.
    EXPECT_EQ(bound.turnChannels, std::vector<int>(8, -1));
    EXPECT_EQ(bound.placeChannels, std::vector<int>(8, -1));
    ASSERT_EQ(bound.placeFits.size(), 8u);
    for (const PlaceFit& fit : bound.placeFits) {
        EXPECT_EQ(fit.axis, -1);
        EXPECT_EQ(fit.scale, 1.0f);
        EXPECT_EQ(fit.baseline, -1.0f);
        EXPECT_EQ(fit.curve, nullptr);
    }
    EXPECT_TRUE(bound.limbChains.empty());
    EXPECT_TRUE(bound.limbWeightChannels.empty());
    EXPECT_TRUE(bound.mirrored);
    EXPECT_EQ(bound.animation, nullptr);
}

TEST(BindAnimation, MatchesChannelsToJointsByLowerCaseNameOnTheSideTheyPlay) {
    const auto animation =
        animationOf({channel("l_upperarm", 3, still()), channel("L_Forearm", 4, still()),
                     channel("spine", 3, tripleCurves({{0, {1, 1, 1}}, {10, {1, 1, 1}}})), channel("spine", 3, still()),
                     channel("neck", 3, {constantCurve(1)}), channel("neck", 0, still()),
                     channel("l_hand", 3, {constantCurve(1), constantCurve(1)}), channel("root", 3, [] {
                         std::vector<anim::Curve> four = still();
                         four.push_back(constantCurve(0));
                         return four;
                     }())});
    const RigAnimation plain = bindAnimation(arms(), animation, false);
    // Kind 3 binds as a turn and kind 4 as a place, each needing exactly three curves; that rules
    // out neck, l_hand and root. Of the two spine channels the later one, 3, wins.
    EXPECT_EQ(plain.turnChannels, (std::vector<int>{-1, -1, 0, -1, -1, -1, 3, -1}));
    EXPECT_EQ(plain.placeChannels, (std::vector<int>{-1, -1, -1, 1, -1, -1, -1, -1}));
    EXPECT_EQ(plain.animation, animation);
    const RigAnimation mirrored = bindAnimation(arms(), animation, true);
    // Mirroring moves channel 0 from l_upperarm, node 2, to r_upperarm, node 5; spine has no side
    // and stays.
    EXPECT_EQ(mirrored.turnChannels, (std::vector<int>{-1, -1, -1, -1, -1, 0, 3, -1}));
    // An upper-case side letter isn't swapped, so the mirrored forearm channel still finds the left one.
    EXPECT_EQ(mirrored.placeChannels, (std::vector<int>{-1, -1, -1, 1, -1, -1, -1, -1}));
    EXPECT_TRUE(mirrored.mirrored);
}

TEST(BindAnimation, FindsEachLimbRecordsWeightChannelByItsOwnName) {
    const auto record = [](std::uint32_t hash) { return test::limbRecord({.type = 0, .weightChannel = hash}); };
    const auto animation = animationOf(
        {channel("L_Arm_Weight", 3, still()), channel("L_Arm_Weight", 0, {constantCurve(1), constantCurve(1)}),
         channel("L_Arm_Weight", 0, {constantCurve(0.5f)}), channel("l_arm_weight", 0, {constantCurve(1)})},
        {record(nameHash("l_arm_weight")), record(0), record(nameHash("r_arm_weight")),
         record(hash::crc32("L_Arm_Weight"))});
    for (bool mirrored : {false, true})
        EXPECT_EQ(bindAnimation(arms(), animation, mirrored).limbWeightChannels, (std::vector<int>{2, -1, -1, -1}));
}

TEST(PlaceFits, ScaleTheStretchAxisAgainstTheAuthoredStretch) {
    auto animation = std::make_shared<anim::Animation>();
    animation->headerFloats[5] = 1.5f;
    animation->headerFloats[6] = 0.75f;
    animation->channels = {channel("root_trans", 4, still()),
                           channel("root_trans", 0, {}),
                           channel("Root_Trans", 0, {constantCurve(2)}),
                           channel("root_trans", 0, {constantCurve(0.5f)}),
                           channel("root_trans", 0, {constantCurve(0.25f)}),
                           channel("l_upperarm", 4, still()),
                           channel("spine", 4, still()),
                           channel("neck", 4, still())};
    const Rig rig = arms();
    const RigAnimation bound = bindAnimation(rig, animation, false);
    const PlaceFit root = placeFitAt(bound, 1);
    EXPECT_EQ(root.axis, 2);
    // The authored stretch of 1.5 counts by the joint's weight: (1.5 - 1) * 0.5 + 1 = 1.25, and
    // 1.2 / 1.25 = 0.96.
    EXPECT_FLOAT_EQ(root.scale, 1.2f / (0.5f * 0.5f + 1));
    EXPECT_EQ(root.baseline, 0.75f);
    // The first channel that has a curve and the exact lower-case name is used, so 1 and 2 are
    // passed over. The fit points into the animation, which must stay alive as long as the fit is
    // used.
    EXPECT_EQ(root.curve, &animation->channels[3].curves[0]);
    const PlaceFit arm = placeFitAt(bound, 2);
    EXPECT_EQ(arm.axis, 1);
    EXPECT_FLOAT_EQ(arm.scale, 1.2f / 1.5f);
    EXPECT_EQ(arm.baseline, -1.0f); // only "root_trans" gets the baseline and the curve
    EXPECT_EQ(arm.curve, nullptr);
    // Joints 6 and 7 have a stretch axis out of range; 8 and -1 aren't joints, and must give an
    // empty fit, not an out-of-bounds read.
    for (int joint : {6, 7, 8, -1})
        EXPECT_EQ(placeFitAt(bound, joint).axis, -1) << joint;
    // A scale that isn't finite fits nothing.
    EXPECT_EQ(placeFitOf(rig, Rig::Node{.name = "x", .stretchWeight = -2}, *animation).axis, -1);
}

TEST(PlaceFits, UnreadableHeaderValuesFallBack) {
    anim::Animation animation;
    // Fallbacks must be neutral: a stretch of 1 leaves the scale to the rig alone, and a baseline
    // of 0 stands in for NaN.
    animation.headerFloats[5] = -1;
    animation.headerFloats[6] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(authoredStretch(animation), 1.0f);
    EXPECT_EQ(rootBaseline(animation), 0.0f);
    animation.headerFloats[5] = std::numeric_limits<float>::infinity();
    EXPECT_EQ(authoredStretch(animation), 1.0f);
}

TEST(PlaceFits, ScalesUpToTheBaselineAndTheCurveTakesTheFitAway) {
    const PlaceFit plain{.axis = 0, .scale = 1.5f};
    // Below the baseline of -1, just the part up to it is scaled and the rest is carried along: -1
    // * 1.5 - 1 = -2.5, not -3. Above it the whole value is scaled, 2 * 1.5 = 3.
    EXPECT_EQ(fittedPlace(plain, {-2, 5, 5}, 0), (Place{-2.5f, 5, 5}));
    EXPECT_EQ(fittedPlace(plain, {2, 5, 5}, 0), (Place{3, 5, 5}));
    EXPECT_EQ(fittedPlace(PlaceFit{}, {2, 5, 5}, 0), (Place{2, 5, 5}));
    const anim::Curve undo = constantCurve(1.5f), keep = constantCurve(-1), half = constantCurve(0.5f);
    // Unhindered, the fit takes 2 to 3. The curve, held to 0 to 1, removes that share of the
    // change: 1.5 counts as 1 and leaves 2, -1 counts as 0 and leaves 3, and 0.5 leaves 2.5.
    const std::vector<std::pair<const anim::Curve*, float>> cases{{&undo, 2}, {&keep, 3}, {&half, 2.5f}};
    for (const auto& [curve, expected] : cases)
        EXPECT_FLOAT_EQ(fittedPlace({.axis = 2, .scale = 1.5f, .baseline = -1, .curve = curve}, {0, 0, 2}, 0)[2],
                        expected);
}

TEST(ChannelTurn, FollowsTheArcBetweenWholeFrames) {
    // Frames 3 and 4 fall at 100 and 133 ms.
    const anim::Channel turn = channel("c", 3, tripleCurves({{0, {0, 0, 30}}, {100, {90, 0, 0}}, {133, {0, 90, 0}}}));
    const auto expectNear = [](const Turn& actual, const Turn& expected, float tolerance) {
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(actual[i], expected[i], tolerance) << i;
    };
    const Turn frame3 = eulerRotation(90, 0, 0), frame4 = eulerRotation(0, 90, 0);
    expectNear(channelTurn(turn, 100), frame3, 1e-6f);
    expectNear(channelTurn(turn, -5), eulerRotation(0, 0, 30), 1e-6f);
    // 116.5 is halfway from 100 to 133, so the turn must be halfway along the arc between both
    // frames.
    const Turn between = channelTurn(turn, 116.5f);
    expectNear(between, turnToward(frame3, frame4, 0.5f), 1e-5f);
    const Turn euler = eulerRotation(45, 45, 0);
    float apart = 0;
    for (std::size_t i = 0; i < 4; ++i)
        apart = std::max(apart, std::fabs(between[i] - euler[i]));
    // Blending the three angles one by one would give 45, 45, 0. The gap shows that the arc check
    // above can tell the two methods apart.
    EXPECT_GT(apart, 0.01f);
    const Rig::Node joint{.baseTurn = {0, 0, 1, 0}};
    // The joint's base turn is the left factor; turns don't commute, so swapping the factors would
    // change the result in general.
    expectNear(animatedRotation(joint, turn, 100), turnProduct(joint.baseTurn, frame3), 1e-6f);
    expectNear(animatedRotation(joint, 90, 0, 0), turnProduct(joint.baseTurn, frame3), 1e-6f);
}

TEST(ChannelShare, WeighsAChannelAgainstItsLimbsSolution) {
    auto animation =
        animationOf({channel("a", 3, still(), 15), channel("b", 3, still(), 0), channel("c", 3, still(), 1),
                     channel("d", 3, still(), 2), channel("limb_weight", 0, {constantCurve(0.25f)})});
    RigAnimation bound{.animation = animation, .limbWeightChannels = {4, -1}};
    // Limb 0 has weight 0.25, so its channel b keeps 1 - 0.25 = 0.75. Limb 1 has no weight
    // channel, which is reported as -1 and isn't a real share. Limb numbers past the list, as for
    // a and d, and channel indices out of range give the full share of 1.
    const std::vector<std::pair<int, float>> cases{{-1, 1}, {0, 1}, {1, 0.75f}, {2, -1}, {3, 1}, {5, 1}};
    for (const auto& [index, share] : cases)
        EXPECT_EQ(channelShare(bound, index, 0), share) << index;
    EXPECT_EQ(channelShare(RigAnimation{}, 0, 0), 1.0f);
}

TEST(BindAnimation, BindsAnAnimationsBytesAsItsRecordsInMemory) {
    test::AnimSpec spec;
    spec.headerFloats[5] = 1.25f;
    // This reference points into spec.targets and the add lambda uses it, so adding another target
    // to the vector could leave both dangling.
    test::AnimTargetSpec& target = spec.targets.emplace_back();
    target.type = 1;
    target.name = "skeleton";
    const auto keyed = [](float value) {
        return test::AnimCurveSpec{.kind = 1, .format = 4, .keys = {{.time = 0, .value = value}}};
    };
    const auto add = [&](std::string name, int kind, int curves, int limb) {
        target.channels.push_back({std::move(name), test::channelFlags(kind, limb),
                                   std::vector<test::AnimCurveSpec>(static_cast<std::size_t>(curves), keyed(0.5f))});
    };
    add("l_upperarm", 3, 3, 0);
    add("l_hand", 4, 3, 0);
    add("arm_weight", 0, 1, 15);
    add("l_hand_goal", 3, 3, 0);
    target.chains = {test::limbRecord({.begin = test::samePair("l_upperarm"),
                                       .end = test::samePair("l_hand"),
                                       .weightChannel = nameHash("arm_weight"),
                                       .targets = {test::limbTargetRecord(0, {}, nameHash("l_hand_goal"), 0, 0, 0)}})};
    const auto parsed = std::make_shared<const anim::Animation>(anim::parse(test::buildAnimation(spec)));
    std::vector<anim::Channel> channels;
    // The kind sits in three bits from bit 22 and the limb number in four bits from bit 25.
    // Unpacking them from the same specs keeps the in-memory channels in step with the bytes.
    for (const test::AnimChannelSpec& made : target.channels)
        channels.push_back(channel(made.name, static_cast<int>((made.flagBits >> 22) & 7),
                                   std::vector<anim::Curve>(made.curves.size(), constantCurve(0.5f)),
                                   static_cast<int>((made.flagBits >> 25) & 15)));
    auto inMemory = std::make_shared<anim::Animation>();
    inMemory->headerFloats = spec.headerFloats;
    inMemory->channels = channels;
    inMemory->ikChains = target.chains;
    for (bool mirrored : {false, true}) {
        const RigAnimation fromBytes = bindAnimation(arms(), parsed, mirrored);
        const RigAnimation fromRecords = bindAnimation(arms(), inMemory, mirrored);
        EXPECT_EQ(fromBytes.turnChannels, fromRecords.turnChannels);
        EXPECT_EQ(fromBytes.placeChannels, fromRecords.placeChannels);
        EXPECT_EQ(fromBytes.limbWeightChannels, (std::vector<int>{2}));
        EXPECT_EQ(fromBytes.limbWeightChannels, fromRecords.limbWeightChannels);
        ASSERT_EQ(fromBytes.limbChains.size(), 1u); // the record names the same joints on both sides
        ASSERT_EQ(fromRecords.limbChains.size(), fromBytes.limbChains.size());
        for (std::size_t i = 0; i < fromBytes.placeFits.size(); ++i) {
            EXPECT_EQ(fromBytes.placeFits[i].axis, fromRecords.placeFits[i].axis);
            EXPECT_EQ(fromBytes.placeFits[i].scale, fromRecords.placeFits[i].scale);
        }
        // The record names just the first and last joint; the forearm, 3, comes from the rig's
        // parent links.
        EXPECT_EQ(fromBytes.limbChains[0].joints, (std::vector<int>{2, 3, 4}));
        EXPECT_EQ(fromBytes.limbChains[0].joints, fromRecords.limbChains[0].joints);
        EXPECT_EQ(fromBytes.turnChannels[mirrored ? 5 : 2], 0);
        // Mirrored, l_hand would need an r_hand, which the rig lacks, so its place is checked on
        // the plain side alone.
        if (!mirrored) {
            EXPECT_EQ(fromBytes.placeChannels[4], 1);
            EXPECT_FLOAT_EQ(fromBytes.placeFits[4].scale, 1.2f / 1.25f);
        }
        EXPECT_EQ(channelShare(fromBytes, 0, 0), channelShare(fromRecords, 0, 0));
        // The weight channel holds 0.5, leaving 1 - 0.5 for the upper arm's own channel.
        EXPECT_FLOAT_EQ(channelShare(fromBytes, 0, 0), 0.5f);
    }
}

} // namespace
} // namespace wrn::scene
