#include "scene/builder/model_fixture.h"

#include <gtest/gtest.h>

namespace wrn::test {
namespace {

class ModelGroups : public ModelScene {};

const std::vector<float> kCorners{1, 0, 0, 0, 1, 0, 0, 0, 1};

ModelGroup withIndices(ModelGroup group, std::vector<std::uint16_t> indices) {
    group.indices = std::move(indices);
    return group;
}

ModelGroup withPrimitive(ModelGroup group, std::uint32_t primitive) {
    group.primitive = primitive;
    return group;
}

// A group whose element of `kind` holds only two vertices' worth.
ModelGroup shortList(const std::string& name, std::uint32_t kind, std::uint32_t each) {
    ModelGroup group = triangle(name, kCorners);
    group.elements.push_back(floatElement(kind, std::vector<float>(2 * each, 0.5f), each));
    std::erase_if(group.elements, [&](const ModelElement& e) { return e.kind == kind && e.floats.size() != 2 * each; });
    return group;
}

SceneResources groupMaterials() {
    return {definition("wood", "StandardMaterial"),
            definition("red", "StandardMaterial"),
            definition("blue", "StandardMaterial"),
            definition("veil_null", "StandardMaterial",
                       {{"stdMatAlphaBlendMode", "blend"}, {"stdMatAlphaMultiplier", "0.5"}}),
            definition("clear_null", "StandardMaterial",
                       {{"stdMatAlphaBlendMode", "blend"}, {"stdMatAlphaMultiplier", "0"}}),
            definition("solid_null", "StandardMaterial"),
            definition("nothing", "Null"),
            definition("tinted", "VertexAlpha"),
            definition("eyes", "ZoraSkin", {{"eyeGizmoEnable", "1"}})};
}

TEST_F(ModelGroups, EachGroupIsDrawnWithItsPartsOrItsOverridesMaterial) {
    ModelGroup colours = triangle("colours", kCorners);
    colours.elements.push_back({.kind = elementkind::kColours, .packed = {10, 20, 30, 40, 0, 0, 0, 255, 1, 2, 3, 4}});
    ModelGroup eyes = triangle("eyes", kCorners);
    eyes.elements.push_back(floatElement(elementkind::kUvs, {0.5f, 0.5f, 0.25f, 0.25f, 1, 1}, 2));
    ModelGroup flagged = triangle("seat", kCorners);
    flagged.flags = 0xABCD1234;
    ModelGroup directed = triangle("directed", kCorners);
    directed.elements.push_back(floatElement(elementkind::kDirections, {1, 0, 0, 1, 0, 0, 1, 0, 0}));
    const std::vector<ModelGroup> groups{
        flagged,
        triangle("extra", kCorners),
        triangle("loose", kCorners),
        triangle("NorthWallShadow", kCorners),
        withPrimitive(triangle("strip", kCorners), 1),
        triangle("veil", kCorners),
        triangle("clear", kCorners),
        triangle("solid", kCorners),
        triangle("gone", kCorners),
        triangle("nothing", kCorners),
        withIndices(triangle("empty", kCorners), {}),
        withIndices(triangle("past", kCorners), {0, 1, 3}),
        shortList("shortnormals", elementkind::kNormals, 3),
        shortList("shortuvs", elementkind::kUvs, 2),
        shortList("shortdirections", elementkind::kDirections, 3),
        colours,
        eyes,
        directed,
        triangle("relinked", kCorners),
    };
    std::vector<std::pair<std::string, std::string>> parts{{"Seat", "wood"},
                                                           {"northwallshadow", "wood"},
                                                           {"strip", "wood"},
                                                           {"veil", "Veil_Null"},
                                                           {"clear", "clear_null"},
                                                           {"solid", "solid_null"},
                                                           {"gone", "gone_null"},
                                                           {"nothing", "NOTHING"},
                                                           {"empty", "wood"},
                                                           {"past", "wood"},
                                                           {"shortnormals", "wood"},
                                                           {"shortuvs", "wood"},
                                                           {"shortdirections", "wood"},
                                                           {"colours", "tinted"},
                                                           {"eyes", "eyes"},
                                                           {"directed", "wood"},
                                                           {"relinked", "wood"}};
    const std::array<float, 4> quarterTurn{0, 0, kHalfTurnRoot, kHalfTurnRoot};
    SceneResources resources = modelResources(oneShapeModel("mix", groups, parts, {0, 0, 0}, quarterTurn));
    append(resources, groupMaterials());
    scene::SceneBuilder& built = open(resources);

    const scene::MeshEdit relink{.key = "relink", .edit = [](scenegraph::Mesh& mesh) {
                                     for (scenegraph::Group& group : mesh.groups)
                                         if (group.name == "relinked") group.link = 1000;
                                 }};
    const scene::Mesh& mesh =
        meshAt(built.model("mix", {{"red", "SEAT"}, {"blue", "seat"}, {"red", "extra"}}, &relink));
    std::vector<std::string> drawn;
    for (const scene::Primitive& p : mesh.primitives)
        drawn.push_back(p.name);
    EXPECT_EQ(drawn, (std::vector<std::string>{"seat", "extra", "veil", "shortnormals", "shortuvs", "shortdirections",
                                               "colours", "eyes", "directed"}));

    const scene::Primitive& seat = *primitiveOf(mesh, "seat");
    EXPECT_EQ(seat.material, built.material("blue", false));
    EXPECT_EQ(seat.groupFlags, 0xABCD1234u);
    EXPECT_EQ(seat.groupIndex, 0);
    EXPECT_EQ(seat.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(primitiveOf(mesh, "extra")->material, built.material("red", false));
    EXPECT_EQ(primitiveOf(mesh, "extra")->groupIndex, 1);
    EXPECT_TRUE(primitiveOf(mesh, "shortnormals")->normals.empty());
    EXPECT_FALSE(primitiveOf(mesh, "shortnormals")->uvs.empty());
    EXPECT_TRUE(primitiveOf(mesh, "shortuvs")->uvs.empty());
    EXPECT_FALSE(primitiveOf(mesh, "shortuvs")->normals.empty());
    EXPECT_TRUE(primitiveOf(mesh, "shortdirections")->directions.empty());
    // Directions turn with the shape as normals do.
    expectNear(primitiveOf(mesh, "directed")->directions, {0, 1, 0, 0, 1, 0, 0, 1, 0});
    expectNear(seat.normals, {0, 1, 0, 0, 1, 0, 0, 1, 0});

    const scene::Primitive& colour = *primitiveOf(mesh, "colours");
    expectNear(colour.colors, {30 / 255.0f, 20 / 255.0f, 10 / 255.0f, 0, 0, 0, 3 / 255.0f, 2 / 255.0f, 1 / 255.0f});
    expectNear(colour.alphas, {40 / 255.0f, 1, 4 / 255.0f});
    EXPECT_TRUE(seat.colors.empty());
    EXPECT_EQ(primitiveOf(mesh, "eyes")->eyeUvs, (std::vector<float>{0.5f, 0.5f, 0.25f, 0.25f, 1, 1}));
    EXPECT_TRUE(seat.eyeUvs.empty());
}

TEST_F(ModelGroups, WallShadowsAreDrawnOnlyWhenKept) {
    const std::vector<ModelGroup> groups{triangle("WallShadow", kCorners), withPrimitive(triangle("strip"), 1)};
    SceneResources resources =
        modelResources(oneShapeModel("wall", groups, {{"wallshadow", "wood"}, {"strip", "wood"}}));
    append(resources, groupMaterials());
    scene::SceneBuilder& built = open(resources);
    EXPECT_EQ(built.model("wall"), -1);
    built.keepWallShadowGroups = true;
    const scene::Mesh& mesh = meshAt(built.model("wall", {{"wood", "other"}}));
    ASSERT_EQ(mesh.primitives.size(), 1u);
    EXPECT_EQ(mesh.primitives[0].name, "wallshadow");
}

TEST_F(ModelGroups, JointHullsArePickedWhereTheirJointsPlaceThem) {
    ModelSpec spec = oneShapeModel("chair", {triangle("seat", kCorners)}, {{"seat", "wood"}}, {10, 0, 0});
    spec.nodes[1].joint = 1; // the shape node carries joint 1, the root joint 0
    ModelMesh& mesh = spec.geometries[0].meshes[0];
    mesh.inverseBinds = {{{0, 0, 0, 1}, {0, 0, -1}}, {{0, 0, kHalfTurnRoot, kHalfTurnRoot}, {0, 0, 0}}};
    mesh.hulls = {{.points = {0, 0, 0, 1, 0, 0, 0, 1, 0}, .corners = {0, 1, 2}},
                  {.points = {1, 0, 0, 0, 1, 0, 0, 0, 1}, .corners = {0, 1, 2}},
                  {.points = {0, 0, 0, 1, 1, 1, 2, 2, 2}, .corners = {0, 1, 2}}}; // joint 2 has no node
    mesh.bounds = {.points = {0, 0, 0, 5, 5, 5, 5, 0, 0}, .corners = {0, 1, 2}};
    SceneResources resources = modelResources(spec);
    append(resources, groupMaterials());
    scene::SceneBuilder& built = open(resources);

    const scene::Mesh& chair = meshAt(built.model("chair"));
    EXPECT_TRUE(chair.hasPickPrimitives);
    ASSERT_EQ(chair.pickPrimitives.size(), 2u);
    for (const scene::Primitive& pick : chair.pickPrimitives) {
        EXPECT_EQ(pick.material, -1);
        EXPECT_EQ(pick.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    }
    // Joint 0 binds at z = -1, so its hull is lifted by one, then moved to the shape at x = 10.
    expectNear(chair.pickPrimitives[0].positions, {10, 0, 1, 11, 0, 1, 10, 1, 1});
    // Joint 1 binds turned a quarter about z, so its hull turns back.
    expectNear(chair.pickPrimitives[1].positions, {10, -1, 0, 11, 0, 0, 10, 0, 1});
}

TEST_F(ModelGroups, AMeshWithoutFacedJointHullsIsPickedByItsOwnHull) {
    ModelSpec spec = oneShapeModel("chair", {triangle("seat", kCorners)}, {{"seat", "wood"}}, {10, 0, 0});
    ModelMesh& mesh = spec.geometries[0].meshes[0];
    mesh.inverseBinds = {{{0, 0, 0, 1}, {0, 0, 0}}};
    mesh.hulls = {{.points = {0, 0, 0, 1, 0, 0, 0, 1, 0}, .corners = {}}};
    mesh.bounds = {.points = {0, 0, 0, 5, 5, 5, 5, 0, 0}, .corners = {0, 1, 2}};
    ModelSpec bare = spec;
    bare.name = "bare";
    for (auto* names : {&bare.shapeLinks[0], &bare.shapes[0].name})
        *names = "bare_shpe";
    bare.shapes[0].entries[0].geometry = "bare_gmnd";
    bare.geometries[0].name = "bare_gmnd";
    bare.geometries[0].meshes[0].name = "bare_gmdc";
    bare.geometries[0].meshes[0].groups.clear();
    SceneResources resources = modelResources(spec);
    append(resources, modelResources(bare));
    append(resources, groupMaterials());
    scene::SceneBuilder& built = open(resources);

    const scene::Mesh& chair = meshAt(built.model("chair"));
    ASSERT_EQ(chair.pickPrimitives.size(), 1u);
    expectNear(chair.pickPrimitives[0].positions, {10, 0, 0, 15, 5, 5, 15, 0, 0});

    const int hullsOnly = built.model("bare");
    const scene::Mesh& alone = meshAt(hullsOnly);
    EXPECT_TRUE(alone.primitives.empty());
    EXPECT_EQ(alone.pickPrimitives.size(), 1u);
    EXPECT_TRUE(alone.hasPickPrimitives);

    const scene::MeshEdit partial{.key = "partial", .edit = [](scenegraph::Mesh& m) { m.hasHulls = false; }};
    const scene::Mesh& cut = meshAt(built.model("chair", {}, &partial));
    EXPECT_FALSE(cut.hasPickPrimitives);
    EXPECT_TRUE(cut.pickPrimitives.empty());
    EXPECT_EQ(cut.primitives.size(), 1u);
    EXPECT_EQ(built.model("bare", {}, &partial), -1);
}

// A group whose element of `kind` (the `set`-th of it) is stored as packed bytes, as a damaged mesh may hold it.
ModelGroup packedList(const std::string& name, std::uint32_t kind, std::uint32_t set = 0) {
    ModelGroup group = triangle(name, kCorners);
    if (set == 1) group.elements.push_back(floatElement(kind, {0.5f, 0.5f, 0.25f, 0.25f, 1, 1}, 2));
    for (ModelElement& e : group.elements)
        if (e.kind == kind && set-- == 0) e = {.kind = kind, .packed = std::vector<std::uint8_t>(12, 7)};
    return group;
}

TEST_F(ModelGroups, AListStoredAsPackedBytesLeavesOutItsGroupOrIsEmptied) {
    const std::vector<ModelGroup> groups{triangle("whole", kCorners), packedList("positions", elementkind::kPositions),
                                         packedList("normals", elementkind::kNormals),
                                         packedList("uvs", elementkind::kUvs),
                                         packedList("eyes", elementkind::kUvs, 1)};
    SceneResources resources = modelResources(oneShapeModel(
        "mix", groups,
        {{"whole", "wood"}, {"positions", "wood"}, {"normals", "wood"}, {"uvs", "wood"}, {"eyes", "eyes"}}));
    append(resources, modelResources(oneShapeModel("bad", {packedList("positions", elementkind::kPositions)},
                                                   {{"positions", "wood"}})));
    append(resources, groupMaterials());
    scene::SceneBuilder& built = open(resources);

    for (bool skinned : {false, true}) {
        SCOPED_TRACE(skinned ? "skinned" : "plain");
        const scene::Mesh& mesh = meshAt(skinned ? built.skinnedModel("mix") : built.model("mix"));
        std::vector<std::string> drawn;
        for (const scene::Primitive& p : mesh.primitives)
            drawn.push_back(p.name);
        EXPECT_EQ(drawn, (std::vector<std::string>{"whole", "normals", "uvs", "eyes"}));
        EXPECT_EQ(primitiveOf(mesh, "whole")->normals.size(), 9u);
        EXPECT_TRUE(primitiveOf(mesh, "normals")->normals.empty());
        EXPECT_EQ(primitiveOf(mesh, "normals")->uvs.size(), 6u);
        EXPECT_TRUE(primitiveOf(mesh, "uvs")->uvs.empty());
        EXPECT_EQ(primitiveOf(mesh, "uvs")->normals.size(), 9u);
        EXPECT_EQ(primitiveOf(mesh, "eyes")->uvs.size(), 6u);
        EXPECT_TRUE(primitiveOf(mesh, "eyes")->eyeUvs.empty());
    }
    // Only the packed positions are skipped when measuring; a model with nothing else can't be built or measured.
    EXPECT_EQ(built.modelBox("mix"), (scene::SceneBuilder::Box{{{0, 0, 0}, {1, 1, 1}}}));
    EXPECT_EQ(built.model("bad"), -1);
    EXPECT_EQ(built.modelBox("bad"), std::nullopt);
}

} // namespace
} // namespace wrn::test
