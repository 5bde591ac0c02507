/*
 * Checks head aiming on a four-joint rig in three stages: finding the head and its grip,
 * describing the posed head, and turning the head's local transform towards a target. Posing takes
 * two steps, a list of local transforms in node order and then placeRig, so a test that aims has
 * to place the rig again before it can look at the result. The root is moved and turned, which is
 * why targets and up points are given as offsets from the posed head.
 */
#include "scene/posing/head_aim.h"

#include "scene/posing/limbs.h"
#include "scene/posing/rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace wrn::scene {
namespace {

using Vec = std::array<float, 3>;

// "neck" under a turned "root", "head" above it and "head_grip" 0.25 along the head's y axis.
Rig headRig() {
    // Turns are quaternions in x, y, z, w order built from half angles: 0.4 in the root's sine and
    // cosine is a turn of 0.8 radians about z. Parents are indices into the push order.
    Rig rig;
    rig.nodes.push_back({.name = "root", .place = {1, 2, 0}, .turn = {0, 0, std::sin(0.4f), std::cos(0.4f)}});
    rig.nodes.push_back(
        {.name = "neck", .parent = 0, .place = {0, 0, 1.5f}, .turn = {std::sin(0.1f), 0, 0, std::cos(0.1f)}});
    rig.nodes.push_back(
        {.name = "head", .parent = 1, .place = {0, 0, 0.3f}, .turn = {0, std::sin(0.2f), 0, std::cos(0.2f)}});
    rig.nodes.push_back({.name = "head_grip", .parent = 2, .place = {0, 0.25f, 0}});
    return rig;
}

std::vector<Transform> restLocal(const Rig& rig) {
    std::vector<Transform> local;
    for (const Rig::Node& node : rig.nodes)
        local.push_back(Transform::of(node.place, node.turn));
    return local;
}

std::vector<Transform> placed(const Rig& rig, const std::vector<Transform>& local) {
    std::vector<Transform> posed(rig.nodes.size());
    placeRig(rig, local, posed);
    return posed;
}

// The matrix is three rows of four, so entries 3, 7 and 11 are the translation and entries i, i +
// 4 and i + 8 are axis i.
Vec placeOf(const Transform& t) { return {t.m[3], t.m[7], t.m[11]}; }

TEST(HeadChain, NeedsTheGripDirectlyUnderTheHead) {
    const Rig rig = headRig();
    const HeadChain chain = headChain(rig);
    EXPECT_EQ(chain.head, 2);
    EXPECT_EQ(chain.grip, 3);
    // The grip still exists but hangs from the neck, and the head index is dropped with it: the
    // chain is found whole or not at all.
    Rig elsewhere = rig;
    elsewhere.nodes[3].parent = 1;
    EXPECT_EQ(headChain(elsewhere).head, -1);
    EXPECT_EQ(headChain(elsewhere).grip, -1);
    Rig headless = rig;
    headless.nodes[2].name = "skull";
    EXPECT_EQ(headChain(headless).grip, -1);
}

TEST(HeadPlace, DescribesThePosedHeadAndRefusesWhatItCannotPlace) {
    const Rig rig = headRig();
    std::vector<Transform> local = restLocal(rig);
    // 0.6 radians about z differs from the head's rest turn about y, so the checks below can tell
    // the posed turn from the rest turn.
    const Turn turned = {0, 0, std::sin(0.3f), std::cos(0.3f)};
    local[2] = Transform::of(rig.nodes[2].place, turned);
    const std::vector<Transform> posed = placed(rig, local);
    const HeadChain chain = headChain(rig);
    const auto place = headPlace(rig, chain, posed);
    ASSERT_TRUE(place.has_value());
    const Turn parent = posed[1].rotation();
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(place->parentTurn[i], parent[i], 1e-6) << i;
        // This turn is relative to the neck, whereas the place checked further down is the head's
        // position in the posed rig.
        EXPECT_NEAR(place->turn[i], turned[i], 1e-5) << i;
        EXPECT_EQ(place->restTurn[i], rig.nodes[2].turn[i]) << i;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(place->place[i], posed[2].m[4 * i + 3]) << i;
        EXPECT_EQ(place->gripPlace[i], rig.nodes[3].place[i]) << i;
    }

    EXPECT_FALSE(headPlace(rig, chain, std::span(posed).first(2)).has_value()) << "head past the posed joints";
    EXPECT_FALSE(headPlace(rig, HeadChain{}, posed).has_value()) << "no chain";
    Rig orphan = rig;
    orphan.nodes[2].parent = -1;
    EXPECT_FALSE(headPlace(orphan, chain, posed).has_value()) << "head without a parent";
}

