/*
 * Collects recolour materials from the packs' material catalogs and answers lookups by model,
 * family, name or object GUID. Loading parses each property set into a material, drops incomplete
 * ones and duplicates, and appends the rest to one vector. Two hash maps hold positions in that
 * vector, and all additions must go through add to keep the three in step. The lookups return
 * pointers into the vector, so they belong after loading.
 */
#include "content/catalog/recolour_catalog.h"

#include "content/catalog/catalog_folders.h"
#include "diag/log.h"
#include "formats/code/propset.h"
#include "paths/path_text.h"

#include <exception>
#include <stdexcept>

namespace wrn::content {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCresEnding = "_cres";

std::string lower(std::string_view text) { return paths::lowerAscii(std::string(text)); }

// ASCII lowering keeps the length, so texts of different sizes are ruled out before any copy is
// made.
bool sameIgnoringCase(std::string_view a, std::string_view b) { return a.size() == b.size() && lower(a) == lower(b); }

// Like std::stoul in base 0, low 32 bits kept; a text that is no number or is out of range gives 0.
std::uint32_t number(const std::string& text) {
    // Base 0 reads "0x10" as 16 and "010" as 8. Both exceptions that std::stoul throws derive from
    // std::logic_error, so one handler covers them.
    try {
        return static_cast<std::uint32_t>(std::stoul(text, nullptr, 0));
    } catch (const std::logic_error&) {
        return 0;
    }
}

std::string value(const propset::Map& values, const std::string& key) {
    auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

RecolourMaterial materialOf(const propset::Map& values, std::uint32_t instance) {
    RecolourMaterial material;
    material.model = value(values, "modelName");
    material.subset = value(values, "subsetName");
    material.name = value(values, "name");
    // Lowered once here so that sameMaterial and the family lookup can compare it directly.
    material.family = lower(value(values, "family"));
    material.instance = instance;
    material.stateFlags = number(value(values, "materialStateFlags"));
    std::string isDefault = value(values, "defaultMaterial");
    // Only the exact word "true" or a number other than 0 counts; a missing value becomes empty
    // text, then 0, and so false.
    material.isDefault = isDefault == "true" || number(isDefault) != 0;
    material.objectGuid = number(value(values, "objectGUID"));
    return material;
}

// Instance, state flags and the default mark are not compared, so a second material that differs
// only in those is a duplicate. The full model name counts: "chair" and "chair_cres" share a list
// but are different materials.
bool sameMaterial(const RecolourMaterial& a, const RecolourMaterial& b) {
    return lower(a.model) == lower(b.model) && lower(a.subset) == lower(b.subset) && lower(a.name) == lower(b.name) &&
           a.family == b.family && a.objectGuid == b.objectGuid;
}

bool alreadyTaken(const RecolourCatalog& catalog, const RecolourMaterial& material) {
    // A lower-cased model always shares its bare model's list, so that list holds every possible duplicate.
    for (const RecolourMaterial* taken : catalog.materials(material.model))
        if (sameMaterial(*taken, material)) return true;
    return false;
}

// A null index list stands for an unknown key and gives an empty result. The pointers lead into
// `entries`, which may move when a material is added.
template <typename Keep>
std::vector<const RecolourMaterial*> pick(const RecolourCatalog& catalog, const std::vector<std::size_t>* indices,
                                          Keep keep) {
    std::vector<const RecolourMaterial*> picked;
    if (!indices) return picked;
    for (std::size_t index : *indices)
        if (keep(catalog.entries[index])) picked.push_back(&catalog.entries[index]);
    return picked;
}

// Uses find because the lookups are const and must not insert an empty list for an unknown key.
template <typename Map, typename Key> const std::vector<std::size_t>* listed(const Map& map, const Key& key) {
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

} // namespace

std::string bareModelName(std::string_view model) {
    std::string bare = lower(model);
    if (bare.size() > kCresEnding.size() && bare.ends_with(kCresEnding)) bare.resize(bare.size() - kCresEnding.size());
    return bare;
}

const RecolourMaterial& RecolourCatalog::add(RecolourMaterial material) {
    // The position the material is about to take. Both maps read their keys from the material, so
    // they are filled before it is moved into the vector.
    std::size_t index = entries.size();
    byModel[bareModelName(material.model)].push_back(index);
    byGuid[material.objectGuid].push_back(index);
    // The vector may reallocate here, which is why the maps store positions; the returned
    // reference holds only until the next add.
    entries.push_back(std::move(material));
    return entries.back();
}

const RecolourMaterial* RecolourCatalog::find(std::string_view model, std::string_view subset,
                                              std::string_view name) const {
    // The list is in the order of adding, so of several matches the earliest added wins, whatever
    // its family or GUID.
    if (const std::vector<std::size_t>* indices = listed(byModel, bareModelName(model))) {
        for (std::size_t index : *indices) {
            const RecolourMaterial& material = entries[index];
            if (sameIgnoringCase(material.subset, subset) && sameIgnoringCase(material.name, name)) return &material;
        }
    }
    return nullptr;
}

std::vector<const RecolourMaterial*> RecolourCatalog::family(std::string_view model, std::string_view family) const {
    std::string wanted = lower(family);
    return pick(*this, listed(byModel, bareModelName(model)),
                [&](const RecolourMaterial& material) { return material.family == wanted; });
}

std::vector<const RecolourMaterial*> RecolourCatalog::materials(std::string_view model) const {
    return pick(*this, listed(byModel, bareModelName(model)), [](const RecolourMaterial&) { return true; });
}

std::vector<const RecolourMaterial*> RecolourCatalog::materialsOf(std::uint32_t guid) const {
    // 0 means "no particular object" here and bypasses the map, whose list for 0 has just the
    // materials without an object GUID.
    if (guid != 0) return pick(*this, listed(byGuid, guid), [](const RecolourMaterial&) { return true; });
    std::vector<const RecolourMaterial*> all;
    for (const RecolourMaterial& material : entries)
        all.push_back(&material);
    return all;
}

void addMaterialCatalog(RecolourCatalog& catalog, dbpf::Package& package) {
    for (const dbpf::IndexEntry& entry : package.entries) {
        if (entry.key.type != kMaterialOverrideType) continue;
        RecolourMaterial material = materialOf(propset::parse(package.read(entry)), entry.key.instance);
        // Subset and GUID may be missing, but without a model, name or family the material could
        // not be looked up or grouped.
        if (material.model.empty() || material.name.empty() || material.family.empty()) continue;
        // The first material read stays, so the order in which packages arrive decides between
        // duplicates.
        if (alreadyTaken(catalog, material)) continue;
        catalog.add(std::move(material));
    }
}

RecolourCatalog loadRecolourCatalog(const std::vector<Product>& products) {
    RecolourCatalog catalog;
    for (const fs::path& path : catalogPackages(products, "Materials")) {
        // One try per package: a failure skips the remainder of that package, keeps the materials
        // already added from it and goes on with the next.
        try {
            dbpf::Package package(path);
            addMaterialCatalog(catalog, package);
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("recolours: a material catalog that can't be read is left out: ") + error.what());
        }
    }
    return catalog;
}

} // namespace wrn::content
