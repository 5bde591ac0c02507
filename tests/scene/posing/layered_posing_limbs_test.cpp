/*
 * Checks how the layered poser shares joints between clips, limb solutions and a head look. Most
 * tests pose the fixture rig with clips of chosen weight and priority and compare the result with
 * a position or turn worked out by hand, while others compare it with a second way of posing: the
 * single-animation poser, a run on one thread, or the smaller rig a clip was bound to. Held joints
 * carry local turns and the posed list carries transforms in the rig's space, so the two are
 * compared with different expectations.
 */
#include "scene/posing/layered_posing.h"

#include "scene/posing/layered_fixtures.h"
#include "scene/posing/posing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <thread>

namespace wrn::scene {
namespace {

using namespace layeredtest;

TEST(MixLimbJoint, SetsTheSolvedShareEveryTime) {
    const Turn q = eulerRotation(0, 30, 0);
    const Turn start = eulerRotation(70, 0, 0);
    const Contribution animated{.priority = 0, .weight = 1, .value = q};
    // A claim without a turn: it takes up weight in its layer and asks for the limb solution, but
    // has no value to mix in.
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
    // The expected shares fit claimed weight over claimed plus animated weight, where an upper
    // layer leaves the rest to those below. A half look leaves the clip 0.5, giving 0.5 / (0.5 +
    // 0.5). The clip that asks for half a solution as well gives 0.5 / (1 + 0.5) = 1/3.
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
        // No share can be -7, so a call that returned without setting it would show, also for the
        // empty list and where nothing is mixed.
        float share = -7;
        EXPECT_EQ(mixLimbJoint(c.entries, turn, share), c.mixed) << c.name;
        EXPECT_NEAR(share, c.share, 1e-6) << c.name;
        // Where no turn is mixed, the caller's turn has to come back untouched.
        expectTurn(turn, c.mixed ? q : start, 1e-6f, c.name);
    }
}

TEST(LayeredPosing, ALimbClaimCountsWhereItsClipDoesNotTurnTheJoint) {
    const Rig rig = bodyRig(false);
    // The shoulder is at (1, 0, 2), so this goal is about 1.96 away and within reach of bones 2
    // and 1 long.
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
    // Held turns are relative to the parent, so the arm's channels can be read back directly, with
    // no other joint's turn in them.
    expectTurn(held[body::kArm].turn, eulerRotation(40, 0, 0), 1e-6f, "arm0");
    expectTurn(held[body::kArm + 1].turn, eulerRotation(0, 0, 30), 1e-6f, "arm1");
    const std::vector<Transform> waved = posedBy(rig, {clip(waving, 1, 1)});
    expectSame(below[body::kHand], waved[body::kHand], 1e-5f, "hand");
}

TEST(LayeredPosing, ASkippedRootPlaceShiftsTheLimbTargetsToFollowTheRoot) {
    const Rig rig = bodyRig(false);
    const Vec goal{1.5f, 1.8f, 2.6f};
    // The reaching clip would put the root joint at x 0.7 by itself, but the carrying clip above
    // it has full weight and puts it at 2.
    anim::Animation reachWithRoot = reachingArm(goal);
    reachWithRoot.channels.push_back(placeChannel("root_trans", {0.7f, 0, 1}));
    const RigAnimation reach = boundAnimation(rig, std::move(reachWithRoot));
    const RigAnimation carrying = bound(rig, {placeChannel("root_trans", {2, 0, 1})});
    // Both targets stay reachable, so a miss cannot come from an arm that is too short: from the
    // shoulder at (3, 0, 2), the plain goal is about 2.42 away and the shifted one about 1.91.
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
    // Unlike the record in reachingArm, this one names an outside target, "cup", which the poser
    // has to ask the clip's targetOf for. That makes the use of the limb source visible from
    // outside.
    animation.ikChains = {
        test::limbRecord({.begin = samePair("arm0"),
                          .end = samePair("arm2"),
                          .poleChannel = nameHash("pole"),
                          .targets = {test::limbTargetRecord(2, samePair("cup"), 0, 0, nameHash("grip"), 0)}})};
    const RigAnimation reach = boundAnimation(rig, std::move(animation));
    ASSERT_EQ(reach.limbChains.size(), 1u);
    // These weights place the cut-off at or above 0.00075 and below 0.0008.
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
        // Only whether the function was asked counts. How often the poser asks for the same target
        // is left open.
        EXPECT_EQ(lookups > 0, asked) << weight;
    }
}

