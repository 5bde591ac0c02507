#pragma once

#include "scene/zora/outfit_catalog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Random looks for new grown Zora, the next age's outfits of a Zora growing up, and the live lot's two outfit
// helpers. Every random choice comes from one seeded generator in a fixed order, so the same seed, catalog and
// templates give the same look.
namespace wrn::scene {

// The game's linear congruential generator; its owner sets the state.
struct OutfitRandom {
    std::uint32_t state = 0;

    // Bits 16 to 47 of the 64-bit step, whose low 32 bits become the state.
    std::uint32_t next() {
        const std::uint64_t p = std::uint64_t{state} * 1103515245u + 12345u;
        state = static_cast<std::uint32_t>(p);
        return static_cast<std::uint32_t>(p >> 16);
    }
    // 0 without a draw for n of 0.
    std::uint32_t below(std::uint32_t n) {
        return n == 0 ? 0 : static_cast<std::uint32_t>((std::uint64_t{next()} * n) >> 32);
    }
    bool chance(std::uint32_t threshold) { return next() >= threshold; }
};

struct NewCharacter {
    std::uint32_t age = 0;      // age bit; 64 is the young adult
    std::uint32_t gender = 0;   // 1 or 2
    std::uint32_t skinTone = 0; // 1 to 4 a stock tone, anything else drawn
};

struct MadeLook {
    AgeData look{};
    std::string faceTemplate{}; // the drawn face template's family; empty for none
    std::vector<scenegraph::Link> overlays{};
    std::vector<std::string> problems{}; // what the look did not take over from the templates
};

inline constexpr const char* kFaceNotMade = "the face an outfit brings isn't made yet";
inline constexpr const char* kHairUnknown = "a hair for an outfit its hair doesn't fit isn't known yet";
inline constexpr const char* kNotPutOn = "an outfit's skin, hair or face isn't put on yet";

// The templates are the outfit age data of the object the Zora is made for.
MadeLook makeLook(const NewCharacter& request, const std::vector<AgeData>& templates, const OutfitCatalog& catalog,
                  OutfitRandom& random);
// One of the fitting entries, chosen by the seed alone; null for none.
const AgeData* pickOutfit(const std::vector<AgeData>& list, std::uint32_t ages, std::uint32_t genders,
                          std::uint32_t seed);
// Dresses the target in the source's outfits as its validparts allow; gives the problems.
std::vector<std::string> putOn(AgeData& target, const AgeData& source);
// The age data of the new age; none for a Zora that doesn't age up this way.
std::optional<AgeData> ageUp(const AgeData& present, std::uint32_t newAge, const std::vector<CatalogPart>& ownParts,
                             const OutfitCatalog& catalog, OutfitRandom& random);

} // namespace wrn::scene
