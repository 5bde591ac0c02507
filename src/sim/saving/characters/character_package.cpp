/*
 * Builds the package image of a new character in layers: newCharacterPackage gives the start, then
 * come the look records, the face shape and one addAge call per age. Both builders hand addAge an
 * AgeFace whose two callbacks fetch vertices and grips on demand, so the same call serves a face
 * blended from two parents and a single made face. Those callbacks capture by reference and
 * takenMaterials points into the parts, so an AgeFace mustn't outlive the builder's call. A
 * failing step throws, and the half-filled image is dropped with it.
 */
#include "sim/saving/characters/character_package.h"

#include "formats/hash.h"
#include "formats/leading_number.h"
#include "sim/saving/characters/character_age.h"
#include "sim/saving/characters/face_materials.h"
#include "sim/saving/characters/face_model.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace wrn::sim {
namespace {

using character_detail::AgeFace;

constexpr std::uint32_t kSkeletonType = 0xE519C933;
constexpr std::uint32_t kSkeletonGroup = 0x1C0532FA;
// Baby to elder, so the game can age the Zora without making new faces.
constexpr std::array<int, 7> kNewbornAges = {5, 0, 1, 2, 7, 3, 4};
// The life-stage flags a made Zora may have, with their age indices.
constexpr std::array<std::pair<unsigned long, std::uint32_t>, 6> kMadeAges = {
    {{1, 0}, {2, 1}, {4, 2}, {8, 3}, {16, 4}, {64, 7}}};

// A missing property reads as empty text instead of throwing here; madeAgeLook checks age and
// gender itself, after converting them to numbers.
std::string propertyText(const MadeLookParts& parts, const char* name) {
    const auto found = parts.properties.find(name);
    return found == parts.properties.end() ? std::string() : found->second;
}

// The flag must match exactly: 16 gives index 4 and 64 gives 7, while 32 or a combination such as
// 3 (1 + 2) throws.
std::uint32_t madeAgeIndex(unsigned long age) {
    for (const auto& [flag, index] : kMadeAges)
        if (flag == age) return index;
    throw std::runtime_error("made character file: an age that isn't known: " + std::to_string(age));
}

// The face's colours from the look, its brows, group and the materials other files use from the parts.
template <typename Look, typename Parts> AgeFace ageFace(const Look& look, const Parts& parts) {
    AgeFace face;
    face.gender = look.gender;
    face.skinColor = look.skinColor;
    face.hairColor = look.hairColor;
    face.eyeColor = look.eyeColor;
    face.browFamily = parts.browFamily;
    face.group = parts.group;
    // Only the address is kept: the set isn't copied, but it has to live as long as the face.
    face.takenMaterials = &parts.takenMaterials;
    return face;
}

} // namespace

namespace character_detail {

MadeAgeLook madeAgeLook(const MadeLookParts& parts) {
    MadeAgeLook look;
    const unsigned long age = detail::strtoulC(propertyText(parts, "age"));
    const unsigned long gender = detail::strtoulC(propertyText(parts, "gender"));
    look.ageIndex = madeAgeIndex(age);
    // Nothing is lost in the cast, as madeAgeIndex has let through 64 at most.
    look.age = static_cast<std::uint32_t>(age);
    if (const auto stretch = parts.properties.find("stretch"); stretch != parts.properties.end())
        look.stretch = detail::strtofC(stretch->second);
    look.skinColor = dashedGuid(propertyText(parts, "skincolor"));
    look.hairColor = dashedGuid(propertyText(parts, "haircolor"));
    look.eyeColor = dashedGuid(propertyText(parts, "eyecolor"));
    // Tested before narrowing, so a number wider than 32 bits can't be cut down to 1 or 2.
    if (gender != 1 && gender != 2) throw std::runtime_error("made character file: a gender that isn't known");
    look.gender = static_cast<std::uint32_t>(gender);
    // Each index in kMadeAges has a case in skeletonModelName, so the key is never made from its
    // empty default.
    const std::uint64_t skeleton = hash::scenegraphKey(skeletonModelName(static_cast<int>(look.ageIndex)));
    look.skeleton = {kSkeletonType, kSkeletonGroup, static_cast<std::uint32_t>(skeleton),
                     static_cast<std::uint32_t>(skeleton >> 32)};
    look.outfits = parts.outfitParts;
    for (const MadeLookParts::MeshOverlay& overlay : parts.meshOverlays)
        look.overlayCategories.push_back(overlay.categories);
    return look;
}

} // namespace character_detail

