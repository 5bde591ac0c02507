#include "scene/pictures/picture_views.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using scenegraph::LightResource;
using scenegraph::ResourceNode;
using scenegraph::SceneNode;
using Vec3 = std::array<float, 3>;

const float kHalf = std::sqrt(0.5f);

void expectNearVec(const Vec3& got, const Vec3& want) {
    for (std::size_t a = 0; a < 3; ++a)
        EXPECT_NEAR(got[a], want[a], 1e-5f) << "axis " << a;
}

SceneNode entry(int kind, std::string name, std::vector<std::uint32_t> children = {},
                std::array<float, 4> rotation = {0, 0, 0, 1}) {
    SceneNode node;
    node.kind = kind;
    node.name = std::move(name);
    node.children = std::move(children);
    node.rotation = rotation;
    return node;
}

LightResource light(std::string kind, std::string name, float intensity, Vec3 colour) {
    LightResource resource;
    resource.kind = std::move(kind);
    resource.name = std::move(name);
    resource.intensity = intensity;
    resource.color = colour;
    return resource;
}

constexpr int kTransform = scenegraph::kNodeTransform;
constexpr int kLight = scenegraph::kNodeLightRef;

TEST(PictureViews, worldTurnsComposeAncestorsAndIgnoreBadChildren) {
    ResourceNode node;
    // Entry 0 turns a quarter about x and holds entry 2; entry 1 also lists 2 (too late) and itself and 9.
    node.nodes = {entry(kTransform, "a", {2}, {kHalf, 0, 0, kHalf}), entry(kTransform, "b", {2, 1, 9}),
                  entry(kTransform, "c", {}, {0, 0, kHalf, kHalf})};
    const auto turns = scene::worldTurns(node);
    ASSERT_EQ(turns.size(), 3u);
    // c's quarter about z first, then a's about x: x goes to y, then to z.
    scene::Transform world = scene::Transform::of({0, 0, 0}, turns[2]);
    Vec3 x{1, 0, 0};
    world.apply(x.data(), false);
    expectNearVec(x, {0, 0, 1});
    EXPECT_EQ(turns[1], (std::array<float, 4>{0, 0, 0, 1}));
}

TEST(PictureViews, rigLightsFollowNamesDefinitionsAndWorldTurns) {
    ResourceNode rig;
    // A parent turned a quarter about x holds the directional key light.
    rig.nodes = {entry(kTransform, "frame", {1}, {kHalf, 0, 0, kHalf}),
                 entry(kLight, "Key"),
                 entry(kLight, "CasThumb_Z"),
                 entry(kLight, "Fill"),
                 entry(kLight, "room"),
                 entry(kTransform, "key"),
                 entry(kLight, "Dimmed")};
    const std::vector<LightResource> lights{
        light("cDirectionalLight", "key", 2, {0.5f, 0.25f, 1}),
        light("cDirectionalLight", "KEY", 9, {1, 1, 1}), // same name in other letters: the first counts
        light("cDirectionalLight", "casthumb_z", 1, {1, 1, 1}),
        light("cAmbientLight", "fill", 0.5f, {0.2f, 0.4f, 0.6f}),
        light("cAmbientLight", "room", 1, {9, 9, 9}),
        light("cDirectionalLight", "dimmed", 3, {1, 1, 1}),
        light("cPointLight", "spare", 1, {1, 1, 1}),
    };
    content::Lighting definitions;
    definitions.lightAttributes["room"].color = Vec3{0.1f, 0.1f, 0.1f}; // colour over, intensity kept
    definitions.lightAttributes["dimmed"].intensity = 0.0f;             // nothing, though the resource is lit
    scene::ObjectLighting lighting;
    lighting.ambient = {0.01f, 0, 0};
    scene::addRigLights(rig, lights, definitions, lighting);

    ASSERT_EQ(lighting.lights.size(), 1u);
    expectNearVec(lighting.lights[0].direction, {0, -1, 0});
    expectNearVec(lighting.lights[0].colour, {1, 0.5f, 2});
    scene::ObjectLighting::Light plain;
    plain.direction = lighting.lights[0].direction;
    plain.colour = lighting.lights[0].colour;
    EXPECT_EQ(lighting.lights[0], plain);
    expectNearVec(lighting.ambient, {0.01f + 0.1f + 0.1f, 0.2f + 0.1f, 0.3f + 0.1f});
}

TEST(PictureViews, cameraLooksAlongItsWorldYFromItsOwnTranslation) {
    ResourceNode camera;
    // The parent turns a quarter about z, moving the camera's +y to -x; its own translation is kept as given.
    camera.nodes = {entry(kTransform, "rig", {2}, {0, 0, kHalf, kHalf}), entry(kTransform, "unused"),
                    entry(kTransform, "cam")};
    camera.nodes[0].position = {100, 100, 100};
    camera.nodes[2].position = {1, 2, 3};
    camera.nodes[2].view = scenegraph::ViewerCamera{0.5f, 0.1f, 40};
    ResourceNode rig;
    rig.nodes = {entry(kLight, "sun")};
    const auto view = scene::pictureView(camera, rig, {light("cDirectionalLight", "sun", 1, {1, 1, 1})}, {});
    ASSERT_TRUE(view.has_value());
    expectNearVec(view->camera.eye, {1, 2, 3});
    expectNearVec(view->camera.target, {0, 2, 3});
    expectNearVec(view->camera.up, {0, 0, 1});
    EXPECT_EQ(view->camera.fieldOfView, 0.5f);
    EXPECT_EQ(view->camera.near, 0.1f);
    EXPECT_EQ(view->camera.far, 40.0f);
    EXPECT_EQ(view->lighting.ownColourShare, 0.4f);
    EXPECT_EQ(view->lighting.tint, (Vec3{1, 1, 1}));
    EXPECT_EQ(view->lighting.ambient, (Vec3{0, 0, 0}));
    EXPECT_FALSE(view->lighting.overrideColour.has_value());
    EXPECT_EQ(view->lighting.lights.size(), 1u);

    camera.nodes[2].view.reset();
    EXPECT_FALSE(scene::pictureView(camera, rig, {}, {}).has_value());
}

} // namespace
} // namespace wrn::test
