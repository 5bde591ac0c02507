/*
 * Checks how picture views are built from scene resources: camera placement, lights taken from a
 * rig, and the marks of a family stage. The first tests call the scene functions on nodes and
 * lights made in memory. The later ones write resources into an installed package, open it as
 * assets and look the views up by name, box or age, so the whole path from stored blocks to the
 * finished view is covered. A resource or camera that cannot be found must give an empty result.
 */
#include "scene/pictures/picture_views.h"

#include "scene/assets/open_assets.h"
#include "support/rcol_builder.h"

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

// Sine and cosine of 45 degrees. As rotations are stored x, y, z, w, a quarter turn has this value
// on its axis and in w.
const float kHalf = std::sqrt(0.5f);

void expectNearVec(const Vec3& got, const Vec3& want) {
    for (std::size_t a = 0; a < 3; ++a)
        EXPECT_NEAR(got[a], want[a], 1e-5f) << "axis " << a;
}

// Children are indices into the node list that the entry is placed in. The default rotation is the
// identity, so entries that name no rotation do not turn anything below them.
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
    // There is one turn for each entry, in the order of the list. Entry 2 belongs to the first
    // entry that lists it, and the self reference and the index 9 past the end must be skipped, or
    // the walk would loop or read outside the list.
    const auto turns = scene::worldTurns(node);
    ASSERT_EQ(turns.size(), 3u);
    // c's quarter about z first, then a's about x: x goes to y, then to z.
    scene::Transform world = scene::Transform::of({0, 0, 0}, turns[2]);
    // Order matters here: turning about x first would leave (1, 0, 0) as it is, and the turn about
    // z would then give (0, 1, 0) instead.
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
    // Results are added to what the lighting already holds, which is why the ambient colour starts
    // at 0.01 and not at 0. The point light is not named by the rig, and the transform called
    // "key" is no light reference, so neither may add anything.
    scene::addRigLights(rig, lights, definitions, lighting);

    ASSERT_EQ(lighting.lights.size(), 1u);
    // The direction is the light's +z axis after the parent's quarter turn about x, which carries
    // +z to -y.
    expectNearVec(lighting.lights[0].direction, {0, -1, 0});
    // Colour times intensity from the first "key" resource: 2 x (0.5, 0.25, 1). The "casthumb_z"
    // light is lit and referenced as well, yet must not appear in the list.
    expectNearVec(lighting.lights[0].colour, {1, 0.5f, 2});
    // Only direction and colour are copied over, so the comparison proves that all other compared
    // fields of the light kept their defaults.
    scene::ObjectLighting::Light plain;
    plain.direction = lighting.lights[0].direction;
    plain.colour = lighting.lights[0].colour;
    EXPECT_EQ(lighting.lights[0], plain);
    // Red is the starting 0.01, plus 0.5 x 0.2 from "fill", plus 0.1 from "room", whose colour of
    // 9 is replaced.
    expectNearVec(lighting.ambient, {0.01f + 0.1f + 0.1f, 0.2f + 0.1f, 0.3f + 0.1f});
}

TEST(PictureViews, cameraLooksAlongItsWorldYFromItsOwnTranslation) {
    ResourceNode camera;
    // The parent turns a quarter about z, moving the camera's +y to -x; its own translation is kept as given.
    camera.nodes = {entry(kTransform, "rig", {2}, {0, 0, kHalf, kHalf}), entry(kTransform, "unused"),
                    entry(kTransform, "cam")};
    // A large parent offset makes it obvious if the parent's position were added to the eye by
    // mistake.
    camera.nodes[0].position = {100, 100, 100};
    camera.nodes[2].position = {1, 2, 3};
    camera.nodes[2].view = scenegraph::ViewerCamera{0.5f, 0.1f, 40};
    ResourceNode rig;
    rig.nodes = {entry(kLight, "sun")};
    const auto view = scene::pictureView(camera, rig, {light("cDirectionalLight", "sun", 1, {1, 1, 1})}, {});
    ASSERT_TRUE(view.has_value());
    expectNearVec(view->camera.eye, {1, 2, 3});
    // The target is one unit from the eye along the turned +y: (1, 2, 3) + (-1, 0, 0). The up
    // vector is the camera's z, which a turn about z leaves alone.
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

    // Without camera values no entry counts as a camera, so there is nothing to build a view from.
    camera.nodes[2].view.reset();
    EXPECT_FALSE(scene::pictureView(camera, rig, {}, {}).has_value());
}