dbpf::PackageImage newbornCharacterPackage(CharacterAssets& assets, std::span<const TemplateResource> templates,
                                           const NewCharacter& character, std::span<const std::uint8_t> installedPacks,
                                           const NewbornLookParts& parts) {
    dbpf::PackageImage image = newCharacterPackage(templates, character, installedPacks);
    addBabyLookRecords(image, parts);
    const auto& first = parts.firstParentFace;
    const auto& second = parts.secondParentFace;
    // An empty result stops the build here, before the first age is added.
    const auto shape = assets.newbornFaceShape(first, second, parts.faceRegions, parts.skinColor);
    if (!shape) throw std::runtime_error("newborn character file: its face shape can't be blended from its parents'");
    addFaceShapeRecord(image, faceshape::write(*shape));

    // parts serves as both arguments because NewbornLookParts inherits its look fields from
    // BabyLook.
    AgeFace face = ageFace(parts, parts);
    face.faceVertices = [&](std::uint8_t age, std::uint8_t female, bool lowDetail) {
        return assets.newbornFaceVertices(first, second, parts.faceRegions, parts.skinColor, age, female, lowDetail);
    };
    // The gender is fixed to the newborn's here, while faceVertices takes it from its caller.
    face.faceGrips = [&](int age, const std::string& skeleton) {
        return assets.newbornFaceGrips(first, second, parts.faceRegions, parts.skinColor, age, parts.gender, skeleton);
    };
    // Counted in a copy, since parts is const. Unless addAge moves the number itself, a first
    // number of 100 gives age 5 the number 100, age 0 gets 101, and age 4, the last, gets 106.
    std::uint32_t materialNumber = parts.firstMaterialNumber;
    for (const int age : kNewbornAges) {
        character_detail::addAge(image, assets, face, age, materialNumber);
        ++materialNumber;
    }
    return image;
}

dbpf::PackageImage madeCharacterPackage(CharacterAssets& assets, std::span<const TemplateResource> templates,
                                        const NewCharacter& character, std::span<const std::uint8_t> installedPacks,
                                        const MadeLookParts& parts) {
    // Read before the image is begun, so an unknown age or gender fails before any record is
    // built.
    const MadeAgeLook look = character_detail::madeAgeLook(parts);
    dbpf::PackageImage image = newCharacterPackage(templates, character, installedPacks);
    addMadeLookRecords(image, look);
    const auto shape = assets.madeFaceShape(parts.face, look.skinColor);
    if (!shape) throw std::runtime_error("made character file: its face shape can't be made");
    addFaceShapeRecord(image, faceshape::write(*shape));

    AgeFace face = ageFace(look, parts);
    face.textureOverlays = parts.textureOverlays;
    face.meshOverlays = parts.meshOverlays;
    face.made = true;
    face.faceVertices = [&](std::uint8_t age, std::uint8_t female, bool lowDetail) {
        return assets.madeFaceVertices(parts.face, look.skinColor, age, female, lowDetail);
    };
    face.faceGrips = [&](int age, const std::string& skeleton) {
        return assets.madeFaceGrips(parts.face, look.skinColor, age, look.gender, skeleton);
    };
    std::uint32_t materialNumber = parts.firstMaterialNumber;
    // A made Zora has one age, so the number needs no stepping afterwards.
    character_detail::addAge(image, assets, face, static_cast<int>(look.ageIndex), materialNumber);
    return image;
}

} // namespace wrn::sim