// Rigs of up to 8 joints with turned rests, base turns and mirror axes, and one animation of absolute channels.
struct RandomCase {
    Rig rig;
    RigAnimation animation;
    float time = 0;
};

// The cases depend on the order of the draws: a draw added or moved here changes the cases that
// follow for the same seed.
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
    // Gives 2 to 8 joints.
    const int count = 2 + static_cast<int>(random() % 7);
    for (int i = 0; i < count; ++i) {
        // A parent is drawn from the joints already made, so it comes before its children in the
        // list. The first joint is handled apart because a remainder by 0 is undefined.
        Rig::Node node{.name = "b" + std::to_string(i), .parent = i == 0 ? -1 : static_cast<int>(random() % i)};
        node.place = {0.5f * unit(random), 0.5f * unit(random), 0.5f * unit(random)};
        node.turn = randomTurn();
        node.baseTurn = randomTurn();
        // Gives -1, 0, 1 or 2.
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
        // About two thirds of the joints get a turn channel and half get a place channel, drawn
        // separately. A joint may therefore have both, one or neither, and then has to fall back
        // on the rig's own values.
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
    // Maps -1 to 1 onto 0 to 100, the span between the two keys, so that most samples are
    // interpolated.
    c.time = 100 * (unit(random) + 1) / 2;
    return c;
}

TEST(LayeredPosing, OneFullClipPosesAsTheSingleAnimationPoser) {
    // Layered posing normalises every mixed turn and the single poser takes the channel's turn as it comes; the
    // slightly long or short turns of the latter move entries by up to about 1.5e-6 on these rigs.
    constexpr float kTolerance = 2e-6f;
    // The fixed seed makes a failing round come up again on the next run with the same standard
    // library.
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
        // Expectations do not stop the test, so without this a single error could be reported for
        // hundreds of rounds.
        if (HasFailure()) break;
    }
}

struct Look {
    float weight = 1;
    Vec offset{3, 4, 0.5f}; // from the head
    std::optional<HeadPlace> seen{};
};

