/*
 * Builds catalog parts, list keys and link lists from small numbers and turns finished outfits
 * back into numbers, so a test can state both its input and its expected result briefly. piece()
 * and named() start from entry() and overwrite a few fields, while links() and instancesOf()
 * convert between instance numbers and links in the two directions.
 */
#pragma once

#include "scene/zora/made_look.h"
#include "support/outfit_catalog_builder.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Catalog entries for made looks and age-up: every one fits every age, gender and tone unless a test narrows it.
namespace wrn::scene::madelook {

inline const std::string kNoTone(32, '0');

// Parts given the same digit share a family, and the tests use the same text as a tone: 'c' gives
// 31 zeros and a c.
inline std::string family(char digit) { return std::string(31, '0') + digit; }

inline CatalogPart entry(std::uint32_t instance, std::uint32_t type = catalogtype::kPart) {
    return {.key = test::catalogKey(instance, type),
            .age = 0x7F,
            .gender = 3,
            .species = 1,
            .skinTone = kNoTone,
            .hairTone = kNoTone,
            .family = kNoTone};
}

inline CatalogPart piece(std::uint32_t instance, std::uint32_t parts, std::uint32_t categories, std::uint32_t flags,
                         char familyDigit = '0') {
    CatalogPart made = entry(instance);
    made.parts = parts;
    made.categories = categories;
    made.flags = flags;
    made.family = family(familyDigit);
    return made;
}

inline CatalogPart named(std::uint32_t instance, std::uint32_t type, char digit, std::uint32_t subtype = 0) {
    CatalogPart made = entry(instance, type);
    made.family = family(digit);
    made.subtype = subtype;
    return made;
}

// The type fills the low 16 bits and the category sits above them, so key(1, 8) is 0x10008. A type
// of 0x10000 or more would run into the category.
inline std::uint32_t key(std::uint32_t category, std::uint32_t type) { return (category << 16) | type; }

// Outfit lists by instance number, which is all the tests' keys differ in.
using Instances = std::map<std::uint32_t, std::vector<std::uint32_t>>;

inline Instances instancesOf(const std::map<std::uint32_t, std::vector<scenegraph::Link>>& outfits) {
    Instances made;
    for (const auto& [listKey, links] : outfits) {
        // Taken before the links are read, so an empty list still gets its key and differs from a
        // missing one.
        std::vector<std::uint32_t>& list = made[listKey];
        for (const scenegraph::Link& link : links)
            list.push_back(link.instance);
    }
    return made;
}

inline std::vector<scenegraph::Link> links(const std::vector<std::uint32_t>& instances) {
    std::vector<scenegraph::Link> made;
    for (std::uint32_t instance : instances)
        made.push_back(test::catalogKey(instance));
    return made;
}

} // namespace wrn::scene::madelook