TEST(AimHead, RefusesAndChangesNothing) {
    const Rig rig = headRig();
    const HeadChain chain = headChain(rig);
    const std::vector<Transform> local = restLocal(rig);
    const std::vector<Transform> posed = placed(rig, local);
    const Vec h = placeOf(posed[2]);
    struct Case {
        std::string name;
        Vec target;
        Vec up;
        std::size_t localSize;
        std::size_t posedSize;
    };
    const Vec far{h[0] + 5, h[1] + 1, h[2]};
    // Each case breaks one condition. Offsets of 0.2 and 0.2499 both fall short of the grip's
    // 0.25. The short lists still hold the head at index 2, so it is the mismatch with the rig's
    // four nodes that is refused.
    const std::vector<Case> cases = {
        {"target within the grip distance", {h[0] + 0.2f, h[1], h[2]}, {h[0], h[1], h[2] + 1}, 4, 4},
        {"target just inside the grip distance", {h[0], h[1] + 0.2499f, h[2]}, {h[0], h[1], h[2] + 1}, 4, 4},
        {"up point on the line to the target", far, far, 4, 4},
        {"up point at the head", far, h, 4, 4},
        {"short local list", far, {h[0], h[1], h[2] + 1}, 3, 4},
        {"short posed list", far, {h[0], h[1], h[2] + 1}, 4, 3},
        {"long local list", far, {h[0], h[1], h[2] + 1}, 5, 4},
    };
    for (const Case& c : cases) {
        std::vector<Transform> changed = local;
        changed.resize(c.localSize);
        std::vector<Transform> against = posed;
        against.resize(c.posedSize);
        // Taken after the resize, so the comparison covers the list exactly as aimHead received
        // it, including the added entry of the five-long one.
        const std::vector<Transform> before = changed;
        EXPECT_FALSE(aimHead(rig, chain, c.target, c.up, changed, against)) << c.name;
        for (std::size_t j = 0; j < before.size(); ++j)
            EXPECT_EQ(changed[j].m, before[j].m) << c.name << " joint " << j;
    }
    std::vector<Transform> changed = local;
    EXPECT_FALSE(aimHead(rig, HeadChain{}, far, {h[0], h[1], h[2] + 1}, changed, posed)) << "no chain";
}

TEST(AimHead, AFarTargetStraightAheadGetsTheHeadsZAxis) {
    const Rig rig = headRig();
    const HeadChain chain = headChain(rig);
    std::vector<Transform> local = restLocal(rig);
    const std::vector<Transform> before = placed(rig, local);
    const Vec h = placeOf(before[2]);
    for (const Vec& direction : {Vec{1, 0, 0}, Vec{0.6f, -0.8f, 0}, Vec{0, 0.6f, 0.8f}}) {
        // At 2500 from the head, the grip's offset of 0.25 tilts the z axis by about 0.25 / 2500 =
        // 0.0001 radians, well within the 0.001 allowed below.
        const float distance = 10000 * 0.25f;
        const Vec target{h[0] + distance * direction[0], h[1] + distance * direction[1],
                         h[2] + distance * direction[2]};
        // For the first two directions the offset to the up point is at right angles to the look.
        // For the third it is (0.6, 0.8, 1), which is not, so there it can only settle the roll.
        const Vec up{h[0] + direction[1], h[1] - direction[0] + direction[2], h[2] + 1};
        std::vector<Transform> aimed = local;
        ASSERT_TRUE(aimHead(rig, chain, target, up, aimed, before));
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(aimed[2].m[4 * i + 3], local[2].m[4 * i + 3]) << "the translation stays";
        const std::vector<Transform> after = placed(rig, aimed);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(after[2].m[4 * i + 2], direction[i], 1e-3) << "z axis " << i;
        // The side axis is at right angles to both the look and the up point.
        const Vec side{after[2].m[0], after[2].m[4], after[2].m[8]};
        const Vec toUp{up[0] - h[0], up[1] - h[1], up[2] - h[2]};
        // The tilt caused by the grip is a turn about this side axis, which leaves the axis itself
        // in place, so the tolerance can be tighter than for z.
        EXPECT_NEAR(side[0] * direction[0] + side[1] * direction[1] + side[2] * direction[2], 0, 1e-5);
        EXPECT_NEAR(side[0] * toUp[0] + side[1] * toUp[1] + side[2] * toUp[2], 0, 1e-5);
    }
}

TEST(AimHead, PutsANearTargetInTheGripsPlane) {
    const Rig rig = headRig();
    const HeadChain chain = headChain(rig);
    std::vector<Transform> local = restLocal(rig);
    const std::vector<Transform> before = placed(rig, local);
    const Vec h = placeOf(before[2]);
    // This target is sqrt(0.26), about 0.51, from the head, so the grip's 0.25 matters: with no
    // sideways part, z comes to about sqrt(0.26 - 0.0625) = 0.44.
    const Vec target{h[0] + 0.3f, h[1] + 0.4f, h[2] + 0.1f};
    ASSERT_TRUE(aimHead(rig, chain, target, {h[0], h[1], h[2] + 2}, local, before));
    const std::vector<Transform> after = placed(rig, local);
    // The target seen from the head: 0.25 along its y axis (the grip's plane), ahead on z.
    Vec seen{target[0] - h[0], target[1] - h[1], target[2] - h[2]};
    const Transform& head = after[2];
    const float y = head.m[1] * seen[0] + head.m[5] * seen[1] + head.m[9] * seen[2];
    const float z = head.m[2] * seen[0] + head.m[6] * seen[1] + head.m[10] * seen[2];
    EXPECT_NEAR(y, 0.25f, 1e-5);
    // The y check alone would also hold for a head that has the target behind it.
    EXPECT_GT(z, 0);
}

} // namespace
} // namespace wrn::scene
