#pragma once

#include "scene/zora/made_look.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// The drawing machinery made looks and age-up share; private to this folder.
namespace wrn::scene::draws {

inline constexpr std::uint32_t kCategoryCount = 13;   // categories 1 << 0 to 1 << 12
inline constexpr std::uint32_t kAnyFlag = 0xFFFFFFFF; // required −1: only the excluded flags count

struct Looks {
    std::uint32_t species = 1;
    std::uint32_t age = 0;
    std::uint32_t gender = 0;
    std::uint32_t fitness = 0;
    std::string skinTone{};
    std::string hairTone{};
};

Looks looksOf(const AgeData& data);
std::uint32_t lockOf(const AgeData& data);
std::uint32_t listKey(std::uint32_t category, std::uint32_t partType);
void copyProperty(AgeData& target, const AgeData& source, const std::string& key);
bool noTone(const std::string& catalogForm);
// The tone text when it names a tone, else nothing.
std::optional<std::string> toneOrNone(const std::string& text);
bool flagsPass(std::uint32_t flags, std::uint32_t required, std::uint32_t excluded);
const std::vector<scenegraph::Link>* listOf(const AgeData& data, std::uint32_t key);
bool hasEntries(const AgeData& data, std::uint32_t key);
void putOnOutfit(AgeData& target, const AgeData& source, std::vector<std::string>& problems, std::uint32_t handled);

struct CatalogDraws {
    const OutfitCatalog& catalog;
    OutfitRandom& random;
    std::uint32_t catalogAge = 0;
    AgeData data{};

    void defaultOutfits();
    void fill(std::uint32_t required, std::uint32_t excluded);
    std::vector<const CatalogPart*> candidates(std::uint32_t partTypes, std::uint32_t category, std::uint32_t required,
                                               std::uint32_t excluded) const;
    void put(std::uint32_t category, std::uint32_t partType, const std::vector<const CatalogPart*>& from,
             std::initializer_list<std::uint32_t> cleared);
    std::vector<scenegraph::Link> inHairColour(const std::vector<scenegraph::Link>& keys, std::uint32_t category,
                                               const Looks& looks) const;
};

// Fills the age data's category-128 lists with catalog defaults; no draws.
void defaultOutfits(const OutfitCatalog& catalog, AgeData& data);

} // namespace wrn::scene::draws
