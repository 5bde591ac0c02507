/*
 * Reads what a material has beyond colour and alpha: emission, normal map, environment cube,
 * highlight and the flags of special types. readMaps is the entry and branches on the definition's
 * type; it expects material.name and material.unlit to be settled already. Normal maps and cubes
 * come from methods that remember an index for each name, or -1 for a failure, in imageIndex and
 * cubeIndex.
 */
#include "scene/builder/material_properties.h"
#include "scene/builder/materials.h"
#include "scene/builder/scene_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

namespace wrn::scene {
namespace {

using materialprops::isOn;
using materialprops::parseFloats;
using materialprops::property;

// Lower case, because readMaps looks for the lowered material name here.
constexpr std::array<std::string_view, 4> kListedProps{"bridge_sides", "cliff_boulder_material",
                                                       "plesiosaur_skin_material", "neighborhood_bouyside_material"};

// The two older names belong here because asStandardMaterial rewrites the properties but leaves
// the type as it was.
bool isBumpType(const std::string& type) {
    return type == "StandardMaterial" || type == "PhongTextureBump" || type == "PhongTextureMaskBump";
}

bool isZoraType(const std::string& type) {
    return type == "ZoraSkin" || type == "ZoraStandardMaterial" || type == "ZoraHair";
}

void readEmission(const scenegraph::Material& definition, Material& material) {
    const std::vector<float> values = parseFloats(property(definition, "stdMatEmissiveCoef"));
    // Channels without a value stay as they were, and one that isn't finite becomes 0. "6,0.5"
    // sets 4 and 0.5.
    for (std::size_t i = 0; i < std::min<std::size_t>(values.size(), 3); ++i)
        material.emissive[i] = std::isfinite(values[i]) ? std::clamp(values[i], 0.0f, 4.0f) : 0.0f;
}

// The count is tested first, so faces[0] exists by the time the sizes are compared.
bool isUsableCube(const std::vector<Image>& faces) {
    return faces.size() == 6 && std::all_of(faces.begin(), faces.end(), [&](const Image& face) {
               return face.width != 0 && face.width == face.height && face.width == faces[0].width;
           });
}

} // namespace

void SceneBuilder::readMaps(const scenegraph::Material& definition, bool converted, Material& material) {
    const std::string& type = definition.type;
    const bool normalsOn = isOn(definition, "stdMatNormalMapTextureEnabled");
    // Called only in the branches that want a map, so no image is loaded for the rest.
    const auto ownNormalMap = [&] {
        const std::string name = property(definition, "stdMatNormalMapTextureName");
        return normalMap(name.empty() ? "reggrid-bump" : name);
    };
    material.particleModel = type == "StandardParticleModelMaterial";
    // readUnlit has already dealt with the emissive values of an unlit material.
    if ((converted || material.particleModel || type == "StandardMaterial") && !material.unlit)
        readEmission(definition, material);
    if (isBumpType(type) && normalsOn && !material.unlit) material.normalMap = ownNormalMap();
    if (type == "FloorPool" && isOn(definition, "floorCausticsPass")) material.caustics = 1;
    if (type == "Floor" && normalsOn) material.normalMap = ownNormalMap();
    if (type == "Wallpaper" || type == "WallpaperBump") material.normalMap = wallNormalMap(definition);
    material.zoraMaterial = isZoraType(type);
    material.listedProp =
        std::find(kListedProps.begin(), kListedProps.end(), lower(material.name)) != kListedProps.end();
    material.eyeGizmo = type == "ZoraSkin" && isOn(definition, "eyeGizmoEnable");
    // stackedMaterial sees this 1 and then marks no skin on a copy.
    if (material.eyeGizmo) material.skinLight = 1;
    if ((type == "ZoraStandardMaterial" || type == "ZoraHair") && normalsOn && !material.unlit)
        material.normalMap = ownNormalMap();
    if (!isBumpType(type) && !material.particleModel) return;
    if (const std::optional<EnvCubeSettings> cube = envCubeSettings(definition)) {
        // The strengths stay even when the cube fails, as the game keeps them.
        material.envCube = envCube(cube->textureName);
        material.envCubeCoef = cube->coef;
        material.envCubeLockedToCamera = cube->lockedToCamera;
    }
    const std::optional<SpecularSettings> highlight = specularSettings(definition);
    // An unlit material gets no highlight, though it can have a cube.
    if (highlight && !material.unlit) {
        material.specular = highlight->coef;
        material.specularPower = highlight->power;
    }
}

int SceneBuilder::wallNormalMap(const scenegraph::Material& definition) {
    // A wall covering's switch counts by being there, whatever it says.
    const std::string name = property(definition, "stdMatNormalMapTextureName");
    // There is no fallback to "reggrid-bump" here: without a name the wall has no normal map.
    if (!definition.properties.contains("stdMatNormalMapTextureEnabled") || name.empty()) return -1;
    return normalMap(name);
}

int SceneBuilder::normalMap(const std::string& name) {
    // The suffix keeps a normal map apart from the plain picture of the same name, since image()
    // keeps its entries in the same imageIndex.
    const std::string key = lower(name) + " normals";
    if (const auto found = imageIndex.find(key); found != imageIndex.end()) return found->second;
    std::optional<Image> picture = assets.normalMap(name);
    const int index = picture ? addImage(std::move(*picture)) : -1;
    imageIndex[key] = index;
    return index;
}

int SceneBuilder::envCube(const std::string& name) {
    const std::string key = lower(name);
    if (const auto found = cubeIndex.find(key); found != cubeIndex.end()) return found->second;
    std::vector<Image> faces = assets.textureFaces(name);
    if (!isUsableCube(faces)) {
        assets.problems.push_back("environment cube " + name + ": not six square faces of one size");
        // Remembered as a failure, so the problem is listed once for a name and not at each use.
        cubeIndex[key] = -1;
        return -1;
    }
    scene.envCubes.push_back(std::move(faces));
    const int index = static_cast<int>(scene.envCubes.size() - 1);
    cubeIndex[key] = index;
    return index;
}

} // namespace wrn::scene
