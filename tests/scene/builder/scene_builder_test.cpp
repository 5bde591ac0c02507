/*
 * Checks the small steps that other building rests on, with no model resources involved. place,
 * addMesh, addMaterial and addImage append to builder.scene and hand back a pointer or an index,
 * with null or -1 when nothing was added; addVertex and addQuad fill a Primitive before it goes
 * into a mesh. The fixture opens assets because a SceneBuilder needs a reference to them.
 */
#include "scene/assets/open_assets.h"
#include "scene/builder/scene_builder.h"

#include <gtest/gtest.h>

#include <array>

namespace wrn::test {
namespace {

using scene::Primitive;
using scene::SceneBuilder;

class SceneBuilderCore : public testing::Test {
protected:
    void SetUp() override {
        install.addPack("The Zora 2");
        assets = openAssets(install);
    }

    // Declared before the assets, so it is destroyed after them.
    SceneInstall install;
    std::unique_ptr<scene::Assets> assets;
};

// The corners are fixed and the indices vary; an empty list gives a primitive that has vertices
// but draws nothing.
Primitive withIndices(std::vector<std::uint32_t> indices) {
    Primitive primitive;
    primitive.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    primitive.indices = std::move(indices);
    return primitive;
}

TEST_F(SceneBuilderCore, PlacesWithTheInstanceDefaultsAndNothingForANegativeMesh) {
    SceneBuilder builder{.assets = *assets};
    // A failed build yields -1, which may be passed straight on: nothing is placed and the caller
    // gets null.
    EXPECT_EQ(builder.place(-1, "none", {}, scene::Part::kObject, 2), nullptr);
    EXPECT_TRUE(builder.scene.instances.empty());

    const scene::Transform at = scene::Transform::at(1, 2, 3, 0.5f);
    scene::Instance* placed = builder.place(0, "lamp", at, scene::Part::kRoof, 3);
    ASSERT_EQ(builder.scene.instances.size(), 1u);
    // The pointer leads to the stored instance itself, so what a caller sets through it lands in
    // the scene.
    EXPECT_EQ(placed, &builder.scene.instances[0]);
    EXPECT_EQ(placed->mesh, 0);
    EXPECT_EQ(placed->name, "lamp");
    EXPECT_EQ(placed->transform.m, at.m);
    EXPECT_EQ(placed->part, scene::Part::kRoof);
    EXPECT_EQ(placed->level, 3);
    // From here on the values are ones that place() wasn't given. They pin down the defaults,
    // where -1 stands for no light map, lighting or shadow mesh.
    EXPECT_EQ(placed->lightMap, -1);
    EXPECT_EQ(placed->lightMapSecond, -1);
    EXPECT_EQ(placed->lightMapScale, 2.0f);
    EXPECT_EQ(placed->lightMapHigh, 3.6f);
    EXPECT_EQ(placed->color, (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(placed->shade, 0.75f);
    EXPECT_EQ(placed->lighting, -1);
    EXPECT_EQ(placed->shadowMesh, -1);
    EXPECT_EQ(placed->objectId, 0u);
    EXPECT_FALSE(placed->hidden);
}

TEST_F(SceneBuilderCore, AddsMeshesOfThePrimitivesWithIndicesInKeyOrder) {
    SceneBuilder builder{.assets = *assets};
    EXPECT_EQ(builder.addMesh("empty", {}), -1);
    // Neither primitive has indices, though the second has vertices. Nothing is left to draw, so
    // no mesh is added.
    EXPECT_EQ(builder.addMesh("no indices", {{0, Primitive{}}, {1, withIndices({})}}), -1);
    EXPECT_TRUE(builder.scene.meshes.empty());

    std::map<int, Primitive> primitives;
    // The map key is the material's index and the map's order is the order of the primitives: -1,
    // 3, 7. The one at 3 has no indices and drops out, which leaves "none" and "seven".
    primitives[7] = withIndices({0, 1, 2});
    primitives[7].name = "seven";
    primitives[-1] = withIndices({2, 1, 0});
    primitives[-1].name = "none";
    primitives[3] = withIndices({});
    EXPECT_EQ(builder.addMesh("first", {{0, withIndices({0, 1, 2})}}), 0);
    EXPECT_EQ(builder.addMesh("lamp", std::move(primitives)), 1);
    ASSERT_EQ(builder.scene.meshes.size(), 2u);
    const scene::Mesh& mesh = builder.scene.meshes[1];
    EXPECT_EQ(mesh.name, "lamp");
    ASSERT_EQ(mesh.primitives.size(), 2u);
    EXPECT_EQ(mesh.primitives[0].name, "none");
    EXPECT_EQ(mesh.primitives[0].material, -1);
    EXPECT_EQ(mesh.primitives[1].name, "seven");
    EXPECT_EQ(mesh.primitives[1].material, 7);
    EXPECT_EQ(mesh.primitives[1].indices, (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST_F(SceneBuilderCore, MaterialsAreAlwaysAppendedAndTheNameKeepsTheLast) {
    SceneBuilder builder{.assets = *assets};
    EXPECT_EQ(builder.addMaterial("wood", {}), 0);
    EXPECT_EQ(builder.addMaterial("stone", {}), 1);
    // The name moves on to the new entry while entry 0 stays in the list, so indices handed out
    // earlier still hold.
    EXPECT_EQ(builder.addMaterial("wood", {}), 2);
    EXPECT_EQ(builder.scene.materials.size(), 3u);
    EXPECT_EQ(builder.materialIndex, (std::map<std::string, int>{{"stone", 1}, {"wood", 2}}));
}

TEST_F(SceneBuilderCore, ImageKeysNameEachPictureByTheKeyThatHoldsItsIndex) {
    SceneBuilder builder{.assets = *assets};
    EXPECT_EQ(builder.addImage(scene::Image{.width = 1}), 0);
    EXPECT_EQ(builder.addImage(scene::Image{.width = 2}), 1);
    // addImage registers no name; whoever adds the picture enters it in imageIndex.
    EXPECT_TRUE(builder.imageIndex.empty());
    EXPECT_EQ(builder.imageKeys(), (std::vector<std::string>{"", ""}));

    builder.addImage({});
    // Three images make 0 to 2 the valid indices, so -1 and 3 name no picture and are skipped.
    // Image 1 has no entry and keeps an empty key.
    builder.imageIndex = {{"wall", 2}, {"floor", 0}, {"missing", -1}, {"beyond", 3}};
    EXPECT_EQ(builder.imageKeys(), (std::vector<std::string>{"floor", "", "wall"}));
    EXPECT_EQ(builder.scene.images[1].width, 2u);
}

TEST(SceneBuilderVertices, AddVertexAppendsItsIndexThenItsFloats) {
    Primitive primitive;
    // The index added is the number of vertices there were before, here 0 and then 1.
    scene::addVertex(primitive, {1, 2, 3}, {0, 0, 1}, {0.5f, 0.25f});
    scene::addVertex(primitive, {4, 5, 6}, {0, 1, 0}, {1, 0});
    EXPECT_EQ(primitive.indices, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(primitive.positions, (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(primitive.normals, (std::vector<float>{0, 0, 1, 0, 1, 0}));
    EXPECT_EQ(primitive.uvs, (std::vector<float>{0.5f, 0.25f, 1, 0}));
}

// A normal and the order in which the four corners should come out as two triangles.
struct QuadCase {
    std::string label;
    std::array<float, 3> normal;
    std::array<std::size_t, 6> order;
};

class SceneBuilderQuads : public testing::TestWithParam<QuadCase> {};

TEST_P(SceneBuilderQuads, FaceTheGivenNormal) {
    // Going round the corners in order is counterclockwise seen from above, so this order faces
    // +z.
    const std::array<std::array<float, 3>, 4> corners{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
    const std::array<std::array<float, 2>, 4> uvs{{{0, 0}, {0.25f, 0}, {0.5f, 1}, {0.75f, 1}}};
    Primitive primitive;
    // A vertex already in place shows that addQuad appends and that its indices go on from 1.
    scene::addVertex(primitive, {9, 9, 9}, {9, 9, 9}, {9, 9});
    scene::addQuad(primitive, corners, GetParam().normal, uvs);

    Primitive expected;
    scene::addVertex(expected, {9, 9, 9}, {9, 9, 9}, {9, 9});
    for (std::size_t corner : GetParam().order)
        scene::addVertex(expected, corners[corner], GetParam().normal, uvs[corner]);
    // Six vertices follow the first one: the corners on the shared diagonal are written twice, not
    // reused by index.
    EXPECT_EQ(primitive.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(primitive.positions, expected.positions);
    EXPECT_EQ(primitive.normals, expected.normals);
    EXPECT_EQ(primitive.uvs, expected.uvs);
}

// For "down" the given normal points against the corners' own +z, so both triangles are turned
// round: 0, 1, 2 becomes 0, 2, 1. The edge-on normal is at right angles to +z and gives no reason
// to turn them.
INSTANTIATE_TEST_SUITE_P(Normals, SceneBuilderQuads,
                         testing::Values(QuadCase{"up", {0, 0, 1}, {0, 1, 2, 0, 2, 3}},
                                         QuadCase{"down", {0, 0, -1}, {0, 2, 1, 0, 3, 2}},
                                         QuadCase{"edgeOnKeepsTheOrder", {1, 0, 0}, {0, 1, 2, 0, 2, 3}}),
                         [](const testing::TestParamInfo<QuadCase>& info) { return info.param.label; });

} // namespace
} // namespace wrn::test
