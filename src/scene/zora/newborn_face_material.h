#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The face material stored in the character file of a Zora made or born on the lot: the base face material of its
// age, gender and skin tone and the face overlays (brow, eyes, listed families) laid over it.
namespace wrn::scene {

struct Assets;

// An empty material name marks an overlay that wasn't found or whose material couldn't be read.
struct FaceOverlayTexture {
    std::string material{}; // the material's own name without a final "_txmt"
    std::int32_t layer = 0; // the overlay's "layer"
    std::string baseTexture{};
    bool operator==(const FaceOverlayTexture&) const = default;
};

struct FaceMaterialParts {
    std::vector<std::uint8_t> baseMaterial{};
    FaceOverlayTexture eyeOverlay{};            // subtype 3
    FaceOverlayTexture browOverlay{};           // subtype 1
    std::vector<FaceOverlayTexture> overlays{}; // one per family asked for, in that order
    bool operator==(const FaceMaterialParts&) const = default;
};

// The material of the first base-face part of the age and gender bits whose "skintone" is the skin tone in any
// letter case, else of the first of them; none without one or when its reference list has no such link. The
// readers' errors of the part's reference list pass to the caller.
std::optional<std::vector<std::uint8_t>> baseFaceMaterial(Assets& assets, std::uint32_t ageBits,
                                                          std::uint32_t genderBits, const std::string& skinTone);
// The base face material and the first overlays, in the skins' order, that suit the age, gender, skin and hair
// tone: the eye overlay of the eye colour, the brow of the brow family and one per overlay family. None without a
// base face material; overlays and materials that can't be read are warned of once and left out.
std::optional<FaceMaterialParts> newbornFaceMaterialParts(Assets& assets, std::uint32_t ageBits,
                                                          std::uint32_t genderBits, const std::string& skinTone,
                                                          const std::string& eyeColour, const std::string& hairTone,
                                                          const std::string& browFamily,
                                                          const std::vector<std::string>& overlayFamilies);

} // namespace wrn::scene
