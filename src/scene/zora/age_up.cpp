/*
 * Builds a character's data at a new age from the present data, or gives nothing when a
 * precondition fails. Two stores carry the work: staging, the data inside `draws`, collects what
 * is copied, refitted or drawn, and `result` starts in merge as a copy of the present data that
 * staging then overwrites list by list. run fixes the order: copying, age properties, faces, hair,
 * clothes, the category 2048 lists and last the merge. The present data itself is only read.
 */
#include "scene/zora/catalog_draws.h"

#include "formats/code/propset.h"

#include <map>
#include <tuple>

namespace wrn::scene {

namespace {

using draws::hasEntries;
using draws::kCategoryCount;
using draws::listKey;
using draws::listOf;
using Links = std::vector<scenegraph::Link>;

const char* const kDefaultSkin = "00000002-0000-0000-0000-000000000000";
const char* const kTeenHair = "00000005-0000-0000-0000-000000000000";
const char* const kSkeletonKeys[] = {"skeletonkeyidx", "skeltype", "skelgroup", "skelinst"};

struct MemoOrder {
    bool operator()(const scenegraph::Link& a, const scenegraph::Link& b) const {
        return std::tie(a.type, a.group, a.instance, a.instanceHigh) <
               std::tie(b.type, b.group, b.instance, b.instanceHigh);
    }
};

bool hatlessAgeUp(std::uint32_t c) { return c == 8 || c == 16 || c == 64 || c == 512 || c == 2048; }

const CatalogPart* firstFound(const OutfitCatalog& catalog, const PartFilter& filter) {
    const std::vector<const CatalogPart*> found = filterParts(catalog, filter, 1);
    return found.empty() ? nullptr : found.front();
}

// The state of one ageing. `looks` comes from the present data and keeps the old age throughout,
// so steps that need the new one use `newAge` or read the looks afresh.
struct AgeUp {
    draws::CatalogDraws draws;
    const AgeData& present;
    std::uint32_t newAge = 0;
    const std::vector<CatalogPart>& ownParts;
    draws::Looks looks{};
    std::map<scenegraph::Link, scenegraph::Link, MemoOrder> memo{};
    AgeData result{};

    AgeData& staging() { return draws.data; }

    // A missing or empty present list leaves the staged one alone, so defaults placed earlier
    // survive.
    void copyList(std::uint32_t key) {
        if (hasEntries(present, key)) staging().outfits[key] = *listOf(present, key);
    }

    // Replaces the result's list, and removes it when nothing is staged. Type 8 and the types 4
    // and 16 exclude each other, so where both are staged the one copied last wins and the
    // caller's order decides.
    void copyBack(std::uint32_t c, std::uint32_t t) {
        const std::uint32_t key = listKey(c, t);
        result.outfits.erase(key);
        if (!hasEntries(staging(), key)) return;
        if (t == 4 || t == 16) result.outfits.erase(listKey(c, 8));
        if (t == 8) {
            result.outfits.erase(listKey(c, 4));
            result.outfits.erase(listKey(c, 16));
        }
        result.outfits[key] = *listOf(staging(), key);
    }

