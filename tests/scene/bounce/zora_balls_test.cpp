/*
 * Checks how zoraBalls turns posed body parts into light-carrying balls. Vertices are grouped by
 * joint into rest balls, which the pose's joint and world transforms then place. A ball takes
 * three entries: centre and radius first, then six packed colours, one per side, and two zeros.
 * The helpers build a scene with one such ball, pose it and unpack the colours; the tests change
 * one side of that setup at a time. Rest balls are kept between calls, so some tests call twice on
 * purpose.
 */
#include "scene/bounce/zora_balls.h"

#include "texture_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace wrn::scene::litground {
namespace {

using Entries = std::vector<std::array<float, 4>>;
using Float3 = std::array<float, 3>;

// Vertices of joint `joint` about `centre`, alternately `spread` before and after it along x, on material 0.
void addJointVertices(Primitive& primitive, std::size_t joint, std::size_t count, Float3 centre, float spread) {
    // An even count cancels out along x, so the mean of the vertices is `centre`, and they all lie
    // `spread` away from it, which is the radius the tests expect. The position, texture
    // coordinate and bone lists grow together by 3, 2, 4 and 4 values per vertex.
    for (std::size_t i = 0; i < count; ++i) {
        const float side = i % 2 == 0 ? spread : -spread;
        primitive.positions.insert(primitive.positions.end(), {centre[0] + side, centre[1], centre[2]});
        primitive.uvs.insert(primitive.uvs.end(), {0.5f, 0.5f});
        primitive.boneIndices.insert(primitive.boneIndices.end(), {std::uint8_t(joint), 0, 0, 0});
        primitive.boneWeights.insert(primitive.boneWeights.end(), {1, 0, 0, 0});
    }
}

Mesh bodyMesh(std::size_t joints) {
    Mesh mesh;
    mesh.joints.resize(joints);
    Primitive primitive;
    primitive.material = 0;
    mesh.primitives.push_back(primitive);
    return mesh;
}

// One Zora body part (instance 0, mesh 0) with a ball of 12 vertices on joint 0 over a lit ground without floor.
Scene zoraScene() {
    Scene scene;
    scene.materials.emplace_back();
    Mesh mesh = bodyMesh(1);
    addJointVertices(mesh.primitives[0], 0, 12, {0, 0, 1}, 0.5f);
    scene.meshes.push_back(mesh);
    ObjectLighting lighting;
    // An ambient of 1 and no other light make all sides alike, so an unpacked slot shows the
    // ball's own colour directly.
    lighting.ambient = {1, 1, 1};
    scene.lightings.push_back(lighting);
    Instance instance;
    instance.mesh = 0;
    instance.isZora = true;
    instance.lighting = 0;
    scene.instances.push_back(instance);
    auto ground = std::make_shared<LitGround>();
    ground->columns = 8;
    ground->rows = 8;
    ground->levels = 1;
    ground->direct.assign(64, {0, 0, 0, -10000});
    ground->indirect.assign(64, {});
    ground->average.assign(64, {});
    scene.litGround = ground;
    return scene;
}

ScenePose poseOf(std::size_t instances, std::size_t joints, const Transform& world = Transform::at(1, 1, 0, 0)) {
    ScenePose pose;
    for (std::size_t i = 0; i < instances; ++i) {
        // Skins and places are separate lists, tied together by the instance index in their first
        // member.
        pose.skins.push_back({i, ScenePose::Joints(joints)});
        pose.places.push_back({i, world});
    }
    return pose;
}

Entries ballsOf(const Scene& scene, const ScenePose& pose) {
    Entries out{{9, 9, 9, 9}}; // the call clears what was there
    zoraBalls(scene, pose, out);
    return out;
}

// Channel k of the colour packed in slot `slot` (0 to 5: +x, -x, +y, -y, +z, -z) of the ball at `ball`.
float channelOf(const Entries& out, std::size_t ball, std::size_t slot, int k) {
    // Slots 0 to 3 fill the ball's second entry, 4 and 5 the start of the third. Slot 5 of ball 1
    // is out[5][1].
    const std::array<float, 4>& entry = out[3 * ball + 1 + slot / 4];
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(entry[slot % 4]);
    // The colour travels as the raw bits of a float. With the top byte 0 those bits can't form a
    // NaN or an infinity.
    EXPECT_EQ(bits >> 24, 0u);
    // A byte spans -2 to 2 in steps of 4/255, so negative light fits too. A channel of 1 is stored
    // as about 191 and reads back as 0.996, which is why expectSlot allows one step of error.
    return (float((bits >> (8 * k)) & 255) / 255.0f - 0.5f) * 4;
}

void expectSlot(const Entries& out, std::size_t ball, std::size_t slot, Float3 colour) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(channelOf(out, ball, slot, k), colour[std::size_t(k)], 4.0f / 255) << slot << " " << k;
}

