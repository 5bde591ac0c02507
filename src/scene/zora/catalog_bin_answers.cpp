/*
 * Turns loaded catalog bins into ordered part lists for one collection kind and narrows part lists
 * for the panels' queries. binnedEntries ranks the collections, gathers their entries collection
 * by collection, looks each object up in the outfit catalog and sorts the result by product, rank
 * and sort index. binnedParts reduces that to part pointers, the input form of the two builder
 * filters, which keep the order they are given. The pointers lead into the catalog passed in, so
 * it must outlive the answers.
 */
#include "scene/zora/catalog_bins.h"

#include "sim/wants/game_sort.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kStockGroup = 0x0FFEFEFE;
constexpr std::uint32_t kStockInstances = 0x0FFE0000;
constexpr std::uint32_t kCosmetics = 16;
constexpr std::uint32_t kNoProduct = 0xFFFF;
// Collections with these flags show only as the main collection of their kind.
constexpr std::uint32_t kHiddenCollection = 0x3;

bool sharesBit(std::uint32_t a, std::uint32_t b) { return (a & b) != 0; }

bool isOverlay(std::uint32_t type) { return type == catalogtype::kMeshOverlay || type == catalogtype::kTextureOverlay; }

// Only a kind of exactly 16 takes overlays; a mask such as 48 has that bit too but looks for kPart
// objects.
bool objectFits(std::uint32_t kind, std::uint32_t type) {
    return kind == kCosmetics ? isOverlay(type) : type == catalogtype::kPart;
}

// Carries the two sort keys that BinnedPart itself has no room for.
struct Kept {
    BinnedPart answer;
    std::size_t rank = 0;
    std::int32_t sortIndex = 0;
};

// Product 0 first, then products from the largest down, parts without a product last.
bool productBefore(std::uint32_t x, std::uint32_t y) {
    // Also true for 0 against 0, so this is a valid order only for unequal products; keptBefore
    // checks that first. Products 3, 0xFFFF, 0 and 7 come out as 0, 7, 3, 0xFFFF.
    if (x == 0) return true;
    if (y == 0 || x == kNoProduct) return false;
    return y == kNoProduct || y < x;
}

bool keptBefore(const Kept& x, const Kept& y) {
    const std::uint32_t px = x.answer.part->product;
    const std::uint32_t py = y.answer.part->product;
    if (px != py) return productBefore(px, py);
    if (x.rank != y.rank) return x.rank < y.rank;
    // Within one collection, indexes 1 and 5 come out as 5, 1 for product 0 but as 1, 5 for other
    // products.
    return px == 0 ? x.sortIndex > y.sortIndex : x.sortIndex < y.sortIndex;
}

using ObjectKey = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;

ObjectKey objectKey(const scenegraph::Link& link) { return {link.type, link.group, link.instance, link.instanceHigh}; }

bool familyPasses(const CatalogPart& part, const std::optional<std::string>& family) {
    if (!family) return true;
    // A family of zeros fits whatever family is asked for, and so does an empty text, since all_of
    // holds for no characters.
    if (std::all_of(part.family.begin(), part.family.end(), [](char c) { return c == '0'; })) return true;
    return part.family == catalogGuid(*family);
}

// The kind must be equal, not just share a bit: a collection of kind 5 is main for neither 1 nor
// 4. Among equals the best rank wins.
std::optional<std::size_t> mainCollection(const std::vector<CatalogCollection>& ranked, std::uint32_t kind) {
    for (std::size_t rank = 0; rank < ranked.size(); ++rank)
        if (ranked[rank].kind == kind) return rank;
    return std::nullopt;
}

} // namespace

