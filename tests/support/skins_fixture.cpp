#include "support/skins_fixture.h"

#include "support/byte_builder.h"

#include <bit>
#include <string>

namespace wrn::test {

namespace {

constexpr std::uint32_t kPartType = 0xEBCF3E27;
constexpr std::uint32_t kAgeDataType = 0xAC598EAC;
constexpr std::uint32_t kReferencesType = 0xAC506764;
constexpr std::uint32_t kOwnGroup = 0xFFFFFFFF;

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
    return propertyResource({kPartType, 0, instance, 0}, values);
}

std::vector<std::uint8_t> referenceList(const std::vector<scenegraph::Link>& links) {
    ByteBuilder out;
    out.u32(0xDEADBEEF).u32(2).u32(static_cast<std::uint32_t>(links.size()));
    for (const scenegraph::Link& link : links)
        out.u32(link.type).u32(link.group).u32(link.instance).u32(link.instanceHigh);
    return out.bytes;
}

std::vector<std::uint8_t> faceInfoBytes(const scene::FaceInfo& info) {
    ByteBuilder out;
    out.u32(0).u32(static_cast<std::uint32_t>(info.pairs.size()));
    for (const scene::FacePair& pair : info.pairs)
        out.text32(pair.first).text32(pair.second).text32(pair.raised).text32(pair.lowered);
    out.u32(static_cast<std::uint32_t>(info.ranges.size()));
    for (const scene::FaceRange& range : info.ranges) {
        out.u32(range.age).u32(range.gender).text32(range.first).text32(range.second);
        out.u32(std::bit_cast<std::uint32_t>(range.low)).u32(std::bit_cast<std::uint32_t>(range.high));
    }
    return out.bytes;
}

std::vector<scene::FaceInfo> faceInfoSamples() {
    const std::vector<scene::FacePair> pairs{{"nose", "mouth", "nose", ""}, {"brow", "eyes", "", "eyes"}};
    return {{},
            {.pairs = pairs},
            {.pairs = pairs, .ranges = {{5, 0, "nose", "mouth", -1.5f, 0.25f}, {3, 1, "brow", "eyes", 0.0f, 2.0f}}}};
}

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

std::filesystem::path SkinsFixture::skins(std::string_view pack, const SceneResources& resources) {
    return skinsPackage(pack, "Skins.package", resources);
}

std::filesystem::path SkinsFixture::jewelry(std::string_view pack, const SceneResources& resources) {
    return skinsPackage(pack, "Jewelry.package", resources);
}

std::filesystem::path SkinsFixture::characterFile(std::string_view file, const TextValues& ageData,
                                                  const std::vector<scenegraph::Link>& references,
                                                  const SceneResources& ownParts) {
    SceneResources resources{propertyResource({kAgeDataType, kOwnGroup, 1, 0}, ageData),
                             {{kReferencesType, kOwnGroup, 1, 0}, referenceList(references)}};
    resources.insert(resources.end(), ownParts.begin(), ownParts.end());
    return character("N001", file, resources);
}

} // namespace wrn::test
