/*
 * Searches the outfit catalog, either for one exact key or for the parts that fit a set of
 * conditions. Species, ages, genders, categories and part types are bit sets, where one common bit
 * is a match, while tones and families are compared as text. Searches first bring the asked text
 * to the catalog's form with catalogGuid, on a copy, and the matching helpers rely on that.
 * Results are pointers into the catalog, so they last only as long as its lists stay unchanged.
 */
#include "scene/zora/outfit_catalog.h"

#include <algorithm>
#include <tuple>

namespace wrn::scene {

namespace {

// Part type bits 0 to 13 are scanned; a part whose only bits lie above 0x2000 isn't returned by
// either search.
constexpr std::uint32_t kScannedPartBits = 14;

bool sharesBit(std::uint32_t a, std::uint32_t b) { return (a & b) != 0; }

// An empty string counts as having no tone too, since all_of is true for an empty range.
bool noTone(const std::string& tone) {
    return std::all_of(tone.begin(), tone.end(), [](char c) { return c == '0'; });
}

// An unset condition passes every part, but one set to 0 passes none, as 0 shares no bit.
bool passes(const std::optional<std::uint32_t>& bits, std::uint32_t value) { return !bits || sharesBit(*bits, value); }

// Zero on either side fits everything. Otherwise asked 0x6 fits a part with 0x4 but not one with
// 0x1.
bool categoriesFit(std::uint32_t asked, std::uint32_t part) {
    return asked == 0 || part == 0 || sharesBit(asked, part);
}

// Filter tones already in catalog GUID form: a filter tone of all zeros passes every part.
bool filterToneFits(const std::optional<std::string>& asked, const std::string& part) {
    return !asked || noTone(part) || noTone(*asked) || *asked == part;
}

// A query tone of all zeros is no wildcard.
bool queryToneFits(const std::optional<std::string>& asked, const std::string& part) {
    return !asked || noTone(part) || *asked == part;
}

void normalize(std::optional<std::string>& text) {
    if (text) text = catalogGuid(*text);
}

PartFilter normalized(PartFilter filter) {
    normalize(filter.family);
    normalize(filter.skinTone);
    normalize(filter.hairTone);
    return filter;
}

// Expects a filter that has been through normalized(). Required flags must all be present and
// excluded ones all absent: required 0x6 rejects a part whose flags are 0x4.
bool fitsNormalized(const CatalogPart& part, const PartFilter& filter) {
    return passes(filter.species, part.species) && passes(filter.ages, part.age) &&
           passes(filter.genders, part.gender) && categoriesFit(filter.categories.value_or(0), part.categories) &&
           (!filter.requiredFlags || (part.flags & *filter.requiredFlags) == *filter.requiredFlags) &&
           (!filter.excludedFlags || (part.flags & *filter.excludedFlags) == 0) &&
           (!filter.family || *filter.family == part.family) && filterToneFits(filter.skinTone, part.skinTone) &&
           filterToneFits(filter.hairTone, part.hairTone);
}

// Ages and genders of 0 match no part, whereas species or categories of 0 leave that condition
// out.
bool matches(const CatalogPart& part, const PartQuery& query) {
    return sharesBit(part.age, query.ages) && sharesBit(part.gender, query.genders) &&
           queryToneFits(query.skinTone, part.skinTone) && queryToneFits(query.hairTone, part.hairTone) &&
           (query.species == 0 || sharesBit(query.species, part.species)) &&
           categoriesFit(query.categories, part.categories);
}

bool isOverlay(std::uint32_t type) { return type == catalogtype::kTextureOverlay || type == catalogtype::kMeshOverlay; }

} // namespace

// The high half of the instance is compared before the low half. findPart's binary search needs
// both catalog lists sorted in exactly this order.
bool keyOrder(const scenegraph::Link& a, const scenegraph::Link& b) {
    return std::tie(a.type, a.group, a.instanceHigh, a.instance) <
           std::tie(b.type, b.group, b.instanceHigh, b.instance);
}

bool sameKey(const scenegraph::Link& a, const scenegraph::Link& b) {
    return std::tie(a.type, a.group, a.instanceHigh, a.instance) ==
           std::tie(b.type, b.group, b.instanceHigh, b.instance);
}

const CatalogPart* findPart(const OutfitCatalog& catalog, const scenegraph::Link& key) {
    const std::vector<CatalogPart>& list = isOverlay(key.type) ? catalog.overlays : catalog.parts;
    auto found =
        std::lower_bound(list.begin(), list.end(), key,
                         [](const CatalogPart& part, const scenegraph::Link& k) { return keyOrder(part.key, k); });
    // lower_bound gives the first part not below the key, which for an absent key is the end or
    // some other part, hence both tests.
    return found != list.end() && sameKey(found->key, key) ? &*found : nullptr;
}

// Normalizes the filter at each call; filterParts does so once for its whole scan.
bool fitsFilter(const CatalogPart& part, const PartFilter& filter) { return fitsNormalized(part, normalized(filter)); }

std::vector<const CatalogPart*> filterParts(const OutfitCatalog& catalog, const PartFilter& filter, std::size_t limit) {
    std::vector<const CatalogPart*> found;
    // Needed because the limit is tested after adding a part, when the size is at least 1 and
    // could never equal 0.
    if (limit == 0) return found;
    const PartFilter normal = normalized(filter);
    // Results are grouped by part type bit and keep catalog order within each. A part sharing
    // several asked bits appears once for each: asked 0x6 and a part with 0x6 give two entries,
    // and both count towards the limit.
    for (std::uint32_t bit = 0; bit < kScannedPartBits; ++bit) {
        const std::uint32_t mask = 1u << bit;
        if (!(normal.parts & mask)) continue;
        for (const CatalogPart& part : catalog.parts) {
            if (!(part.parts & mask) || !fitsNormalized(part, normal)) continue;
            found.push_back(&part);
            if (found.size() == limit) return found;
        }
    }
    return found;
}

// Scans in the same order as filterParts, repeats included, but with the query's stricter tone
// rule and no limit.
std::vector<const CatalogPart*> findParts(const OutfitCatalog& catalog, const PartQuery& query) {
    PartQuery normal = query;
    normalize(normal.skinTone);
    normalize(normal.hairTone);
    std::vector<const CatalogPart*> found;
    for (std::uint32_t bit = 0; bit < kScannedPartBits; ++bit) {
        const std::uint32_t mask = 1u << bit;
        if (!(normal.parts & mask)) continue;
        for (const CatalogPart& part : catalog.parts)
            if ((part.parts & mask) && matches(part, normal)) found.push_back(&part);
    }
    return found;
}

// A skin tone's own GUID is held in the family field. Zero for species, ages or genders finds
// nothing.
bool hasSkinTone(const OutfitCatalog& catalog, const std::string& tone, std::uint32_t species, std::uint32_t ages,
                 std::uint32_t genders) {
    const std::string family = catalogGuid(tone);
    return std::any_of(catalog.skinTones.begin(), catalog.skinTones.end(), [&](const CatalogPart& skin) {
        return sharesBit(skin.species, species) && sharesBit(skin.age, ages) && sharesBit(skin.gender, genders) &&
               skin.family == family;
    });
}

} // namespace wrn::scene
