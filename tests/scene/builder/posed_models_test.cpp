/*
 * Checks models drawn away from their plain form: posed by given transforms, posed by saved
 * joints, skinned, smoothed, and asked for their saved morph names. posedModel moves a vertex by
 * its inverse bind, then the joint's pose, then the shape's placement, while savedPoseModel works
 * from each joint's change against its rest and falls back to the plain model when nothing moved.
 * The results are kept in built.models, so the tests check the keys as closely as the geometry.
 */
#include "scene/builder/model_fixture.h"

#include "scene/zora/smoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wrn::test {
namespace {

class PosedModels : public ModelScene {};

const std::vector<float> kCorners{1, 0, 0, 0, 1, 0, 0, 0, 1};

// An element stored as raw bytes, as joint slots and morph maps are; floatElement serves for the
// float ones.
ModelElement packed(std::uint32_t kind, std::vector<std::uint8_t> bytes) { return {.kind = kind, .packed = bytes}; }

// One triangle whose vertices take the slots given, one stored weight of 1 each.
ModelGroup jointedTriangle(const std::string& name, std::vector<std::uint16_t> joints,
                           std::vector<std::uint8_t> slots) {
    // Slots come four bytes to a vertex. A slot is an index into the group's joint list, not a
    // joint number: with joints {1, 2}, slot 0 means joint 1. 255 marks an unused slot.
    ModelGroup group = triangle(name, kCorners);
    group.elements.push_back(packed(elementkind::kJointSlots, std::move(slots)));
    group.elements.push_back(floatElement(elementkind::kJointWeights, {1, 1, 1}, 1));
    group.joints = std::move(joints);
    return group;
}

// "root" at (0, 0, 1) over the shape node and the joints "hinge" (1) and "frame" (2).
ModelSpec doorModel(ModelGroup group) {
    ModelSpec spec = oneShapeModel("door", {std::move(group)}, {{"panel", "wood"}}, {0, 0, 1});
    // Number 2 is the shape node that oneShapeModel made; 3 and 4 are the two nodes pushed next.
    spec.nodes[0].children = {2, 3, 4};
    spec.nodes.push_back({.name = "Hinge", .joint = 1});
    spec.nodes.push_back({.name = "frame", .joint = 2});
    std::vector<InverseBind>& binds = spec.geometries[0].meshes[0].inverseBinds;
    // Binds are indexed by joint number, so joints 0 to 2 need three. The hinge's bind turns and
    // shifts, which makes a forgotten bind show in the positions.
    binds.resize(3);
    binds[1] = {.rotation = {0, 0, kHalfTurnRoot, kHalfTurnRoot}, .translation = {0, 0, -1}};
    // Hulls go by joint number as well: the first is empty and the second belongs to the hinge.
    spec.geometries[0].meshes[0].hulls = {{}, {.points = {1, 0, 0, 0, 1, 0, 0, 0, 1}, .corners = {0, 1, 2}}};
    return spec;
}

// The points are taken by value and changed in place, three floats at a time, so the length must
// be a multiple of three.
std::vector<float> moved(const scene::Transform& t, std::vector<float> points) {
    for (std::size_t at = 0; at < points.size(); at += 3)
        t.apply(&points[at], true);
    return points;
}

cobject::SavedJoint saved(const std::string& name, std::array<float, 3> position,
                          std::array<float, 4> rotation = {0, 0, 0, 1}) {
    return {.name = name, .position = position, .rotation = rotation};
}

TEST_F(PosedModels, APoseMovesVerticesByTheJointTimesItsInverseBind) {
    // Vertices 0 and 1 use slot 0, the hinge; vertex 2 uses slot 1, the frame.
    ModelGroup panel = jointedTriangle("panel", {1, 2}, {0, 255, 255, 255, 0, 255, 255, 255, 1, 255, 255, 255});
    // The morph data is there to be dropped: a posed mesh keeps neither morph slots nor morph
    // names.
    panel.elements.push_back(packed(elementkind::kMorphMap, std::vector<std::uint8_t>(12, 0)));
    panel.elements.push_back(floatElement(elementkind::kMorphPositions, std::vector<float>(9, 1)));
    ModelSpec spec = doorModel(panel);
    spec.geometries[0].meshes[0].morphs = {{"open", ""}};
    scene::SceneBuilder& built = openModels({spec});

    const scene::Transform swing = scene::Transform::at(5, 0, 0, 0.5f);
    const int posed = built.posedModel("Door", {}, {{"hinge", swing}}, "Sit");
    EXPECT_EQ(built.models.at("door|pose=Sit"), posed);
    // The key holds the pose's name but not its joints, so this call gets the swung mesh back
    // although it gives no joints. Two different poses of a model must not share a name.
    EXPECT_EQ(built.posedModel("door", {}, {}, "Sit"), posed);
    const scene::Mesh& mesh = meshAt(posed);
    const scene::Primitive& p = mesh.primitives.at(0);
    const scene::Transform bind = scene::Transform::of({0, 0, -1}, {0, 0, kHalfTurnRoot, kHalfTurnRoot});
    const scene::Transform place = scene::Transform::of({0, 0, 1}, {0, 0, 0, 1});
    // Transforms apply from right to left: the bind takes the vertex into the hinge's space, the
    // swing moves it and the place sets it with the shape.
    std::vector<float> expected = moved(place * swing * bind, {1, 0, 0, 0, 1, 0});
    // The frame isn't posed: its vertex stays where it is stored, then goes with the shape.
    for (float v : moved(place, {0, 0, 1}))
        expected.push_back(v);
    expectNear(p.positions, expected);
    EXPECT_TRUE(p.morphSlots.empty());
    EXPECT_TRUE(mesh.morphNames.empty());
    ASSERT_EQ(mesh.pickPrimitives.size(), 1u);
    // Hull points are already in the joint's space, so the bind is left out here.
    expectNear(mesh.pickPrimitives[0].positions, moved(place * swing, kCorners));
    // The pose's name keeps its case, unlike the model's: "sit" is another pose than "Sit".
    EXPECT_NE(built.posedModel("door", {}, {}, "sit"), posed);
}

TEST_F(PosedModels, ASavedPoseThatMatchesTheRestDrawsThePlainModel) {
    ModelSpec lamp = oneShapeModel("lamp", {triangle("shade", kCorners)}, {{"shade", "wood"}});
    // The tree becomes root, arm, shape node, so the shade hangs on the arm.
    lamp.nodes[0].children = {3};
    lamp.nodes.push_back(
        {.name = "Arm", .children = {2}, .rotation = {0, 0, kHalfTurnRoot, kHalfTurnRoot}, .joint = 1});
    scene::SceneBuilder& built = openModels({lamp});
    const int plain = built.model("lamp");
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case {
        const char* what;
        std::vector<cobject::SavedJoint> joints;
    };
    // Four ways of not moving. Negating all four parts of a quaternion leaves the same rotation,
    // an offset of 0.00009 is too small to count, and a joint with a position that isn't a number
    // or with an unknown name is passed over.
    for (const Case& c : std::vector<Case>{
             {"none", {}},
             {"at rest",
              {saved("ARM", {0, 0, 0}, {0, 0, -kHalfTurnRoot, -kHalfTurnRoot}), saved("root", {0.00009f, 0, 0})}},
             {"not a number", {saved("arm", {nan, 0, 0})}},
             {"unknown", {saved("elbow", {3, 0, 0})}}}) {
        std::string key = "unset";
        EXPECT_EQ(built.savedPoseModel("Lamp", {}, c.joints, key), plain) << c.what;
        // The plain model hands back the name just as it was given, not lowered, and overwrites
        // what the string held.
        EXPECT_EQ(key, "Lamp") << c.what;
    }
    EXPECT_EQ(built.scene.meshes.size(), 1u);
}

TEST_F(PosedModels, AMovedSavedJointNamesItsPoseInTheKey) {
    ModelSpec lamp = oneShapeModel("lamp", {triangle("shade", kCorners)}, {{"shade", "wood"}});
    lamp.nodes[0].children = {3};
    lamp.nodes.push_back({.name = "Arm", .children = {2}, .joint = 1});
    scene::SceneBuilder& built = openModels({lamp});

    std::string key;
    const int moved1 = built.savedPoseModel("Lamp", {{"red", "shade"}}, {saved("Arm", {1, 0, 0})}, key);
    // After the joint's name come three rows of four numbers, with the row's offset last: the 1 in
    // fourth place is the shift along x.
    EXPECT_EQ(key, "lamp|joints|arm,1,0,0,1,0,1,0,0,0,0,1,0");
    // The returned key names the model and pose, and bones are looked up by it; the material swaps
    // are added for the mesh alone.
    EXPECT_EQ(built.models.at(key + "|shade=red"), moved1);
    expectNear(meshAt(moved1).primitives.at(0).positions, {2, 0, 0, 1, 1, 0, 1, 0, 1});
    ASSERT_NE(built.bone(key, "arm"), nullptr);
    EXPECT_EQ(built.bone(key, "arm")->m, scene::Transform::of({1, 0, 0}, {0, 0, 0, 1}).m);
    ASSERT_NE(built.followJoint(key), nullptr);
    EXPECT_EQ(*built.followJoint(key), "arm");

    built.savedPoseModel("lamp", {}, {saved("arm", {0.1f, 0, 0})}, key);
    EXPECT_EQ(key, "lamp|joints|arm,1,0,0,0.1,0,1,0,0,0,0,1,0");
}

TEST_F(PosedModels, ASavedPoseMovesVerticesByTheJointsThatMoved) {
    // Vertex 0 hangs on the hinge, vertex 1 on the frame, vertex 2 on nothing.
    ModelSpec door =
        doorModel(jointedTriangle("panel", {1, 2}, {0, 255, 255, 255, 1, 255, 255, 255, 255, 255, 255, 255}));
    scene::SceneBuilder& built = openModels({door});
    std::string key;
    const scene::Mesh& mesh = meshAt(built.savedPoseModel("door", {}, {saved("hinge", {0, 2, 0})}, key));
    // Vertex 0 goes from (1, 0, 0) to (1, 2, 0) with the hinge and to (1, 2, 1) with the shape.
    // The quarter turn in the hinge's bind has no effect, since only the change from rest counts.
    // Vertex 1 gets just the shape's lift.
    expectNear(mesh.primitives.at(0).positions, {1, 2, 1, 0, 1, 1, 0, 0, 1});
}

TEST_F(PosedModels, SkinnedAndHairModelsAreMeshesOfTheirOwn) {
    ModelSpec body = oneShapeModel("body", {triangle("skin", kCorners)}, {{"skin", "wood"}});
    scene::SceneBuilder& built = openModels({body});
    const int plain = built.model("Body");
    const int skinned = built.skinnedModel("Body");
    const int hair = built.skinnedModel("body", {}, nullptr, nullptr, true);
    EXPECT_NE(plain, skinned);
    EXPECT_NE(skinned, hair);
    EXPECT_NE(hair, plain);
    EXPECT_EQ(built.models.at("body|skinned"), skinned);
    EXPECT_EQ(built.models.at("body|hair|skinned"), hair);
    EXPECT_EQ(built.skinnedModel("BODY"), skinned);
    EXPECT_FALSE(meshAt(skinned).primitives.at(0).boneIndices.empty());
    EXPECT_TRUE(meshAt(plain).primitives.at(0).boneIndices.empty());
}

// Compares geometry and skinning but not the material; the name is used to label a failure.
void expectSame(const scene::Primitive& a, const scene::Primitive& b) {
    EXPECT_EQ(a.positions, b.positions) << a.name;
    EXPECT_EQ(a.normals, b.normals) << a.name;
    EXPECT_EQ(a.uvs, b.uvs) << a.name;
    EXPECT_EQ(a.indices, b.indices) << a.name;
    EXPECT_EQ(a.boneIndices, b.boneIndices) << a.name;
    EXPECT_EQ(a.boneWeights, b.boneWeights) << a.name;
}

class SmoothZora : public PosedModels {
protected:
    // The switch is global, so it is turned off even when a test ends early, or later tests would
    // build smoothed meshes.
    void TearDown() override { scene::setSmoothZora(false); }