    bool run();
    void copyPresent();
    void setAgeProperties();
    bool takeOwnFaces();
    const CatalogPart* familylessHair(PartFilter filter) const;
    const CatalogPart* familyHair(PartFilter filter) const;
    void refitHair(std::uint32_t c);
    void refitSpecialOutfits();
    void merge();
};

void AgeUp::copyPresent() {
    staging().properties = present.properties;
    // Tests the skin tone at the old age; merge repeats the test at the new one.
    if (hasSkinTone(draws.catalog, looks.skinTone, 1, looks.age, looks.gender)) {
        for (std::uint32_t t : {8u, 16u, 4u, 1u, 2u, 32u})
            copyList(listKey(128, t));
    } else {
        staging().properties["skincolor"] = kDefaultSkin;
        draws.defaultOutfits();
    }
    if (!present.outfits.empty()) {
        for (std::uint32_t i = 0; i < kCategoryCount; ++i) {
            const std::uint32_t c = 1u << i;
            if (c == 128 || c == 2048) continue;
            // Type 1 is left out because refitHair rebuilds it straight from `present`.
            for (std::uint32_t t : {32u, 2u, 4u, 16u, 8u})
                copyList(listKey(c, t));
        }
    }
    for (std::uint32_t t : {8u, 16u, 4u, 1u})
        copyList(listKey(2048, t));
}

void AgeUp::setAgeProperties() {
    staging().properties["age"] = std::to_string(newAge);
    if (newAge == 16) staging().properties["haircolor"] = kTeenHair;
    staging().properties["stretch"] = newAge == 4 ? "0.94" : "1";
    for (const char* key : kSkeletonKeys)
        staging().properties.erase(key);
    staging().skeleton.reset();
}

bool AgeUp::takeOwnFaces() {
    const std::uint32_t gender = propset::number(staging().properties, "gender");
    Links faces;
    // Ages are compared whole here, unlike the bit test in refitSpecialOutfits, so a part marked
    // for several ages doesn't match.
    for (const CatalogPart& part : ownParts)
        if (part.age == newAge && part.gender == gender) faces.push_back(part.key);
    // Without a match the face lists copied earlier stand, except at new age 64, where the whole
    // run fails.
    if (faces.empty()) return newAge != 64;
    for (std::uint32_t i = 0; i < kCategoryCount; ++i)
        staging().outfits[listKey(1u << i, 2)] = faces;
    return true;
}

// Only parts without a family qualify, since the filter keeps asking for the empty one.
const CatalogPart* AgeUp::familylessHair(PartFilter filter) const {
    PartFilter withHatFlag = filter;
    withHatFlag.requiredFlags = 0x4;
    if (const CatalogPart* found = firstFound(draws.catalog, withHatFlag)) return found;
    if (const CatalogPart* found = firstFound(draws.catalog, filter)) return found;
    // The last resort widens the search to category 128 and the ages catalogAgeOf gives. The first
    // part of equal fitness wins; failing that, the backward loop picks the last part with fitness
    // 0.
    filter.ages = catalogAgeOf(newAge);
    filter.categories = 128;
    const std::vector<const CatalogPart*> all = filterParts(draws.catalog, filter, draws.catalog.parts.size());
    for (const CatalogPart* part : all)
        if (part->fitness == looks.fitness) return part;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->fitness == 0) return *it;
    return nullptr;
}

// Gives up one wish at a time: first the filter as it stands, then age 8 if the new age is 64,
// then any family, then the family in any hair tone, and last neither family nor tone.
// `filter.family` must be set, since it is read unchecked.
const CatalogPart* AgeUp::familyHair(PartFilter filter) const {
    if (const CatalogPart* found = firstFound(draws.catalog, filter)) return found;
    if (newAge == 64) {
        // The change lasts: the later searches for new age 64 also ask for age 8.
        filter.ages = 8u;
        if (const CatalogPart* found = firstFound(draws.catalog, filter)) return found;
    }
    const std::string family = *filter.family;
    // Adds to the flags already excluded: 0x2 from refitHair becomes 0xB, and it holds for all the
    // searches below.
    filter.excludedFlags = filter.excludedFlags.value_or(0) | 0x9;
    filter.family.reset();
    if (const CatalogPart* found = firstFound(draws.catalog, filter)) return found;
    filter.family = family;
    filter.hairTone.reset();
    if (const CatalogPart* found = firstFound(draws.catalog, filter)) return found;
    filter.family.reset();
    return firstFound(draws.catalog, filter);
}

void AgeUp::refitHair(std::uint32_t c) {
    const std::uint32_t key = listKey(c, 1);
    staging().outfits.erase(key);
    // The old hair is read from `present`, so erasing the staged list loses nothing. A hair that
    // isn't in the catalog or finds no replacement is dropped, which can leave the category
    // without a list.
    const Links* hairs = listOf(present, key);
    if (!hairs) return;
    const std::string hairTone = newAge == 16 ? kTeenHair : looks.hairTone;
    for (const scenegraph::Link& hair : *hairs) {
        const CatalogPart* part = findPart(draws.catalog, hair);
        if (!part) continue;
        PartFilter filter{.parts = 1,
                          .species = looks.species,
                          .ages = newAge,
                          .genders = looks.gender,
                          .categories = c,
                          .family = part->family,
                          .skinTone = draws::toneOrNone(looks.skinTone),
                          .hairTone = draws::toneOrNone(hairTone)};
        if (hatlessAgeUp(c)) filter.excludedFlags = 0x2;
        // A hair replaced in one category gets the same replacement in later ones as long as that
        // fits their filter. If it doesn't, the new search overwrites the memo.
        if (auto it = memo.find(hair); it != memo.end()) {
            const CatalogPart* remembered = findPart(draws.catalog, it->second);
            if (remembered && fitsFilter(*remembered, filter)) {
                staging().outfits[key].push_back(it->second);
                continue;
            }
        }
        const CatalogPart* found = draws::noTone(part->family) ? familylessHair(filter) : familyHair(filter);
        if (!found) continue;
        memo[hair] = found->key;
        staging().outfits[key].push_back(found->key);
    }
}

// The category-2048 hair and body keep a key whose age fits, else take the same family's.
void AgeUp::refitSpecialOutfits() {
    const draws::Looks staged = draws::looksOf(staging());
    for (std::uint32_t t : {1u, 8u}) {
        const std::uint32_t key = listKey(2048, t);
        staging().outfits.erase(key);
        const Links* keys = listOf(present, key);
        if (!keys) continue;
        for (const scenegraph::Link& link : *keys) {
            const CatalogPart* part = findPart(draws.catalog, link);
            if (!part) continue;
            // Both are bits: a part with age 24 (8 and 16) is kept at new age 16.
            if (part->age & newAge) {
                staging().outfits[key].push_back(link);
                continue;
            }
            PartFilter filter{.parts = t,
                              .species = staged.species,
                              .ages = newAge,
                              .genders = staged.gender,
                              .categories = 2048,
                              .family = part->family,
                              .skinTone = draws::toneOrNone(staged.skinTone),
                              .hairTone = draws::toneOrNone(staged.hairTone)};
            if (const CatalogPart* found = firstFound(draws.catalog, filter))
                staging().outfits[key].push_back(found->key);
        }
    }
}

void AgeUp::merge() {
    result = present;
    // The overlay below can add or replace properties but not remove any, so the skeleton keys
    // that staging dropped must be erased here too.
    for (const char* key : kSkeletonKeys)
        result.properties.erase(key);
    for (const auto& [key, value] : staging().properties)
        result.properties[key] = value;
    result.skeleton = staging().skeleton;
    const draws::Looks merged = draws::looksOf(result);
    if (hasSkinTone(draws.catalog, merged.skinTone, merged.species, merged.age, merged.gender)) {
        // Type 8 goes first, so a staged 16 or 4 removes it again.
        for (std::uint32_t t : {8u, 16u, 4u, 1u, 2u, 32u})
            copyBack(128, t);
    } else {
        result.properties["skincolor"] = kDefaultSkin;
        std::erase_if(result.outfits, [](const auto& list) { return (list.first >> 16) == 128; });
        draws::defaultOutfits(draws.catalog, result);
    }
    for (std::uint32_t i = 0; i < kCategoryCount; ++i) {
        const std::uint32_t c = 1u << i;
        if (c == 128 || c == 2048) continue;
        copyBack(c, 32);
        // copyBack would delete the result's list if nothing were staged; the check keeps the
        // present one instead.
        if (hasEntries(staging(), listKey(c, 2))) copyBack(c, 2);
    }
    for (std::uint32_t t : {8u, 16u, 4u, 1u})
        copyBack(2048, t);
    // Read after the properties are merged, so that the hair is coloured for the final looks.
    const draws::Looks recolour = draws::looksOf(result);
    for (std::uint32_t c : {1u, 8u, 16u, 32u, 64u, 256u, 512u, 1024u, 4096u})
        if (hasEntries(staging(), listKey(c, 1)))
            result.outfits[listKey(c, 1)] = draws.inHairColour(*listOf(staging(), listKey(c, 1)), c, recolour);
    for (std::uint32_t i = 0; i < kCategoryCount; ++i) {
        const std::uint32_t c = 1u << i;
        if (c == 128 || c == 2048) continue;
        // Here type 8 comes last and displaces 4 and 16, the reverse of category 128 above.
        for (std::uint32_t t : {4u, 16u, 8u})
            if (hasEntries(staging(), listKey(c, t))) copyBack(c, t);
    }
}

bool AgeUp::run() {
    if (looks.species != 1 || looks.age == 32) return false;
    copyPresent();
    setAgeProperties();
    if (!takeOwnFaces()) return false;
    draws.defaultOutfits();
    for (std::uint32_t i = 0; i < kCategoryCount; ++i)
        if ((1u << i) != 128) refitHair(1u << i);
    // Clears the old age's clothes before the two fills, so that none of them can reach merge as
    // leftovers. Category 128 is spared, as its lists are already settled.
    for (std::uint32_t i = 0; i < kCategoryCount; ++i) {
        const std::uint32_t c = 1u << i;
        if (c == 128) continue;
        for (std::uint32_t t : {4u, 8u, 16u})
            staging().outfits.erase(listKey(c, t));
    }
    draws.fill(4, 0);
    draws.fill(draws::kAnyFlag, 9);
    // Must follow the fills, because it erases and rebuilds types 1 and 8 of category 2048
    // whatever was staged there.
    refitSpecialOutfits();
    merge();
    return true;
}

} // namespace

std::optional<AgeData> ageUp(const AgeData& present, std::uint32_t newAge, const std::vector<CatalogPart>& ownParts,
                             const OutfitCatalog& catalog, OutfitRandom& random) {
    AgeUp work{{catalog, random, newAge, {}}, present, newAge, ownParts, draws::looksOf(present)};
    if (!work.run()) return std::nullopt;
    // A member isn't moved by a plain return, so without std::move the whole result would be
    // copied.
    return std::move(work.result);
}

} // namespace wrn::scene
