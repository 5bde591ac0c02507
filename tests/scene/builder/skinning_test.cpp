/*
 * Checks how skinnedModel ties vertices to joints and how morph data reaches a mesh. A vertex has
 * four bytes in boneIndices, which point into the mesh's joints, and four matching weights; its
 * morph slots point into the mesh's morphNames in the same way. In both, 255 means none, which
 * leaves room for 255 entries, and two tests go one past that limit. The models are small specs
 * whose expected numbers can be worked out by hand.
 */
#include "scene/builder/model_fixture.h"

#include <gtest/gtest.h>

namespace wrn::test {
namespace {

class Skinning : public ModelScene {
protected:
    scene::SceneBuilder& openModel(const ModelSpec& spec) {
        SceneResources resources = modelResources(spec);
        resources.push_back(definition("wood", "StandardMaterial"));
        return open(resources);
    }
};

// Two triangles, the second twice the size of the first.
const std::vector<float> kSix{1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0, 0, 0, 2, 0, 0, 0, 2};

ModelElement packed(std::uint32_t kind, std::vector<std::uint8_t> bytes) { return {.kind = kind, .packed = bytes}; }

// Six vertices, two triangles, carrying the joint slots and weights given (one weight a vertex when any).
ModelGroup jointed(const std::string& name, std::vector<std::uint16_t> joints, std::vector<std::uint8_t> slots,
                   std::vector<float> weights) {
    // The slots must hold 24 bytes, four for each of the six vertices. Their place as the second
    // element matters: a test below changes them there.
    ModelGroup group{.name = name,
                     .elements = {floatElement(elementkind::kPositions, kSix),
                                  packed(elementkind::kJointSlots, std::move(slots)),
                                  floatElement(elementkind::kJointWeights, std::move(weights), 1)},
                     .indices = {0, 1, 2, 3, 4, 5},
                     .joints = std::move(joints)};
    return group;
}

// "root" (joint 0) over the shape node and joints "a" (1) and "b" (2); joint 7 has a bind but no node.
ModelSpec twoJointModel(std::vector<ModelGroup> groups) {
    std::vector<std::pair<std::string, std::string>> parts;
    // The names are read here because the groups are moved away just after.
    for (const ModelGroup& group : groups)
        parts.emplace_back(group.name, "wood");
    ModelSpec spec = oneShapeModel("body", std::move(groups), std::move(parts), {0, 0, 1});
    spec.nodes[0].children = {2, 3, 4};
    spec.nodes.push_back({.name = "A", .position = {1, 0, 0}, .joint = 1});
    spec.nodes.push_back({.name = "b", .position = {0, 1, 0}, .joint = 2});
    std::vector<InverseBind>& binds = spec.geometries[0].meshes[0].inverseBinds;
    // Eight binds reach up to joint 7, so that joint lacks just its node.
    binds.resize(8);
    binds[1] = {.rotation = {0, 0, kHalfTurnRoot, kHalfTurnRoot}, .translation = {-1, 0, 0}};
    return spec;
}

// "-" marks an unused index, which keeps it apart from a skin joint whose name is empty.
std::string jointOf(const scene::Mesh& mesh, std::uint8_t index) {
    return index == 255 ? "-" : mesh.joints.at(index).name;
}

TEST_F(Skinning, WeightsFollowTheSlotsThatNameJoints) {
    // Vertex by vertex: a and b at 0.6 stored; a alone; only slots naming no joint; a slot past the list.
    const std::vector<std::uint8_t> slots{0, 1, 255, 255, 0,   255, 255, 255, 2,   5,   255, 255,
                                          5, 1, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    ModelSpec spec =
        twoJointModel({jointed("stored", {1, 2, 7}, slots, {0.6f, 0.6f, 0.6f, 0.3f, 0.5f, 0.5f}),
                       jointed("remainder", {1, 2}, std::vector<std::uint8_t>(24, 255), {}), triangle("loose")});
    // Element 1 holds the slots. The first vertex gets two joints while the group stores no
    // weights.
    std::vector<std::uint8_t>& bare = spec.geometries[0].meshes[0].groups[1].elements[1].packed;
    bare[0] = 0, bare[1] = 1;
    scene::SceneBuilder& built = openModel(spec);
    const scene::Mesh& mesh = meshAt(built.skinnedModel("body"));

    struct Case {
        std::size_t vertex;
        std::vector<std::string> joints;
        std::vector<float> weights;
    };
    const scene::Primitive& stored = *primitiveOf(mesh, "stored");
    // The used slot without a stored weight gets what is left: 0.6 for a makes 0.4 for b. The
    // weights of the slots that name a joint are brought to a sum of 1, so a alone gets 1, and so
    // does b once slot 5 is dropped. A vertex with no joint left hangs on a skin joint without a
    // name.
    for (const Case& c : std::vector<Case>{{0, {"a", "b", "-", "-"}, {0.6f, 0.4f, 0, 0}},
                                           {1, {"a", "-", "-", "-"}, {1, 0, 0, 0}},
                                           {2, {"", "-", "-", "-"}, {1, 0, 0, 0}},
                                           {3, {"-", "b", "-", "-"}, {0, 1, 0, 0}},
                                           {4, {"", "-", "-", "-"}, {1, 0, 0, 0}}}) {
        std::vector<std::string> names;
        for (std::size_t k = 0; k < 4; ++k)
            names.push_back(jointOf(mesh, stored.boneIndices.at(4 * c.vertex + k)));
        EXPECT_EQ(names, c.joints) << "vertex " << c.vertex;
        expectNear({stored.boneWeights.begin() + 4 * c.vertex, stored.boneWeights.begin() + 4 * c.vertex + 4},
                   c.weights);
    }
    const scene::Primitive& remainder = *primitiveOf(mesh, "remainder");
    EXPECT_EQ(jointOf(mesh, remainder.boneIndices[0]), "a");
    EXPECT_EQ(jointOf(mesh, remainder.boneIndices[1]), "b");
    // With no weights stored, the two joints share the vertex evenly.
    expectNear({remainder.boneWeights.begin(), remainder.boneWeights.begin() + 4}, {0.5f, 0.5f, 0, 0});

    // Skinned vertices stay in bind space; the skin joint carries the placements.
    expectNear(stored.positions, kSix);
    const scene::SkinJoint& a = mesh.joints.at(stored.boneIndices[0]);
    EXPECT_EQ(a.inverseBind.m, scene::Transform::of({-1, 0, 0}, {0, 0, kHalfTurnRoot, kHalfTurnRoot}).m);
    // The shape's lift of (0, 0, 1) is in place, and rest holds the joint's own (1, 0, 0) without
    // it.
    EXPECT_EQ(a.place.m, scene::Transform::of({0, 0, 1}, {0, 0, 0, 1}).m);
    ASSERT_TRUE(a.rest.has_value());
    EXPECT_EQ(a.rest->m, scene::Transform::of({1, 0, 0}, {0, 0, 0, 1}).m);
    // Both groups use a with one bind and one placement: one skin joint.
    EXPECT_EQ(std::count_if(mesh.joints.begin(), mesh.joints.end(), [](auto& j) { return j.name == "a"; }), 1);

    // A group without joints hangs wholly on its shape's joint.
    const scene::Primitive& loose = *primitiveOf(mesh, "loose");
    const std::uint8_t r = loose.boneIndices.at(0);
    // The index depends on the order in which joints were added, so it is read from the first
    // vertex and expected in the other two.
    EXPECT_EQ(loose.boneIndices, (std::vector<std::uint8_t>{r, 255, 255, 255, r, 255, 255, 255, r, 255, 255, 255}));
    EXPECT_EQ(loose.boneWeights, (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    const scene::SkinJoint& root = mesh.joints.at(r);
    EXPECT_EQ(root.name, "root");
    EXPECT_EQ(root.place.m, scene::Transform{}.m);
    EXPECT_FALSE(root.rest.has_value());
    expectNear(loose.positions, {1, 0, 0, 0, 1, 0, 0, 0, 1});
}

TEST_F(Skinning, TheTwoHundredFiftySixthSkinJointIsRefused) {
    std::vector<std::uint16_t> first(255);
    for (std::uint16_t i = 0; i < 255; ++i)
        first[i] = i;
    std::vector<std::uint8_t> slots(24, 255);
    // One vertex uses slot 254, yet the mesh ends up with 255 joints: those the group lists are
    // added whether or not a vertex uses them.
    slots[0] = 254;
    ModelGroup filling = jointed("filling", first, slots, {});
    slots[0] = 0;
    // Slot 0 of this group's list is joint 255, the 256th to ask for a place.
    ModelGroup refused = jointed("refused", {255}, slots, {});
    ModelSpec spec = oneShapeModel("crowd", {filling, refused, triangle("loose")},
                                   {{"filling", "wood"}, {"refused", "wood"}, {"loose", "wood"}}, {0, 0, 1});
    // The root gets a number outside 0 to 255, so it doesn't clash with the joints pushed below.
    spec.nodes[0].joint = 0x7FFFFFFF;
    for (std::uint32_t j = 0; j < 256; ++j) {
        // Numbers start at 1, so the node about to be pushed has the number size() + 1; this has
        // to be worked out before the push.
        spec.nodes[0].children.push_back(static_cast<std::uint32_t>(spec.nodes.size() + 1));
        spec.nodes.push_back({.name = "j" + std::to_string(j), .joint = j});
    }
    spec.geometries[0].meshes[0].inverseBinds.resize(256);
    scene::SceneBuilder& built = openModel(spec);
    const scene::Mesh& mesh = meshAt(built.skinnedModel("crowd"));

    EXPECT_EQ(mesh.joints.size(), 255u);
    const scene::Primitive& filled = *primitiveOf(mesh, "filling");
    EXPECT_EQ(jointOf(mesh, filled.boneIndices[0]), "j254");
    const scene::Primitive& none = *primitiveOf(mesh, "refused");
    // The refused joint leaves its vertex with no index and no weight rather than with a wrong
    // joint.
    EXPECT_EQ(none.boneIndices, std::vector<std::uint8_t>(24, 255));
    EXPECT_EQ(none.boneWeights, std::vector<float>(24, 0.0f));
    // No room for the shape's joint either: the group stays rigid, placed by its shape.
    const scene::Primitive& loose = *primitiveOf(mesh, "loose");
    EXPECT_TRUE(loose.boneIndices.empty());
    expectNear(loose.positions, {1, 0, 1, 0, 1, 1, 0, 0, 2});
}

// Shifts along x of base, base + 1 and base + 2 for the three vertices, so a value tells both its
// element and its vertex. The slot goes into the element's set.
ModelElement delta(std::uint32_t kind, std::uint32_t slot, float base) {
    ModelElement e = floatElement(kind, {base, 0, 0, base + 1, 0, 0, base + 2, 0, 0});
    e.set = slot;
    return e;
}

TEST_F(Skinning, MorphSlotsNameTheMeshsMorphNames) {
    ModelGroup face = triangle("face");
    // Four bytes to a vertex, the byte for a slot giving the morph it uses: vertex 0 uses morph 0,
    // vertex 1 the nameless morph 1, and vertex 2 the unlisted 9 in slot 0 and morph 0 in the
    // others.
    face.elements.push_back(packed(elementkind::kMorphMap, {0, 0, 0, 0, 1, 1, 1, 1, 9, 0, 0, 0}));
    face.elements.push_back(delta(elementkind::kMorphPositions, 0, 10));
    face.elements.push_back(delta(elementkind::kMorphNormals, 0, 20));
    face.elements.push_back(delta(elementkind::kMorphPositions, 1, 30));
    ModelSpec spec = oneShapeModel("head", {face}, {{"face", "wood"}});
    spec.geometries[0].meshes[0].morphs = {{"Smile", "Face"}, {"", ""}};
    scene::SceneBuilder& built = openModel(spec);
    const scene::Mesh& mesh = meshAt(built.model("head"));

    ASSERT_EQ(mesh.morphNames.size(), 1u);
    EXPECT_EQ(mesh.morphNames[0].first, "smile");
    EXPECT_EQ(mesh.morphNames[0].second, "face");
    const scene::Primitive& p = mesh.primitives.at(0);
    // Slot 0 and 1 have deltas, 2 and 3 none; the nameless morph and a morph past the list show nowhere.
    EXPECT_EQ(p.morphSlots, (std::vector<std::uint8_t>{0,   0,   255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                                       255, 255, 255, 255, 255, 0,   255, 255, 255, 255, 255, 255}));
    // Three vertices with eight slots of three floats make 72. Vertex 2 starts at 48 and its slot
    // 1 at 51, where the delta is 30 + 2 = 32. Vertex 1 stays at zero because its morph has no
    // name.
    std::vector<float> positions(72), normals(72);
    positions[0] = 10, positions[3] = 30, positions[48 + 3] = 32;
    normals[0] = 20;
    EXPECT_EQ(p.morphFloatsA, positions);
    EXPECT_EQ(p.morphFloatsB, normals);
}

TEST_F(Skinning, TheTwoHundredFiftySixthMorphNameLeavesItsPrimitiveWithoutMorphs) {
    ModelGroup face = triangle("face");
    face.elements.push_back(packed(elementkind::kMorphMap, std::vector<std::uint8_t>(12, 0)));
    face.elements.push_back(delta(elementkind::kMorphPositions, 0, 10));
    ModelSpec spec = oneShapeModel("head", {face}, {{"face", "wood"}});
    ModelMesh& full = spec.geometries[0].meshes[0];
    for (int i = 0; i < 255; ++i)
        full.morphs.emplace_back("m" + std::to_string(i), "");
    // The copy keeps the group, whose map uses morph 0 throughout.
    ModelMesh more = full;
    more.name = "head_more_gmdc";
    // "M0" is already known as "m0", but "new" would be the 256th name. The primitive loses its
    // morphs altogether, even though its vertices use just "M0".
    more.morphs = {{"M0", ""}, {"new", ""}};
    spec.geometries.push_back({.name = "head_more_gmnd", .meshes = {more}});
    spec.shapes[0].entries.push_back({.geometry = "head_more_gmnd"});
    scene::SceneBuilder& built = openModel(spec);
    const scene::Mesh& mesh = meshAt(built.model("head"));

    ASSERT_EQ(mesh.primitives.size(), 2u);
    EXPECT_EQ(mesh.primitives[0].morphSlots.size(), 24u);
    EXPECT_TRUE(mesh.primitives[1].morphSlots.empty());
    EXPECT_TRUE(mesh.primitives[1].morphFloatsA.empty());
    EXPECT_EQ(mesh.morphNames.size(), 255u);
}

} // namespace
} // namespace wrn::test