constexpr std::uint32_t kCres = 0xE519C933;
constexpr std::uint32_t kLightType = 0xC9C81B9B;

// "Thumbnails_cres" with one light reference per name, each linking its own directional light of that colour,
// plus a link of another type that is not a light.
SceneResources thumbnailResources(const std::vector<std::pair<std::string, Vec3>>& lights) {
    // Block 0 is the root, so the light references that follow it are numbered from 1.
    std::vector<std::uint32_t> children;
    for (std::size_t i = 0; i < lights.size(); ++i)
        children.push_back(static_cast<std::uint32_t>(i + 1));
    std::vector<BlockSpec> blocks{
        resourceNodeBlock({.resourceName = "Thumbnails_cres", .nodeName = "root", .children = children})};
    // This first link is the one that is not a light, so the links of the lights start at index 1.
    std::vector<LinkSpec> links{{kCres, 0, 1, 0}};
    SceneResources resources;
    for (const auto& [name, colour] : lights) {
        blocks.push_back(lightRefBlock({.transform = {.name = name}}, 0, 0));
        // The key has to be the same in the link and in the stored resource, because that is how a
        // reference finds its light.
        const dbpf::ResourceKey key = sceneKey(kLightType, name + "_lght");
        links.push_back({key.type, key.group, key.instance, 0});
        resources.push_back(
            {key, rcolResource({{0, lightBlock({.kind = "cDirectionalLight",
                                                .name = name,
                                                .values = {1, 0, colour[0], colour[1], colour[2]}})}})});
    }
    resources.push_back({sceneKey(kCres, "Thumbnails_cres"), rcolResource(blocks, links)});
    return resources;
}

// A camera resource whose camera entry sits at (1, 2, 3) turned a quarter about z, with its camera values.
SceneResource cameraResource(const std::string& name) {
    // The field of view comes last in viewerCamera, while the ViewerCamera used above takes it
    // first.
    const BlockSpec viewer = viewerRefBlock(
        {.version = 14, // the version that carries camera values
         .renderable = {.transform = {.name = "cam", .position = {1, 2, 3}, .rotation = {0, 0, kHalf, kHalf}}},
         .fixed = viewerCamera(0.1f, 40, 0.5f)});
    return {sceneKey(kCres, name),
            rcolResource({resourceNodeBlock({.resourceName = name, .nodeName = "root", .children = {1}}), viewer})};
}

// Installs one package with five coloured lights and several camera resources for the tests below.
// The package has to be complete before the assets are opened from it.
class ObjectPictures : public testing::Test {
protected:
    ObjectPictures() {
        // Squared colours 1, 4, 1, 9, 1: the brightest four are d, b, then a and c in their order.
        SceneResources resources = thumbnailResources(
            {{"a", {1, 0, 0}}, {"b", {0, 2, 0}}, {"c", {0, 0, 1}}, {"d", {3, 0, 0}}, {"e", {0, 1, 0}}});
        resources.push_back(cameraResource("Lamp_cres"));
        resources.push_back(cameraResource("casThumbnailCameras2_camera_thumbnail_teen_face_hair_squareShape_cres"));
        // A resource with a similar name but only a root entry. It holds no camera, so it cannot
        // provide a hair picture for an age that has no resource of its own.
        resources.push_back({sceneKey(kCres, "casThumbnailCameras2_cres"),
                             rcolResource({resourceNodeBlock({.resourceName = "casThumbnailCameras2_cres"})})});
        install.scenePackage("The Zora 2", "thumbnails.package", resources);
        assets = openAssets(install);
    }
    // Members are destroyed in reverse order, so the assets go before the install they were opened
    // from.
    SceneInstall install;
    std::unique_ptr<scene::Assets> assets;
};

