/*
 * Checks how a skeleton is read from resource bytes into a flat list of nodes, and the functions
 * that then work on that list. Loading tests build the bytes with block helpers and compare the
 * parsed rig with expected nodes or with the fixture's own. The other tests make a Rig directly
 * and cover name lookup, placing through parents, stretching, mirroring, turning, and joint
 * adjustments read from data values. Nodes refer to their parent by index, with -1 for none, so
 * the order of the list is part of what is checked.
 */
#include "scene/posing/rig.h"

#include "../assets/open_assets.h"
#include "formats/scenegraph/scenegraph_nodes.h"
#include "support/rcol_builder.h"
#include "support/rig_fixtures.h"
#include "support/scene_resources.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace wrn::scene {
namespace {

using test::JointSpec;
using test::RigSpec;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Goes straight from bytes to rig, without a package or a lookup by name; loadRig is tested
// separately for those.
Rig loaded(const std::vector<std::uint8_t>& bytes) { return rigOf(scenegraph::parseResourceNode(bytes)); }

// Compares floats exactly, because loading should copy values and not compute them. A NaN in
// either rig would fail, as NaN is not equal to itself.
void expectSameRig(const Rig& actual, const Rig& expected) {
    ASSERT_EQ(actual.nodes.size(), expected.nodes.size());
    EXPECT_EQ(actual.stretch, expected.stretch);
    for (std::size_t i = 0; i < actual.nodes.size(); ++i) {
        const Rig::Node& a = actual.nodes[i];
        const Rig::Node& e = expected.nodes[i];
        EXPECT_EQ(a.name, e.name) << i;
        EXPECT_EQ(a.parent, e.parent) << i;
        EXPECT_EQ(a.place, e.place) << i;
        EXPECT_EQ(a.turn, e.turn) << i;
        EXPECT_EQ(a.baseTurn, e.baseTurn) << i;
        EXPECT_EQ(a.mirrorAxis, e.mirrorAxis) << i;
        EXPECT_EQ(a.turnAxis, e.turnAxis) << i;
        EXPECT_EQ(a.stretchAxis, e.stretchAxis) << i;
        EXPECT_EQ(a.stretchWeight, e.stretchWeight) << i;
    }
}

// Compares components, not rotations. A turn and its negative describe the same rotation but fail
// here, so a caller has to bring both to the same sign first.
void expectNear(const Turn& actual, const Turn& expected, float tolerance) {
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

TEST(RigLoading, GivesEachEntryOnceInFirstVisitOrderWhenChildrenLinkBack) {
    // Child numbers are block positions, and the resource node is block 0. Spine links back to 0
    // and neck back to 1, which would loop forever if visited blocks were entered again; 7 names
    // no block and adds nothing.
    const std::vector<std::uint8_t> bytes = test::rcolResource({
        test::resourceNodeBlock({.resourceName = "r_cres", .nodeName = "r", .children = {1, 2, 3, 4, 7}}),
        test::transformBlock({.name = "Spine", .children = {2, 0}, .position = {1, 2, 3}}),
        test::transformBlock({.name = "neck", .children = {1}, .rotation = {0, 0, 0.6f, 0.8f}}),
        test::shapeRefBlock({.renderable = {.transform = {.name = "Hat", .position = {0, 0, 4}}}}),
        test::dataListBlock({.type = 7, .name = "props"}),
    });
    const Rig rig = loaded(bytes);
    // Depth-first order gives the resource node, spine, neck, hat and the data list. Neck is
    // reached through spine before the resource node's own link to it, so its parent is 1 and not
    // 0.
    ASSERT_EQ(rig.nodes.size(), 5u);
    EXPECT_EQ(rig.nodes[3].name, "hat");
    EXPECT_EQ(rig.nodes[3].parent, 0);
    EXPECT_EQ(rig.nodes[3].place, (Place{0, 0, 4}));
    EXPECT_EQ(rig.nodes[4].name, "");
    EXPECT_EQ(rig.nodes[4].parent, 0);
    EXPECT_EQ(rig.nodes[0].name, ""); // the resource node is neither a transform nor a shape reference
    EXPECT_EQ(rig.nodes[0].parent, -1);
    EXPECT_EQ(rig.nodes[1].name, "spine");
    EXPECT_EQ(rig.nodes[1].parent, 0);
    EXPECT_EQ(rig.nodes[1].place, (Place{1, 2, 3}));
    EXPECT_EQ(rig.nodes[2].name, "neck");
    EXPECT_EQ(rig.nodes[2].parent, 1);
    EXPECT_EQ(rig.nodes[2].turn, (Turn{0, 0, 0.6f, 0.8f}));
    // Without bone data a joint keeps the defaults.
    EXPECT_EQ(rig.nodes[2].baseTurn, (Turn{0, 0, 0, 1}));
    EXPECT_EQ(rig.nodes[2].mirrorAxis, 0);
    EXPECT_EQ(rig.nodes[2].turnAxis, -1);
    EXPECT_EQ(rig.nodes[2].stretchAxis, 1);
    EXPECT_EQ(rig.nodes[2].stretchWeight, 1.0f);
    EXPECT_EQ(rig.stretch, 1.0f);
}

TEST(RigLoading, KeepsSixtyFiveLevelsOfADeeperChain) {
    const Rig rig = loaded(test::jointChain(70).cres());
    // The resource node takes index 0 and j0 to j63 follow, so 65 nodes remain of a chain with 70
    // joints. The rest is cut off without an error and the upper part stays usable.
    ASSERT_EQ(rig.nodes.size(), 65u);
    EXPECT_EQ(rig.nodes.back().name, "j63");
    EXPECT_EQ(rig.nodes.back().parent, 63);
}

TEST(RigLoading, ReadsBoneDataOutOfRangeAsNoneAndTakesTheLastExtension) {
    // The bone data block takes raw 32-bit words, so floats are passed as their bit patterns.
    const std::uint32_t nan = std::bit_cast<std::uint32_t>(kNaN);
    const std::uint32_t half = std::bit_cast<std::uint32_t>(0.5f);
    const std::uint32_t root = std::bit_cast<std::uint32_t>(std::sqrt(0.5f));
    const std::vector<std::uint8_t> bytes = test::rcolResource({
        test::resourceNodeBlock({.resourceName = "r_cres", .nodeName = "r", .children = {1, 2}}),
        test::transformBlock({.name = "a", .extensions = {3}}),
        test::transformBlock({.name = "b", .extensions = {3, 4, 9}}),
        test::boneDataBlock(5, {5, 7, 9, nan, 0, 0, 0, 1}),
        test::boneDataBlock(5, {2, 1, 4, half, 0, root, 0, root}),
    });
    const Rig rig = loaded(bytes);
    ASSERT_EQ(rig.nodes.size(), 3u);
    // Turn axis 5 and mirror axis 7 become -1, stretch axis 9 becomes 3, which stretches nothing,
    // and the NaN weight becomes 0. The bad values are replaced one by one, and the joint itself
    // is kept.
    EXPECT_EQ(rig.nodes[1].turnAxis, -1);
    EXPECT_EQ(rig.nodes[1].mirrorAxis, -1);
    EXPECT_EQ(rig.nodes[1].stretchAxis, 3);
    EXPECT_EQ(rig.nodes[1].stretchWeight, 0.0f);
    EXPECT_EQ(rig.nodes[2].turnAxis, 2);
    EXPECT_EQ(rig.nodes[2].mirrorAxis, 1);
    EXPECT_EQ(rig.nodes[2].stretchAxis, 4);
    EXPECT_EQ(rig.nodes[2].stretchWeight, 0.5f);
    EXPECT_EQ(rig.nodes[2].baseTurn, (Turn{0, std::sqrt(0.5f), 0, std::sqrt(0.5f)}));
}

TEST(RigLoading, GivesBackTheFixturesRig) {
    // Writes the spec to bytes, loads it and compares it with the rig the fixture predicts. Other
    // tests use loadedRig without loading anything, so the two must agree, both for joints with
    // bone data and for those without.
    RigSpec spec;
    spec.joints = {{.name = "Root_Trans", .place = {0, 0, 1}},
                   {.name = "l_thigh",
                    .parent = 0,
                    .place = {1, 0, 0},
                    .boneData = true,
                    .mirrorAxis = 2,
                    .turnAxis = 1,
                    .stretchAxis = 4,
                    .stretchWeight = 0.25f},
                   {.name = "l_calf", .parent = 1, .turn = {0, 0.6f, 0, 0.8f}},
                   {.name = "r_thigh", .parent = 0, .boneData = true, .baseTurn = {0, 0, 1, 0}}};
    expectSameRig(loaded(spec.cres()), test::loadedRig(spec));
}

TEST(RigLoading, FindsTheSkeletonByNameAndGivesTheEmptyRigForAMissingOrRefusedOne) {
    test::SceneInstall install;
    const RigSpec spec = test::jointChain(3);
    // The resources are stored with the ending "_cres", while loadRig is asked for the bare name.
    // The broken one has just three bytes, so it is found but can't be parsed.
    install.scenePackage("The Zora 2", "rigs.package",
                         {{test::sceneKey(kRigResourceType, "adult_cres"), spec.cres()},
                          {test::sceneKey(kRigResourceType, "broken_cres"), {1, 2, 3}}});
    std::unique_ptr<Assets> assets = test::openAssets(install);
    expectSameRig(loadRig(*assets, "adult"), test::loadedRig(spec));
    for (const char* name : {"missing", "broken"}) {
        // A rig that is not there and one that can't be read give the same result: no nodes and a
        // stretch of 1. Callers can't tell the two apart from the rig.
        const Rig rig = loadRig(*assets, name);
        EXPECT_TRUE(rig.nodes.empty()) << name;
        EXPECT_EQ(rig.stretch, 1.0f) << name;
    }
}

TEST(RigFind, GivesTheFirstExactMatch) {
    Rig rig;
    rig.nodes = {{.name = "a"}, {.name = "b"}, {.name = "b"}};
    EXPECT_EQ(rig.find("b"), 1);
    EXPECT_EQ(rig.find("B"), -1);
    EXPECT_EQ(rig.find(""), -1);
}

TEST(PlaceRig, ComposesParentsBeforeChildren) {
    Rig rig;
    rig.nodes = {{.name = "a"}, {.name = "b", .parent = 0}, {.name = "c", .parent = 1}};
    const std::vector<Transform> local{Transform::at(1, 0, 0, 0), Transform::at(0, 1, 0, 0), Transform::at(0, 0, 1, 0)};
    // The output needs its full size before the call; placeRig fills it in node order, so a
    // parent's result is ready when its child needs it.
    std::vector<Transform> world(3);
    placeRig(rig, local, world);
    float origin[3] = {0, 0, 0};
    // With true the move is applied as well as the turn. The origin passes through c, b and a and
    // gains one unit on each axis, so a skipped parent would leave a 0.
    world[2].apply(origin, true);
    EXPECT_NEAR(origin[0], 1, 1e-6);
    EXPECT_NEAR(origin[1], 1, 1e-6);
    EXPECT_NEAR(origin[2], 1, 1e-6);
}

// Each node starts at (2, 2, 2) and differs in one respect: no name, the default y axis, all axes
// at half weight, no axis, or no weight. A changed component can thus be traced to one rule.
Rig stretchRig() {
    Rig rig;
    rig.nodes = {{.name = "", .place = {2, 2, 2}},
                 {.name = "y", .parent = 0, .place = {2, 2, 2}},
                 {.name = "all", .parent = 1, .place = {2, 2, 2}, .stretchAxis = 4, .stretchWeight = 0.5f},
                 {.name = "none", .parent = 1, .place = {2, 2, 2}, .stretchAxis = 3},
                 {.name = "unweighted", .parent = 1, .place = {2, 2, 2}, .stretchWeight = 0}};
    return rig;
}

TEST(RigStretch, RefusesFactorsThatAreNotPositiveAndFinite) {
    // Starts from a rig already stretched to 1.1, so a refused factor must leave both the places
    // and the stored 1.1 alone and not fall back to 1.
    const Rig rig = stretched(stretchRig(), 1.1f);
    for (float factor : {0.0f, -1.0f, kInfinity, kNaN}) {
        expectSameRig(stretched(rig, factor), rig);
        EXPECT_EQ(stretchedPlace(rig, rig.nodes[1], factor), rig.nodes[1].place) << factor;
    }
}

TEST(RigStretch, StretchingAgainLandsWhereOneStretchWould) {
    const Rig once = stretched(stretchRig(), 1.1f);
    const Rig twice = stretched(once, 1.2f);
    const Rig direct = stretched(stretchRig(), 1.2f);
    EXPECT_EQ(twice.stretch, 1.2f);
    EXPECT_NEAR(twice.nodes[1].place[1], once.nodes[1].place[1] * 1.2f / 1.1f, 1e-6);
    EXPECT_NEAR(twice.nodes[1].place[1], 2 * 1.2f, 1e-6);
    EXPECT_EQ(twice.nodes[1].place[0], 2.0f);
    // The half-weight node is the hard case. It goes from 2.1 to 2.2, which is a ratio of 1.1 /
    // 1.05; applying 1.2 / 1.1 to it would give about 2.29.
    for (std::size_t i = 0; i < twice.nodes.size(); ++i)
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(twice.nodes[i].place[k], direct.nodes[i].place[k], 1e-6) << i << " " << k;
}

// The weight scales only the part of the factor above 1: at 1.5 and half weight a place is
// multiplied by 1 + 0.5 * 0.5 = 1.25, so 2 becomes 2.5. The unnamed node has the default axis and
// weight and still does not move.
TEST(RigStretch, ScalesTheAxesTheJointNamesAndNoOthers) {
    const Rig rig = stretchRig();
    const Rig result = stretched(rig, 1.5f);
    EXPECT_EQ(result.nodes[0].place, (Place{2, 2, 2}));          // unnamed
    EXPECT_EQ(result.nodes[1].place, (Place{2, 3, 2}));          // y only, fully
    EXPECT_EQ(result.nodes[2].place, (Place{2.5f, 2.5f, 2.5f})); // all three, half weight
    EXPECT_EQ(result.nodes[3].place, (Place{2, 2, 2}));          // axis 3
    EXPECT_EQ(result.nodes[4].place, (Place{2, 2, 2}));          // weight 0
    // stretchedPlace works out one joint without changing the rig, and must agree exactly with
    // what stretched() stores.
    for (std::size_t i = 0; i < rig.nodes.size(); ++i)
        EXPECT_EQ(stretchedPlace(rig, rig.nodes[i], 1.5f), result.nodes[i].place) << i;
}

TEST(RigStretch, TeenArmsStretchOnlyTheFirstUpperArmOfEachSide) {
    Rig rig;
    rig.nodes = {{.name = "spine", .stretchAxis = 3},
                 {.name = "l_upperarm", .stretchAxis = 3},
                 {.name = "r_upperarm", .stretchAxis = 4},
                 {.name = "l_upperarm", .stretchAxis = 3},
                 {.name = "l_forearm", .stretchAxis = 3}};
    stretchTeenArms(rig);
    // Both first upper arms change to axis 1, whether they had 3 or 4 before. The second
    // l_upperarm and the forearm keep their axis.
    const std::vector<int> axes{3, 1, 1, 3, 3};
    for (std::size_t i = 0; i < axes.size(); ++i)
        EXPECT_EQ(rig.nodes[i].stretchAxis, axes[i]) << i;
}

TEST(RigHelpers, MirroredJointNamesSwapOnlyLowerCaseSides) {
    // The names "x" and the empty one are shorter than a side prefix, and "l_" is nothing but a
    // prefix, so the length limits are covered along with the upper-case sides.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"r_upperarm", "l_upperarm"}, {"l_upperarm", "r_upperarm"}, {"l_", "r_"}, {"x", "x"}, {"ab", "ab"},
        {"L_arm", "L_arm"},           {"R_arm", "R_arm"},           {"", ""}};
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(mirroredJointName(name), expected) << name;
}

TEST(RigHelpers, MirrorsTurnsAndPlacesAcrossAnAxis) {
    const Turn turn{0.1f, 0.2f, 0.3f, 0.9f};
    // A turn keeps the component of the mirror axis and w, and flips the other two. A place does
    // the opposite and flips only the component of the axis. An axis outside 0 to 2 changes
    // nothing.
    EXPECT_EQ(mirroredTurn(turn, 0), (Turn{0.1f, -0.2f, -0.3f, 0.9f}));
    EXPECT_EQ(mirroredTurn(turn, 1), (Turn{-0.1f, 0.2f, -0.3f, 0.9f}));
    EXPECT_EQ(mirroredTurn(turn, 2), (Turn{-0.1f, -0.2f, 0.3f, 0.9f}));
    EXPECT_EQ(mirroredTurn(turn, -1), turn);
    EXPECT_EQ(mirroredPlace({1, 2, 3}, 1), (Place{1, -2, 3}));
    EXPECT_EQ(mirroredPlace({1, 2, 3}, 3), (Place{1, 2, 3}));
}

TEST(RigHelpers, TurningByNothingOrAboutNoAxisGivesTheInputBitForBit) {
    // This turn is not of unit length, its squares add up to 0.95, so normalising it on the way
    // would change the bits. The comparison is by memory because == would also accept -0.0 for
    // 0.0.
    const Turn turn{0.1f, 0.2f, 0.3f, 0.9f};
    const Place place{1, 2, 3};
    const std::vector<std::pair<int, float>> cases{{0, 0.0f}, {2, -0.0f}, {-1, 1.0f}, {3, 1.0f}};
    for (const auto& [axis, angle] : cases) {
        const Turn turned = turnedTurn(turn, axis, angle);
        const Place moved = turnedPlace(place, axis, angle);
        EXPECT_EQ(std::memcmp(turned.data(), turn.data(), sizeof turn), 0) << axis;
        EXPECT_EQ(std::memcmp(moved.data(), place.data(), sizeof place), 0) << axis;
    }
}

TEST(RigHelpers, TurnsRightHandedlyAboutAnAxis) {
    const float quarter = std::numbers::pi_v<float> / 2;
    // A quarter turn about z takes x to y. The next two checks follow the same cycle, y to z about
    // x and z to x about y, so a sign error on a single axis is found.
    const Place turned = turnedPlace({1, 0, 0}, 2, quarter);
    EXPECT_NEAR(turned[0], 0, 1e-6);
    EXPECT_NEAR(turned[1], 1, 1e-6);
    EXPECT_NEAR(turned[2], 0, 1e-6);
    const Place aboutX = turnedPlace({0, 1, 0}, 0, quarter);
    EXPECT_NEAR(aboutX[2], 1, 1e-6);
    const Place aboutY = turnedPlace({0, 0, 1}, 1, quarter);
    EXPECT_NEAR(aboutY[0], 1, 1e-6);
    // The turned turn applies the axis turn after the given one.
    const Turn turnedIdentity = turnedTurn({0, 0, 0, 1}, 2, quarter);
    float v[3] = {1, 0, 0};
    Transform::of({}, turnedIdentity).apply(v, false);
    EXPECT_NEAR(v[0], 0, 1e-6);
    EXPECT_NEAR(v[1], 1, 1e-6);
    // A quarter turn about y. The two turns have different axes, so their order matters, and a
    // product taken the wrong way round would not match `expected`.
    const Turn base{0, std::sqrt(0.5f), 0, std::sqrt(0.5f)};
    const Turn expected = (Transform::of({}, turnedIdentity) * Transform::of({}, base)).rotation();
    expectNear(turnedTurn(base, 2, quarter), expected, 1e-6f);
}

// A quaternion holds half the angle, hence degrees * pi / 360. For 90 degrees that is pi / 4,
// which makes both the axis component and w about 0.707.
Turn axisTurn(int axis, float degrees) {
    Turn turn{0, 0, 0, std::cos(degrees * std::numbers::pi_v<float> / 360)};
    turn[static_cast<std::size_t>(axis)] = std::sin(degrees * std::numbers::pi_v<float> / 360);
    return turn;
}

TEST(RigHelpers, EulerRotationTurnsAboutXThenYThenZ) {
    const std::vector<std::array<float, 3>> cases{{30, 0, 0}, {0, -45, 0}, {10, 20, 30}, {-120, 75, 200}};
    for (const auto& [x, y, z] : cases) {
        const Transform composed =
            Transform::of({}, axisTurn(2, z)) * Transform::of({}, axisTurn(1, y)) * Transform::of({}, axisTurn(0, x));
        Turn expected = composed.rotation();
        const Turn actual = eulerRotation(x, y, z);
        // Rebuilding a turn from a matrix loses its sign, since q and -q give the same matrix. For
        // (-120, 75, 200) eulerRotation has a w of about -0.59, so the expected turn may have to
        // be negated before comparing.
        if (expected[3] * actual[3] < 0)
            for (float& component : expected)
                component = -component;
        expectNear(actual, expected, 1e-6f);
        // No change of sign here: multiplying the three axis turns has to give the very quaternion
        // of eulerRotation, sign included.
        expectNear(turnProduct(turnProduct(axisTurn(2, z), axisTurn(1, y)), axisTurn(0, x)), actual, 1e-6f);
    }
}

TEST(RigHelpers, PartialTurnsRaiseTheTurnToAPower) {
    for (float share : {0.0f, 0.5f, 2.0f})
        EXPECT_EQ(partialTurn({0, 0, 0, 1}, share), (Turn{0, 0, 0, 1})) << share;
    // Rounding can push w just above 1, where an arc cosine has no value. The result has to be the
    // identity and not NaN.
    EXPECT_EQ(partialTurn({0.5f, 0, 0, 1.0000001f}, 0.5f), (Turn{0, 0, 0, 1}));
    expectNear(partialTurn(axisTurn(2, 90), 0.5f), axisTurn(2, 45), 1e-6f);
    // A negative w is not flipped: half of the long way round stays on the long way.
    expectNear(partialTurn({0, 0, 1, 0}, 0.5f), axisTurn(2, 90), 1e-6f);
}

scenegraph::DataValue value(std::uint8_t type, std::string name, std::vector<float> floats = {},
                            std::string text = {}) {
    return {.type = type, .name = std::move(name), .floats = std::move(floats), .text = std::move(text)};
}

// Type 7 is a list, and its name marks it as an adjustment; the tag, place and turn are its
// children.
scenegraph::DataValue adjust(std::vector<scenegraph::DataValue> children) {
    scenegraph::DataValue list = value(7, "bone_adjust");
    list.children = std::move(children);
    return list;
}

TEST(JointAdjusts, ReadsTheTagPlaceAndTurnOfEveryGoodAdjustmentInOrder) {
    const auto tag = [](std::string text) { return value(6, "bone_adjust_bone_tag", {}, std::move(text)); };
    const auto place = [](std::vector<float> floats) { return value(5, "bone_adjust_translation", floats); };
    const auto turn = [](std::vector<float> floats) { return value(8, "bone_adjust_rotation", floats); };
    // A child of the wrong type or length counts as absent, so "a" is kept with neither place nor
    // turn. A number that is not finite drops the whole adjustment, and so does a missing or empty
    // tag. The last entry shows that reading goes on after the bad ones.
    std::vector<scenegraph::DataValue> values{
        adjust({tag("b"), place({1, 2, 3}), turn({0, 0, 0, 1})}),
        adjust({tag("a"), value(8, "bone_adjust_translation", {1, 2, 3}), value(8, "bone_adjust_rotation", {0, 0, 1})}),
        adjust({tag(""), place({1, 2, 3})}),
        adjust({value(2, "bone_adjust_bone_tag"), place({1, 2, 3})}),
        adjust({tag("nan"), place({1, kNaN, 3})}),
        adjust({tag("infinite"), turn({0, 0, kInfinity, 1})}),
        value(6, "bone_adjust", {}, "not a list"),
        adjust({tag("c"), turn({0, 1, 0, 0})}),
    };
    const std::vector<JointAdjust> adjusts = jointAdjusts(values);
    ASSERT_EQ(adjusts.size(), 3u);
    EXPECT_EQ(adjusts[0].bone, "b");
    EXPECT_EQ(adjusts[0].place, (Place{1, 2, 3}));
    EXPECT_EQ(adjusts[0].turn, (Turn{0, 0, 0, 1}));
    EXPECT_EQ(adjusts[1].bone, "a");
    EXPECT_FALSE(adjusts[1].place);
    EXPECT_FALSE(adjusts[1].turn);
    EXPECT_EQ(adjusts[2].bone, "c");
    EXPECT_FALSE(adjusts[2].place);
    EXPECT_EQ(adjusts[2].turn, (Turn{0, 1, 0, 0}));
}

TEST(JointAdjusts, ChangeTheFirstJointOfTheExactNameInOrder) {
    Rig rig;
    rig.nodes = {{.name = "spine", .place = {1, 1, 1}}, {.name = "head"}, {.name = "head"}};
    // "Spine" differs in case and "tail" has no joint, so both are passed over. The two entries
    // for "head" go to the same first joint: one sets the place, and the later one sets the turn
    // without clearing that place.
    const std::vector<JointAdjust> adjusts{{.bone = "Spine", .place = Place{9, 9, 9}},
                                           {.bone = "head", .place = Place{1, 2, 3}},
                                           {.bone = "tail", .place = Place{4, 4, 4}},
                                           {.bone = "head", .turn = Turn{0, 0, 1, 0}}};
    adjustJoints(rig, adjusts);
    EXPECT_EQ(rig.nodes[0].place, (Place{1, 1, 1}));
    EXPECT_EQ(rig.nodes[1].place, (Place{1, 2, 3}));
    EXPECT_EQ(rig.nodes[1].turn, (Turn{0, 0, 1, 0}));
    EXPECT_EQ(rig.nodes[2].place, (Place{0, 0, 0}));
}

} // namespace
} // namespace wrn::scene
