#pragma once

#include "formats/code/propset.h"
#include "formats/package/dbpf_package.h"
#include "formats/package/package_image.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The look records of a new character file: its age data with the outfit lists, the age data's resource list, the
// Zora's own face part and the further face parts with their lists.
namespace wrn::sim {

inline constexpr const char* kEmptyCreator = "00000000-0000-0000-0000-000000000000";
inline constexpr const char* kElderHairTone = "00000005-0000-0000-0000-000000000000";
inline constexpr std::uint32_t kFacePartType = 0xEBCF3E27;

// One age of a Zora made on the lot.
struct MadeAgeLook {
    std::uint32_t age = 0; // the life-stage flag
    std::uint32_t gender = 0;
    std::uint32_t ageIndex = 0; // the face models' number for the age
    float stretch = 1.0f;
    std::string skinColor;
    std::string hairColor;
    std::string eyeColor;
    dbpf::ResourceKey skeleton;
    std::map<std::uint32_t, std::vector<dbpf::ResourceKey>> outfits; // by list key
    std::vector<std::uint32_t> overlayCategories;                    // mesh overlay i gets face part i + 2
};

// A newborn's look.
struct BabyLook {
    std::uint32_t gender = 0;
    std::string skinColor;
    std::string hairColor;
    std::string eyeColor;
    std::array<dbpf::ResourceKey, 4> parts; // outfit parts, entries 4 to 7 of the resource list
};

// The face model of an age and overlay (0 the face itself): "age<index>_<overlay>_cres" in the file's own group.
dbpf::ResourceKey newFaceModelKey(int ageIndex, int overlayNumber);

// The fifteen properties every age data made here starts with.
std::vector<propset::Property> ageHead(std::uint32_t product, std::uint32_t age, std::uint32_t gender, float stretch,
                                       const std::string& skinColor, const std::string& hairColor,
                                       const std::string& eyeColor, std::uint32_t listCount);

// A face part's property set; an elder's hair tone is the elder tone whatever the hair colour.
std::vector<std::uint8_t> ownFacePart(std::uint32_t age, std::uint32_t gender, const std::string& skinTone,
                                      const std::string& hairTone, std::uint32_t category);

// Append the look's records to a new character file's image, once per image.
void addMadeLookRecords(dbpf::PackageImage& image, const MadeAgeLook& look);
void addBabyLookRecords(dbpf::PackageImage& image, const BabyLook& look);

} // namespace wrn::sim
