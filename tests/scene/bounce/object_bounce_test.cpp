/*
 * Feeds small hand-built scenes to gatherObjects and addObjects and compares the results with
 * values worked out by hand. The tests start from objectScene, change an instance, a mesh, a
 * material or a lighting, and look at the lists of parts, shapes and lightings that come back.
 * Parts refer to shapes and lightings by index, so the order of those lists is checked too. The
 * last test stores a grid on a LitGround and compares it with the one fillGrid makes from the same
 * samples.
 */
#include "scene/bounce/object_bounce.h"

#include "texture_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace wrn::scene::litground {
namespace {

// One triangle with a normal per vertex, drawn with material `material`.
Primitive triangle(int material) {
    Primitive primitive;
    primitive.material = material;
    // A right triangle with legs of one unit along x and y, facing +z. Positions and normals are
    // flat lists of three floats per vertex, so both hold nine values.
    primitive.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    primitive.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    primitive.indices = {0, 1, 2};
    return primitive;
}

// A scene of one lit object: mesh 0 with one triangle of material 0, two lightings and a default one.
Scene objectScene() {
    Scene scene;
    Material material;
    material.color = {0.5f, 0.25f, 1, 1};
    scene.materials.push_back(material);
    Mesh mesh;
    mesh.primitives.push_back(triangle(0));
    scene.meshes.push_back(mesh);
    // Lighting 0 keeps its default values, lighting 1 gets an ambient of its own, and the scene's
    // default is far brighter than lighting 1, so a test can tell which one was picked.
    scene.lightings.resize(2);
    scene.lightings[1].ambient = {0.1f, 0.2f, 0.3f};
    scene.lighting.emplace();
    scene.lighting->ambient = {9, 9, 9};
    Instance instance;
    instance.mesh = 0;
    instance.part = Part::kObject;
    instance.lighting = 1;
    instance.transform = Transform::at(2, 3, 0, 0);
    scene.instances.push_back(instance);
    return scene;
}

// The unchanged instance gives one part; a row's change keeps it or removes it. The rows mark the
// edges of the rules: draw layers 7 and 10 stay while 8 and 9 between them go, and class 3 stays
// while class 2 goes. Having a group number at all removes the object, whatever its value. Mesh
// index 1 is the first past the scene's single mesh.
TEST(GatherObjects, LeavesOutInstancesThatAreNoLitObjects) {
    struct Row {
        const char* name;
        std::function<void(Instance&)> change;
        std::size_t parts;
    };
    const Row rows[] = {
        {"a plain object", [](Instance&) {}, 1},
        {"a Zora part's class", [](Instance& i) { i.objectClass = 3; }, 1},
        {"draw layer 7", [](Instance& i) { i.drawLayer = 7; }, 1},
        {"draw layer 10", [](Instance& i) { i.drawLayer = 10; }, 1},
        {"an arch or wall piece", [](Instance& i) { i.objectClass = 2; }, 0},
        {"draw layer 8", [](Instance& i) { i.drawLayer = 8; }, 0},
        {"draw layer 9", [](Instance& i) { i.drawLayer = 9; }, 0},
        {"hidden", [](Instance& i) { i.hidden = true; }, 0},
        {"a Zora's body part", [](Instance& i) { i.isZora = true; }, 0},
        {"a highlight colour",
         [](Instance& i) {
             i.highlightColour = std::array<float, 4>{1, 1, 0, 1};
         },
         0},
        {"highlighted", [](Instance& i) { i.highlighted = true; }, 0},
        {"a neighbouring house", [](Instance& i) { i.neighbourHouse = true; }, 0},
        {"a group number, even 0", [](Instance& i) { i.groupNumber = 0; }, 0},
        {"no mesh", [](Instance& i) { i.mesh = -1; }, 0},
        {"a mesh past the list", [](Instance& i) { i.mesh = 1; }, 0},
        {"a floor", [](Instance& i) { i.part = Part::kFloor; }, 0},
        {"scenery", [](Instance& i) { i.part = Part::kScenery; }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene = objectScene();
        row.change(scene.instances[0]);
        EXPECT_EQ(gatherObjects(scene, Transform{}).parts.size(), row.parts);
    }
}

// Six primitives differ in alpha mode, and three more have a negative material, a material past
// the list and an empty index list. Two of the nine may come through.
TEST(GatherObjects, TakesOpaqueAndTestedPrimitivesAndSkipsBlendedAndBrokenOnes) {
    Scene scene = objectScene();
    Mesh& mesh = scene.meshes[0];
    const AlphaMode modes[] = {AlphaMode::kOpaque,  AlphaMode::kAlphaTest, AlphaMode::kBlend,
                               AlphaMode::kOverlay, AlphaMode::kAdditive,  AlphaMode::kBlendTested};
    mesh.primitives.clear();
    for (const AlphaMode mode : modes) {
        Material material;
        material.alphaMode = mode;
        // The index is taken before the material is appended, so it names the slot about to be
        // filled. Material 0 is already there, which makes these 1 to 6.
        mesh.primitives.push_back(triangle(int(scene.materials.size())));
        scene.materials.push_back(material);
    }
    mesh.primitives.push_back(triangle(-1));
    mesh.primitives.push_back(triangle(int(scene.materials.size())));
    mesh.primitives.push_back(triangle(0));
    mesh.primitives.back().indices.clear();

    const ObjectSamples samples = gatherObjects(scene, Transform{});
    ASSERT_EQ(samples.parts.size(), 2u);
    // The parts' shapes are primitives 0 and 1, the opaque and the alpha-tested.
    EXPECT_EQ(samples.shapes.size(), 2u);
}

// Mesh 0 has one primitive and mesh 1 has two. Two instances of mesh 0 and one of mesh 1 make 1 +
// 1 + 2 = 4 parts but 1 + 2 = 3 shapes, because the second instance of mesh 0 refers to the shape
// the first one made.
TEST(GatherObjects, SharesOneShapeAmongTheInstancesOfAMesh) {
    Scene scene = objectScene();
    scene.meshes.push_back(scene.meshes[0]);
    scene.meshes[1].primitives[0].normals.pop_back(); // a normal list that doesn't match is left out
    scene.meshes[1].primitives.push_back(triangle(0));
    scene.instances.push_back(scene.instances[0]);
    scene.instances.push_back(scene.instances[0]);
    scene.instances.back().mesh = 1;
    scene.instances.back().transform = Transform::at(5, 0, 0, 1);

    const Transform toLot = Transform::at(-1, -2, 0, 0);
    const ObjectSamples samples = gatherObjects(scene, toLot);
    ASSERT_EQ(samples.parts.size(), 4u);
    ASSERT_EQ(samples.shapes.size(), 3u);
    EXPECT_EQ(samples.parts[0].shape, 0u);
    EXPECT_EQ(samples.parts[1].shape, 0u);
    EXPECT_EQ(samples.parts[2].shape, 1u);
    EXPECT_EQ(samples.parts[3].shape, 2u);
    // The part carries the instance's transform and the lot transform side by side, not their
    // product.
    EXPECT_EQ(samples.parts[2].placement.m, Transform::at(5, 0, 0, 1).m);
    EXPECT_EQ(samples.parts[2].toLot.m, toLot.m);

    const ObjectSamples::Shape& whole = *samples.shapes[0];
    EXPECT_EQ(whole.positions, scene.meshes[0].primitives[0].positions);
    EXPECT_EQ(whole.normals, scene.meshes[0].primitives[0].normals);
    EXPECT_EQ(whole.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    // Eight floats don't fit nine positions, so the shape drops the whole list. The mesh's second
    // primitive keeps its nine.
    EXPECT_TRUE(samples.shapes[1]->normals.empty());
    EXPECT_EQ(samples.shapes[2]->normals.size(), 9u);
}

// An entry in primitiveLightings outranks the instance's lighting even when it is out of range:
// index 5 leads to the default, not back to the valid lighting 1. The default is appended after
// the scene's two lightings, hence index 2. Without a default that index is past the list, and the
// last row loses its part although the instance's own lighting 0 exists.
TEST(GatherObjects, PicksEachPrimitivesLightingAndFallsBackToTheDefault) {
    struct Row {
        const char* name;
        std::vector<int> primitiveLightings;
        int lighting;
        bool hasDefault;
        std::size_t parts;
        int index;
        bool defaultLit;
    };
    const Row rows[] = {
        {"the instance's lighting", {}, 1, true, 1, 1, false},
        {"the primitive's own", {0}, 1, true, 1, 0, false},
        {"a bad primitive index takes the default", {5}, 1, true, 1, 2, true},
        {"no index takes the default", {}, -1, true, 1, 2, true},
        {"no index and no default leaves it out", {}, -1, false, 0, 0, false},
        {"an index past the list and no default", {2}, 0, false, 0, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene = objectScene();
        scene.instances[0].primitiveLightings = row.primitiveLightings;
        scene.instances[0].lighting = row.lighting;
        if (!row.hasDefault) scene.lighting.reset();
        const ObjectSamples samples = gatherObjects(scene, Transform{});
        ASSERT_EQ(samples.lightings.size(), row.hasDefault ? 3u : 2u);
        EXPECT_EQ(samples.lightings[1], scene.lightings[1]);
        if (row.hasDefault) {
            EXPECT_EQ(samples.lightings[2].ambient, (std::array<float, 3>{9, 9, 9}));
        }
        ASSERT_EQ(samples.parts.size(), row.parts);
        if (row.parts == 0) continue;
        EXPECT_EQ(samples.parts[0].lighting, row.index);
        EXPECT_EQ(samples.parts[0].defaultLit, row.defaultLit);
    }
}

// One sun share is given for two primitives: the first takes 0.25, the second lies past the end of
// the list and gets the full share of 1.
TEST(GatherObjects, CopiesSunShareAndUnlitFlagPerPrimitive) {
    Scene scene = objectScene();
    scene.meshes[0].primitives.push_back(triangle(0));
    scene.materials[0].unlit = true;
    scene.instances[0].primitiveSun = {0.25f};
    const ObjectSamples samples = gatherObjects(scene, Transform{});
    ASSERT_EQ(samples.parts.size(), 2u);
    EXPECT_FLOAT_EQ(samples.parts[0].sunShare, 0.25f);
    EXPECT_FLOAT_EQ(samples.parts[1].sunShare, 1.0f);
    EXPECT_TRUE(samples.parts[0].unlit);
}

// A part's colour is the texture's mean colour times the material's (0.5, 0.25, 1). The short BC1
// picture averages red and blue to (0.5, 0, 0.5), which gives (0.25, 0, 0.5). Coverage is the mean
// alpha for an alpha-tested material and stays 1 for an opaque one.
TEST(GatherObjects, ColoursEachPartByItsMaterialAndTextureLook) {
    Image white;
    white.width = 1;
    white.height = 1;
    white.pixels = {255, 255, 255, 255};
    Image clear = white;
    clear.width = 2;
    clear.pixels = {255, 0, 0, 0, 0, 255, 0, 0}; // alpha 0 everywhere
    Image half = clear;
    half.pixels = {255, 0, 0, 255, 0, 0, 255, 0}; // red, covering half
    // 16 x 4 wants four blocks and holds two: red and blue.
    const Image shortBc1 = fixture::blockImage(
        4, 16, 4,
        {fixture::joined(fixture::colourBlock(fixture::kRed565, 0, 0), fixture::colourBlock(fixture::kBlue565, 0, 0))});
    // The first colour not above the second: index 3 is transparent.
    const Image threeColour =
        fixture::blockImage(4, 4, 4, {fixture::colourBlock(fixture::kBlue565, fixture::kRed565, 0x0000FFFF)});

    struct Row {
        const char* name;
        Image image;
        AlphaMode mode;
        std::array<float, 3> colour;
        float coverage;
    };
    const Row rows[] = {
        {"a white texture keeps the base colour", white, AlphaMode::kOpaque, {0.5f, 0.25f, 1}, 1},
        {"alpha 0 everywhere counts as white, covering", clear, AlphaMode::kAlphaTest, {0.5f, 0.25f, 1}, 1},
        {"only tested materials take the cover", half, AlphaMode::kOpaque, {0.5f, 0, 0}, 1},
        {"a tested material takes the mean alpha", half, AlphaMode::kAlphaTest, {0.5f, 0, 0}, 0.5f},
        {"a BC1 level two blocks short reads the blocks it holds", shortBc1, AlphaMode::kOpaque, {0.25f, 0, 0.5f}, 1},
        {"BC1 three colours, index 3 transparent", threeColour, AlphaMode::kAlphaTest, {0, 0, 1}, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene = objectScene();
        scene.images.push_back(row.image);
        scene.materials[0].texture = 0;
        scene.materials[0].alphaMode = row.mode;
        const ObjectSamples samples = gatherObjects(scene, Transform{});
        ASSERT_EQ(samples.parts.size(), 1u);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(samples.parts[0].colour[k], row.colour[k], 1e-5f) << k;
        EXPECT_NEAR(samples.parts[0].coverage, row.coverage, 1e-5f);
    }
}

// The scene has no images, so index 3 is as invalid as -1. The material is alpha-tested to show
// that coverage is 1 even then.
TEST(GatherObjects, WithoutAValidTextureTheBaseColourStandsAlone) {
    for (const int texture : {-1, 3}) {
        Scene scene = objectScene();
        scene.materials[0].texture = texture;
        scene.materials[0].alphaMode = AlphaMode::kAlphaTest;
        const ObjectSamples samples = gatherObjects(scene, Transform{});
        ASSERT_EQ(samples.parts.size(), 1u);
        EXPECT_EQ(samples.parts[0].colour, (std::array<float, 3>{0.5f, 0.25f, 1}));
        EXPECT_EQ(samples.parts[0].coverage, 1.0f);
    }
}

TEST(AddObjects, ReplacesTheGroundsGridAlsoWithAnEmptyOne) {
    const Scene scene = objectScene(); // a triangle from (2, 3, 0) one unit along x and y
    const Transform toLot = Transform::at(-2, -3, 0, 0);
    LitGround ground;
    ground.columns = 4;
    ground.rows = 4;
    ground.levels = 1;
    ground.direct.assign(16, {0, 0, 0, -1});
    ground.indirect.assign(16, {});
    ground.average.assign(16, {});
    LitGround floorless = ground;
    // With -10000 as the fourth value of its direct cells the ground has no floor, and no grid
    // comes of it.
    floorless.direct.assign(16, {0, 0, 0, -10000});

    addObjects(ground, scene, toLot);
    ASSERT_NE(ground.objects, nullptr);
    // By now the ground has its objects, so this equality also demands that a grid already in
    // place leaves no mark on a newly filled one.
    EXPECT_EQ(ground.objects->values, fillGrid(ground, gatherObjects(scene, toLot))->values);
    // Above the floor cells (z 0), the triangle's cells at z 3 hold its light.
    const std::size_t cell = (3 * 4 + 0) * 4 + 0;
    // A cell has six values: cell 48 starts at 288, and this is number 292.
    EXPECT_NE(ground.objects->values[6 * cell + 4], 0u);
    EXPECT_NE(ground.objects->values[6 * cell + 4], 0xFF7F7F7Fu);

    // Starts from a grid that is already there. An empty result has to reset the pointer to null,
    // or the floorless ground would keep stale objects.
    floorless.objects = ground.objects;
    addObjects(floorless, scene, toLot);
    EXPECT_EQ(floorless.objects, nullptr);
}

} // namespace
} // namespace wrn::scene::litground
