#pragma once

#include "formats/nhood/faceshape.h"
#include "scene/zora/face_blend.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The face shapes stored in the character files of Zora made or born on the lot, and the base faces they offset.
namespace wrn::scene {

struct Assets;
struct CatalogPart;

// The geometry node of the base face of the age flag, gender bits (2 for gender index 0, 1 for 1) and level,
// preferring the skin tone; none when no face part fits.
std::optional<std::vector<std::uint8_t>> baseFaceNode(Assets& assets, std::uint32_t ageFlag, std::uint32_t genderBits,
                                                      bool level15, const std::string& skinTone);
// The face template of the family over the base faces; an empty family gives offsets of 0. None, warned of once,
// when a base face is missing or a template can't be read.
std::optional<faceshape::FaceShape> madeFaceShape(Assets& assets, const std::vector<CatalogPart>& parts,
                                                  const std::string& family, const std::string& skinTone);
// The parents' faces blended region by region; none, warned of once, without FaceInfo, when a base face is
// missing or when a parent's face doesn't fit. Other readers' errors pass to the caller.
std::optional<faceshape::FaceShape> newbornFaceShape(Assets& assets, const std::optional<faceshape::FaceShape>& first,
                                                     const std::optional<faceshape::FaceShape>& second,
                                                     const FaceChoices& choices, const std::string& skinTone);

// A new face's vertices in the base face's vertex order, three floats a vertex, to replace the base mesh's own.
struct NewbornFaceVertices {
    std::vector<float> positions{};
    std::vector<float> normals{};
    bool operator==(const NewbornFaceVertices&) const = default;
};

// The parents' faces blended for the age index (0 to 5), gender index (0 male, 1 female) and level of detail (15
// or 0), with the normals of what moved recomputed. None, unlogged, without FaceInfo or base face, or when a
// parent's entry for the key is missing or doesn't fit. Other readers' errors pass to the caller.
std::optional<NewbornFaceVertices> newbornFaceVertices(Assets& assets, const std::optional<faceshape::FaceShape>& first,
                                                       const std::optional<faceshape::FaceShape>& second,
                                                       const FaceChoices& choices, const std::string& skinTone,
                                                       std::uint8_t age, std::uint8_t gender, bool level15);
// The base face moved onto the family's face template; without a family or a template for the key, the base
// face's own vertices. None without a base face, or, warned of once, when the template can't be read.
std::optional<NewbornFaceVertices> madeFaceVertices(Assets& assets, const std::vector<CatalogPart>& parts,
                                                    const std::string& family, const std::string& skinTone,
                                                    std::uint8_t age, std::uint8_t gender, bool level15);

// Where glasses ("glasses_grip") or the mouth ("mouth_grip") sit on a new face.
struct FaceGrip {
    std::string name{};
    std::array<float, 3> position{};
    std::array<float, 4> rotation{0, 0, 0, 1}; // x, y, z, w
    bool operator==(const FaceGrip&) const = default;
};

// The grips of a made Zora's level-0 face for the age index (7 reads age 3's faces) and gender bits, over the
// skeleton model of that resource name; empty, warned of once, without a base face or skeleton model.
std::vector<FaceGrip> madeFaceGrips(Assets& assets, const std::vector<CatalogPart>& parts, const std::string& family,
                                    const std::string& skinTone, std::uint32_t age, std::uint32_t genderBits,
                                    const std::string& skeleton);
// The grips of a newborn's blended level-0 face; empty, warned of once, without FaceInfo, base face, fitting
// parents' faces or skeleton model.
std::vector<FaceGrip> newbornFaceGrips(Assets& assets, const std::optional<faceshape::FaceShape>& first,
                                       const std::optional<faceshape::FaceShape>& second, const FaceChoices& choices,
                                       const std::string& skinTone, std::uint32_t age, std::uint32_t genderBits,
                                       const std::string& skeleton);

} // namespace wrn::scene
