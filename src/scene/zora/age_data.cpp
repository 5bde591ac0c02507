/*
 * Turns a property set into AgeData, and a character file into catalog parts. readAgeData
 * separates plain properties from the numbered outfit lists and resolves the list entries through
 * the reference table, while workingCopy thins out the lists of data already read. Both depend on
 * one packing of list keys: the category in the high 16 bits, the part type in the low 16.
 */
#include "scene/zora/outfit_catalog.h"

#include "content/install/resource_index.h"

#include <algorithm>
#include <string_view>

namespace wrn::scene {

namespace {

// The outfit lists stand under one of two key sets.
struct ListKeys {
    // The last three are stems that a list's number is added to: list 0 of the plain set has its
    // key in lk0, its length in ls0 and its fourth entry in le0_3.
    const char* count;
    const char* key;
    const char* length;
    const char* entry;
};
constexpr ListKeys kPlainKeys{"listcnt", "lk", "ls", "le"};
constexpr ListKeys kStandardKeys{"listcntStd", "lks", "lss", "les"};

// Whichever key set it belongs to; also keys such as "length" that merely begin so.
bool isListKey(std::string_view key) {
    if (key.size() < 2) return false;
    if (key.substr(0, 7) == "listcnt") return true;
    const std::string_view stem = key.substr(0, 2);
    return stem == "lk" || stem == "ls" || stem == "le";
}

std::string indexed(const char* stem, std::uint32_t i) { return stem + std::to_string(i); }

// Category 128 with part type 8 is packed as 128 << 16 | 8 = 8388616.
std::uint32_t listCategory(std::uint32_t listKey) { return listKey >> 16; }
std::uint32_t listPartType(std::uint32_t listKey) { return listKey & 0xFFFF; }

bool hasEntries(const AgeData& data, std::uint32_t category, std::uint32_t partType) {
    auto found = data.outfits.find(category << 16 | partType);
    return found != data.outfits.end() && !found->second.empty();
}

} // namespace

AgeData readAgeData(const propset::Map& values, const std::vector<scenegraph::Link>& references) {
    AgeData data;
    for (const auto& [key, value] : values)
        if (!isListKey(key)) data.properties.emplace(key, value);

    // The sets are never mixed: with listcntStd present the plain lists are ignored, and they
    // don't turn up in `properties` either, since isListKey matches both.
    const ListKeys& keys = values.contains(kStandardKeys.count) ? kStandardKeys : kPlainKeys;
    // Every list length is cut to what is left of one budget, so a set can't ask for more entries than it holds.
    std::uint32_t budget = static_cast<std::uint32_t>(std::min<std::size_t>(values.size(), 0xFFFFFFFF));
    const std::uint32_t lists = std::min(propset::number(values, keys.count), budget);
    for (std::uint32_t i = 0; i < lists; ++i) {
        const std::uint32_t listKey = propset::number(values, indexed(keys.key, i));
        const std::uint32_t length = std::min(propset::number(values, indexed(keys.length, i)), budget);
        // This creates the list even if none of its entries resolves, so a key can stand with an
        // empty list; hasEntries treats that as missing.
        std::vector<scenegraph::Link>& list = data.outfits[listKey];
        const std::string entryStem = indexed(keys.entry, i) + "_";
        for (std::uint32_t j = 0; j < length; ++j) {
            const std::uint32_t reference = propset::number(values, entryStem + std::to_string(j));
            if (reference < references.size()) list.push_back(references[reference]);
        }
        // Charges the length, including entries whose reference was out of range. With 10 values,
        // two lists asking for 8 and 5 entries get 8 and 2.
        budget -= length;
    }

    if (values.contains("skeletonkeyidx")) {
        const std::uint32_t reference = propset::number(values, "skeletonkeyidx");
        if (reference < references.size()) data.skeleton = references[reference];
    }
    return data;
}

AgeData workingCopy(AgeData data) {
    // The predicate erases only body lists and looks up only tops and bottoms, so what is already
    // erased can't change a later answer.
    std::erase_if(data.outfits, [&](const auto& list) {
        const std::uint32_t category = listCategory(list.first);
        return listPartType(list.first) == parttype::kBody &&
               (hasEntries(data, category, parttype::kTop) || hasEntries(data, category, parttype::kBottom));
    });
    return data;
}

std::vector<CatalogPart> characterParts(const std::filesystem::path& characterFile) {
    content::ResourceIndex index;
    index.addPackage(characterFile);
    std::vector<CatalogPart> parts;
    for (const content::ResourceIndex::Resource* resource : index.resources()) {
        const dbpf::ResourceKey& key = resource->entry.key;
        if (key.type != catalogtype::kPart) continue;
        parts.push_back(
            catalogPart({key.type, key.group, key.instance, key.instanceHigh}, propset::parse(index.read(*resource))));
    }
    return parts;
}

} // namespace wrn::scene
