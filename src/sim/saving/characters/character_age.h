#pragma once

#include "formats/package/package_image.h"
#include "sim/saving/characters/character_assets.h"
#include "sim/saving/characters/character_package.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

// One age's own face resources in a new character file; shared by the newborn's and the made Zora's package.
namespace wrn::sim::character_detail {

// What one age's resources need of a face; lives for one package call.
struct AgeFace {
    std::uint32_t gender = 0; // 1 female
    std::string skinColor;
    std::string hairColor;
    std::string eyeColor;
    std::string browFamily;
    std::vector<std::string> textureOverlays;
    std::vector<MadeLookParts::MeshOverlay> meshOverlays;
    bool made = false;
    std::uint32_t group = 0;
    const std::set<std::uint64_t>* takenMaterials = nullptr;
    std::function<std::optional<FaceVertices>(std::uint8_t age, std::uint8_t female, bool lowDetail)> faceVertices;
    std::function<std::vector<GripAdjust>(int age, const std::string& skeletonModelName)> faceGrips;
};

// How many material numbers in a row are tried before the search gives up.
inline constexpr std::uint32_t kMaterialNumbers = 1048576;

// Stores the bytes under (type, the own group, the scene-graph key of the name) at the end of the image.
void add(dbpf::PackageImage& image, std::uint32_t type, const std::string& name, std::span<const std::uint8_t> bytes);

// The face material name of the first number from `number` on whose "_txmt" key no other file uses; `number`
// holds that number after. Throws "no free face material name" after kMaterialNumbers taken numbers.
std::string freeFaceMaterialName(const AgeFace& face, std::uint32_t& number, int age, bool female);

// The bytes of the node's first mesh link the assets have, or nothing.
std::optional<std::vector<std::uint8_t>> catalogMesh(CharacterAssets& assets, std::span<const std::uint8_t> node);

// Adds an age's face and mesh overlays; `materialNumber` is where the material name search starts and holds the
// last number used after.
void addAge(dbpf::PackageImage& image, CharacterAssets& assets, const AgeFace& face, int age,
            std::uint32_t& materialNumber);

} // namespace wrn::sim::character_detail