std::vector<CatalogCollection> rankedCollections(const CatalogBins& bins) {
    std::vector<CatalogCollection> ranked;
    for (std::uint32_t kind = 1; kind <= 128; kind <<= 1)
        ranked.push_back({{catalogtype::kCollection, kStockGroup, kStockInstances + kind, 0}, kind, 0, 0});
    // Stock keys go in first, so a bin collection that repeats one is dropped and the stock flags
    // and sort index of 0 stay. Among the bins' own, the first read wins.
    std::set<std::pair<std::uint32_t, std::uint32_t>> present;
    for (const CatalogCollection& stock : ranked)
        present.insert({stock.key.group, stock.key.instance});
    for (const CatalogCollection& collection : bins.collections)
        if (present.insert({collection.key.group, collection.key.instance}).second) ranked.push_back(collection);
    // Gives game_sort, which compares sort indexes alone, a starting order that doesn't depend on
    // reading order. The group and instance pairs are unique by now, so there are no ties here.
    std::sort(ranked.begin(), ranked.end(), [](const CatalogCollection& a, const CatalogCollection& b) {
        return std::tie(a.key.group, a.key.instance) < std::tie(b.key.group, b.key.instance);
    });
    sim::game_sort(ranked.begin(), ranked.end(),
                   [](const CatalogCollection& a, const CatalogCollection& b) { return a.sortIndex < b.sortIndex; });
    return ranked;
}

std::vector<BinnedPart> binnedEntries(const CatalogBins& bins, const OutfitCatalog& catalog, std::uint32_t kind) {
    const std::vector<CatalogCollection> ranked = rankedCollections(bins);
    const std::optional<std::size_t> main = mainCollection(ranked, kind);
    std::set<ObjectKey> met;
    std::vector<Kept> kept;
    for (std::size_t rank = 0; rank < ranked.size(); ++rank) {
        const CatalogCollection& collection = ranked[rank];
        if (!sharesBit(collection.kind, kind)) continue;
        // Without a main collection the empty optional differs from every rank, so all flagged
        // collections are skipped. Either of the two flag bits is enough.
        if (rank != main && sharesBit(collection.flags, kHiddenCollection)) continue;
        for (const std::vector<CatalogBinEntry>& list : bins.entries)
            for (const CatalogBinEntry& entry : list) {
                if (!sameKey(entry.bin, collection.key) || !objectFits(kind, entry.object.type)) continue;
                // The first entry met claims the object, so the best-ranked collection supplies
                // its rank, icon and sort index. The claim holds even if the catalog turns out not
                // to have the part.
                if (!met.insert(objectKey(entry.object)).second) continue;
                if (const CatalogPart* part = findPart(catalog, entry.object))
                    kept.push_back({{part, entry.icon, entry.hasIcon}, rank, entry.sortIndex});
            }
    }
    // Stable, so entries equal in product, rank and sort index keep their reading order.
    std::stable_sort(kept.begin(), kept.end(), keptBefore);
    std::vector<BinnedPart> answers;
    answers.reserve(kept.size());
    for (const Kept& item : kept)
        answers.push_back(item.answer);
    return answers;
}

std::vector<const CatalogPart*> binnedParts(const CatalogBins& bins, const OutfitCatalog& catalog, std::uint32_t kind) {
    std::vector<const CatalogPart*> parts;
    for (const BinnedPart& binned : binnedEntries(bins, catalog, kind))
        parts.push_back(binned.part);
    return parts;
}

std::vector<const CatalogPart*> builderParts(const std::vector<const CatalogPart*>& parts, const BuilderQuery& query) {
    std::vector<const CatalogPart*> passing;
    for (const CatalogPart* part : parts) {
        // Zero is no wildcard for these three: a part or a query with no bits set in one of them
        // never passes.
        if (!sharesBit(part->age, query.ages) || !sharesBit(part->gender, query.genders) ||
            !sharesBit(part->species, query.species))
            continue;
        if (part->parts != 0 && !sharesBit(part->parts, query.parts)) continue;
        if (part->categories != 0 && !sharesBit(part->categories, query.categories)) continue;
        if ((part->flags & 0x1) && !query.admitHidden) continue;
        if (familyPasses(*part, query.family)) passing.push_back(part);
    }
    return passing;
}

std::vector<const CatalogPart*> builderOverlays(const std::vector<const CatalogPart*>& parts,
                                                const OverlayQuery& query) {
    std::vector<const CatalogPart*> passing;
    for (const CatalogPart* part : parts) {
        // Part types and categories play no role for overlays, and hidden ones can't be admitted
        // as they can in builderParts.
        if (!isOverlay(part->key.type) || !sharesBit(part->age, query.ages) ||
            !sharesBit(part->gender, query.genders) || !sharesBit(part->species, query.species))
            continue;
        if ((part->flags & 0x1) == 0 && familyPasses(*part, query.family)) passing.push_back(part);
    }
    return passing;
}

} // namespace wrn::scene
