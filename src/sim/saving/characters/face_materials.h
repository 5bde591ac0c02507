#pragma once

#include "sim/saving/characters/face_overlays.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A new character file's own face and overlay materials, and a file's face material rewritten for new overlays.
namespace wrn::sim {

// One texture layer of a face material.
struct FaceTexture {
    std::string texture;
    std::uint32_t order = 0; // the composite's layers go smallest first
    std::string material;    // joins the composite texture's name
};

// Everything a new face material is made of besides the catalog's.
struct FaceMaterialLook {
    std::string name; // from faceMaterialName
    FaceTexture firstTexture;
    FaceTexture secondTexture;
    std::string firstOverlay;
    std::string secondOverlay;
    std::string hairTone;
    std::string skinTone;
    std::vector<std::string> overlays;
    std::vector<FaceTexture> textures;
    std::vector<std::string> meshOverlays; // listed after every other overlay entry
    int age = 0;                           // age index
    std::uint32_t gender = 0;
    bool made = false; // a made Zora's second fixed layer and overlay go before the first
};

// "ss_customPart_0x<number in hex>_<age>_<gender>_cmpm".
std::string faceMaterialName(std::uint32_t number, int age, std::uint32_t gender);
// 32 hexadecimal digits as a dashed lower-case GUID; any other text as it is.
std::string dashedGuid(const std::string& text);

// Throw std::runtime_error for a resource that isn't one material or a layer without its material, and the codec's
// errors.
std::vector<std::uint8_t> newFaceMaterial(std::span<const std::uint8_t> catalogMaterial, std::uint32_t group,
                                          const FaceMaterialLook& look);
std::vector<std::uint8_t> newOverlayMaterial(std::span<const std::uint8_t> catalogMaterial, std::uint32_t group,
                                             std::string_view name, int species);
std::vector<std::uint8_t> rewriteFaceMaterial(std::span<const std::uint8_t> faceMaterial, const std::string& newName,
                                              const FaceOverlays& overlays);

} // namespace wrn::sim
