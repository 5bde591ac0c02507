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

namespace gamesort {

inline constexpr std::ptrdiff_t kInsertionLength = 16;

template <typename T, typename Less>
void siftDown(std::vector<T>& v, std::ptrdiff_t base, std::ptrdiff_t hole, std::ptrdiff_t length, T value, Less& less) {
    const std::ptrdiff_t top = hole;
    std::ptrdiff_t child = 2 * hole + 2;
    for (; child < length; child = 2 * hole + 2) {
        if (less(v[base + child], v[base + child - 1])) --child;
        v[base + hole] = std::move(v[base + child]);
        hole = child;
    }
    if (child == length) {
        v[base + hole] = std::move(v[base + length - 1]);
        hole = length - 1;
    }
    while (hole > top) {
        const std::ptrdiff_t parent = (hole - 1) / 2;
        if (!less(v[base + parent], value)) break;
        v[base + hole] = std::move(v[base + parent]);
        hole = parent;
    }
    v[base + hole] = std::move(value);
}

template <typename T, typename Less>
void heapSort(std::vector<T>& v, std::ptrdiff_t first, std::ptrdiff_t length, Less& less) {
    for (std::ptrdiff_t start = (length - 2) / 2; start >= 0; --start)
        siftDown(v, first, start, length, T(std::move(v[first + start])), less);
    for (std::ptrdiff_t end = length; end >= 2; --end) {
        T taken = std::move(v[first + end - 1]);
        v[first + end - 1] = std::move(v[first]);
        siftDown(v, first, 0, end - 1, std::move(taken), less);
    }
}

template <typename T, typename Less> T medianOfThree(const T& a, const T& b, const T& c, Less& less) {
    if (less(a, b)) return less(b, c) ? b : (less(a, c) ? c : a);
    return less(a, c) ? a : (less(b, c) ? c : b);
}

// The scans stop at the range's ends, so an ordering that isn't a strict weak order can't read past it.
template <typename T, typename Less>
std::ptrdiff_t partition(std::vector<T>& v, std::ptrdiff_t first, std::ptrdiff_t last, Less& less) {
    const T pivot = medianOfThree(v[first], v[first + (last - first) / 2], v[last - 1], less);
    std::ptrdiff_t i = first;
    std::ptrdiff_t j = last;
    for (;;) {
        while (i < last && less(v[i], pivot))
            ++i;
        --j;
        while (j > first && less(pivot, v[j]))
            --j;
        if (i >= j) return i;
        std::swap(v[i], v[j]);
        ++i;
    }
}

template <typename T, typename Less>
void sortRange(std::vector<T>& v, std::ptrdiff_t first, std::ptrdiff_t last, std::ptrdiff_t depth, Less& less) {
    while (last - first > kInsertionLength) {
        if (depth == 0) {
            heapSort(v, first, last - first, less);
            return;
        }
        --depth;
        const std::ptrdiff_t cut = partition(v, first, last, less);
        sortRange(v, cut, last, depth, less);
        last = cut;
    }
}

template <typename T, typename Less> void insertionSort(std::vector<T>& v, Less& less) {
    for (std::size_t k = 1; k < v.size(); ++k) {
        T moving = std::move(v[k]);
        std::size_t at = k;
        for (; at > 0 && less(moving, v[at - 1]); --at)
            v[at] = std::move(v[at - 1]);
        v[at] = std::move(moving);
    }
}

} // namespace gamesort

// The game's own unstable introspective sort: equal elements come out in the order the game's lists show.
template <typename T, typename Less> void gameSort(std::vector<T>& values, Less less) {
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(values.size());
    if (n < 2) return;
    std::ptrdiff_t depth = 0;
    for (std::ptrdiff_t left = n; left > 1; left >>= 1)
        depth += 2;
    gamesort::sortRange(values, 0, n, depth, less);
    gamesort::insertionSort(values, less);
}

} // namespace wrn::scene
