/*
 * Builds wall materials with an opening cut into them, pairing a wall covering's colour, texture
 * and normal map with the base texture of a second material used as the cutout. maskedMaterial
 * names the pair, looks it up and reads the mask definition; cutMaterial then reads the covering
 * and adds the finished material. A pair that can't be built gives -1.
 */
#include "diag/log.h"
#include "scene/builder/material_properties.h"
#include "scene/builder/scene_builder.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace wrn::scene {
namespace {

using materialprops::property;

constexpr std::uint32_t kTxmt = 0x49596978;

// The definition, or none when it is missing; `damaged` receives the reader's message when it can't be read.
std::optional<scenegraph::Material> definitionOf(Assets& assets, const std::string& name, std::string& damaged) {
    // Reading and parsing share one handler, so a missing definition returns none with `damaged`
    // untouched, while a failing one returns none with the message. Callers warn only in the
    // second case.
    try {
        const std::optional<Assets::Bytes> bytes = assets.byName(kTxmt, name + "_txmt");
        if (!bytes) return std::nullopt;
        return scenegraph::parseMaterial(*bytes);
    } catch (const std::exception& error) {
        damaged = error.what();
        return std::nullopt;
    }
}

bool hasArea(const Scene& scene, int picture) {
    // A negative index means no picture; any other must be a valid index into the scene's images.
    if (picture < 0) return false;
    const Image& image = scene.images[static_cast<std::size_t>(picture)];
    return image.width != 0 && image.height != 0;
}

} // namespace

int SceneBuilder::maskedMaterial(const std::string& wallMaterialName, const std::string& maskMaterialName) {
    const std::string name = wallMaterialName + " cut by " + maskMaterialName;
    // Lowercase, so "Brick" with "Arch" and "brick" with "arch" share the entry "brick cut by
    // arch".
    const std::string key = lower(name);
    if (const auto found = materialIndex.find(key); found != materialIndex.end()) return found->second;
    std::string damaged;
    std::string maskTexture;
    bool mirror = false;
    if (const std::optional<scenegraph::Material> mask = definitionOf(assets, maskMaterialName, damaged)) {
        maskTexture = property(*mask, "stdMatBaseTextureName");
        mirror = property(*mask, "tzMirrorWallMask") == "1";
    } else if (!damaged.empty()) {
        WRN_WARN_ONCE("walls: a cutout material that can't be read is left out: " + damaged);
    }
    const int made = cutMaterial(name, wallMaterialName, maskTexture, mirror);
    // Failures are stored too, so a pair that gave -1 is not read again on the next request.
    materialIndex[key] = made;
    return made;
}

int SceneBuilder::cutMaterial(const std::string& name, const std::string& wallMaterialName,
                              const std::string& maskTextureName, bool mirrorMask) {
    std::string damaged;
    Material made{.name = name, .mirrorMask = mirrorMask};
    if (const std::optional<scenegraph::Material> covering = definitionOf(assets, wallMaterialName, damaged)) {
        made.color = materialprops::diffuse(*covering);
        made.normalMap = wallNormalMap(*covering);
        const std::string base = property(*covering, "stdMatBaseTextureName");
        if (!base.empty()) made.texture = image(base);
    } else if (!damaged.empty()) {
        WRN_WARN_ONCE("walls: a wall covering material that can't be read is left out: " + damaged);
    }
    if (maskTextureName.empty()) return -1;
    made.cutout = image(maskTextureName);
    // Both the wall picture and the cutout must have a size; a material with one of them missing
    // is not added.
    if (!hasArea(scene, made.texture) || !hasArea(scene, made.cutout)) return -1;
    return addMaterial(lower(name), std::move(made));
}

} // namespace wrn::scene
