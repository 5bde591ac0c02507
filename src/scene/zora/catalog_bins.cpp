/*
 * Finds the packs' bin packages and reads their collections and bin entries into one CatalogBins.
 * Each package gets its own resource index, which readBins walks, handing collections and bin
 * indexes to readResource; the downloads follow last through one index of their own. Collections
 * gather in a single list, entries in one list per index walked, so package order survives into
 * the result, where the first of two duplicates wins. Exceptions are caught per package and per
 * resource, so a bad resource costs only itself.
 */
#include "scene/zora/catalog_bins.h"

#include "content/catalog/catalog_folders.h"
#include "content/downloads/downloads.h"
#include "content/install/resource_index.h"
#include "diag/log.h"
#include "formats/code/reflist.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>

namespace wrn::scene {

namespace fs = std::filesystem;

namespace {

struct KindName {
    std::string_view type;
    std::uint32_t kind;
};

// Most kinds are single bits, but 1280 is 1024 + 256, so "lotcollection" shares a bit with both
// "communitylotcollection" and "collection".
constexpr std::array<KindName, 19> kKinds{{
    {"gamezora", 1},
    {"gamehead", 2},
    {"toolzora", 4},
    {"genetics", 8},
    {"cosmetics", 16},
    {"archetype", 32},
    {"modifier", 64},
    {"clothing", 128},
    {"collection", 256},
    {"gamenpczora", 512},
    {"communitylotcollection", 1024},
    {"lotcollection", 1280},
    {"toolmodifier", 4096},
    {"gamepetbreed", 8192},
    {"gamepetcoat", 16384},
    {"gamebodyoptions", 32768},
    {"breedcollection", 65536},
    {"specialoutfit", 131072},
    {"hiddenpetbreed", 262144},
}};

bool has(const propset::Map& values, const char* key) { return values.contains(key); }

// Sort indexes may be negative: decimal with a sign, or hexadecimal cut to 32 bits.
std::int32_t signedNumber(const propset::Map& values, const std::string& key) {
    auto it = values.find(key);
    if (it == values.end()) return 0;
    const std::string& text = it->second;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return static_cast<std::int32_t>(propset::number(values, key));
    long long value = 0;
    // Reads the longest leading number and ignores the rest, so "12abc" gives 12. A leading plus
    // sign, no digits or a value beyond long long is an error and gives 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return 0;
    // Going through the unsigned type keeps the low 32 bits, so 4294967295 becomes -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// The prefix "object" reads "objectrestypeid", "objectgroupid" and "objectid"; the high instance
// is always 0.
scenegraph::Link idLink(const propset::Map& values, const std::string& prefix) {
    return {propset::number(values, prefix + "restypeid"), propset::number(values, prefix + "groupid"),
            propset::number(values, prefix + "id"), 0};
}

scenegraph::Link linkOf(const dbpf::ResourceKey& key) { return {key.type, key.group, key.instance, key.instanceHigh}; }

// The list has the bin index's own group and instance and differs only in type. Without one the
// result is empty, and an entry given by indexes is then dropped.
std::vector<scenegraph::Link> referencesOf(content::ResourceIndex& index, const dbpf::ResourceKey& key) {
    const content::ResourceIndex::Resource* list =
        index.find({catalogtype::kReferences, key.group, key.instance, key.instanceHigh});
    return list ? reflist::parse(index.read(*list)) : std::vector<scenegraph::Link>{};
}

void readResource(CatalogBins& bins, content::ResourceIndex& index, const content::ResourceIndex::Resource& resource) {
    const dbpf::ResourceKey& key = resource.entry.key;
    const propset::Map values = propset::parse(index.read(resource));
    if (key.type == catalogtype::kCollection) {
        auto type = values.find("type");
        bins.collections.push_back({linkOf(key), collectionKind(type == values.end() ? "" : type->second),
                                    propset::number(values, "flags"), signedNumber(values, "sortindex")});
        return;
    }
    // Appends to the last list, so readBins must have added one before the first call.
    if (auto entry = binaryIndexEntry(values, referencesOf(index, key))) bins.entries.back().push_back(*entry);
}

void readBins(CatalogBins& bins, content::ResourceIndex& index) {
    // Added even if no entry follows, so there is one list for each index walked.
    bins.entries.emplace_back();
    for (const content::ResourceIndex::Resource* resource : index.resources()) {
        const std::uint32_t type = resource->entry.key.type;
        if (type != catalogtype::kCollection && type != catalogtype::kBinIndex) continue;
        // Inside the loop, so an exception gives up one resource and the walk goes on.
        // readResource appends only after all its reading is done, so nothing half-read stays
        // behind.
        try {
            readResource(bins, index, *resource);
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("catalog bins: a resource that can't be read is left out: ") + error.what());
        }
    }
}

} // namespace

std::vector<fs::path> catalogBinPackages(const std::vector<content::Product>& products) {
    std::vector<fs::path> packages;
    for (const content::Product& product : content::inGameOrder(products)) {
        if (product.objectPackages.empty()) continue;
        // Two levels up from the first object package: "a/Objects/x.package" leads to
        // "a/Catalog/Bins".
        std::vector<fs::path> files =
            content::packageFiles(product.objectPackages.front().parent_path().parent_path() / "Catalog" / "Bins");
        // Links count for what they lead to; folders named like packages don't count.
        std::erase_if(files, [](const fs::path& file) {
            // The overload with an error code returns false instead of throwing, so a broken link
            // is just dropped.
            std::error_code error;
            return !fs::is_regular_file(file, error);
        });
        // Sorts within one product only; sorting the whole list would undo the game order.
        std::sort(files.begin(), files.end());
        packages.insert(packages.end(), files.begin(), files.end());
    }
    return packages;
}

std::uint32_t collectionKind(std::string_view type) {
    for (const KindName& name : kKinds)
        if (name.type == type) return name.kind;
    // Kind 0 shares no bit with any kind asked for, so binnedEntries passes over such a
    // collection.
    return 0;
}

CatalogBins readCatalogBins(const std::vector<fs::path>& packages) {
    CatalogBins bins;
    for (const fs::path& path : packages) {
        // A fresh index per package, so each bin index finds its reference list in its own
        // package.
        content::ResourceIndex index;
        try {
            index.addPackage(path);
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("catalog bins: a package that can't be read is left out: ") + error.what());
            // Skips readBins, so an unreadable package leaves no empty list.
            continue;
        }
        readBins(bins, index);
    }
    content::ResourceIndex downloads;
    if (content::addDownloads(downloads) != 0) readBins(bins, downloads);
    return bins;
}

