/*
 * Turns text values and links into the resources of a character file. `ageDataValues` flattens
 * outfit lists into numbered text values, and `characterResources` stores them beside the
 * reference list built from the links. The outfit entries are numbers into those links, so a
 * caller who reorders the links must renumber the entries.
 */
#include "support/character_file.h"

#include "support/byte_builder.h"

#include <string>

namespace wrn::test {

namespace {

// Name stems only; the list number, and for entries also "_" and the entry number, are appended
// later.
struct KeyNames {
    const char* count;
    const char* key;
    const char* length;
    const char* entry;
};

} // namespace

SceneResource propertyResource(const dbpf::ResourceKey& key, const TextValues& values) {
    return {key, propertySet(values)};
}

SceneResource partResource(std::uint32_t instance, const TextValues& values) {
    return propertyResource({charactertype::kPartSet, 0, instance, 0}, values);
}

// Three header words, then four per link: two links make 44 bytes, and no links leave just the
// 12-byte header.
std::vector<std::uint8_t> referenceList(const std::vector<scenegraph::Link>& links) {
    ByteBuilder out;
    out.u32(0xDEADBEEF).u32(2).u32(static_cast<std::uint32_t>(links.size()));
    for (const scenegraph::Link& link : links)
        out.u32(link.type).u32(link.group).u32(link.instance).u32(link.instanceHigh);
    return out.bytes;
}

// One plain list with key 4 and entries {7, 9} gives listcnt=1, lk0=4, ls0=2, le0_0=7 and le0_1=9.
// The two key sets share no names, so the result of one call can be passed as `properties` to a
// second call with the other set.
TextValues ageDataValues(const TextValues& properties, const std::vector<OutfitListValues>& lists, ListKeySet keys) {
    const KeyNames names =
        keys == ListKeySet::plain ? KeyNames{"listcnt", "lk", "ls", "le"} : KeyNames{"listcntStd", "lks", "lss", "les"};
    TextValues values = properties;
    values.emplace_back(names.count, std::to_string(lists.size()));
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const std::string n = std::to_string(i);
        values.emplace_back(names.key + n, std::to_string(lists[i].key));
        values.emplace_back(names.length + n, std::to_string(lists[i].entries.size()));
        for (std::size_t j = 0; j < lists[i].entries.size(); ++j)
            values.emplace_back(names.entry + n + "_" + std::to_string(j), std::to_string(lists[i].entries[j]));
    }
    return values;
}

SceneResources characterResources(const TextValues& ageData, const std::vector<scenegraph::Link>& references,
                                  const SceneResources& ownParts) {
    // The two resources share group and instance and differ only in type.
    SceneResources resources{propertyResource({charactertype::kAgeData, kCharacterOwnGroup, 1, 0}, ageData),
                             {{charactertype::kReferences, kCharacterOwnGroup, 1, 0}, referenceList(references)}};
    resources.insert(resources.end(), ownParts.begin(), ownParts.end());
    return resources;
}

} // namespace wrn::test
