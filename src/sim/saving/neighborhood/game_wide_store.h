#pragma once

#include "formats/package/dbpf_package.h"
#include "paths/save_folder_lock.h"
#include "sim/neighborhood/inventory.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// The game-wide inventory, which belongs to no neighborhood: one record of the save folder's neighborhood manager
// package, read once when the game starts and written back once when it ends, only when it changed.
namespace wrn::sim {

inline constexpr dbpf::ResourceKey kGameWideKey{0x0ABA73AF, 0xFFFFFFFF, 1, 0};

struct GameWideStore {
    // Never throws: without a readable package the store stays empty and is never saved, so a record it could not
    // read is never overwritten.
    explicit GameWideStore(const std::filesystem::path& saveFolder);

    // Writes the inventory back through one journaled commit when it differs from what was read. Never throws; a
    // failure is logged.
    void save(const paths::SaveFolderLock* lock) const;

    std::filesystem::path path;                                           // Neighborhoods/NeighborhoodManager.package
    std::shared_ptr<Inventory> inventory = std::make_shared<Inventory>(); // never null
    std::vector<std::uint8_t> baseline; // the record as loaded; empty when not saveable
    bool saveable = false;
};

// The inventory of the record under exactly kGameWideKey; nothing without one or for one that doesn't read. The
// package reader's and the decompressor's errors pass out.
std::optional<Inventory> gameWideFromPackage(std::span<const std::uint8_t> packageBytes);

// The package with the inventory's record in the first slot of its key, else at the end. The package reader's
// and writer's errors pass out.
std::vector<std::uint8_t> packageWithGameWide(std::span<const std::uint8_t> packageBytes, const Inventory& inventory);

} // namespace wrn::sim