std::optional<CatalogBinEntry> binaryIndexEntry(const propset::Map& values,
                                                const std::vector<scenegraph::Link>& references) {
    CatalogBinEntry entry;
    entry.sortIndex = signedNumber(values, "sortindex");
    // Indexes take precedence: if both are present but out of range, the ids aren't tried.
    if (has(values, "objectidx") && has(values, "binidx")) {
        const std::uint32_t object = propset::number(values, "objectidx");
        const std::uint32_t bin = propset::number(values, "binidx");
        if (object >= references.size() || bin >= references.size()) return std::nullopt;
        entry.object = references[object];
        entry.bin = references[bin];
        if (has(values, "iconidx")) {
            const std::uint32_t icon = propset::number(values, "iconidx");
            // A bad icon index costs only the icon, while a bad object or bin index above drops
            // the entry.
            if (icon < references.size() && references[icon].type != 0) {
                entry.icon = references[icon];
                entry.hasIcon = true;
            }
        }
        return entry;
    }
    if (has(values, "objectid") && has(values, "binid")) {
        entry.object = idLink(values, "object");
        entry.bin = idLink(values, "bin");
        entry.icon = idLink(values, "icon");
        entry.hasIcon = entry.icon.type != 0;
        // Only the group is cleared and the instance may remain, so test hasIcon rather than the
        // link.
        if (!entry.hasIcon) entry.icon.group = 0;
        return entry;
    }
    return std::nullopt;
}

} // namespace wrn::scene
