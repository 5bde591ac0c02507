#pragma once

#include "content/install/installed_packs.h"
#include "formats/code/propset.h"
#include "scene/zora/outfit_catalog.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The packs' catalog bin packages, which sort the parts of the appearance screens into collections, and the
// appearance panels' questions about them.
namespace wrn::scene {

namespace catalogtype {
inline constexpr std::uint32_t kCollection = 0x6C4F359D;
inline constexpr std::uint32_t kBinIndex = 0x0C560F39;
} // namespace catalogtype

struct CatalogCollection {
    scenegraph::Link key{};
    std::uint32_t kind = 0; // collection-kind bits of its "type"
    std::uint32_t flags = 0;
    std::int32_t sortIndex = 0;
};

struct CatalogBinEntry {
    scenegraph::Link object{};
    scenegraph::Link bin{}; // the collection's key
    std::int32_t sortIndex = 0;
    scenegraph::Link icon{};
    bool hasIcon = false;
};

struct CatalogBins {
    std::vector<CatalogCollection> collections{}; // in reading order
    // One list per bin package read, in package order, then one for the downloads when there are any.
    std::vector<std::vector<CatalogBinEntry>> entries{};
};

struct BinnedPart {
    const CatalogPart* part = nullptr; // owned by the outfit catalog
    scenegraph::Link icon{};
    bool hasIcon = false;
};

struct BuilderQuery {
    std::uint32_t ages = 0;
    std::uint32_t genders = 0;
    std::uint32_t species = 0;
    std::uint32_t parts = 0;      // part-type bits; a part of 0 passes
    std::uint32_t categories = 0; // a part of 0 passes
    std::optional<std::string> family{};
    bool admitHidden = false; // parts whose "flags" have bit 0
};

struct OverlayQuery {
    std::uint32_t ages = 0;
    std::uint32_t genders = 0;
    std::uint32_t species = 0;
    std::optional<std::string> family{};
};

// The regular ".package" files of each pack's "Catalog"/"Bins" folder, packs in game order, each folder's files
// sorted by path.
std::vector<std::filesystem::path> catalogBinPackages(const std::vector<content::Product>& products);

// The kind bits of a collection's "type" text; 0 for texts the game doesn't know.
std::uint32_t collectionKind(std::string_view type);
// The packages, each on its own, then the downloads. What can't be read is warned of once and left out.
CatalogBins readCatalogBins(const std::vector<std::filesystem::path>& packages);
// A bin index's entry, by indexes into its reference list or by ids; none when it has neither or an index is past
// the list.
std::optional<CatalogBinEntry> binaryIndexEntry(const propset::Map& values,
                                                const std::vector<scenegraph::Link>& references);

// The eight stock collections and the bins' own, in the order the appearance screens show them.
std::vector<CatalogCollection> rankedCollections(const CatalogBins& bins);
// The parts of the collections of the kind, each once, in the game's order.
std::vector<BinnedPart> binnedEntries(const CatalogBins& bins, const OutfitCatalog& catalog, std::uint32_t kind);
std::vector<const CatalogPart*> binnedParts(const CatalogBins& bins, const OutfitCatalog& catalog, std::uint32_t kind);
// The parts that pass, in input order.
std::vector<const CatalogPart*> builderParts(const std::vector<const CatalogPart*>& parts, const BuilderQuery& query);
std::vector<const CatalogPart*> builderOverlays(const std::vector<const CatalogPart*>& parts,
                                                const OverlayQuery& query);

} // namespace wrn::scene
