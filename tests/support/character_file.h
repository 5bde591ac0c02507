#pragma once

#include "formats/package/dbpf_package.h"
#include "formats/scenegraph/scenegraph_container.h"
#include "support/catalog_package.h"
#include "support/scene_resources.h"

#include <cstdint>
#include <vector>

// What a character file holds of a Zora's look: its age data, reference list and part property sets.
namespace wrn::test {

inline constexpr std::uint32_t kCharacterOwnGroup = 0xFFFFFFFF; // the file's own group, as the game writes it

namespace charactertype {
inline constexpr std::uint32_t kPartSet = 0xEBCF3E27;
inline constexpr std::uint32_t kAgeData = 0xAC598EAC;
inline constexpr std::uint32_t kReferences = 0xAC506764; // a 3IDR list
} // namespace charactertype

// A property set of text values under the key.
SceneResource propertyResource(const dbpf::ResourceKey& key, const TextValues& values);
// A part property set (0xEBCF3E27) in group 0.
SceneResource partResource(std::uint32_t instance, const TextValues& values);

// A 3IDR list: 0xDEADBEEF, version 2, the count, then type, group, instance and instance-high of each link.
std::vector<std::uint8_t> referenceList(const std::vector<scenegraph::Link>& links);

// One outfit list of an age-data set: its list key and its entries' numbers into the reference list.
struct OutfitListValues {
    std::uint32_t key = 0;
    std::vector<std::uint32_t> entries{};
};
enum class ListKeySet { plain, standard };
// The properties, then the list count and each list's key, length and entries under the key set's names.
TextValues ageDataValues(const TextValues& properties, const std::vector<OutfitListValues>& lists,
                         ListKeySet keys = ListKeySet::plain);

// The age data (0xAC598EAC) and its reference list (0xAC506764), both instance 1 in the file's own group, then the
// file's own part sets.
SceneResources characterResources(const TextValues& ageData, const std::vector<scenegraph::Link>& references,
                                  const SceneResources& ownParts = {});

} // namespace wrn::test
