/*
 * Reads which hair a character wears per outfit category and fits a chosen hair and tone to those
 * categories. hairSlots takes the worn links out of the outfit lists, and wearHairs writes fitted
 * ones back, asking outfitHair for each category. outfitHair keeps the wished hair if it fits as
 * it is, and otherwise searches the catalog in widening steps: same family in the tone, another
 * hair of the tone, then the other hair tones.
 */
#include "scene/zora/hair_choice.h"

#include <algorithm>

namespace wrn::scene {

namespace {

// Categories whose hair the appearance screens never change.
constexpr std::uint32_t kKeptCategories = 128 | 2048;

struct Zora {
    std::uint32_t age = 0;
    std::uint32_t gender = 0;
    std::string skinTone{};
};

bool sharesBit(std::uint32_t a, std::uint32_t b) { return (a & b) != 0; }

// An empty string counts as all zeros, while a dash does not, so text with dashes has to go
// through catalogGuid first.
bool allZeros(const std::string& guid) {
    return std::all_of(guid.begin(), guid.end(), [](char c) { return c == '0'; });
}

bool sameTone(const std::string& a, const std::string& b) { return catalogGuid(a) == catalogGuid(b); }

bool hidden(const CatalogPart& part) { return (part.flags & 0x1) != 0; }

// The category fills the high half and the part type the low: category 8 gives 0x00080000 | kHair.
// Slot 12's category 4096 still fits, as 0x10000000.
std::uint32_t hairKey(std::uint32_t category) { return (category << 16) | parttype::kHair; }

Zora zoraOf(const AgeData& data) {
    Zora zora;
    zora.age = propset::number(data.properties, "age");
    // Every gender number other than 1 becomes 2, so the result is always one usable mask bit.
    zora.gender = propset::number(data.properties, "gender") == 1 ? 1 : 2;
    if (auto it = data.properties.find("skincolor"); it != data.properties.end()) zora.skinTone = it->second;
    return zora;
}

std::vector<const CatalogPart*> hairsOfTone(const OutfitCatalog& catalog, const Zora& zora, std::uint32_t category,
                                            const std::string& tone) {
    PartQuery query;
    query.ages = zora.age;
    query.genders = zora.gender;
    query.species = 1;
    query.parts = parttype::kHair;
    query.categories = category;
    // An all-zero tone names no particular tone, so the query's field is left unset instead of
    // asking for that tone.
    if (!allZeros(catalogGuid(zora.skinTone))) query.skinTone = zora.skinTone;
    if (!allZeros(catalogGuid(tone))) query.hairTone = tone;
    return findParts(catalog, query);
}

// Zero categories or an all-zero tone on the hair fit everything. The hidden flag is not looked
// at, so a hidden hair that fits is kept. With keepCustomTone a hair in a tone outside the five
// stock ones also stays, although it differs from the tone asked for.
bool fitsAsIs(const CatalogPart& hair, const Zora& zora, std::uint32_t category, const std::string& tone,
              bool keepCustomTone) {
    return sharesBit(hair.age, zora.age) && sharesBit(hair.gender, zora.gender) &&
           (allZeros(hair.skinTone) || sameTone(hair.skinTone, zora.skinTone)) &&
           (hair.categories == 0 || sharesBit(hair.categories, category)) &&
           (allZeros(hair.hairTone) || sameTone(hair.hairTone, tone) ||
            (keepCustomTone && !isStockHairTone(hair.hairTone)));
}

// The family's first shown hair, else its last hidden one; null when the list has none of the family.
const CatalogPart* ofFamily(const std::vector<const CatalogPart*>& hairs, const std::string& family) {
    const CatalogPart* last = nullptr;
    for (const CatalogPart* hair : hairs) {
        if (hair->family != family) continue;
        if (!hidden(*hair)) return hair;
        last = hair;
    }
    return last;
}

// The first shown hair of the tone, else the last shown one.
const CatalogPart* ofTone(const std::vector<const CatalogPart*>& hairs, const std::string& tone) {
    const CatalogPart* last = nullptr;
    for (const CatalogPart* hair : hairs) {
        if (hidden(*hair)) continue;
        if (sameTone(hair->hairTone, tone)) return hair;
        last = hair;
    }
    return last;
}

// Walks the catalog's hair tones for the family in any tone the Zora can have.
const CatalogPart* ofAnyTone(const OutfitCatalog& catalog, const Zora& zora, std::uint32_t category,
                             const std::string& family) {
    const CatalogPart* lastShown = nullptr;
    for (const CatalogPart& tone : catalog.hairTones) {
        if (!sharesBit(tone.age, zora.age) || !sharesBit(tone.gender, zora.gender)) continue;
        for (const CatalogPart* hair : hairsOfTone(catalog, zora, category, tone.family)) {
            // A hair of the family ends the walk at once, hidden or not. The fallback is
            // overwritten from tone to tone, so it ends as the last shown hair of the last tone
            // that had one.
            if (hair->family == family) return hair;
            if (!hidden(*hair)) lastShown = hair;
        }
    }
    return lastShown;
}

} // namespace

HairSlots hairSlots(const AgeData& data) {
    HairSlots slots;
    for (std::size_t i = 0; i < kHairSlotCount; ++i) {
        auto list = data.outfits.find(hairKey(1u << i));
        if (list != data.outfits.end() && !list->second.empty()) slots[i] = list->second.back();
    }
    return slots;
}

bool isStockHairTone(const std::string& tone) {
    const std::string guid = catalogGuid(tone);
    // The length test comes first, so guid[7] and the iterator offsets stay in range. For
    // "00000003-0000-0000-0000-000000000000" the eighth digit is '3' and the other 31 are zeros,
    // which makes it a stock tone.
    if (guid.size() != 32 || guid[7] < '1' || guid[7] > '5') return false;
    return std::all_of(guid.begin(), guid.begin() + 7, [](char c) { return c == '0'; }) &&
           std::all_of(guid.begin() + 8, guid.end(), [](char c) { return c == '0'; });
}

std::optional<scenegraph::Link> outfitHair(const OutfitCatalog& catalog, const AgeData& data,
                                           const scenegraph::Link& wished, std::uint32_t category,
                                           const std::string& tone, bool keepCustomTone) {
    const Zora zora = zoraOf(data);
    const CatalogPart* hair = findPart(catalog, wished);
    if (!hair) return std::nullopt;
    if (fitsAsIs(*hair, zora, category, tone, keepCustomTone)) return hair->key;
    const std::vector<const CatalogPart*> hairs = hairsOfTone(catalog, zora, category, tone);
    // Each step runs only if the one before found nothing. Family comes before tone, so the style
    // is kept where the catalog has it in this tone, even if only as a hidden part.
    const CatalogPart* found = ofFamily(hairs, hair->family);
    if (!found) found = ofTone(hairs, tone);
    if (!found) found = ofAnyTone(catalog, zora, category, hair->family);
    if (!found) return std::nullopt;
    return found->key;
}

void wearHairs(AgeData& data, const OutfitCatalog& catalog, const HairSlots& slots, const std::string& tone) {
    data.properties["haircolor"] = tone;
    for (std::size_t i = 0; i < kHairSlotCount; ++i) {
        const std::uint32_t category = 1u << i;
        // A slot whose hair is not in the catalog is skipped here, because outfitHair would return
        // none for it and the erase below would then remove the worn hair. Past this test, none
        // means that nothing fits the category.
        if ((category & kKeptCategories) || !slots[i] || !findPart(catalog, *slots[i])) continue;
        const std::optional<scenegraph::Link> hair = outfitHair(catalog, data, *slots[i], category, tone, true);
        if (hair)
            data.outfits[hairKey(category)] = {*hair};
        else
            data.outfits.erase(hairKey(category));
    }
}

} // namespace wrn::scene
