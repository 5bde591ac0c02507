#pragma once

#include "formats/package/dbpf_package.h"
#include "formats/package/package_image.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A character file's age data and outfit lists rewritten for a Zora whose look changed on the lot.
namespace wrn::sim {

inline constexpr dbpf::ResourceKey kAgeDataKey{0xAC598EAC, 0xFFFFFFFF, 1, 0};
inline constexpr dbpf::ResourceKey kResourceListKey{0xAC506764, 0xFFFFFFFF, 1, 0};

struct OutfitLook {
    std::map<std::string, std::string> properties;                   // new age-data values by name, as text
    std::map<std::uint32_t, std::vector<dbpf::ResourceKey>> outfits; // each outfit list's parts, by list key
};

// The whole file's bytes with the look's age data and resource list and without its pictures of the Zora's age;
// every other resource as it was. Throws std::runtime_error with a sentence when the file or the look can't be
// rewritten, and the package and property-set codecs' errors.
std::vector<std::uint8_t> rewriteOutfitLook(std::span<const std::uint8_t> bytes, const OutfitLook& look);

// "ls", "lk" or "le" and a digit: a property of an outfit list (the standard outfit's "lss"... are not).
bool isListProperty(std::string_view name);

// A 3D reference list of the keys in order.
std::vector<std::uint8_t> resourceList(std::span<const dbpf::ResourceKey> keys);

// Takes the resources the test picks out of the image, keeping the rest in order, the data order renumbered, the
// compression directory's places and its key list following.
void removeResources(dbpf::PackageImage& image, const std::function<bool(const dbpf::ResourceKey&)>& removed);

} // namespace wrn::sim
