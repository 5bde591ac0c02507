/*
 * Answers questions about packages from the resource index and the world's saved neighbors.
 * findCharacterFiles scans the index into a map from GUID to package, addCharacterFile adds to it,
 * and characterFile reads it through a neighbor's saved GUID, so it finds nothing until one of
 * them has run. definitionPackages and installObjectArchives instead build callables that keep
 * their own state for later calls.
 */
#include "sim/core/lot_simulation.h"

#include "diag/log.h"
#include "formats/code/objd.h"
#include "formats/package/dbpf_package.h"
#include "paths/path_text.h"

#include <exception>

// Which packages lend object definitions, the neighborhood's character files, and what is read of a Zora's own
// resources.
namespace wrn::sim {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kDefinitionType = 0x4F424A44;
constexpr std::uint32_t kPictureType = 0x856DDBAC;
constexpr std::uint32_t kObjectArchiveType = 0x4F6FD33D;

// Compares path text only, without touching the disk. For the install /g, /g/a/b.package becomes
// a/b.package and is inside, while /d/b.package becomes ../d/b.package and is not. An empty result
// means no relative path exists, as between different roots.
bool insideInstall(const fs::path& package, const fs::path& install) {
    const fs::path relative = package.lexically_relative(install);
    return !relative.empty() && *relative.begin() != "..";
}

bool isCharacterFile(const fs::path& package) { return package.parent_path().filename() == "Characters"; }

} // namespace

std::function<bool(std::uint64_t)> definitionPackages(const content::ResourceIndex& index, const fs::path& install) {
    using content::ResourceIndex;
    const std::size_t local = index.localPackageCount();
    std::vector<std::uint64_t> numbers;
    // Downloads follow the local packages and count from 0 again under their own bit: with 3 local
    // packages, i = 4 becomes kDownloadBit | 1. bits stays indexed by the plain i.
    for (std::uint64_t i = 0; i < index.packageCount(); ++i)
        numbers.push_back(i < local ? i : ResourceIndex::kDownloadBit | (i - local));
    std::vector<bool> bits(numbers.size(), false);
    std::optional<std::size_t> lastObjects;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const fs::path path = index.packagePath(numbers[i]);
        if (!insideInstall(path, install))
            bits[i] = !isCharacterFile(path);
        else if (paths::foldedName(path.filename()) == "objects.package")
            lastObjects = i;
        else
            bits[i] = true;
    }
    // Of the install's objects.package files only the last in index order counts; the earlier ones
    // keep false.
    if (lastObjects) bits[*lastObjects] = true;
    // The filter owns its bits and holds no reference to the index, so it may outlive it. A number
    // outside the ranges seen here gives false.
    return [bits = std::move(bits), local](std::uint64_t package) {
        if (!(package & ResourceIndex::kDownloadBit)) return package < local && bits[package];
        const std::uint64_t download = package & ~ResourceIndex::kDownloadBit;
        return download < bits.size() - local && bits[local + download];
    };
}

void LotSimulation::findCharacterFiles() {
    // This also drops what addCharacterFile put in, so a package the index doesn't list has to be
    // added again.
    characterFiles_.clear();
    for (const content::ResourceIndex::Resource* resource : index_.resources()) {
        if (resource->entry.key.type != kDefinitionType) continue;
        const fs::path package = index_.packagePath(resource->package);
        if (!isCharacterFile(package)) continue;
        try {
            const objd::ObjectDefinition definition = objd::parse(index_.read(*resource));
            // emplace keeps the first package found for a GUID, whereas addCharacterFile replaces
            // it.
            characterFiles_.emplace(guidOf(definition), package);
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("Zora: a character's object definition that can't be read is left out: ") +
                          error.what());
        }
    }
}

std::optional<fs::path> LotSimulation::characterFile(std::int16_t neighbor) const {
    const SavedNeighbor* saved = world_.neighbor(neighbor);
    if (!saved) return std::nullopt;
    auto found = characterFiles_.find(saved->guid);
    if (found == characterFiles_.end()) return std::nullopt;
    return found->second;
}

void LotSimulation::addCharacterFile(std::int16_t neighbor, const fs::path& path) {
    // The map is keyed by GUID, so a neighbor the world doesn't know yet is ignored without
    // notice.
    if (const SavedNeighbor* saved = world_.neighbor(neighbor)) characterFiles_.insert_or_assign(saved->guid, path);
}

std::optional<std::uint32_t> LotSimulation::characterGroup(std::int16_t neighbor) {
    const SavedNeighbor* saved = world_.neighbor(neighbor);
    if (!saved) return std::nullopt;
    const ObjectType* type = code_.objectType(saved->guid);
    if (!type) return std::nullopt;
    return type->group;
}

std::vector<std::uint8_t> LotSimulation::zoraImage(std::int16_t id, std::uint32_t instance) {
    const SimObject* object = world_.find(id);
    if (!object) return {};
    const content::ResourceIndex::Resource* resource = index_.find({kPictureType, object->group, instance, 0});
    if (!resource) return {};
    return index_.read(*resource);
}

void LotSimulation::installObjectArchives(const fs::path& package) {
    // std::function needs a copyable callable, which a unique_ptr capture would prevent; the
    // shared_ptr also lets copies of the function share one opened package. It is opened at the
    // first request, and a failed opening leaves it null, so the next request tries again.
    auto opened = std::make_shared<std::unique_ptr<dbpf::Package>>();
    world_.objectArchive = [package, opened](std::uint32_t instance) -> std::optional<std::vector<std::uint8_t>> {
        try {
            if (!*opened) *opened = std::make_unique<dbpf::Package>(package);
            for (const dbpf::IndexEntry& entry : (*opened)->entries)
                if (entry.key.type == kObjectArchiveType && entry.key.instance == instance)
                    return (*opened)->read(entry);
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("simulation: the neighborhood's object archives can't be read: ") + error.what());
        }
        return std::nullopt;
    };
}

} // namespace wrn::sim
