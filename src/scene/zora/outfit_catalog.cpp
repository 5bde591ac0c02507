/*
 * Reads the skin packages and the downloads into one OutfitCatalog and holds the rules for
 * categories, GUID text and packs. readOutfitCatalog merges everything into one index, turns each
 * resource of a known type into a CatalogPart, and sorts the lists by key at the end. Given a
 * number for every package, it also opens each package a second time on its own, because a part's
 * pack depends on all the packages that carry its key, and partProduct decides from those copies.
 */
#include "scene/zora/outfit_catalog.h"

#include "content/downloads/downloads.h"
#include "content/install/resource_index.h"
#include "diag/log.h"
#include "scene/model/transform.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace wrn::scene {

namespace fs = std::filesystem;

namespace {

// Stands for no pack, and is also the ceiling of what partProduct derives from pack numbers.
constexpr std::uint32_t kNoProduct = 0xFFFF;
constexpr std::uint32_t kOldBodyCategory = 0x1000; // added to everyday parts that predate the newer bodies

// Path and number stay together here, so that the two lists handed out separately can match index
// by index.
struct SkinPackage {
    fs::path path;
    std::uint32_t packNumber = 0;
};

// Every pack's "Skins.package" first, then every pack's "Jewelry.package", each in game order.
std::vector<SkinPackage> skinPackages(const std::vector<content::Product>& products) {
    const std::vector<content::Product> ordered = content::inGameOrder(products);
    std::vector<SkinPackage> found;
    for (const char* file : {"Skins.package", "Jewelry.package"}) {
        for (const content::Product& product : ordered) {
            // front() below needs at least one object package.
            if (product.objectPackages.empty()) continue;
            // Goes up two levels from the first object package: "a/b/c.package" leads to
            // "a/Catalog/Skins/Skins.package".
            fs::path candidate =
                product.objectPackages.front().parent_path().parent_path() / "Catalog" / "Skins" / file;
            // With the error code, a path that can't be examined counts as no file instead of
            // throwing.
            std::error_code error;
            if (!fs::is_regular_file(candidate, error)) continue;
            found.push_back({std::move(candidate), static_cast<std::uint32_t>(content::gameNumber(product)) + 1});
        }
    }
    return found;
}

bool has(const propset::Map& values, const char* key) { return values.contains(key); }

// Presence decides, not value: a "parts" of 0 still wins over "outfit".
std::uint32_t partTypeOf(const propset::Map& values) {
    return propset::number(values, has(values, "parts") ? "parts" : "outfit");
}

// A missing key gives 32 zeros, the same as text without hexadecimal digits.
std::string guidOf(const propset::Map& values, const std::string& key) {
    auto found = values.find(key);
    return catalogGuid(found == values.end() ? std::string() : found->second);
}

// The types whose pack is worked out from the copies; tones and face templates keep the product
// that catalogPart gave them.
bool takesPack(std::uint32_t type) {
    return type == catalogtype::kPart || type == catalogtype::kMeshOverlay || type == catalogtype::kTextureOverlay;
}

scenegraph::Link linkOf(const dbpf::ResourceKey& key) { return {key.type, key.group, key.instance, key.instanceHigh}; }

void readParts(OutfitCatalog& catalog, content::ResourceIndex& index) {
    for (const content::ResourceIndex::Resource* resource : index.resources()) {
        // The lookup doubles as the type filter, so resources of other types are never read.
        std::vector<CatalogPart>* list = catalogList(catalog, resource->entry.key.type);
        if (!list) continue;
        try {
            list->push_back(catalogPart(linkOf(resource->entry.key), propset::parse(index.read(*resource))));
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("skin catalog: a part that can't be read is left out: ") + error.what());
        }
    }
}

using Copies = std::unordered_map<dbpf::ResourceKey, std::vector<PartCopy>, dbpf::ResourceKeyHash>;