// The first call shows that the scene does give a ball, so the empty list after it comes from the
// missing ground alone. Even the entry ballsOf put in beforehand must be gone.
TEST(ZoraBalls, GiveNothingWithoutALitGround) {
    Scene scene = zoraScene();
    EXPECT_EQ(ballsOf(scene, poseOf(1, 1)).size(), 3u);
    scene.litGround.reset();
    EXPECT_TRUE(ballsOf(scene, poseOf(1, 1)).empty());
}

// Joint 0 stops one vertex short of the limit, joint 1 just meets it and joint 2 exceeds it, so
// two balls of three entries remain, in joint order.
TEST(ZoraBalls, PlaceOneBallPerJointOfTwelveVerticesOrMore) {
    Scene scene = zoraScene();
    Mesh mesh = bodyMesh(3);
    addJointVertices(mesh.primitives[0], 0, 11, {0, 0, 1}, 0.5f);
    addJointVertices(mesh.primitives[0], 1, 12, {0, 0, 2}, 0.25f);
    addJointVertices(mesh.primitives[0], 2, 14, {1, 0, 0}, 0.5f);
    scene.meshes[0] = mesh;
    ScenePose pose = poseOf(1, 3, Transform::at(2, 3, 0, 0));
    // The quarter turn is about z and the ball's centre lies on that axis, so only the lift of 1
    // shows.
    pose.skins[0].second[1] = Transform::at(0, 0, 1, std::numbers::pi_v<float> / 2);

    const Entries out = ballsOf(scene, pose);
    ASSERT_EQ(out.size(), 6u);
    // Joint 1's ball at (0, 0, 2) is raised by its joint to 3, then moved by the world.
    EXPECT_NEAR(out[0][0], 2, 1e-5f);
    EXPECT_NEAR(out[0][1], 3, 1e-5f);
    EXPECT_NEAR(out[0][2], 3, 1e-5f);
    EXPECT_NEAR(out[0][3], 0.25f, 1e-5f);
    // Six colours leave two of the eight places unused; they must be 0.
    EXPECT_EQ(out[2][2], 0.0f);
    EXPECT_EQ(out[2][3], 0.0f);
    EXPECT_NEAR(out[3][0], 3, 1e-5f);
    EXPECT_NEAR(out[3][3], 0.5f, 1e-5f);
}

