/*
 * Builds the lists of wall and floor coverings, half walls and fences from the property sets in
 * the pattern packages beside the packs' object packages. Each loader makes groups of files, one
 * for each pattern folder, and reads them in turn, so the order of the groups decides which pack
 * wins a guid. For coverings the last one read replaces the earlier ones, for fences the first one
 * read claims the guid, and half walls keep repeats. A package that throws is logged, and reading
 * goes on with the next.
 */
#include "content/catalog/covering_catalog.h"

#include "content/catalog/catalog_folders.h"

#include "diag/log.h"
#include "formats/code/propset.h"
#include "formats/code/str.h"
#include "formats/hash.h"
#include "formats/package/dbpf_package.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace wrn::content {

namespace {

namespace fs = std::filesystem;
using Groups = std::vector<std::vector<fs::path>>;
using PropertyFilter = bool (*)(const propset::Map&);

// The greatest 32-bit unsigned value, so a number that passes isId can be narrowed without loss.
constexpr std::int64_t kMaxId = 4294967295;

fs::path patternFolderOf(const fs::path& package) {
    return package.parent_path().parent_path() / "Catalog" / "Patterns";
}

// The pattern folder's ".package" files in path order; a folder that can't be listed gives what was met.
std::vector<fs::path> packagesBeside(const fs::path& objectPackage) {
    std::vector<fs::path> packages = packageFiles(patternFolderOf(objectPackage));
    std::sort(packages.begin(), packages.end());
    return packages;
}

// Many packages can share one pattern folder; it is listed only the first time it is met, which
// fixes its place in the order.
void addGroup(const fs::path& package, std::set<fs::path>& seen, Groups& groups) {
    if (seen.insert(patternFolderOf(package)).second) groups.push_back(packagesBeside(package));
}

// One site per sentence, so each is logged once per run whichever step failed.
void warnPatternPackage(const std::exception& error) {
    WRN_WARN_ONCE(std::string("build catalog: a pattern package that can't be read is left out: ") + error.what());
}

void warnFencePackage(const std::exception& error) {
    WRN_WARN_ONCE(std::string("build catalog: a fence package that can't be read is left out: ") + error.what());
}

Groups patternPackages(const std::vector<Product>& products) {
    std::set<fs::path> seen;
    Groups groups;
    for (const fs::path& package : objectPackagesInLoadOrder(products))
        addGroup(package, seen, groups);
    return groups;
}

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A decimal number under the C library's strtoll rules: blanks, a sign, digits up to the first other character,
// clamped to the 64-bit range; nothing without a digit.
std::optional<std::int64_t> leadingDecimal(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    if (at == text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
    // The negative range reaches one further than the positive one, so its limit is 2 to the power
    // of 63.
    std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                   : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        auto digit = static_cast<std::uint64_t>(text[at] - '0');
        // Tests before multiplying, so nothing overflows. At 922337203685477580 a digit 7 still
        // fits the positive limit, while an 8 clamps to it. Once clamped, the value stays there
        // for all further digits.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    // The lowest value has no positive counterpart in 64 signed bits, so it is returned directly
    // instead of being negated.
    if (negative)
        return magnitude == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
    return static_cast<std::int64_t>(magnitude);
}

std::string text(const propset::Map& properties, const std::string& key) {
    auto found = properties.find(key);
    return found == properties.end() ? std::string() : found->second;
}

// The fallback stands in for a missing key, an empty text and a text without a leading number.
// "12abc" gives 12, and "0x10" gives 0 because reading stops at the "x". Callers that need an id
// pass -1, which isId then rejects.
std::int64_t number(const propset::Map& properties, const std::string& key, std::int64_t fallback) {
    auto found = properties.find(key);
    if (found == properties.end() || found->second.empty()) return fallback;
    return leadingDecimal(found->second).value_or(fallback);
}

bool isId(std::int64_t value) { return value >= 0 && value <= kMaxId; }

// Keeps the low 32 bits and reads them as signed: 4294967295 becomes -1.
std::int32_t low32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// The resource's properties, or nothing when it is over the size limit stored or unpacked.
std::optional<propset::Map> readSmallSet(dbpf::Package& package, const dbpf::IndexEntry& entry) {
    // The sizes the index states are tested first, so that an oversized resource is not even read;
    // the bytes that really came out are tested again below.
    if (entry.size > kMaxCatalogResourceBytes || entry.decompressedSize > kMaxCatalogResourceBytes) return std::nullopt;
    std::vector<std::uint8_t> bytes = package.read(entry);
    if (bytes.size() > kMaxCatalogResourceBytes) return std::nullopt;
    return propset::parse(bytes);
}

void readCoverings(const fs::path& path, std::map<std::uint32_t, Covering>& coverings) {
    dbpf::Package package(path);
    for (const dbpf::IndexEntry& entry : package.entries) {
        if (entry.key.type != kCoveringSetType) continue;
        // The count runs over all packages. At the limit reading stops altogether, so later
        // packages can neither replace nor remove a covering.
        if (coverings.size() >= kMaxCoverings) return;
        std::optional<propset::Map> properties = readSmallSet(package, entry);
        if (!properties) continue;
        std::string type = text(*properties, "type");
        std::int64_t guid = number(*properties, "guid", -1);
        if ((type != "wall" && type != "floor") || !isId(guid)) continue;
        auto id = static_cast<std::uint32_t>(guid);
        // A hidden or deprecated set also takes away the covering an earlier package gave this
        // guid. A later package can bring the guid back with a visible set.
        if (number(*properties, "showincatalog", 1) == 0 || number(*properties, "deprecated", 0) != 0) {
            coverings.erase(id);
            continue;
        }
        // Replaces the earlier covering as a whole; a property missing here is not filled in from
        // the one before.
        coverings[id] = Covering{type == "wall" ? CoveringKind::wall : CoveringKind::floor,
                                 id,
                                 text(*properties, "subsort"),
                                 text(*properties, "name"),
                                 text(*properties, "description"),
                                 text(*properties, "filename"),
                                 low32(number(*properties, "cost", 0))};
    }
}

// What sets the two fence loads apart. The filter drops items before they can claim a guid, while
// listedOf only marks an item, which still claims its guid and stays in the list for the caller to
// remove.
struct FenceReading {
    PropertyFilter filter;
    bool uniqueGuids;
    PropertyFilter listedOf;
};

using TableKey = std::pair<std::uint32_t, std::uint32_t>; // group, instance

void readTexts(dbpf::Package& package, const dbpf::IndexEntry& table, CatalogFence& fence) {
    str::StringTable texts = str::parse(package.read(table));
    // Texts count by position: name, description, price. A shorter table leaves the remaining
    // fields as they were.
    std::vector<const str::Entry*> english = texts.forLanguage(1);
    if (english.size() > 0) fence.name = english[0]->text;
    if (english.size() > 1) fence.description = english[1]->text;
    // The price is text and must begin with its number: "150 each" gives 150, "$150" gives 0.
    if (english.size() > 2) fence.price = low32(leadingDecimal(english[2]->text).value_or(0));
}

void readFences(const fs::path& path, const FenceReading& reading, std::set<std::uint32_t>& seen,
                std::vector<CatalogFence>& fences) {
    dbpf::Package package(path);
    // Positions in the package's index by group and instance; of two tables with the same key the
    // first one stays.
    std::map<TableKey, std::size_t> tables;
    std::vector<const dbpf::IndexEntry*> items;
    for (std::size_t at = 0; at < package.entries.size(); ++at) {
        const dbpf::IndexEntry& entry = package.entries[at];
        if (entry.key.type == kCatalogTextsType) tables.try_emplace({entry.key.group, entry.key.instance}, at);
        // Points into the package's own index, so the package must outlive the list and its
        // entries must not change meanwhile.
        if (entry.key.type == kFenceSetType) items.push_back(&entry);
    }
    // In the order their bytes lie in the file.
    std::stable_sort(items.begin(), items.end(),
                     [](const dbpf::IndexEntry* a, const dbpf::IndexEntry* b) { return a->offset < b->offset; });
    for (const dbpf::IndexEntry* entry : items) {
        // The list is shared by all packages of one load, so this limit holds for the load and not
        // for each file.
        if (fences.size() >= kMaxFenceItems) return;
        std::optional<propset::Map> properties = readSmallSet(package, *entry);
        if (!properties) continue;
        std::int64_t guid = number(*properties, "guid", -1);
        // The filter comes before the claim: a half wall met while fences are read doesn't block a
        // fence with the same guid.
        if (!isId(guid) || !reading.filter(*properties)) continue;
        auto id = static_cast<std::uint32_t>(guid);
        // The guid is claimed before any text is looked up, so an item without texts still claims it.
        if (reading.uniqueGuids && !seen.insert(id).second) continue;
        // Name and description stay empty and the price 0 when the item names no text table that
        // this package holds.
        CatalogFence fence{id, "", "", 0, reading.listedOf(*properties)};
        std::int64_t group = number(*properties, "stringsetgroupid", -1);
        std::int64_t instance = number(*properties, "stringsetid", -1);
        if (isId(group) && isId(instance)) {
            auto table = tables.find({static_cast<std::uint32_t>(group), static_cast<std::uint32_t>(instance)});
            if (table != tables.end()) readTexts(package, package.entries[table->second], fence);
        }
        fences.push_back(std::move(fence));
    }
}

std::vector<CatalogFence> loadFenceSets(const Groups& groups, const FenceReading& reading) {
    std::vector<CatalogFence> fences;
    std::set<std::uint32_t> seen;
    for (const std::vector<fs::path>& group : groups) {
        for (const fs::path& path : group) {
            // Caught for each file, so a failure costs the rest of that package only; the items it
            // gave before stay.
            try {
                readFences(path, reading, seen, fences);
            } catch (const std::exception& error) {
                warnFencePackage(error);
            }
        }
    }
    return fences;
}

bool always(const propset::Map&) { return true; }

bool isHalfWall(const propset::Map& properties) { return number(properties, "ishalfwall", 0) != 0; }

// The exact opposite of isHalfWall, so each set falls to one of the two loads; without the
// property it is a fence.
bool isFence(const propset::Map& properties) { return number(properties, "ishalfwall", 0) == 0; }

bool isNoGreenhouse(const propset::Map& properties) { return number(properties, "isgreenhouse", 0) == 0; }

} // namespace

std::vector<Covering> loadCoverings(const std::vector<Product>& products) {
    std::map<std::uint32_t, Covering> coverings;
    for (const std::vector<fs::path>& group : patternPackages(products)) {
        for (const fs::path& path : group) {
            try {
                readCoverings(path, coverings);
            } catch (const std::exception& error) {
                warnPatternPackage(error);
            }
        }
    }
    std::vector<std::pair<std::string, Covering>> named;
    // The lowered name is complete before the covering is moved from, so using both in one call is
    // fine.
    for (auto& [guid, covering] : coverings)
        named.emplace_back(hash::lowered(covering.filename), std::move(covering));
    // The map hands the coverings over by rising guid, and the stable sort keeps that order among
    // equal file names.
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Covering> ordered;
    ordered.reserve(named.size());
    for (auto& [name, covering] : named)
        ordered.push_back(std::move(covering));
    return ordered;
}

std::vector<CatalogFence> loadHalfWalls(const std::vector<Product>& products) {
    Groups groups = patternPackages(products);
    // Turns round the folders only: the last in load order is read first, while files within a
    // folder keep their path order. Guids are not made unique, so a repeated half wall appears
    // once for each set.
    std::reverse(groups.begin(), groups.end());
    return loadFenceSets(groups, {isHalfWall, false, always});
}

std::vector<CatalogFence> loadFences(const std::vector<Product>& products, std::vector<CatalogFence> fences) {
    std::vector<Product> released = inGameOrder(products);
    std::set<fs::path> seen;
    Groups groups;
    // Walked from the last product to the first: the first item read claims a guid, so the last
    // product's fence wins. Within a product the object packages' folders come before the
    // bundles'.
    for (auto product = released.rbegin(); product != released.rend(); ++product) {
        for (const fs::path& path : product->objectPackages)
            addGroup(path, seen, groups);
        for (const fs::path& path : product->bundlePackages)
            addGroup(path, seen, groups);
    }
    std::vector<CatalogFence> read = loadFenceSets(groups, {isFence, true, isNoGreenhouse});
    // The fences passed in stay ahead of those read, and a guid they share is not merged.
    fences.insert(fences.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    // Unlisted fences must still be there for the sort: it isn't stable, so their presence can
    // shift the order among equal prices. They are removed only afterwards.
    catalogSort(fences, [](const CatalogFence& a, const CatalogFence& b) { return a.price < b.price; });
    std::erase_if(fences, [](const CatalogFence& fence) { return !fence.listed; });
    return fences;
}

// Eight lower-case hex digits, padded with zeros: 255 gives "000000ff".
std::string coveringPictureName(std::uint32_t id) { return fmt::format("{:08x}", id); }

} // namespace wrn::content