TEST_F(ObjectPictures, keepsTheFourBrightestLightsAndTheOverrideColour) {
    const auto view = scene::objectPictureView(*assets, {0, 0, 0}, {1, 1, 1});
    ASSERT_TRUE(view.has_value());
    // Brightness decides the order, not the position in the rig. Lights of equal brightness keep
    // their rig order, so the fifth light drops out although it is as bright as the last two kept.
    const std::vector<Vec3> want{{3, 0, 0}, {0, 2, 0}, {1, 0, 0}, {0, 0, 1}};
    ASSERT_EQ(view->lighting.lights.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k)
        EXPECT_EQ(view->lighting.lights[k].colour, want[k]) << k;
    EXPECT_EQ(view->lighting.overrideColour, (Vec3{0.5f, 0.6f, 0.75f}));
    EXPECT_EQ(view->lighting.ownColourShare, 0.0f);
}

TEST_F(ObjectPictures, framesTheBoxByItsLargerSideFromTheGroundUp) {
    // Tangent of half the field of view: 0.34906584 radians is 20 degrees, so half of it is 10.
    const double t = std::tan(10.0 * 3.14159265358979 / 180);
    struct Row {
        std::string name;
        Vec3 min, max;
        double side; // what fills the field
        Vec3 centre;
    };
    // The side is the larger of the x width and the z height. In the last row the box reaches down
    // to -1, but height counts from 0, so the side is 1 and the centre lies at z = 0.5 instead of
    // 0.
    const std::vector<Row> rows{{"wide", {0, 0, 0}, {2, 1, 0.5f}, 2, {1, 0.5f, 0.25f}},
                                {"tall", {0, 0, 0}, {0.5f, 1, 2}, 2, {0.25f, 0.5f, 1}},
                                {"flat", {0, 0, 0}, {2, 1, 0}, 2, {1, 0.5f, 0}},
                                {"below the ground", {0, 0, -1}, {1, 1, 1}, 1, {0.5f, 0.5f, 0.5f}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto view = scene::objectPictureView(*assets, row.min, row.max);
        ASSERT_TRUE(view.has_value());
        // The distance at which the side just fills the field. A side of 2 gives 2 / (2 x
        // 0.17633), about 5.67.
        const double d = row.side / (2 * t);
        // Half the y depth is added so that the distance holds at the near face of the box and not
        // at its centre. For the wide box that makes 0.5 + 5.67 = 6.17.
        const double e = (row.max[1] - row.min[1]) / 2 + d;
        expectNearVec(view->camera.target, row.centre);
        // A unit vector from the target to the eye. Its z of 0.5 places the camera 30 degrees
        // above the horizontal.
        const Vec3 direction{-0.2961982f, 0.8137976f, 0.49999994f};
        for (std::size_t a = 0; a < 3; ++a)
            EXPECT_NEAR(view->camera.eye[a], row.centre[a] + e * direction[a], 1e-4);
        EXPECT_NEAR(view->camera.near, 0.8 * d, 1e-4);
        EXPECT_NEAR(view->camera.far, 1.2 * e, 1e-4);
        EXPECT_FLOAT_EQ(view->camera.fieldOfView, 0.34906584f);
    }
    // A minimum above the maximum on one axis is no box and gives no view, whereas the flat box of
    // height 0 is accepted.
    EXPECT_FALSE(scene::objectPictureView(*assets, {1, 0, 0}, {0, 1, 1}).has_value());
}

TEST_F(ObjectPictures, objectCameraResourceAndHairPicturesTakeTheirCameraEntries) {
    const auto object = scene::objectPictureView(*assets, std::string("Lamp_cres"));
    ASSERT_TRUE(object.has_value());
    expectNearVec(object->camera.eye, {1, 2, 3});
    expectNearVec(object->camera.target, {0, 2, 3});
    // A named camera changes only where the picture is taken from; the lights still come from the
    // thumbnail rig, cut to four.
    EXPECT_EQ(object->lighting.lights.size(), 4u);
    EXPECT_EQ(object->lighting.ownColourShare, 0.0f);
    EXPECT_FALSE(scene::objectPictureView(*assets, std::string("Missing_cres")).has_value());

    const auto hair = scene::hairPictureView(*assets, scene::PictureAge::kTeen);
    ASSERT_TRUE(hair.has_value());
    expectNearVec(hair->camera.eye, {1, 2, 3});
    // Hair pictures keep a share of 0.4, while object pictures use 0.
    EXPECT_EQ(hair->lighting.ownColourShare, 0.4f);
    // Only the teen camera is installed, so the adult picture has to fail rather than borrow it.
    EXPECT_FALSE(scene::hairPictureView(*assets, scene::PictureAge::kAdult).has_value());
}

TEST(ObjectPicturesWithoutRig, giveNoView) {
    SceneInstall install;
    // The package holds a resource, but not the light rig, so both the view and the lights have to
    // report failure.
    install.scenePackage("The Zora 2", "other.package", {{sceneKey(kCres, "Other_cres"), {1, 2, 3}}});
    const auto assets = openAssets(install);
    EXPECT_FALSE(scene::objectPictureView(*assets, {0, 0, 0}, {1, 1, 1}).has_value());
    scene::ObjectLighting lighting;
    EXPECT_FALSE(scene::addObjectPictureLights(*assets, lighting));
}

TEST(FamilyPictures, stageTakesTheFirstMarkOfEachNumberPlacedThroughItsParents) {
    SceneInstall install;
    // Children refer to blocks by position: the root is 0, the group is 1 and its nested mark is
    // 2. The names also test the number: "03" and "3" are both 3, while "103" and "3a" are not
    // accepted as marks.
    std::vector<BlockSpec> blocks{
        resourceNodeBlock(
            {.resourceName = "casNeighborhoodPose_cres", .nodeName = "root", .children = {1, 3, 4, 5, 6}}),
        // Moved to (10, 0, 0) and turned a quarter about z, holding mark 3.
        transformBlock({.name = "group", .children = {2}, .position = {10, 0, 0}, .rotation = {0, 0, kHalf, kHalf}}),
        transformBlock({.name = "zoramark_03", .position = {1, 0, 0}}), transformBlock({.name = "zoramark_103"}),
        transformBlock({.name = "ZoraMark_3a"}),
        transformBlock({.name = "ZORAMARK_3", .position = {0, 0, 7}}), // later: loses
        transformBlock({.name = "zoramark_12", .position = {0, 5, 0}})};
    install.scenePackage("The Zora 2", "stage.package",
                         {{sceneKey(kCres, "casNeighborhoodPose_cres"), rcolResource(blocks)},
                          cameraResource("casNeighborhoodPose_camera_thumbnail_casNeighborhoodPose_familyShape_cres")});
    const auto assets = openAssets(install);
    // The name given is part of the camera resource's name, so "family" finds its camera and
    // "other", tried at the end, finds none.
    const auto stage = scene::familyPictureStage(*assets, "family");
    ASSERT_TRUE(stage.has_value());
    ASSERT_EQ(stage->marks.size(), 2u);
    // Mark 3 is the nested "zoramark_03": (1, 0, 0) turned a quarter to (0, 1, 0), then moved to (10, 1, 0).
    ASSERT_TRUE(stage->marks.count(3));
    // Elements 3, 7 and 11 are the last column of a matrix stored row by row, which holds the
    // translation.
    expectNearVec({stage->marks.at(3).m[3], stage->marks.at(3).m[7], stage->marks.at(3).m[11]}, {10, 1, 0});
    ASSERT_TRUE(stage->marks.count(12));
    expectNearVec({stage->marks.at(12).m[3], stage->marks.at(12).m[7], stage->marks.at(12).m[11]}, {0, 5, 0});
    // The camera looks along its own +y turned to -x, from its own translation.
    expectNearVec(stage->camera.eye, {1, 2, 3});
    expectNearVec(stage->camera.target, {0, 2, 3});
    EXPECT_FLOAT_EQ(stage->camera.fieldOfView, 0.5f);
    EXPECT_FALSE(scene::familyPictureStage(*assets, "other").has_value());
}

} // namespace
} // namespace wrn::test