// One ball means 3 entries, none means 0. Place and skin must name the same existing instance, and
// the pose must reach the ball's joint. Lighting 3 is past the list and falls back to the scene's
// default if there is one. With one bone weight dropped, the list no longer matches the twelve
// vertices, and the ball goes.
TEST(ZoraBalls, LeaveOutPartsThatAreNotPosedVisibleLitZora) {
    struct Row {
        const char* name;
        std::function<void(Scene&, ScenePose&)> change;
        std::size_t entries;
    };
    const Row rows[] = {
        {"a posed Zora part", [](Scene&, ScenePose&) {}, 3},
        {"hidden", [](Scene& s, ScenePose&) { s.instances[0].hidden = true; }, 0},
        {"no Zora", [](Scene& s, ScenePose&) { s.instances[0].isZora = false; }, 0},
        {"no world place", [](Scene&, ScenePose& p) { p.places.clear(); }, 0},
        {"another instance's place", [](Scene&, ScenePose& p) { p.places[0].first = 1; }, 0},
        {"an instance past the scene's", [](Scene&, ScenePose& p) { p.skins[0].first = 1; }, 0},
        {"no mesh", [](Scene& s, ScenePose&) { s.instances[0].mesh = 1; }, 0},
        {"fewer joints posed than the ball's", [](Scene&, ScenePose& p) { p.skins[0].second.clear(); }, 0},
        {"its lighting missing: the default",
         [](Scene& s, ScenePose&) {
             s.instances[0].lighting = 3;
             s.lighting.emplace();
         },
         3},
        {"its lighting missing and no default", [](Scene& s, ScenePose&) { s.instances[0].lighting = -1; }, 0},
        {"a blended material", [](Scene& s, ScenePose&) { s.materials[0].alphaMode = AlphaMode::kBlend; }, 0},
        {"an alpha-tested material", [](Scene& s, ScenePose&) { s.materials[0].alphaMode = AlphaMode::kAlphaTest; }, 3},
        {"bone weights missing", [](Scene& s, ScenePose&) { s.meshes[0].primitives[0].boneWeights.pop_back(); }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene = zoraScene();
        ScenePose pose = poseOf(1, 1);
        row.change(scene, pose);
        EXPECT_EQ(ballsOf(scene, pose).size(), row.entries);
    }
}

// Three groups of twelve vertices, of which one makes a ball. The first is rewritten so that joint
// 1 wins, the second names joint 5 of a mesh with three, and the third has no weight at all. The
// joints are posed far apart, so the ball's place tells its joint: (0, 0, 1) moved by joint 1 is
// (0, 5, 1), while joint 2 would put it at x = 10.
TEST(ZoraBalls, CountEachVertexForItsHeaviestJoint) {
    Scene scene = zoraScene();
    Mesh mesh = bodyMesh(3);
    Primitive& primitive = mesh.primitives[0];
    addJointVertices(primitive, 0, 12, {0, 0, 1}, 0.5f);
    for (std::size_t v = 0; v < 12; ++v) {
        const std::uint8_t bones[4] = {0, 1, 2, 0};
        const float weights[4] = {0.2f, 0.4f, 0.4f, 0.1f}; // ties keep the earlier slot: joint 1
        std::copy(bones, bones + 4, primitive.boneIndices.begin() + std::ptrdiff_t(4 * v));
        std::copy(weights, weights + 4, primitive.boneWeights.begin() + std::ptrdiff_t(4 * v));
    }
    addJointVertices(primitive, 5, 12, {0, 0, 2}, 0.5f); // past the joints
    addJointVertices(primitive, 2, 12, {0, 0, 3}, 0.5f);
    for (std::size_t v = 24; v < 36; ++v)
        primitive.boneWeights[4 * v] = 0;
    scene.meshes[0] = mesh;

    ScenePose pose = poseOf(1, 3, Transform{});
    pose.skins[0].second[1] = Transform::at(0, 5, 0, 0);
    pose.skins[0].second[2] = Transform::at(10, 0, 0, 0);
    const Entries out = ballsOf(scene, pose);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NEAR(out[0][0], 0, 1e-5f);
    EXPECT_NEAR(out[0][1], 5, 1e-5f);
    EXPECT_NEAR(out[0][2], 1, 1e-5f);
}

// Three instances of 171 joints would give 513 balls, so the limit falls inside the third instance
// and the fourth adds nothing. 512 balls of three entries are 1536, and the last starts at 3 x 511
// = 1533.
TEST(ZoraBalls, AddNoBallPastThe512th) {
    Scene scene = zoraScene();
    Mesh mesh = bodyMesh(171);
    for (std::size_t joint = 0; joint < 171; ++joint)
        addJointVertices(mesh.primitives[0], joint, 12, {float(joint), 0, 1}, 0.5f);
    scene.meshes[0] = mesh;
    for (int i = 0; i < 3; ++i)
        scene.instances.push_back(scene.instances[0]);
    const Entries out = ballsOf(scene, poseOf(4, 171, Transform{}));
    ASSERT_EQ(out.size(), 1536u);
    // The 512th ball is the third instance's 170th (2 x 171 + 170), joint 169's.
    EXPECT_NEAR(out[1533][0], 169, 1e-4f);
}

TEST(ZoraBalls, PackTheLightTimesTheBallsColourBesideTheFloor) {
    Scene scene = zoraScene();
    // The brightest side gets a light of 3, so the channels reach at most 3 x 0.6 = 1.8 and stay
    // below the 2 a byte can hold.
    scene.materials[0].color = {0.5f, 0.6f, 0.25f, 1};
    ObjectLighting& lighting = scene.lightings[0];
    lighting.ambient = {0.5f, 0.5f, 0.5f};
    ObjectLighting::Light point;
    point.point = true;
    point.position = {4, 1, 1}; // 3 along +x from the ball at (1, 1, 1)
    point.colour = {5, 5, 5};
    point.falloff = 1.0f / 9;
    point.range = 9;
    lighting.lights.push_back(point);
    ObjectLighting::Light sky;
    sky.direction = {0, 0, 1};
    sky.colour = {1, 1, 1};
    sky.sun = true; // sun shares play no part
    lighting.lights.push_back(sky);

    Entries out = ballsOf(scene, poseOf(1, 1));
    ASSERT_EQ(out.size(), 3u);
    const Float3 colour{0.5f, 0.6f, 0.25f};
    const auto times = [&](float light) { return Float3{light * colour[0], light * colour[1], light * colour[2]}; };
    // All sides get the ambient 0.5. The point light adds half of its 5 to +x, the side facing it,
    // and the sky light adds 1 to +z.
    expectSlot(out, 0, 0, times(0.5f + 2.5f));
    expectSlot(out, 0, 1, times(0.5f));
    expectSlot(out, 0, 2, times(0.5f));
    expectSlot(out, 0, 4, times(1.5f));
    expectSlot(out, 0, 5, times(0.5f));

    // Over a floor its bounce comes off. The lit ground turns the world a quarter about z, so the ball at (1, 1)
    // stands over its cell (4, 2) and its lot +y side looks along the world's +x, toward the point light.
    auto ground = std::make_shared<LitGround>(*scene.litGround);
    // The transform leads from world to lot: (1, 1) turns to (-1, 1) and moves to (2, 1). At two
    // cells per unit that is column 4, row 2, which is index 20 in rows of eight.
    ground->transform = Transform::at(3, 0, 0, std::numbers::pi_v<float> / 2);
    const std::size_t under = 2 * 8 + 4;
    ground->direct[under][3] = 0.5f;
    ground->average[under] = {0.25f, 0.5f, 0.125f, 0};
    scene.litGround = ground;
    out = ballsOf(scene, poseOf(1, 1));
    ASSERT_EQ(out.size(), 3u);
    const Float3 floor{0.25f, 0.5f, 0.125f};
    const auto beside = [&](Float3 c) { return Float3{c[0] - floor[0], c[1] - floor[1], c[2] - floor[2]}; };
    expectSlot(out, 0, 2, beside(times(3)));
    // The floor's average is subtracted after the ball's colour is multiplied in, and the result
    // may be negative: green is 0.5 x 0.6 - 0.5 = -0.2 here.
    expectSlot(out, 0, 0, beside(times(0.5f)));
    expectSlot(out, 0, 4, beside(times(1.5f)));
}

using fixture::blockImage;
using fixture::Bytes;
using fixture::colourBlock;
using fixture::joined;
using fixture::kBlue565;
using fixture::kRed565;
using fixture::repeated;
using fixture::rgbaImage;

TEST(ZoraBalls, ColourEachVertexByItsTexelTimesTheMaterial) {
    const Bytes redGreen{255, 0, 0, 255, 0, 255, 0, 255};
    const Bytes bc2 = joined(Bytes(8, 0xFF), colourBlock(kBlue565, kRed565, 0xFFFFFFFF));
    const Bytes bc3 = joined(Bytes{255, 255, 0, 0, 0, 0, 0, 0}, colourBlock(kBlue565, kRed565, 0xAAAAAAAA));
    struct Row {
        const char* name;
        Image image;
        std::array<float, 2> uv;
        Float3 colour;
    };
    // The coordinates pick one texel. At (0.3, 0.1) in a 4 x 4 block that is column 1 of row 0,
    // whose index sits in bits 2 and 3; at (0.1, 0.3) it is texel 4, in bits 8 and 9. Unlike in
    // the mean look, index 3 of a three-colour block counts as black here. An 8 x 4 level needs
    // two blocks, so u = 0.75 falls in the one that isn't stored.
    const Row rows[] = {
        {"an RGBA texel", rgbaImage(2, redGreen), {0.75f, 0.5f}, {0, 1, 0}},
        {"only the fraction of u counts", rgbaImage(2, redGreen), {1.25f, 0.5f}, {1, 0, 0}},
        {"a negative fraction counts as 0", rgbaImage(2, redGreen), {-0.75f, 0.5f}, {1, 0, 0}},
        {"the first RGBA level 64 wide or less",
         rgbaImage(128, repeated({255, 0, 0, 255}, 128), {repeated({0, 0, 255, 255}, 64)}),
         {0.5f, 0.5f},
         {0, 0, 1}},
        {"BC1 four colours",
         blockImage(4, 4, 4, {colourBlock(kRed565, kBlue565, 2 << 2)}),
         {0.3f, 0.1f},
         {2.0f / 3, 0, 1.0f / 3}},
        {"BC1 three colours, index 2 halfway",
         blockImage(4, 4, 4, {colourBlock(kBlue565, kRed565, 2)}),
         {0.1f, 0.1f},
         {0.5f, 0, 0.5f}},
        {"BC1 three colours, index 3 black",
         blockImage(4, 4, 4, {colourBlock(kBlue565, kRed565, 3)}),
         {0.1f, 0.1f},
         {0, 0, 0}},
        {"BC1 texel of the second row",
         blockImage(4, 4, 4, {colourBlock(kRed565, kBlue565, 1u << 8)}),
         {0.1f, 0.3f},
         {0, 0, 1}},
        {"BC2 colours always four", blockImage(5, 4, 4, {bc2}), {0.1f, 0.1f}, {2.0f / 3, 0, 1.0f / 3}},
        {"BC3 colours always four", blockImage(8, 4, 4, {bc3}), {0.1f, 0.1f}, {1.0f / 3, 0, 2.0f / 3}},
        {"a block the stored level lacks reads white",
         blockImage(4, 8, 4, {colourBlock(kRed565, 0, 0)}),
         {0.75f, 0.1f},
         {1, 1, 1}},
        {"the first block level 64 wide or less",
         blockImage(4, 128, 4, {repeated(colourBlock(kRed565, 0, 0), 32), repeated(colourBlock(kBlue565, 0, 0), 16)}),
         {0.5f, 0.5f},
         {0, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene = zoraScene();
        scene.images.push_back(row.image);
        scene.materials[0].texture = 0;
        scene.materials[0].color = {1, 1, 0.5f, 1};
        // All vertices read the same texel, so the ball's mean colour is that texel's.
        for (std::size_t v = 0; v < 12; ++v) {
            scene.meshes[0].primitives[0].uvs[2 * v] = row.uv[0];
            scene.meshes[0].primitives[0].uvs[2 * v + 1] = row.uv[1];
        }
        const Entries out = ballsOf(scene, poseOf(1, 1));
        ASSERT_EQ(out.size(), 3u);
        expectSlot(out, 0, 4, {row.colour[0], row.colour[1], row.colour[2] * 0.5f});
    }
}

// The one image is black, so reading it would turn the ball black. With `uvs` the texture index is
// past the images; without it the coordinate list is one value short. Both leave the material's
// colour alone.
TEST(ZoraBalls, ReadWhiteWithoutTextureCoordinatesOrTexture) {
    for (const bool uvs : {false, true}) {
        Scene scene = zoraScene();
        scene.images.push_back(rgbaImage(1, {0, 0, 0, 255}));
        scene.materials[0].texture = uvs ? 1 : 0; // past the images, or no coordinates to read it by
        scene.materials[0].color = {0.25f, 0.5f, 0.75f, 1};
        if (!uvs) scene.meshes[0].primitives[0].uvs.pop_back();
        const Entries out = ballsOf(scene, poseOf(1, 1));
        ASSERT_EQ(out.size(), 3u);
        expectSlot(out, 0, 4, {0.25f, 0.5f, 0.75f});
    }
}

// Rest balls are remade when the count of positions or primitives, the material index or the
// texture index changes. Vertex values and the material's colour aren't compared, so the first row
// still shows the old ball: z = 1 and white, not 4 and black.
TEST(ZoraBalls, KeepAMeshsRestBallsUntilItChanges) {
    struct Row {
        const char* name;
        std::function<void(Scene&)> change;
        bool remade;
    };
    const Row rows[] = {
        {"moved vertices of a new colour alone", [](Scene&) {}, false},
        {"another position count",
         [](Scene& s) {
             // The extra vertex sits at the height the others have been moved to, so the remade
             // centre is still at z = 4.
             addJointVertices(s.meshes[0].primitives[0], 0, 1, {0, 0, 4}, 0);
         },
         true},
        {"another material",
         [](Scene& s) {
             s.materials.push_back(s.materials[0]);
             s.meshes[0].primitives[0].material = 1;
         },
         true},
        {"another texture", [](Scene& s) { s.materials[0].texture = 0; }, true},
        {"another primitive count", [](Scene& s) { s.meshes[0].primitives.emplace_back(); }, true},
    };
    const ScenePose pose = poseOf(1, 1, Transform{});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene = zoraScene();
        scene.images.push_back(rgbaImage(1, {255, 255, 255, 255}));
        // This call must come before the changes: it makes the rest balls that the later calls
        // either keep or replace.
        ASSERT_NEAR(ballsOf(scene, pose)[0][2], 1, 1e-5f);
        for (std::size_t v = 0; v < 12; ++v)
            scene.meshes[0].primitives[0].positions[3 * v + 2] = 4;
        scene.materials[0].color = {0, 0, 0, 1};
        row.change(scene);
        // The second frame must repeat the first, whether the balls were kept or have just been
        // remade.
        for (int frame = 0; frame < 2; ++frame) {
            const Entries out = ballsOf(scene, pose);
            ASSERT_EQ(out.size(), 3u);
            EXPECT_NEAR(out[0][2], row.remade ? 4 : 1, 1e-5f);
            const float grey = row.remade ? 0.0f : 1.0f;
            expectSlot(out, 0, 4, {grey, grey, grey});
        }
    }
}

TEST(ZoraBalls, GiveEachScenesMeshItsOwnBallsThoughIndexAndCountAgree) {
    Scene red = zoraScene();
    red.materials[0].color = {1, 0, 0, 1};
    Scene blue = zoraScene(); // a lot of its own: another lit ground, the same mesh index and position count
    blue.materials[0].color = {0, 0, 1, 1};
    const ScenePose pose = poseOf(1, 1);
    // The second round asks again after the other scene has been served, so balls kept by mesh
    // index and position count alone would show the wrong colour.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        expectSlot(ballsOf(red, pose), 0, 4, {1, 0, 0});
        expectSlot(ballsOf(blue, pose), 0, 4, {0, 0, 1});
    }
}

} // namespace
} // namespace wrn::scene::litground
