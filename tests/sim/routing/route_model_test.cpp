/*
 * Checks where a named bone of a model ends up, given the joints saved with an object. With no
 * saved joints the answer is read from the model's bone table; with at least one, it is composed
 * from the node chain, each node taking its saved joint's pose if a usable one matches its name.
 * The tests share one small model, whose bone table disagrees with its nodes so that the two
 * sources can be told apart.
 */
#include "sim/routing/route_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
// A quaternion in x, y, z, w order: sin 45° on z and cos 45° on w turn by 90°.
const std::array<float, 4> kQuarterTurnAboutZ{0, 0, float(std::numbers::sqrt2 / 2), float(std::numbers::sqrt2 / 2)};

// A root at (1, 0, 0) turned a quarter about z, a child one tile along its x, and a hand below the child.
RouteModel arm() {
    RouteModel model;
    model.nodes = {{"root", -1, {1, 0, 0}, kQuarterTurnAboutZ},
                   {"elbow", 0, {1, 0, 0}, {0, 0, 0, 1}},
                   {"hand", 1, {0, 0, 2}, {0, 0, 0, 1}},
                   {"hand", 0, {5, 5, 5}, {0, 0, 0, 1}}};
    // Composing the nodes gives (1, 1, 2) for this bone, so an answer of (7, 8, 9) can only come
    // from this entry.
    model.bones["hand"] = ModelBone{7, 8, 0.5f, 9};
    return model;
}

cobject::SavedJoint joint(std::string name, std::array<float, 3> position,
                          std::array<float, 4> rotation = {0, 0, 0, 1}) {
    return {std::move(name), position, rotation};
}

void expectBone(const std::optional<ModelBone>& bone, ModelBone expected) {
    // Stops here on an empty optional, before the lines below dereference it. Headings are
    // compared in radians without wrapping.
    ASSERT_TRUE(bone.has_value());
    EXPECT_NEAR(bone->x, expected.x, 1e-5);
    EXPECT_NEAR(bone->y, expected.y, 1e-5);
    EXPECT_NEAR(bone->heading, expected.heading, 1e-5);
    EXPECT_NEAR(bone->z, expected.z, 1e-5);
}

TEST(PosedModelBone, givesTheRestingBoneWithoutSavedJoints) {
    const RouteModel model = arm();
    expectBone(posedModelBone(model, "hand", {}), {7, 8, 0.5f, 9});
    EXPECT_FALSE(posedModelBone(model, "elbow", {}).has_value());
}

TEST(PosedModelBone, composesTheNodesFromTheRootDown) {
    const RouteModel model = arm();
    // A joint that matches no node still switches from the bone table to the nodes. For the elbow,
    // the root's quarter turn carries (1, 0, 0) to (0, 1, 0), and adding the root's (1, 0, 0)
    // gives (1, 1, 0).
    const std::vector<cobject::SavedJoint> unrelated{joint("knee", {0, 0, 0})};
    expectBone(posedModelBone(model, "elbow", unrelated), {1, 1, float(std::numbers::pi / 2), 0});
    // The first node of the name, not the later one.
    expectBone(posedModelBone(model, "hand", unrelated), {1, 1, float(std::numbers::pi / 2), 2});
    expectBone(posedModelBone(model, "root", unrelated), {1, 0, float(std::numbers::pi / 2), 0});
}

TEST(PosedModelBone, takesTheFirstFiniteSavedJointOfANodesName) {
    const RouteModel model = arm();
    struct Row {
        std::string name;
        std::vector<cobject::SavedJoint> joints;
        ModelBone elbow;
    };
    // A saved joint replaces the node's position and rotation rather than adding to them: with the
    // root saved at (2, 0, 0), the elbow lands at (2, 1), not (3, 1). In the second row the
    // identity rotation leaves the child's offset along x, hence (2, 0).
    const Row rows[] = {
        {"a joint named in capitals moves the root",
         {joint("ROOT", {2, 0, 0}, kQuarterTurnAboutZ)},
         {2, 1, float(std::numbers::pi / 2), 0}},
        {"one that unturns it", {joint("root", {1, 0, 0}, {0, 0, 0, 1})}, {2, 0, 0, 0}},
        {"one with a NaN is passed over",
         {joint("root", {kNan, 0, 0}, kQuarterTurnAboutZ), joint("root", {3, 0, 0}, kQuarterTurnAboutZ)},
         {3, 1, float(std::numbers::pi / 2), 0}},
        {"the first usable one wins",
         {joint("root", {3, 0, 0}, kQuarterTurnAboutZ), joint("root", {4, 0, 0}, kQuarterTurnAboutZ)},
         {3, 1, float(std::numbers::pi / 2), 0}},
        {"a joint for the bone itself", {joint("elbow", {0, 0, 1})}, {1, 0, float(std::numbers::pi / 2), 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectBone(posedModelBone(model, "elbow", row.joints), row.elbow);
    }
    // The node's own name is not lower-cased.
    RouteModel capitals = model;
    // Had the joint matched, the elbow would lie at (2 + 1, 0) with heading 0; (1, 1) shows that
    // the root kept its own pose.
    capitals.nodes[0].name = "Root";
    expectBone(posedModelBone(capitals, "elbow", {{joint("root", {2, 0, 0})}}), {1, 1, float(std::numbers::pi / 2), 0});
}

TEST(PosedModelBone, givesNoneForAnUnknownBoneOrANonFiniteAnswer) {
    const std::vector<cobject::SavedJoint> joints{joint("knee", {0, 0, 0})};
    const RouteModel model = arm();
    EXPECT_FALSE(posedModelBone(model, "knee", joints).has_value());
    EXPECT_FALSE(posedModelBone(model, "", joints).has_value());
    RouteModel far = model;
    far.nodes[0].position = {std::numeric_limits<float>::infinity(), 0, 0};
    EXPECT_FALSE(posedModelBone(far, "elbow", joints).has_value());
}

TEST(PosedModelBone, walksUpOnlyThroughParentsBelowEachNode) {
    const std::vector<cobject::SavedJoint> joints{joint("knee", {0, 0, 0})};
    struct Row {
        std::string name;
        std::int32_t parent = 0;
    };
    // The elbow is node 1, so a usable parent must have index 0. Any of these ends the walk and
    // leaves the elbow's own (1, 0, 0) as the answer; following the first would never end.
    const Row rows[] = {{"its own index", 1}, {"a later node", 3}, {"past the list", 1000}, {"a negative index", -5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RouteModel model = arm();
        model.nodes[1].parent = row.parent;
        expectBone(posedModelBone(model, "elbow", joints), {1, 0, 0, 0});
    }
}

} // namespace
} // namespace wrn::sim
