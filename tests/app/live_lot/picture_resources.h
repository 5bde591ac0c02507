#pragma once

#include "live_lot_case.h"
#include "scene/assets/assets.h"
#include "support/rcol_builder.h"
#include "support/sample_pictures.h"
#include "support/sample_scene.h"
#include "support/scene_install.h"
#include "support/scene_resources.h"
#include "support/temp_folder.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// What the pictures' tests add to the sample install: models that name a thumbnail
// camera (or a damaged one), a model of a lone shape, the camera they name, and the family picture's stage.
namespace wrn::test::pictures {

inline constexpr const char* kThumbCamera = "picture_thumb_cres";
inline constexpr const char* kNamedModel = "picture-named";     // names "picture_thumb"
inline constexpr const char* kCasedModel = "picture-cased";     // names "Picture_Thumb_CRES"
inline constexpr const char* kSecondModel = "picture-second";   // a missing camera first, then "picture_thumb"
inline constexpr const char* kUnnamedModel = "picture-unnamed"; // an empty text, then a number
inline constexpr const char* kDamagedModel = "picture-damaged"; // its data lists can't be read
inline constexpr const char* kLoneModel = "picture-lone";       // a shape without a resource node
inline constexpr const char* kBoxlessModel = "picture-boxless"; // a mesh of nothing but its bounding hull
inline constexpr std::array<float, 3> kThumbEye{1, 2, 3};       // where the thumbnail camera stands
inline constexpr std::array<std::uint8_t, 3> kPictureColour{90, 90, 90};
inline constexpr float kPictureHeight = 0.7f;

inline scenegraph::DataValue text(std::string value) {
    scenegraph::DataValue item;
    item.type = 6;
    item.text = std::move(value);
    return item;
}

inline scenegraph::DataValue extension(std::vector<scenegraph::DataValue> items) {
    scenegraph::DataValue list;
    list.type = 7;
    list.name = "thumbnailExtension";
    list.children = std::move(items);
    return list;
}

// A grey box on the floor, its resource node carrying the data lists.
inline SceneResources boxModel(const std::string& name, std::vector<scenegraph::DataValue> dataLists, bool lone) {
    const float half = 0.4f;
    ModelMesh mesh{.name = name + "_gmdc", .groups = {boxGroup({-half, -half, 0}, {half, half, kPictureHeight})}};
    ModelShape shape{.name = lone ? name : name + "_shpe",
                     .entries = {{.geometry = name + "_gmnd"}},
                     .parts = {{"body", name + "-colour"}}};
    ModelSpec spec{.name = name, .shapes = {shape}, .geometries = {{.name = name + "_gmnd", .meshes = {mesh}}}};
    if (!lone) {
        spec.roots = {1};
        spec.nodes = {{.name = "root", .children = {2}, .joint = 0},
                      {.kind = ModelNode::Kind::shapeRef, .shapes = {0}}};
        spec.shapeLinks = {name + "_shpe"};
        spec.dataLists = std::move(dataLists);
    }
    SceneResources resources = modelResources(spec);
    resources.push_back(colourMaterial(name + "-colour", kPictureColour));
    return resources;
}

// A model whose one mesh has no groups, only the triangle of its bounding hull: it builds a mesh to pick it by,
// which holds no vertex to frame.
inline SceneResources boxlessModel(const std::string& name) {
    const ModelMesh mesh{.name = name + "_gmdc",
                         .bounds = {.points = {0, 0, 0, 1, 0, 0, 0, 1, 0}, .corners = {0, 1, 2}}};
    const ModelShape shape{.name = name + "_shpe", .entries = {{.geometry = name + "_gmnd"}}, .parts = {}};
    const ModelSpec spec{
        .name = name,
        .roots = {1},
        .nodes = {{.name = "root", .children = {2}, .joint = 0}, {.kind = ModelNode::Kind::shapeRef, .shapes = {0}}},
        .shapeLinks = {name + "_shpe"},
        .shapes = {shape},
        .geometries = {{.name = name + "_gmnd", .meshes = {mesh}}}};
    return modelResources(spec);
}

// The box whose resource node names the thumbnail camera in one data list and holds another nested deeper than a
// resource may hold: the node tree reads, its data lists don't.
inline SceneResources damagedModel(const std::string& name) {
    SceneResources resources = boxModel(name, {}, true);
    const dbpf::ResourceKey shape = sceneKey(scenetype::kShpe, name + "_shpe");
    for (SceneResource& resource : resources)
        if (resource.key.type == scenetype::kShpe) resource.key = shape;
    const std::vector<BlockSpec> blocks{
        resourceNodeBlock({.resourceName = name + "_cres", .nodeName = "root", .children = {1}}),
        transformBlock({.name = "root", .children = {2}, .extraWord = 0}), shapeRefBlock({.shapes = {0}}),
        dataListBlock({.name = "thumbnailExtension", .children = {{.type = 6, .text = "picture_thumb"}}}),
        dataListBlock(nestedLists(17))};
    resources.push_back({sceneKey(scenetype::kCres, name + "_cres"),
                         rcolResource(blocks, {{shape.type, shape.group, shape.instance, 0}})});
    return resources;
}

// A camera resource whose camera entry stands at kThumbEye looking along -x.
inline SceneResource cameraResource(const std::string& name) {
    const float half = std::sqrt(0.5f);
    const BlockSpec viewer = viewerRefBlock(
        {.version = 14, // the version that carries camera values
         .renderable = {.transform = {.name = "cam", .position = kThumbEye, .rotation = {0, 0, half, half}}},
         .fixed = viewerCamera(0.1f, 40, 0.5f)});
    return {sceneKey(scenetype::kCres, name),
            rcolResource({resourceNodeBlock({.resourceName = name, .nodeName = "root", .children = {1}}), viewer})};
}

// The family picture's stage: marks 2 and 3, and the "family" camera.
inline SceneResources stageResources() {
    const std::vector<BlockSpec> blocks{
        resourceNodeBlock({.resourceName = "casNeighborhoodPose_cres", .nodeName = "root", .children = {1, 2}}),
        transformBlock({.name = "zoramark_02", .position = {-0.5f, 0, 0}}),
        transformBlock({.name = "zoramark_03", .position = {0.5f, 0, 0}})};
    return {{sceneKey(scenetype::kCres, "casNeighborhoodPose_cres"), rcolResource(blocks)},
            cameraResource("casNeighborhoodPose_camera_thumbnail_casNeighborhoodPose_familyShape_cres")};
}

inline SceneResources pictureResources() {
    SceneResources all;
    const auto add = [&all](SceneResources more) {
        for (SceneResource& resource : more)
            all.push_back(std::move(resource));
    };
    add(boxModel(kNamedModel, {extension({text("picture_thumb")})}, false));
    add(boxModel(kCasedModel, {extension({text("Picture_Thumb_CRES")})}, false));
    add(boxModel(kSecondModel, {extension({text("picture_missing")}), extension({text("picture_thumb")})}, false));
    scenegraph::DataValue number;
    number.type = 2;
    add(boxModel(kUnnamedModel, {extension({text("")}), extension({number, text("picture_thumb")})}, false));
    add(damagedModel(kDamagedModel));
    add(boxModel(kLoneModel, {}, true));
    add(boxlessModel(kBoxlessModel));
    all.push_back(cameraResource(kThumbCamera));
    return all;
}

// The sample with these resources added to its install and this stage in place of the sample's, the live lot made
// over assets that read them.
inline std::unique_ptr<LiveLotFixture> pictureLot() {
    auto fixture = std::make_unique<LiveLotFixture>();
    fixture->life.reset(); // made over the assets replaced below
    writeFile(fixture->sample().install() / "Base/TZData/Res/3D/pictures.package", packageBytes(pictureResources()));
    writeFile(sampleFamilyStagePackage(fixture->sample().install()), packageBytes(stageResources()));
    fixture->assets = std::make_unique<scene::Assets>(fixture->sample().install());
    fixture->life = std::make_unique<app::LotLife>(fixture->load(), *fixture->assets, nullptr);
    return fixture;
}

// A fresh live lot per test over that install; the sample is written once a suite.
class PictureLotCase : public LiveLotCase {
protected:
    static void SetUpTestSuite() { shared() = pictureLot(); }
};

} // namespace wrn::test::pictures
