#pragma once

#include "content/catalog/catalog_sort.h"
#include "content/install/installed_packs.h"

#include <cstdint>
#include <string>
#include <vector>

// The build catalog lists that come from every pack's "Catalog"/"Patterns" packages: floor and wall coverings,
// half walls and fences.
namespace wrn::content {

inline constexpr std::uint32_t kCoveringSetType = 0xCCA8E925;
inline constexpr std::uint32_t kFenceSetType = 0x2CB230B8;
inline constexpr std::uint32_t kCatalogTextsType = 0x53545223; // STR#
inline constexpr std::uint32_t kMaxCatalogResourceBytes = 65536;
inline constexpr std::size_t kMaxCoverings = 100000;
inline constexpr std::size_t kMaxFenceItems = 10000; // per list read

enum class CoveringKind : std::int32_t { floor = 0, wall = 1 };

struct Covering {
    CoveringKind kind = CoveringKind::floor;
    std::uint32_t guid = 0; // unique within a list
    std::string subsort;
    std::string name;
    std::string description;
    std::string filename; // the covering's texture
    std::int32_t cost = 0;

    friend bool operator==(const Covering&, const Covering&) = default;
};

struct CatalogFence {
    std::uint32_t guid = 0;
    std::string name;        // the first English text of the item's string set
    std::string description; // the second
    std::int32_t price = 0;  // the third, read as a decimal number
    bool listed = true;      // kept in the fence catalog after sorting

    friend bool operator==(const CatalogFence&, const CatalogFence&) = default;
};

// Every shown covering of all packs, one per guid (a later package wins), ordered by lower-cased texture name.
std::vector<Covering> loadCoverings(const std::vector<Product>& products);

// Every half wall of all packs, unsorted; one defined by several packs is listed for each.
std::vector<CatalogFence> loadHalfWalls(const std::vector<Product>& products);

// The given fences and the packs' own (the newest pack's item per guid), sorted by price with catalogSort,
// without the unlisted ones.
std::vector<CatalogFence> loadFences(const std::vector<Product>& products, std::vector<CatalogFence> fences);

// The name of a covering's picture in the covering pictures cache: eight lower-case hexadecimal digits.
std::string coveringPictureName(std::uint32_t id);

} // namespace wrn::content
