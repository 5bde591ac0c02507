#include "support/sample_scene.h"

#include "content/catalog/nhood_catalog.h"
#include "formats/lot/array3d.h"
#include "formats/lot/lot_texture.h"
#include "formats/lot/wall_layer.h"
#include "formats/package/dbpf_package.h"
#include "formats/package/package_writer.h"
#include "formats/scene/cobject.h"
#include "formats/scene/saved_camera.h"
#include "support/anim_builder.h"
#include "support/box_hull.h"
#include "support/catalog_package.h"
#include "support/effects_samples.h"
#include "support/effects_writer.h"
#include "support/footprint_masks.h"
#include "support/glow_effects.h"
#include "support/imposter_package.h"
#include "support/lot_package_builder.h"
#include "support/lot_walk_clips.h"
#include "support/rcol_builder.h"
#include "support/route_lot_builder.h"
#include "support/sample_build_catalog.h"
#include "support/sample_pictures.h"
#include "support/sample_textures.h"
#include "support/sample_window.h"
#include "support/sample_zora.h"
#include "support/scene_resources.h"
#include "support/temp_folder.h"
#include "support/tga_builder.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>

#include <map>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>

namespace wrn::test {

namespace fs = std::filesystem;

namespace {

// Every state the lot's saved hour can name, each environment a colour of its own times a strength. The day, which
// the lot's objects are drawn in, is white, so it keeps their colours. Then the neighborhood's day and night, each
// with its light-map picture. Rooms take an ambient light of their own, more by day than by night, and daylight
// comes in through the doors: a door's light spills into the room it opens on. Lamps shine at the level behaviour
// gives them, inside and out. A wall face shows half the light it gets, so walls get twice a floor's. What stands
// in a room takes the light of its floor and walls.
constexpr const char* kLightingText = "set doorOrArchDirectMultiplier 0.5\n"
                                      "set roomOverallStrength 4\n"
                                      "lightingState day\n"
                                      "  modifiers insideObjects 1 1 1 1\n"
                                      "  modifiers outsideObjects 1 1 1 1\n"
                                      "  skylight (0.7 0.7 0.7) 1\n"
                                      "  light sun (0.3, -0.5, -1) \"(1 1 1)\" 1\n"
                                      "  environment (1 0.9 0.8) 1\n"
                                      "  diffParam insideFloorAmbient 0.2\n"
                                      "  diffParam insideWallAmbient 0.4\n"
                                      "  modifiers insidePortals 1 1 1 1\n"
                                      "  modifiers insidePortalSpills 1 1 1 1\n"
                                      "end\n"
                                      "lightingState evening\n"
                                      "  modifiers insideObjects 1 1 1 1\n"
                                      "  modifiers outsideObjects 1 1 1 1\n"
                                      "  environment (1 0.6 0.4) 0.8\n"
                                      "  diffParam insideFloorAmbient 0.15\n"
                                      "  diffParam insideWallAmbient 0.3\n"
                                      "end\n"
                                      "lightingState night\n"
                                      "  modifiers insideObjects 1 1 1 1\n"
                                      "  modifiers outsideObjects 1 1 1 1\n"
                                      "  environment (0.3 0.3 0.6) 0.5\n"
                                      "  diffParam insideFloorAmbient 0.1\n"
                                      "  diffParam insideWallAmbient 0.2\n"
                                      "end\n"
                                      "lightingState morning\n"
                                      "  modifiers insideObjects 1 1 1 1\n"
                                      "  modifiers outsideObjects 1 1 1 1\n"
                                      "  environment (0.9 0.8 1) 0.9\n"
                                      "  diffParam insideFloorAmbient 0.18\n"
                                      "  diffParam insideWallAmbient 0.36\n"
                                      "end\n"
                                      "lightAttribOverride sampleLamp intensity 2\n"
                                      "lightAttribOverride sampleLamp diffusionSourceIntensity 1\n"
                                      "lightAttribOverride sampleDoorLight diffusionSourceIntensity 1\n"
                                      "lightAttribOverride sampleDoorLight diffusionSourceMin (-2 2)\n"
                                      "lightAttribOverride sampleDoorLight diffusionSourceMax (2 2)\n"
                                      "lightingState neighbourhood\n"
                                      "  skylight (0.7 0.7 0.7) 1\n"
                                      "  light sun (0.3, -0.5, 1) \"(1 1 1)\" 1\n"
                                      "  environment (1 1 1) 1\n"
                                      "  lightMap 1\n"
                                      "end\n"
                                      "lightingState neighborhoodnight\n"
                                      "  skylight (0.2 0.2 0.4) 1\n"
                                      "  light sun (0.3, -0.5, 1) \"(0.3 0.3 0.6)\" 1\n"
                                      "  environment (0.3 0.3 0.6) 0.5\n"
                                      "  lightMap 2 -tint (0.4 0.4 0.7)\n"
                                      "end\n";

constexpr float kHalfSide = 0.5f; // the box covers its tile
constexpr std::uint32_t kLightType = 0xC9C81B9B;
// A model's light node above its box, with the light it links; the same name carries its attributes.
struct SampleLight {
    const char* name;
    float height;
    std::array<float, 4> rotation;
    std::vector<float> values; // intensity, second value, colour, falloff, end value
};
const SampleLight kLampLight{"sampleLamp", 1.2f, {0, 0, 0, 1}, {1, 0, 1, 0.9f, 0.7f, 0.5f, 0}};
// A quarter turn about (1, -1, 0) points the node along (1, 1, 0): across the wall a door stands in, whichever
// way the door is turned, so that the lighting takes it as a way for light through its wall.
const SampleLight kDoorLight{"sampleDoorLight", 1.0f, {0.5f, -0.5f, 0, 0.70710678f}, {1, 0, 1, 1, 1, 1, 0}};

// The lot's camera, zoom levels from far to near with their fields of view, clips and pitches in degrees; at the
// saved distance half-way between its pitches it looks down at 45 degrees. The lot's free camera (Tab) has two
// fields of view.
constexpr const char* kLiveCamera = "camera Live sample\n"
                                    "zoom 1 (60 40 25 12) (40 40 40 40) (1 1 1 1) (1500 1500 1500 1500) "
                                    "(40 38 36 34) (55 52 50 48)\n"
                                    "camera CameraMan sample\n"
                                    "zoom 1 (0 0) (60 45) (0.1 0.1) (1500 1500) (0 0) (0 0)\n";

// The view the lot was saved with, in the game's axes (the orbit's swapped): from the south-east, far enough for
// the whole house and its yard, the ground storey shown with its walls cut away. It looks a little south of the
// house's middle, which lifts the house clear of the control panel in the window's bottom left.
wrn::savedcamera::Slot savedLotView(int side) {
    wrn::savedcamera::Slot view;
    view.zoomLevel = 1;
    view.distance = 44;
    view.yaw = 3 * 3.1415927f / 4; // the orbit's -45 degrees: the eye towards +x, -y
    view.value = 0.5f;
    view.x = static_cast<float>(side) / 2 - 2; // the lot's y
    view.y = static_cast<float>(side) / 2;     // its x
    view.z = 0;
    view.extra1 = 0; // the ground storey
    view.extra2 = 1; // walls cut away
    return view;
}

void writeText(const fs::path& path, const std::string& text) {
    writeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace

ModelGroup boxGroup(const std::array<float, 3>& low, const std::array<float, 3>& high) {
    const auto [x0, y0, z0] = low;
    const auto [x1, y1, z1] = high;
    struct Face {
        std::array<float, 3> normal;
        std::array<std::array<float, 3>, 4> corners; // counter-clockwise seen from outside
    };
    const Face faces[] = {
        {{0, 0, 1}, {{{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}}},
        {{1, 0, 0}, {{{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}}},
        {{-1, 0, 0}, {{{x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}}}},
        {{0, 1, 0}, {{{x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}}}},
        {{0, -1, 0}, {{{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}}},
    };
    ModelGroup group{.name = "body"};
    std::vector<float> positions, normals, uvs;
    for (const Face& face : faces) {
        const auto first = static_cast<std::uint16_t>(positions.size() / 3);
        for (const auto& corner : face.corners) {
            positions.insert(positions.end(), corner.begin(), corner.end());
            normals.insert(normals.end(), face.normal.begin(), face.normal.end());
            uvs.insert(uvs.end(), {0, 0});
        }
        for (const std::uint16_t corner : {0, 1, 2, 0, 2, 3})
            group.indices.push_back(static_cast<std::uint16_t>(first + corner));
    }
    group.elements = {{.kind = elementkind::kPositions, .floats = positions},
                      {.kind = elementkind::kNormals, .floats = normals},
                      {.kind = elementkind::kUvs, .floats = uvs, .floatsPerEntry = 2}};
    return group;
}

ModelSpec boxModelSpec(const std::string& name, const std::array<float, 3>& low, const std::array<float, 3>& high,
                       const std::string& material) {
    ModelMesh mesh{.name = name + "_gmdc", .groups = {boxGroup(low, high)}, .bounds = boxHull(low, high)};
    return ModelSpec{
        .name = name,
        .roots = {1},
        .nodes = {{.name = "root", .children = {2}, .joint = 0}, {.kind = ModelNode::Kind::shapeRef, .shapes = {0}}},
        .shapeLinks = {name + "_shpe"},
        .shapes = {{.name = name + "_shpe", .entries = {{.geometry = name + "_gmnd"}}, .parts = {{"body", material}}}},
        .geometries = {{.name = name + "_gmnd", .meshes = {mesh}}}};
}

SceneResource colourMaterial(const std::string& name, const std::array<std::uint8_t, 3>& colour) {
    const auto channel = [&](std::size_t c) { return fmt::format("{:.6f}", colour[c] / 255.0f); };
    return materialResource(
        {.name = name + "_txmt",
         .properties = {{"stdMatDiffCoef", channel(0) + "," + channel(1) + "," + channel(2) + ",1"}}});
}

namespace {

std::string materialName(const SampleLook& look) { return std::string(look.model) + "-colour"; }

dbpf::ResourceKey lightKey(const SampleLight& light) { return sceneKey(kLightType, std::string(light.name) + "_lght"); }

const SampleLight* lightOf(const SampleLook& look) {
    if (look.guid == sample::kLampGuid) return &kLampLight;
    if (look.guid == sample::kDoorGuid) return &kDoorLight;
    return nullptr;
}

// The root also holds the light node, linking its light.
ModelSpec withLight(ModelSpec spec, const SampleLight& light) {
    spec.nodes[0].children.push_back(static_cast<std::uint32_t>(spec.nodes.size() + 1));
    spec.nodes.push_back({.kind = ModelNode::Kind::lightRef,
                          .name = light.name,
                          .position = {0, 0, light.height},
                          .rotation = light.rotation,
                          .light = static_cast<std::uint32_t>(spec.shapeLinks.size())});
    spec.lightLinks = {lightKey(light)};
    return spec;
}

// The door's and the staircase's root also holds a named node at each joint their routing slots stand at, and the
// door's model carries the footprint of its own tile.
ModelSpec withRouteJoints(ModelSpec spec) {
    for (const sample::ModelJoint& joint : sample::kModelJoints) {
        if (spec.name != joint.model) continue;
        spec.nodes[0].children.push_back(static_cast<std::uint32_t>(spec.nodes.size() + 1));
        spec.nodes.push_back({.name = joint.joint, .position = {joint.x, joint.y, 0}});
    }
    if (spec.name == sample::kDoorModel)
        spec.dataLists.push_back(dataGroup("footprint", {dataGroup("0", {maskTile("(0,0)", fullMask())})}));
    return spec;
}

// A box of a model, between two corners in the object's own frame (tiles, from the floor).
struct Piece {
    std::array<float, 3> low;
    std::array<float, 3> high;
};

// What a type's model is made of, so that it says what it is at a glance; a type left out is one box over its tile
// as high as its look.
std::vector<Piece> piecesOf(const SampleLook& look) {
    switch (look.guid) {
    case sample::kFridgeGuid: // taller than wide, its freezer door apart from the one below
        return {{{-0.4f, -0.35f, 0}, {0.4f, 0.35f, 1.2f}}, {{-0.4f, -0.35f, 1.25f}, {0.4f, 0.35f, 1.8f}}};
    case sample::kBedGuid: // a frame, the mattress on it, a pillow and a headboard at its head
        return {{{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0.3f}},
                {{-0.45f, -0.45f, 0.3f}, {0.45f, 0.42f, 0.45f}},
                {{-0.3f, 0.18f, 0.45f}, {0.3f, 0.4f, 0.6f}},
                {{-0.5f, 0.42f, 0.3f}, {0.5f, 0.5f, 0.85f}}};
    case sample::kTvGuid: // a screen on a stand
        return {{{-0.3f, -0.25f, 0}, {0.3f, 0.25f, 0.35f}}, {{-0.45f, -0.08f, 0.38f}, {0.45f, 0.08f, 0.8f}}};
    case sample::kPhoneGuid: // on a slim table
        return {{{-0.06f, -0.06f, 0}, {0.06f, 0.06f, 0.7f}},
                {{-0.3f, -0.3f, 0.7f}, {0.3f, 0.3f, 0.75f}},
                {{-0.18f, -0.12f, 0.75f}, {0.18f, 0.12f, 0.9f}}};
    case sample::kLampGuid: // a shade on a pole over a foot
        return {{{-0.22f, -0.22f, 0}, {0.22f, 0.22f, 0.08f}},
                {{-0.05f, -0.05f, 0.08f}, {0.05f, 0.05f, 1.05f}},
                {{-0.32f, -0.32f, 1.05f}, {0.32f, 0.32f, 1.5f}}};
    case sample::kMailboxGuid: // a box on a post
        return {{{-0.06f, -0.06f, 0}, {0.06f, 0.06f, 0.85f}}, {{-0.2f, -0.35f, 0.85f}, {0.2f, 0.35f, 1.2f}}};
    case sample::kPlanterGuid: // a trough with a rim
        return {{{-0.42f, -0.42f, 0}, {0.42f, 0.42f, 0.4f}}, {{-0.5f, -0.5f, 0.4f}, {0.5f, 0.5f, 0.5f}}};
    case sample::kFlowerGuid: // a bloom on its stem
        return {{{-0.03f, -0.03f, 0}, {0.03f, 0.03f, 0.28f}}, {{-0.14f, -0.14f, 0.28f}, {0.14f, 0.14f, 0.4f}}};
    default:
        return {{{-kHalfSide, -kHalfSide, 0}, {kHalfSide, kHalfSide, look.height}}};
    }
}

// The pieces' boxes as one group, and the corners of the box around them all.
ModelGroup piecesGroup(const std::vector<Piece>& pieces, std::array<float, 3>& low, std::array<float, 3>& high) {
    ModelGroup group = boxGroup(pieces.front().low, pieces.front().high);
    low = pieces.front().low;
    high = pieces.front().high;
    for (std::size_t p = 1; p < pieces.size(); ++p) {
        const ModelGroup more = boxGroup(pieces[p].low, pieces[p].high);
        const auto first = static_cast<std::uint16_t>(group.elements[0].floats.size() / 3);
        for (std::size_t e = 0; e < group.elements.size(); ++e)
            group.elements[e].floats.insert(group.elements[e].floats.end(), more.elements[e].floats.begin(),
                                            more.elements[e].floats.end());
        for (const std::uint16_t index : more.indices)
            group.indices.push_back(static_cast<std::uint16_t>(first + index));
        for (std::size_t c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], pieces[p].low[c]);
            high[c] = std::max(high[c], pieces[p].high[c]);
        }
    }
    return group;
}

// The model "<model>": a root transform over one shape whose body is the look's pieces, made of its material, and
// picked by the box around them.
SceneResources boxModel(const SampleLook& look) {
    const std::string name = look.model;
    std::array<float, 3> low{}, high{};
    const ModelGroup pieces = piecesGroup(piecesOf(look), low, high);
    ModelSpec spec = boxModelSpec(name, low, high, materialName(look));
    spec.geometries[0].meshes[0].groups = {pieces};
    spec = withRouteJoints(std::move(spec));
    const SampleLight* light = lightOf(look);
    if (light) spec = withLight(std::move(spec), *light);
    SceneResources resources = modelResources(spec);
    resources.push_back(colourMaterial(materialName(look), look.colour));
    if (light)
        resources.push_back(
            {lightKey(*light), rcolResource({{0, lightBlock({.name = light->name, .values = light->values})}})});
    return resources;
}

void writePackage(const fs::path& path,
                  const std::vector<std::pair<dbpf::ResourceKey, std::vector<std::uint8_t>>>& all) {
    std::ostringstream out;
    dbpf::PackageWriter writer(out);
    for (const auto& [key, bytes] : all)
        writer.add(key, bytes, dbpf::Compression::None, static_cast<std::uint32_t>(bytes.size()));
    writer.finish(0);
    const std::string text = out.str();
    writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// An animation of the name whose header gives the clip's walking values.
SceneResource clipAnimation(const std::string& name, float lengthMs, const sim::LocoClip& loco) {
    AnimSpec spec{.name = name, .headerName = name, .length = static_cast<std::uint16_t>(lengthMs)};
    spec.rawCode = loco.kind;
    spec.headerFloats = {loco.distance, loco.foot, loco.reach, loco.speed, loco.turn, 1, 0};
    return {sceneKey(anim::kResourceType, name + "_anim"), buildAnimation(spec)};
}

// The clips the Zora walk with and the one the TV plays on its watcher.
SceneResources clipAnimations() {
    SceneResources clips;
    for (const auto& [name, loco] : lotWalkClips(sample::kZoraAge))
        clips.push_back(clipAnimation(name, loco.durationMs, loco));
    clips.push_back(clipAnimation(sample::kWatchClip, sample::kWatchClipMs, {}));
    return clips;
}

// The sign's and the fault's looks, drawn only where they stand, so the colours the other samples' pictures are told
// apart by stay the same.
const std::vector<SampleLook>& questionLooks() {
    static const std::vector<SampleLook> looks = {
        {sample::kSignGuid, "sample-sign", {250, 250, 250}, 1.4f},
        {sample::kFaultGuid, "sample-fault", {40, 40, 40}, 0.7f},
    };
    return looks;
}

// The catalog staircase's landings and steps: flat boxes the stairs tool makes, drawn wherever a staircase is built.
const std::vector<SampleLook>& stairPieceLooks() {
    static const std::vector<SampleLook> looks = {
        {sample::kStairLandingGuid, sample::kStairLandingModel, {250, 150, 20}, 0.1f},
        {sample::kStairStepGuid, sample::kStairStepModel, {250, 200, 120}, 0.1f},
    };
    return looks;
}

// The roof pattern's pictures: shingles on top in an atlas of five by five cells, which the roof takes one of; its
// underside of boards, its edges of tiles, its trim striped.
SceneResources roofPictures() {
    constexpr std::uint32_t kAtlasSide = 80;
    constexpr std::array<std::uint8_t, 3> kUnderColour{200, 170, 130};
    constexpr std::array<std::uint8_t, 3> kTrimColour{235, 230, 220};
    SceneResources pictures = wovenTexture(kRoofTop, Weave::shingles, kRoofColour, kAtlasSide);
    for (const auto& [name, weave, colour] :
         {std::tuple{kRoofUnder, Weave::boards, kUnderColour}, std::tuple{kRoofEdges, Weave::tiles, kRoofColour},
          std::tuple{kRoofTrim, Weave::stripes, kTrimColour}})
        for (SceneResource& resource : wovenTexture(name, weave, colour))
            pictures.push_back(std::move(resource));
    return pictures;
}

// The lot's coverings: boards on the ground storey, tiles upstairs, striped wallpaper on every wall side.
std::vector<std::tuple<std::string, Weave, std::array<std::uint8_t, 3>>> coverings() {
    return {{std::string("floor_") + kGroundCovering, Weave::boards, kGroundColour},
            {std::string("floor_") + kUpperCovering, Weave::tiles, kUpperColour},
            {std::string("wall_") + kWallCovering, Weave::stripes, kWallColour}};
}

bool placed(const SampleInstall& sample, std::uint32_t guid) {
    return std::any_of(sample.objects().begin(), sample.objects().end(),
                       [guid](const SampleObject& object) { return object.guid == guid; });
}

void writeModels(const SampleInstall& sample) {
    std::vector<std::pair<dbpf::ResourceKey, std::vector<std::uint8_t>>> all;
    std::set<std::string> written;
    for (const SampleLook& look : sampleLooks()) {
        if (!written.insert(look.model).second) continue;
        for (SceneResource& resource : boxModel(look))
            all.emplace_back(resource.key, std::move(resource.bytes));
    }
    for (const SampleLook& look : stairPieceLooks())
        for (SceneResource& resource : boxModel(look))
            all.emplace_back(resource.key, std::move(resource.bytes));
    for (const SampleLook& look : questionLooks()) {
        if (!placed(sample, look.guid)) continue;
        for (SceneResource& resource : boxModel(look))
            all.emplace_back(resource.key, std::move(resource.bytes));
    }
    for (const auto& [material, weave, colour] : coverings())
        for (SceneResource& resource : wovenMaterial(material, weave, colour))
            all.emplace_back(resource.key, std::move(resource.bytes));
    if (placed(sample, sample::kWindowGuid))
        for (SceneResource& resource : sampleWindowScene())
            all.emplace_back(resource.key, std::move(resource.bytes));
    for (const sample::SampleCovering& covering : sample::kCoverings) {
        SceneResource material = colourMaterial(covering.material, covering.colour);
        all.emplace_back(material.key, std::move(material.bytes));
    }
    for (SceneResource& resource : wovenTexture(kTerrainTexture, Weave::grass, kTerrainColour))
        all.emplace_back(resource.key, std::move(resource.bytes));
    for (SceneResource& resource : roofPictures())
        all.emplace_back(resource.key, std::move(resource.bytes));
    for (SceneResource& resource : sampleZoraModels())
        all.emplace_back(resource.key, std::move(resource.bytes));
    for (SceneResource& resource : clipAnimations())
        all.emplace_back(resource.key, std::move(resource.bytes));
    for (SceneResource& resource : sampleThumbnailRig())
        all.emplace_back(resource.key, std::move(resource.bytes));
    writePackage(sample.install() / "Base/TZData/Res/3D/sample_models.package", all);
    std::vector<std::pair<dbpf::ResourceKey, std::vector<std::uint8_t>>> stage;
    for (SceneResource& resource : sampleFamilyPictureStage())
        stage.emplace_back(resource.key, std::move(resource.bytes));
    writePackage(sampleFamilyStagePackage(sample.install()), stage);
}

// The package as written, with the resources added after its own.
void addToPackage(const fs::path& path, SceneResources more) {
    dbpf::Package package(path);
    std::vector<std::pair<dbpf::ResourceKey, std::vector<std::uint8_t>>> all;
    for (const dbpf::IndexEntry& entry : package.entries)
        if (entry.key.type != dbpf::kCompressionDirectoryType) all.emplace_back(entry.key, package.read(entry));
    package.close();
    for (SceneResource& resource : more)
        all.emplace_back(resource.key, std::move(resource.bytes));
    writePackage(path, all);
}

constexpr std::uint16_t kGroundPattern = 1;
constexpr std::uint16_t kUpperPattern = 2;
constexpr std::uint16_t kWallPattern = 3;
constexpr std::uint32_t kFloorGrid = 0;
constexpr std::uint32_t kRoomWalls = 4; // the wall layer: the styles and coverings of the lot's walls
constexpr std::uint32_t kFloorPatterns = 0x0E;
constexpr std::uint32_t kWallPatterns = 0x0D;

void setFloor(array3d::Array3D& floors, int level, int x, int y, std::uint16_t pattern) {
    const std::span<std::uint8_t> cell = floors.at(level, x, y);
    for (std::size_t quarter = 0; quarter + 1 < cell.size(); quarter += 2) {
        cell[quarter] = static_cast<std::uint8_t>(pattern & 0xFF);
        cell[quarter + 1] = static_cast<std::uint8_t>(pattern >> 8);
    }
}

// The lot's coverings: the ground storey floored inside its walls with one covering (unless it is left bare), the
// upper floor with another, every wall side with a third. The sample's grids start at its ground storey.
void addCoverings(array3d::Array3D& floors, std::vector<walllayer::Entry>& walls, int house, bool bareGround) {
    for (int x = 1; x < house - 1; ++x)
        for (int y = 1; y < house - 1; ++y) {
            if (!bareGround) setFloor(floors, 0, x, y, kGroundPattern);
            for (int level = 1; level < static_cast<int>(floors.levels); ++level)
                if (floors.i16(level, x, y, 0) != 0) setFloor(floors, level, x, y, kUpperPattern);
        }
    for (walllayer::Entry& wall : walls)
        wall.patternA = wall.patternB = static_cast<std::int16_t>(kWallPattern);
}

// How many floor quarters wear the pattern, on every level: its use count in the lot's floor pattern map.
std::uint32_t quartersWearing(const array3d::Array3D& floors, std::uint16_t pattern) {
    std::uint32_t count = 0;
    for (int level = 0; level < static_cast<int>(floors.levels); ++level)
        for (int x = 0; x < static_cast<int>(floors.sizeX); ++x)
            for (int y = 0; y < static_cast<int>(floors.sizeY); ++y)
                for (std::size_t quarter = 0; quarter < 4 && !floors.at(level, x, y).empty(); ++quarter)
                    if (static_cast<std::uint16_t>(floors.i16(level, x, y, quarter)) == pattern) ++count;
    return count;
}

// What the scene side of a lot package needs to know of the lot.
struct LotLayout {
    int side = 0;  // tiles
    int house = 0; // the house's walls stand from tile 1 to house - 1
    int storeys = 1;
    bool bareGround = false;
};

// The lot package as written with its coverings and the ground under them, and `more` after them.
void addLotScene(const fs::path& path, const LotLayout& layout,
                 const std::function<void(std::vector<std::pair<dbpf::ResourceKey, std::vector<std::uint8_t>>>&,
                                          const std::set<std::uint32_t>&)>& more) {
    dbpf::Package lot(path);
    std::vector<std::pair<dbpf::ResourceKey, std::vector<std::uint8_t>>> all;
    std::set<std::uint32_t> recorded;
    std::optional<array3d::Array3D> floors;
    std::vector<walllayer::Entry> walls;
    for (const dbpf::IndexEntry& entry : lot.entries) {
        if (entry.key.type == dbpf::kCompressionDirectoryType) continue;
        if (entry.key.type == lottype::kGrid && entry.key.instance == RouteLotBuilder::kHeightGrid) continue;
        if (entry.key.type == lottype::kGrid && entry.key.instance == kFloorGrid) {
            floors = array3d::parse(lot.read(entry));
            continue;
        }
        if (entry.key.type == lottype::kWallLayer && entry.key.instance == kRoomWalls) {
            walls = walllayer::parse(lot.read(entry));
            continue;
        }
        if (entry.key.type == lottype::kTerrainTextures) continue;
        if (entry.key.type == lottype::kSceneObject) recorded.insert(entry.key.instance);
        all.emplace_back(entry.key, lot.read(entry));
    }
    lot.close();
    if (!floors) throw std::runtime_error("sample scene: the lot has no floor grid");
    addCoverings(*floors, walls, layout.house, layout.bareGround);
    // The ground is drawn from the corner heights: flat, each storey at the builders' own storey height.
    RouteLotBuilder heights(layout.side, layout.side, layout.storeys);
    for (int storey = 0; storey < layout.storeys; ++storey)
        heights.storeyHeight(storey, 3.0f * static_cast<float>(storey));
    // The pattern maps count every use, as the game's own lots do: a floor quarter or wall side given up releases
    // one, and the last release takes the pattern out of its map.
    std::map<std::uint16_t, stringmap::Entry> floorPatterns;
    for (const auto& [pattern, covering] :
         {std::pair{kGroundPattern, kGroundCovering}, std::pair{kUpperPattern, kUpperCovering}})
        if (const std::uint32_t uses = quartersWearing(*floors, pattern)) floorPatterns[pattern] = {covering, uses};
    LotPackageBuilder made;
    made.grid(kFloorGrid, *floors)
        .grid(RouteLotBuilder::kHeightGrid, *heights.heights())
        .wallLayer(kRoomWalls, walls)
        .stringMap(kFloorPatterns, floorPatterns)
        .stringMap(kWallPatterns, {{kWallPattern, {kWallCovering, static_cast<std::uint32_t>(2 * walls.size())}}})
        .terrainTextures({.firstName = kTerrainTexture});
    for (const LotRecord& record : made.records)
        all.emplace_back(record.key, record.bytes);
    more(all, recorded);
    writePackage(path, all);
}

// The played lot with its coverings, the view it was saved with, and a scene record naming its look's model for
// every object that has none.
void addSceneRecords(const SampleInstall& sample) {
    const LotLayout layout{sample.side(), sample.houseSide(), sample.storeys(), sample.bareGround()};
    addLotScene(sample.lotPackage(), layout, [&](auto& all, const std::set<std::uint32_t>& recorded) {
        wrn::savedcamera::Record view;
        view.slots[0] = savedLotView(sample.houseSide());
        LotPackageBuilder camera;
        camera.raw(wrn::savedcamera::kType, wrn::savedcamera::instanceOf("Live"), wrn::savedcamera::writeRecord(view));
        if (const std::vector<roofs::Roof> roofs = sampleRoofs(sample); !roofs.empty()) camera.roofs(roofs);
        for (const LotRecord& record : camera.records)
            all.emplace_back(record.key, record.bytes);
        for (const SampleObject& object : sample.objects()) {
            const SampleLook* look = sampleLook(object.guid);
            const auto instance = static_cast<std::uint32_t>(object.id);
            if (!look || recorded.contains(instance)) continue;
            cobject::Record record;
            record.object.name = look->model;
            // The game keeps a window's scene as an animatable one; a save copies its settings for a window bought.
            if (object.guid == sample::kWindowGuid) record.chain = cobject::Chain::Animatable;
            all.emplace_back(dbpf::ResourceKey{lottype::kSceneObject, LotPackageBuilder::kGroup, instance, 0},
                             cobject::writeRecord(record));
        }
    });
}

std::vector<std::pair<dbpf::ResourceKey, std::vector<std::uint8_t>>> resourcesOf(SceneResources resources) {
    std::vector<std::pair<dbpf::ResourceKey, std::vector<std::uint8_t>>> all;
    for (SceneResource& resource : resources)
        all.emplace_back(resource.key, std::move(resource.bytes));
    return all;
}

std::array<float, 4> flatColour(const std::array<std::uint8_t, 3>& colour) {
    return {colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, 1};
}

// Every vertex takes paint 1, the ground texture, whatever its height.
std::string terrainRules() {
    std::string text = "[PaintInfos]\n1 = 1, " + std::string(kHoodGroundTexture) +
                       ", 1, , 0, 1, 5, 1\n[TerrainTypeInfos]\nTemperate = 1, 1\n[PaintMapTable_Temperate]\n";
    for (int row = 0; row < 32; ++row)
        text += std::to_string(row) + " = 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n";
    return text;
}

// Light-map pictures: a flat grey of that level, as TGA files.
std::vector<std::uint8_t> lightPicture(std::uint8_t level) {
    return tgaFile({.width = 8, .height = 8, .depth = 24}, std::vector<std::uint8_t>(8 * 8 * 3, level));
}

// Zoom levels from far to near with their fields of view, clips and pitches in degrees.
// The neighborhood's orbit camera, and the free camera (Tab) with two fields of view.
constexpr const char* kNeighborhoodCamera = "camera Neighborhood sample\n"
                                            "zoom 1 (900 600 300 150) (50 50 50 50) (5 5 5 5) (6000 6000 6000 6000) "
                                            "(55 50 45 40) (65 60 55 50)\n"
                                            "constrain 0.1 0.1 0.1 0.1\n"
                                            "camera CameraManNH sample\n"
                                            "zoom 1 (0 0) (60 45) (0.5 0.5) (3000 3000) (0 0) (0 0)\n"
                                            "setparam maxcameraheight 300\n";

// "fxNeighborhoodBeacon": one meta-particle carrying a glowing picture; the fountain's sparkle, large glows that
// live long.
std::vector<std::uint8_t> neighborhoodEffects() {
    effects::File file;
    file.particles.push_back(beaconGlow("samplebeacon", 6));
    effects::ParticleBlock sparkle = beaconGlow(sample::kSparkleEffect, 24);
    sparkle.lifeMin = sparkle.lifeMax = 30;
    sparkle.rateCurve = {{4}};
    file.particles.push_back(sparkle);
    effects::MetaParticleBlock carrier{};
    carrier.effectName = "samplebeaconglow";
    carrier.curve2 = {{1}};
    file.metaParticles.push_back(carrier);
    const auto component = [](std::uint8_t kind) {
        effects::Component c{.name = "part", .kind = kind, .block = 0, .scale = 1};
        c.orientation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        return c;
    };
    file.effects.push_back({.flags = 3, .level = 1, .components = {component(effects::kMetaParticleKind)}});
    file.effects.push_back({.flags = 3, .level = 1, .components = {component(effects::kParticleKind)}});
    effects::Component sparkling = component(effects::kParticleKind);
    sparkling.block = 1;
    playedAtEveryDetail(sparkling);
    file.effects.push_back({.flags = 3, .level = 1, .components = {sparkling}});
    file.names["fxneighborhoodbeacon"] = {0};
    file.names["samplebeaconglow"] = {1};
    file.names[sample::kSparkleEffect] = {2};
    return writeEffectsFile(
        file, {.names = {{"fxNeighborhoodBeacon", 0}, {"samplebeaconglow", 1}, {sample::kSparkleEffect, 2}}});
}

// The fountain's model: a root and, 8 units above it, the slot its effects list names.
SceneResource fountainModel() {
    const std::string name = sample::kFountainModel;
    return {sceneKey(scenetype::kCres, name + "_cres"),
            rcolResource(
                {resourceNodeBlock({.resourceName = name, .children = {1}}),
                 transformBlock({.name = "root", .children = {2}}),
                 transformBlock({.name = "sparkleslot", .position = {0, 0, 8}}),
                 dataListBlock({.type = 7,
                                .name = "EffectsList",
                                .children = {{.type = 6, .name = "sparkleslot", .text = sample::kSparkleEffect}}})})};
}

// A flat square of the colour over the lot's whole ground, as the lot's stored imposter.
SceneResources imposterOf(std::uint32_t lot, float side, const std::array<std::uint8_t, 3>& colour) {
    const std::string name = "Lot" + std::to_string(lot) + "!";
    ImposterPackage imposter;
    imposter.mesh(name + "imposter_gmdc", {squareGroup("walls", 0, 0, side, side, kImposterHeight)})
        .shape(name + "imposter_shpe", {{"walls", "samplewalls"}})
        .material("samplewalls_txmt", "ImposterWallMaterial", {{"page", "A"}})
        .picture({.name = name + "walls_A_txtr", .width = 4, .height = 4, .flat = flatColour(colour)});
    SceneResources resources;
    for (const LotRecord& record : imposter.lot.records)
        resources.push_back({record.key, record.bytes});
    return resources;
}

void writeNeighborhoodScene(const SampleInstall& sample) {
    const fs::path data = sample.install() / "Base/TZData";
    writeText(data / "Sys/NeighborhoodTerrain.ini", terrainRules());
    writeText(data / "Sys/Neighborhood.ini", "ImposterZOffset=0\n");
    writePackage(data / "Res/Lighting/lighting.package",
                 {{{0x856DDBAC, 0, 1, 0}, lightPicture(230)}, {{0x856DDBAC, 0, 2, 0}, lightPicture(90)}});
    writeText(data / "Res/UserData/Cameras/sample.txt", kNeighborhoodCamera);
    writeText(data / "Res/UserData/Cameras/live.txt", kLiveCamera);
    writePackage(data / "Res/Effects/effects.package", {{{0xEA5118B0, 0, 1, 0}, neighborhoodEffects()}});
    writeFile(data / "Res/Catalog/CANHObjects/sample.package",
              catalogPackage({{content::kNeighborhoodObjectEntryType,
                               1,
                               {{"guid", std::to_string(sample::kFountainGuid)},
                                {"modelname", sample::kFountainModel},
                                {"sort", "effects"}}}}));
    SceneResources textures =
        textureResources({.name = std::string(kHoodGroundTexture) + "_txtr", .flat = flatColour(kHoodGroundColour)});
    for (SceneResource& resource :
         textureResources({.name = "samplebeacon_txtr", .flat = std::array{1.0f, 1.0f, 0.6f, 1.0f}}))
        textures.push_back(std::move(resource));
    for (SceneResource& resource : textureResources(
             {.name = std::string(sample::kSparkleEffect) + "_txtr", .flat = std::array{1.0f, 0.95f, 0.3f, 1.0f}}))
        textures.push_back(std::move(resource));
    textures.push_back(fountainModel());
    writePackage(data / "Res/3D/sample_neighborhood.package", resourcesOf(std::move(textures)));
    addToPackage(sample.lotPackage(), imposterOf(sample::kLotNumber, float(sample.side()), kLotImposterColour));
    constexpr int kForSaleTiles = static_cast<int>(sample::kForSaleSide) * 10;
    addLotScene(sample.forSalePackage(), {.side = kForSaleTiles, .house = kForSaleTiles}, [](auto&, const auto&) {});
    addToPackage(sample.forSalePackage(),
                 imposterOf(sample::kForSaleLot, float(kForSaleTiles), kForSaleImposterColour));
}

} // namespace

std::vector<roofs::Roof> sampleRoofs(const SampleInstall& sample) {
    if (sample.storeys() != sample::kStoreys) return {};
    // A hipped roof over each wing, on its walls' tops: the west wing's over its upper storey, the east wing's over
    // its one storey. A roof's storey is the one above the walls it stands on.
    const auto house = static_cast<float>(sample.houseSide());
    const auto hipped = [](std::uint32_t id, std::int32_t storey, float x1, float y1, float x2, float y2) {
        roofs::Roof roof;
        roof.id = id;
        roof.x1 = x1, roof.y1 = y1, roof.x2 = x2, roof.y2 = y2;
        roof.level = storey;
        roof.shape = kHippedRoof;
        roof.word8 = kRoofPattern;
        roof.slope = kRoofSlope;
        return roof;
    };
    return {hipped(1, 2, 1, 1, house - 1, house / 2), hipped(2, 1, 1, house / 2, house - 1, house - 1)};
}

const std::vector<SampleLook>& sampleLooks() {
    static const std::vector<SampleLook> looks = {
        {sample::kFridgeGuid, "sample-fridge", {240, 0, 0}, 1.8f},
        {sample::kBedGuid, "sample-bed", {0, 240, 0}, 0.6f},
        {sample::kTvGuid, "sample-tv", {0, 0, 240}, 0.8f},
        {sample::kPhoneGuid, "sample-phone", {240, 240, 0}, 0.9f},
        {sample::kLampGuid, "sample-lamp", {0, 240, 240}, 1.5f},
        {sample::kMailboxGuid, "sample-mailbox", {240, 0, 240}, 1.2f},
        {sample::kPlanterGuid, "sample-planter", {240, 0, 80}, 0.5f},
        {sample::kFlowerGuid, sample::kFlowerModel, {80, 0, 240}, 0.4f},
        {sample::kDoorGuid, sample::kDoorModel, {80, 240, 0}, 2.0f},
        {sample::kStairGuid, sample::kStairModel, {0, 80, 240}, 1.0f},
        {sample::kStairTopGuid, sample::kStairModel, {0, 80, 240}, 1.0f},
    };
    return looks;
}

const SampleLook* sampleLook(std::uint32_t guid) {
    for (const SampleLook& look : sampleLooks())
        if (look.guid == guid) return &look;
    for (const SampleLook& look : questionLooks())
        if (look.guid == guid) return &look;
    // The window's model is its own, written with its masks.
    static const SampleLook window{sample::kWindowGuid, sample::kWindowModel, sample::kWindowFacts.colour};
    if (guid == sample::kWindowGuid) return &window;
    return nullptr;
}

void writeSampleScene(const SampleInstall& sample) {
    writeText(sample.install() / "Base/TZData/Res/Lights/Lighting.txt", kLightingText);
    writeText(sample.install() / "Base/TZData/Sys/Terrain.ini", "AlphaVsDepthCurve=0 1\n");
    writeText(sample.install() / "Base/TZData/Res/Catalog/Scripts/roofPatterns.txt",
              fmt::format("roofPattern {}\nrooftop {}\nroofunder {}\nroofedges {}\nrooftrim {}\n", kRoofPattern,
                          kRoofTop, kRoofUnder, kRoofEdges, kRoofTrim));
    writeModels(sample);
    addSceneRecords(sample);
    addToPackage(sample.install() / "Base/TZData/Res/Objects/objects.package", {sampleIdleTable()});
    for (std::size_t n = 0; n < sample.zora().size(); ++n)
        addToPackage(sample.characterFile(n), sampleCharacterLook());
    writeNeighborhoodScene(sample);
}

} // namespace wrn::test