    std::vector<scene::Primitive> built(bool smooth, bool hair) {
        scene::setSmoothZora(smooth);
        // One opaque skin, one blended skin and one part of another material; the first alone is
        // fit for smoothing.
        ModelSpec body = oneShapeModel("body", {triangle("skin"), triangle("veil"), triangle("trim")},
                                       {{"skin", "skin"}, {"veil", "veil"}, {"trim", "trim"}});
        scene::SceneBuilder& b =
            openModels({body}, {definition("skin", "ZoraSkin"),
                                definition("veil", "ZoraSkin", {{"stdMatAlphaBlendMode", "blend"}}),
                                definition("trim", "StandardMaterial")});
        const int mesh = b.skinnedModel("body", {}, nullptr, nullptr, hair);
        // Asking again while the switch is on must return the kept mesh rather than build or
        // smooth another.
        EXPECT_EQ(b.skinnedModel("body", {}, nullptr, nullptr, hair), mesh);
        scene::setSmoothZora(false);
        return meshAt(mesh).primitives;
    }
};

TEST_F(SmoothZora, OnlyOpaqueZoraPartsOfNewSkinnedMeshesAreSmoothed) {
    const std::vector<scene::Primitive> plain = built(false, false);
    const std::vector<scene::Primitive> smooth = built(true, false);
    const std::vector<scene::Primitive> hair = built(true, true);
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(smooth.size(), 3u);
    scene::Primitive once = plain[0];
    // smoothSubdivide works in place, so a copy of the plain part smoothed once is the exact
    // result to expect.
    scene::smoothSubdivide(once);
    expectSame(smooth[0], once);
    expectSame(smooth[1], plain[1]);
    expectSame(smooth[2], plain[2]);
    ASSERT_EQ(hair.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        expectSame(hair[i], plain[i]);
}

TEST_F(PosedModels, SavedMorphNamesListEveryLevelsPairsAsStored) {
    ModelSpec head = oneShapeModel("head", {triangle("face", kCorners)}, {{"face", "wood"}});
    // Pairs are told apart by case and the empty pair counts, but the exact repeat of "Smile",
    // "Face" in the second geometry is listed once.
    head.geometries[0].meshes[0].morphs = {{"Smile", "Face"}, {"smile", "face"}, {"", ""}};
    head.geometries.push_back(
        {.name = "head_far_gmnd",
         .meshes = {
             {.name = "head_far_gmdc", .groups = {triangle("face")}, .morphs = {{"Smile", "Face"}, {"Brow", "Up"}}}}});
    head.shapes[0].entries.push_back({.geometry = "head_far_gmnd", .level = 1});
    scene::SceneBuilder& built = openModels({head});
    EXPECT_EQ(built.savedMorphNames("Head"), (std::vector<std::pair<std::string, std::string>>{
                                                 {"Smile", "Face"}, {"smile", "face"}, {"", ""}, {"Brow", "Up"}}));
    EXPECT_TRUE(built.savedMorphNames("nobody").empty());
}

} // namespace
} // namespace wrn::test