// Every copy of every part and overlay in each package alone, whichever copy the merged index kept. Nothing here
// warns: the first reading already did.
Copies partCopies(const std::vector<fs::path>& packages, const std::vector<std::uint32_t>& packNumbers) {
    // Needs a pack number for every package, which readOutfitCatalog checks before the call.
    Copies copies;
    for (std::size_t i = 0; i < packages.size(); ++i) {
        content::ResourceIndex alone;
        try {
            alone.addPackage(packages[i]);
        } catch (const std::exception&) {
            continue;
        }
        for (const content::ResourceIndex::Resource* resource : alone.resources()) {
            if (!takesPack(resource->entry.key.type)) continue;
            try {
                const propset::Map values = propset::parse(alone.read(*resource));
                // The product stays unset when the set has none, so partProduct can tell that from
                // a stated 0.
                PartCopy copy{packNumbers[i], std::nullopt};
                if (has(values, "product")) copy.product = propset::number(values, "product");
                copies[resource->entry.key].push_back(copy);
            } catch (const std::exception&) {
            }
        }
    }
    return copies;
}

void applyPacks(std::vector<CatalogPart>& list, const Copies& copies) {
    for (CatalogPart& part : list) {
        auto found = copies.find({part.key.type, part.key.group, part.key.instance, part.key.instanceHigh});
        // A key that none of the packages carries, such as a part found only in the downloads,
        // keeps its own product.
        if (found != copies.end()) part.product = partProduct(found->second);
    }
}

} // namespace

// The pointer leads into the given catalog and is good only while that catalog lives.
std::vector<CatalogPart>* catalogList(OutfitCatalog& catalog, std::uint32_t type) {
    switch (type) {
    case catalogtype::kPart:
        return &catalog.parts;
    case catalogtype::kSkinTone:
        return &catalog.skinTones;
    case catalogtype::kHairTone:
        return &catalog.hairTones;
    case catalogtype::kMeshOverlay:
    case catalogtype::kTextureOverlay:
        return &catalog.overlays;
    case catalogtype::kFaceTemplate:
        return &catalog.faceTemplates;
    default:
        return nullptr;
    }
}

void sortCatalog(OutfitCatalog& catalog) {
    for (std::vector<CatalogPart>* list :
         {&catalog.parts, &catalog.skinTones, &catalog.hairTones, &catalog.overlays, &catalog.faceTemplates})
        std::sort(list->begin(), list->end(),
                  [](const CatalogPart& a, const CatalogPart& b) { return keyOrder(a.key, b.key); });
}

std::vector<fs::path> skinCatalogPackages(const std::vector<content::Product>& products) {
    std::vector<fs::path> paths;
    for (SkinPackage& package : skinPackages(products))
        paths.push_back(std::move(package.path));
    return paths;
}

// Repeats the search of skinCatalogPackages, so the numbers line up with its paths as long as the
// files on disk don't change between the two calls.
std::vector<std::uint32_t> skinCatalogProducts(const std::vector<content::Product>& products) {
    std::vector<std::uint32_t> numbers;
    for (const SkinPackage& package : skinPackages(products))
        numbers.push_back(package.packNumber);
    return numbers;
}

OutfitCatalog readOutfitCatalog(const std::vector<fs::path>& packages, const std::vector<std::uint32_t>& packNumbers) {
    content::ResourceIndex index;
    for (const fs::path& path : packages) {
        try {
            index.addPackage(path);
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("skin catalog: a package that can't be read is left out: ") + error.what());
        }
    }
    content::addDownloads(index);

    OutfitCatalog catalog;
    readParts(catalog, index);
    // With differing counts the numbers can't be matched to paths, so each part keeps its own
    // "product", or 0xFFFF without one.
    if (packages.size() == packNumbers.size()) {
        const Copies copies = partCopies(packages, packNumbers);
        applyPacks(catalog.parts, copies);
        applyPacks(catalog.overlays, copies);
    }
    sortCatalog(catalog);
    return catalog;
}

