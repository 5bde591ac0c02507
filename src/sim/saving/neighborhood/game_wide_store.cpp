/*
 * Loads one inventory record from the neighborhood manager package and later puts it back into
 * that package when it changed. The constructor checks and reads the file, fills the shared
 * inventory and keeps that inventory's serialized form as the baseline. Saving serializes the
 * inventory again, compares the bytes with the baseline and, on a difference, rebuilds the package
 * from the file as it is on disk by then. The saveable flag joins the two halves: it is set last
 * in a complete load, and saving does nothing without it.
 */
#include "sim/saving/neighborhood/game_wide_store.h"

#include "content/save/save_writer.h"
#include "diag/log.h"
#include "formats/nhood/ngbh.h"
#include "formats/package/package_image.h"
#include "paths/whole_file.h"
#include "sim/saving/neighborhood/neighborhood_records.h"
#include "sim/saving/neighborhood/neighborhood_resources.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <string>
#include <system_error>

namespace wrn::sim {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kLargestPackage = 256u << 20; // more is no manager package, and would not fit in memory
const char* const kUnreadableRecord =
    "the game-wide inventory in NeighborhoodManager.package can't be read, so it starts empty and is not saved";
const char* const kUnreadablePackage =
    "NeighborhoodManager.package can't be read, so the game-wide inventory starts empty and is not saved: ";
const char* const kNotSaved = "the game-wide inventory can't be saved: ";

// Empty when the file can't be opened.
std::vector<std::uint8_t> readFile(const fs::path& file) {
    return paths::wholeFile(file).value_or(std::vector<std::uint8_t>());
}

// The version is the one this code writes, not the one that was read, so the same tokens give the
// same bytes whatever version they came from.
ngbh::Inventory savedForm(const Inventory& inventory) {
    ngbh::Inventory saved;
    saved.version = ngbh::kInventoryVersion;
    saved.countedTokens = toSavedTokens(inventory.countedTokens);
    saved.singularTokens = toSavedTokens(inventory.singularTokens);
    return saved;
}

std::vector<std::uint8_t> recordOf(const Inventory& inventory) {
    return ngbh::writeGameWideRecord(savedForm(inventory));
}

// The first resource under exactly the key.
std::optional<std::size_t> gameWidePlace(const dbpf::PackageImage& image) {
    auto found = std::find_if(image.resources.begin(), image.resources.end(),
                              [](const dbpf::StoredResource& resource) { return resource.key == kGameWideKey; });
    if (found == image.resources.end()) return std::nullopt;
    return static_cast<std::size_t>(found - image.resources.begin());
}

struct Read {
    bool found = false;                    // the package holds the record
    std::optional<ngbh::Inventory> stored; // when it reads
};

// Three outcomes: no record gives false and nothing, a record that doesn't parse gives true and
// nothing, and a good one gives both. The constructor needs the difference, because a package
// without the record may be saved to and one with an unreadable record may not.
Read readGameWide(std::span<const std::uint8_t> packageBytes) {
    const dbpf::PackageImage image = dbpf::readImage(packageBytes);
    std::optional<std::size_t> place = gameWidePlace(image);
    if (!place) return {};
    return {true, ngbh::readGameWideRecord(hoodsave::bodyOf(image.resources[*place]))};
}

Inventory inventoryOf(const ngbh::Inventory& stored) {
    return Inventory(toTokens(stored.countedTokens), toTokens(stored.singularTokens));
}

// Only a regular file by its own status, not a link, and of a size a package can have is read; the reason why
// not otherwise.
std::optional<std::string> unreadable(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (!fs::is_regular_file(status)) return "not a regular file";
    const std::uintmax_t size = fs::file_size(file, error);
    // The size means nothing when the call failed, so the error is tested before the limit.
    if (error) return error.message();
    if (size > kLargestPackage) return "larger than 256 MiB";
    return std::nullopt;
}

} // namespace

GameWideStore::GameWideStore(const fs::path& saveFolder) {
    if (saveFolder.empty()) return;
    path = saveFolder / "Neighborhoods" / "NeighborhoodManager.package";
    std::error_code error;
    // A missing package ends the load with saveable still false, so saving doesn't create one.
    if (!fs::exists(fs::symlink_status(path, error))) return;
    try {
        if (std::optional<std::string> reason = unreadable(path)) {
            diag::write(diag::Level::warning, kUnreadablePackage + *reason);
            return;
        }
        Read read = readGameWide(readFile(path));
        if (read.found && !read.stored) {
            diag::write(diag::Level::warning, kUnreadableRecord);
            return;
        }
        // A package without the record leaves the inventory empty but goes on to become saveable;
        // its record is then appended once there is something to save.
        if (read.stored) *inventory = inventoryOf(*read.stored);
        // Built from the inventory just loaded instead of the stored bytes, so a mere difference
        // in encoding doesn't count as a change when saving.
        baseline = recordOf(*inventory);
        saveable = true;
    } catch (const std::exception& failure) {
        *inventory = Inventory{};
        // The failure may come after the inventory was filled, so everything goes back to the
        // empty, unsaveable state.
        baseline.clear();
        saveable = false;
        diag::write(diag::Level::warning, kUnreadablePackage + std::string(failure.what()));
    }
}

void GameWideStore::save(const paths::SaveFolderLock* lock) const {
    if (!lock || !lock->held || !saveable) return;
    try {
        if (recordOf(*inventory) == baseline) return;
        // The file may have been replaced since it was loaded, so it passes the same checks again;
        // the throw ends in the handler below and is logged.
        if (std::optional<std::string> reason = unreadable(path)) throw std::runtime_error(*reason);
        content::SaveWriter writer(*lock);
        writer.add(path, packageWithGameWide(readFile(path), *inventory), content::SaveTarget::replace);
        writer.commit();
        diag::write(diag::Level::info, "saved the game-wide inventory");
    } catch (const std::exception& failure) {
        diag::write(diag::Level::warning, kNotSaved + std::string(failure.what()));
    }
}

std::optional<Inventory> gameWideFromPackage(std::span<const std::uint8_t> packageBytes) {
    Read read = readGameWide(packageBytes);
    if (!read.stored) return std::nullopt;
    return inventoryOf(*read.stored);
}

std::vector<std::uint8_t> packageWithGameWide(std::span<const std::uint8_t> packageBytes, const Inventory& inventory) {
    dbpf::PackageImage image = dbpf::readImage(packageBytes);
    const std::vector<std::uint8_t> record = recordOf(inventory);
    // Replacing the resource in place leaves the other places, and so the indexes in the data
    // order, as they were.
    if (std::optional<std::size_t> place = gameWidePlace(image))
        image.resources[*place] = dbpf::storeResource(kGameWideKey, record);
    else
        hoodsave::append(image, kGameWideKey, record);
    return dbpf::writeImage(image);
}

} // namespace wrn::sim
