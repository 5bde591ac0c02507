/*
 * Makes cursors, a drag picture, a family-picture package and two small scene rigs from values
 * computed in the code. The write functions put files on disk themselves, while the others hand
 * back a path, a package entry or scene resources for the caller to store. Both rigs follow one
 * plan: a root node at block 0, its children after it by number, and a link list with the keys of
 * the light resources returned beside the rig. Those keys come from names through sceneKey, so a
 * renamed rig or light gets another key.
 */
#include "support/sample_pictures.h"

#include "formats/picture/jpeg_alpha.h"
#include "support/cursor_builder.h"
#include "support/rcol_builder.h"
#include "support/temp_folder.h"
#include "support/tga_builder.h"
#include "support/ui_package.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <string_view>
#include <tuple>

namespace wrn::test {
namespace {

// The cursors' file stems other than the arrow's, in the game's order.
constexpr std::array<std::string_view, 16> kStillStems{
    "hourglass",    "livenothing",  "liveperson",   "liveobjectavail", "liveobjectunavail", "zorarotate",
    "zoramove",     "zorasplace",   "designTool",   "eyedropperTool",  "Sledgehammer",      "zoradelete",
    "zorarotatenw", "zorarotatene", "zorarotatesw", "zorarotatese"};

constexpr std::uint32_t kDragArrowGroup = 0x499DB772;
constexpr std::uint32_t kDragArrowInstance = 0xFFFF0000;
constexpr int kDragSide = 32;
constexpr std::uint32_t kFamilyPictureType = 0x8C3CE95A;
constexpr std::uint32_t kFamilyPictureGroup = 0xFFFFFFFF;
constexpr std::uint32_t kFamilyPictureSide = 512;
constexpr std::uint32_t kLightType = 0xC9C81B9B;

} // namespace

void writeSampleCursors(const std::filesystem::path& install) {
    const std::filesystem::path folder = install / "Base" / "TZData" / "Res" / "UI" / "Cursors";
    // The .ani format counts rates in sixtieths of a second and holds one for each step, so three
    // steps of 6 make a cycle of 0.3 seconds.
    AniSpec arrow;
    arrow.frames = 3;
    arrow.steps = 3;
    arrow.rates = {6, 6, 6};
    writeFile(folder / "arrow_8.ani", ani(arrow));
    for (std::size_t k = 0; k < kStillStems.size(); ++k) {
        // The pair (k % 8, k / 8) differs for every k, so a cursor can be told by its hot spot
        // alone: "Sledgehammer", k = 10, gets (2, 1).
        CurSpec spec;
        spec.hotX = static_cast<std::uint16_t>(k % 8);
        spec.hotY = static_cast<std::uint16_t>(k / 8);
        writeFile(folder / (std::string(kStillStems[k]) + ".cur"), cur(spec));
    }
}

RawEntry sampleDragArrow() {
    // A bright bar from the middle to the right edge, pointing along +x.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < kDragSide; ++y)
        for (int x = 0; x < kDragSide; ++x) {
            // With a side of 32 the bar covers rows 14 to 18 and columns 16 to 31. Alpha stays 255
            // everywhere, so the rest is opaque black.
            const std::uint8_t grey = std::abs(y - kDragSide / 2) < 3 && x >= kDragSide / 2 ? 230 : 0;
            rgba.insert(rgba.end(), {grey, grey, grey, 255});
        }
    return pictureEntry(kDragArrowGroup, kDragArrowInstance, rgbaTgaFile(kDragSide, kDragSide, rgba));
}

SceneResources sampleFamilyPictureStage() {
    constexpr const char* kRig = "casNeighborhoodPose_cres";
    constexpr std::uint32_t kMarks = 9;
    std::vector<std::uint32_t> children;
    std::vector<BlockSpec> marks;
    for (std::uint32_t slot = 1; slot <= kMarks; ++slot) {
        children.push_back(slot);
        // Mark 5 stands at the origin, mark 1 at x = -2.4 and mark 9 at x = 2.4.
        const float x = (static_cast<float>(slot) - 5) * 0.6f;
        marks.push_back(transformBlock({.name = fmt::format("zoramark_{:02}", slot), .position = {x, 0, 0}}));
    }
    // Lit as a portrait: a soft fill and a key light from the cameras' side, above.
    SceneResources resources;
    std::vector<LinkSpec> links;
    for (const auto& [name, kind, turn, level] :
         {std::tuple{"stage_fill", "cAmbientLight", std::array<float, 4>{0, 0, 0, 1}, 0.6f},
          {"stage_key", "cDirectionalLight", std::array<float, 4>{-0.5f, 0, 0, 0.8660254f}, 0.8f}}) {
        // The number is taken before the light joins the list: nine marks are there already, so
        // the fill light becomes block 10 and the key light block 11.
        children.push_back(static_cast<std::uint32_t>(marks.size() + 1));
        marks.push_back(lightRefBlock({.transform = {.name = name, .rotation = turn}}, 0, 0));
        const dbpf::ResourceKey key = sceneKey(kLightType, std::string(name) + "_lght");
        links.push_back({key.type, key.group, key.instance, key.instanceHigh});
        resources.push_back(
            {key, rcolResource({{0, lightBlock({.kind = kind, .name = name, .values = {level, 0, 1, 1, 1}})}})});
    }
    // The root must come first: it shifts entry i of the marks to block i + 1, which the child
    // numbers count on.
    std::vector<BlockSpec> rig{resourceNodeBlock({.resourceName = kRig, .nodeName = "root", .children = children})};
    rig.insert(rig.end(), marks.begin(), marks.end());
    resources.push_back({sceneKey(scenetype::kCres, kRig), rcolResource(rig, links)});
    // Turned half about z, the camera's own +y looks along -y at the row.
    for (const char letter : std::string_view("ABCDEF")) {
        // The six cameras differ in name alone, so whichever letter is asked for shows the same
        // view.
        const std::string name =
            fmt::format("casNeighborhoodPose_camera_thumbnail_casNeighborhoodPose_{}Shape_cres", letter);
        const BlockSpec viewer = viewerRefBlock(
            {.version = 14,
             .renderable = {.transform = {.name = "cam", .position = {0, 7, 1.1f}, .rotation = {0, 0, 1, 0}}},
             .fixed = viewerCamera(0.5f, 30, 0.6f)});
        resources.push_back(
            {sceneKey(scenetype::kCres, name),
             rcolResource({resourceNodeBlock({.resourceName = name, .nodeName = "root", .children = {1}}), viewer})});
    }
    return resources;
}

SceneResources sampleThumbnailRig() {
    struct RigLight {
        const char* name;
        const char* kind;
        float intensity;
    };
    constexpr RigLight kLights[] = {{"thumbAmbient", "cAmbientLight", 0.6f}, {"thumbKey", "cDirectionalLight", 0.5f}};
    // The child list is fixed at blocks 1 and 2, one for each entry of kLights; a further light
    // needs its number added here.
    std::vector<BlockSpec> blocks{
        resourceNodeBlock({.resourceName = "Thumbnails_cres", .nodeName = "root", .children = {1, 2}})};
    std::vector<LinkSpec> links;
    SceneResources resources;
    for (const RigLight& light : kLights) {
        // The size of the link list is read before this light's link is added, so it is the index
        // that link is about to take: 0, then 1.
        blocks.push_back(
            lightRefBlock({.transform = {.name = light.name}}, static_cast<std::uint32_t>(links.size()), 0));
        const dbpf::ResourceKey key = sceneKey(kLightType, std::string(light.name) + "_lght");
        links.push_back({key.type, key.group, key.instance, 0});
        resources.push_back({key, rcolResource({{0, lightBlock({.kind = light.kind,
                                                                .name = light.name,
                                                                .values = {light.intensity, 0, 1, 1, 1}})}})});
    }
    resources.push_back({sceneKey(scenetype::kCres, "Thumbnails_cres"), rcolResource(blocks, links)});
    return resources;
}

std::filesystem::path sampleFamilyStagePackage(const std::filesystem::path& install) {
    return install / "Base/TZData/Res/3D/sample_family_stage.package";
}

// A folder ending in "N001" gives "N001_FamilyThumbnails.package". The path must not end in a
// slash, as its filename would then be empty and the package's name would begin with the
// underscore.
std::filesystem::path sampleFamilyPictures(const std::filesystem::path& neighborhoodFolder) {
    return neighborhoodFolder / "Thumbnails" / (neighborhoodFolder.filename().string() + "_FamilyThumbnails.package");
}

void writeSampleFamilyPictures(const std::filesystem::path& neighborhoodFolder) {
    tga::Pixels picture{kFamilyPictureSide, kFamilyPictureSide, {}};
    // Pixels run row by row, so the left half is opaque and the right half clear: pixel 700 is
    // column 188 and gets alpha 255, pixel 800 is column 288 and gets 0. The 512 and 256 here are
    // the side and its half, and must change with kFamilyPictureSide.
    for (std::uint32_t i = 0; i < kFamilyPictureSide * kFamilyPictureSide; ++i)
        picture.rgba.insert(picture.rgba.end(), {200, 170, 90, static_cast<std::uint8_t>(i % 512 < 256 ? 255 : 0)});
    RawPackageBuilder package;
    package.add(
        {kFamilyPictureType, kFamilyPictureGroup, kOtherFamily, 0, image::encodeJpegWithAlpha(picture), {}, {}});
    writeFile(sampleFamilyPictures(neighborhoodFolder), package.build());
}

} // namespace wrn::test