// Works on the low 16 category bits and adds the old-body bit only to everyday parts. Everyday
// hair of version 4 turns 1 into 0x1001, while version 5 stays 1. A face needs version 5 or lower
// and exactly one gender bit: gender 2 qualifies, 3 doesn't. A missing version counts as 1, and a
// set that is both hair and face (3) matches neither case.
std::uint32_t partCategories(const propset::Map& values) {
    std::uint32_t categories = propset::number(values, "category") & 0xFFFF;
    const std::uint32_t version = has(values, "version") ? propset::number(values, "version") & 0xFFFF : 1;
    if (categories & 1) {
        const std::uint32_t type = partTypeOf(values);
        const bool oneGender = std::has_single_bit(propset::number(values, "gender") & 0xFF);
        if ((type == parttype::kHair && version <= 4) || (type == parttype::kFace && version <= 5 && oneGender))
            categories |= kOldBodyCategory;
    }
    return categories;
}

// Age, gender and species are masked to the bits the catalog uses, and tones and families are
// brought to one GUID form, so that entries can be compared directly.
CatalogPart catalogPart(const scenegraph::Link& key, const propset::Map& values) {
    CatalogPart part;
    part.key = key;
    part.age = propset::number(values, "age") & 0x7F;
    part.gender = propset::number(values, "gender") & 0xFF;
    part.species = propset::number(values, "species") & 0xFF;
    if (part.species == 0) part.species = 1;
    part.parts = partTypeOf(values);
    part.flags = propset::number(values, "flags");
    part.categories = partCategories(values);
    part.fitness = propset::number(values, "fitness");
    part.subtype = propset::number(values, "subtype");
    part.layer = propset::number(values, "layer");
    part.bin = propset::number(values, "bin");
    part.product = has(values, "product") ? propset::number(values, "product") : kNoProduct;
    part.skinTone = guidOf(values, "skintone");
    part.hairTone = guidOf(values, "hairtone");
    part.family = guidOf(values, "family");
    // Mesh overlays have a rule of their own, applied here because partCategories doesn't see the
    // resource type: everyday ones of version 5 or lower, or without a version, get the old-body
    // bit whatever their part type or gender.
    if (key.type == catalogtype::kMeshOverlay && (part.categories & 1) &&
        (!has(values, "version") || (propset::number(values, "version") & 0xFFFF) <= 5))
        part.categories |= kOldBodyCategory;
    return part;
}

// Everything but hexadecimal digits is dropped and nothing is padded: "{1A-2b}" becomes "1a2b".
std::string catalogGuid(const std::string& text) {
    std::string digits;
    digits.reserve(32);
    // ASCII only, whatever the process locale.
    for (char c : text) {
        if (c >= '0' && c <= '9') digits.push_back(c);
        if (c >= 'a' && c <= 'f') digits.push_back(c);
        if (c >= 'A' && c <= 'F') digits.push_back(static_cast<char>(c - 'A' + 'a'));
    }
    if (digits.empty()) digits.assign(32, '0');
    return digits;
}

bool sameGuid(const std::string& a, const std::string& b) { return lower(a) == lower(b); }

// Expects text as property sets hold it. The null identifier is recognised only with its dashes;
// the 32 plain zeros from catalogGuid are compared like any other tone.
bool toneFits(const std::string& tone, const std::string& wanted) {
    return tone.empty() || tone == "00000000-0000-0000-0000-000000000000" || sameGuid(tone, wanted);
}

// Among copies that state a product, the one from the highest pack number wins, and the first of
// equals. Copies from pack 1 without a product, pack 3 with 2 and pack 5 with 4 give 4. When none
// states one, the lowest pack number is the answer, so packs 3 and 5 give 3.
std::uint32_t partProduct(const std::vector<PartCopy>& copies) {
    if (copies.empty()) return kNoProduct;
    const PartCopy* newest = nullptr;
    for (const PartCopy& copy : copies)
        if (copy.product && (!newest || copy.packNumber > newest->packNumber)) newest = &copy;
    if (newest) return *newest->product;
    std::uint32_t oldest = copies.front().packNumber;
    for (const PartCopy& copy : copies)
        oldest = std::min(oldest, copy.packNumber);
    return std::min(oldest, kNoProduct);
}

} // namespace wrn::scene
