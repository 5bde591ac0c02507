#include "scene/pictures/picture_views.h"

#include "support/scene_install.h"

#include "fuzz_target.h"

#include <string>

// The input is three pieces, each a 16-bit little-endian length and that many bytes (fewer when the input ends): a
// rig, stored as every rig the pictures read; a camera, stored as every camera they read; and one light resource,
// which a rig links as "key_lght". Only views come out, or none: an object picture keeps at most four lights and a
// family picture's marks are numbered 0 to 99.
namespace {

constexpr std::uint32_t kCres = 0xE519C933;
constexpr std::uint32_t kLightType = 0xC9C81B9B;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    const std::vector<std::vector<std::uint8_t>> pieces = fuzz::lengthPrefixedPieces(fuzz::bytesOf(data, size), 3);
    test::SceneResources resources;
    for (const char* rig : {"Thumbnails_cres", "casThumbnailCameras2_cres", "casNeighborhoodPose_cres"})
        resources.push_back({test::sceneKey(kCres, rig), pieces[0]});
    for (const char* camera : {"Lamp_cres", "casThumbnailCameras2_camera_thumbnail_adult_face_hair_squareShape_cres",
                               "casNeighborhoodPose_camera_thumbnail_casNeighborhoodPose_familyShape_cres"})
        resources.push_back({test::sceneKey(kCres, camera), pieces[1]});
    resources.push_back({test::sceneKey(kLightType, "key_lght"), pieces[2]});
    test::SceneInstall install;
    install.scenePackage("The Zora 2", "pictures.package", resources);
    scene::Assets assets(install.install());

    for (const std::optional<scene::PictureView>& view :
         {scene::objectPictureView(assets, {0, 0, 0}, {1, 2, 3}), scene::objectPictureView(assets, "Lamp_cres")})
        if (view) fuzz::require(view->lighting.lights.size() <= 4, "an object picture with more than four lights");
    (void)scene::hairPictureView(assets, scene::PictureAge::kAdult);
    if (const std::optional<scene::FamilyPictureStage> stage = scene::familyPictureStage(assets, "family"))
        for (const auto& [number, place] : stage->marks)
            fuzz::require(number >= 0 && number <= 99, "a mark numbered past two digits");
    return 0;
}