// The function refers to the caller's Look instead of copying it. A test can thus change the
// weight between poses without building a new function, and can read in seen what the poser passed
// last. The Look must outlive the function.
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
    // The spine carries the head, so the reference needs the same 10 degrees as the clips. The
    // head's own turn can stay at rest: target and up point settle the aimed turn, whatever it was
    // before.
    local[body::kSpine] = Transform::of(rig.nodes[body::kSpine].place, eulerRotation(0, 10, 0));
    Look look;
    const Turn aimed = aimedTurn(rig, local, look);
    const HeadLookFunction function = lookFunction(look);
    const auto headTurn = [&](const std::vector<LayeredClip>& clips, std::vector<HeldJoint>* held = nullptr) {
        const std::vector<Transform> posed = posedBy(rig, clips, held, &function);
        // The spine is the head's parent. Taking its transform off leaves the head's local turn,
        // which can be compared with channel values and with aimedTurn.
        return (posed[body::kSpine].rigidInverse() * posed[body::kHead]).rotation();
    };

    look.weight = 0.0005f;
    expectTurn(headTurn({clip(nodding)}), eulerRotation(0, 0, 50), 1e-6f, "a look at the cut-off does nothing");
    expectTurn(headTurn({clip(bending)}), {0, 0, 0, 1}, 1e-6f, "a look at the cut-off does nothing");
    // The look function is called even at the cut-off weight; only its answer goes unused.
    ASSERT_TRUE(look.seen.has_value());
    EXPECT_NEAR(look.seen->turn[2], 0, 1e-6) << "the look sees the head as posed";

    // With nothing else turning the head, the look is the only share there is, so a weight of 0.3
    // aims as fully as 1.
    for (float weight : {0.3f, 1.0f}) {
        look.weight = weight;
        expectTurn(headTurn({clip(bending)}), aimed, 1e-5f, "no clip turns the head: the aim replaces it");
    }
    look.weight = 0.5f;
    const Turn clipTurn = eulerRotation(0, 0, 50);
    // Even at priority 7 the clip lies below the look, which takes its half first and leaves the
    // clip the other.
    expectTurn(headTurn({clip(nodding, 1, 7)}), turnToward(clipTurn, aimed, 0.5f), 1e-5f, "halfway from the clip");
    // The head is described before the look is mixed in, so the function gets the clip's 50
    // degrees and not the blended turn.
    EXPECT_NEAR(look.seen->turn[2], clipTurn[2], 1e-6) << "the look sees the clip's turn";
    look.weight = 1;
    std::vector<HeldJoint> held;
    expectTurn(headTurn({clip(nodding, 1, 7)}, &held), aimed, 1e-5f, "a full look leaves the clip's turn unused");
    ASSERT_EQ(held.size(), rig.nodes.size());
    expectTurn(held[body::kHead].turn, aimed, 1e-5f, "the held head is the aimed one");

    // A function that answers with nothing must change nothing, hence the tolerance of 0 against a
    // pose without any look.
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
    // Time and turn angle change with the round, so results that ended up under the wrong round
    // would differ. The held joints go from one round into the next, which is why each run goes
    // through the rounds in the same order from an empty list.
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
    // Each thread appends to its own result list and keeps its own held joints.
    for (auto& result : results)
        threads.emplace_back([&] {
            std::vector<HeldJoint> own;
            for (int round = 0; round < kRounds; ++round)
                result.push_back(pose(round, own));
        });
    // The results may be read only once both threads have been joined.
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
    // The first ten joints keep their indices, so the small rig's binding fits them. The ten added
    // ones form a chain with a root of its own and do not move with the others.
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
    // The binding has entries for ten joints only, while the large rig has twenty. Posing must not
    // look up joints 10 to 19 in it.
    ASSERT_EQ(ofSmall.turnChannels.size(), 10u);
    ASSERT_EQ(ofSmall.limbChains.size(), 1u);
    std::vector<HeldJoint> held(20);
    // The places differ from joint to joint, so an entry copied from the wrong index would be
    // noticed.
    for (std::size_t j = 0; j < 20; ++j)
        held[j] = {.place = {0, 0, 0.1f * static_cast<float>(j)}, .turn = {0, 0, std::sin(0.1f), std::cos(0.1f)}};
    // The posing call below writes to held, so the base has to be copied before it.
    const std::vector<HeldJoint> base = held;
    const std::vector<Transform> onSmall = posedBy(small, {clip(ofSmall)});
    const std::vector<Transform> onLarge = posedBy(large, {clip(ofSmall)});
    const std::vector<Transform> heldLarge = posedBy(large, {clip(ofSmall)}, &held);
    const std::vector<Transform> rest = placed(large, restLocal(large));
    ASSERT_EQ(onLarge.size(), 20u);
    for (std::size_t j = 0; j < 20; ++j) {
        // Without a held list, the joints the clip does not know stand at their rest pose. With
        // one they keep the held entry exactly, as checked below.
        expectSame(onLarge[j], j < 10 ? onSmall[j] : rest[j], 1e-6f, "joint " + std::to_string(j));
        if (j >= 10) {
            EXPECT_EQ(held[j].place, base[j].place) << "held base " << j;
            EXPECT_EQ(held[j].turn, base[j].turn) << "held base " << j;
        }
    }
}

} // namespace
} // namespace wrn::scene
