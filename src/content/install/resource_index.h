#pragma once

#include "content/install/key_table.h"
#include "formats/package/dbpf_package.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace wrn::content {

// Many packages seen as one by resource key. Among local packages the one added later wins; an attached download
// set beats the local packages added before it and loses to those added after it. Reads go through at most
// kMaxOpenPackages open files. Not safe for concurrent use, apart from resources() beside find().
class ResourceIndex {
public:
    static constexpr std::size_t kMaxOpenPackages = 16;
    static constexpr std::uint32_t kAnyGroup = 0xFFFFFFFF; // takes the package's local group
    static constexpr std::uint64_t kDownloadBit = std::uint64_t(1) << 63;

    struct Resource {
        dbpf::IndexEntry entry; // its key carries the local group
        std::uint64_t package = 0;
    };

    // The run's downloads, built once and shared read-only by every index that attaches them. It opens no file:
    // each index reads the downloads through handles of its own.
    struct SharedPackages {
        std::vector<std::filesystem::path> paths;
        std::vector<std::uint64_t> sizes; // file sizes in bytes
        // Last-write times (nanoseconds since 1970) of the files the entries were read from, one per package when
        // known; a handle then refuses a file that a save rewrote since, instead of reading at stale offsets.
        std::vector<std::int64_t> writeTimes;
        std::vector<Resource> entries;
        KeyTable slotOf;

        void add(const std::filesystem::path& path, std::uint64_t fileSize, std::span<const dbpf::IndexEntry> entries,
                 std::uint32_t localGroup);
    };

    ResourceIndex();

    // False, with nothing added, for AppleDouble metadata; the package reader's errors reach the caller.
    bool addPackage(const std::filesystem::path& path, std::optional<std::uint32_t> localGroup = std::nullopt);
    void addEntriesOf(std::uint64_t package, std::span<const dbpf::IndexEntry> entries,
                      std::optional<std::uint32_t> localGroup);
    void addShared(std::shared_ptr<const SharedPackages> set);
    // Re-reads every local package added from this path, after a save has rewritten it.
    void refreshPackage(const std::filesystem::path& path);

    // Every visible resource once. Valid until the next change to the index.
    const std::vector<const Resource*>& resources() const;
    const Resource* find(const dbpf::ResourceKey& key) const;
    std::vector<std::uint8_t> read(const Resource& resource);

    dbpf::Package& use(std::uint64_t package);
    dbpf::Package& packageAt(std::uint64_t package);
    // Of a package number `find` gave out; any other number ends the program, as in `packageAt`.
    std::filesystem::path packagePath(std::uint64_t package) const;
    // Local packages and downloads together.
    std::size_t packageCount() const;
    // The index's own packages, numbered from 0; the downloads' numbers are kDownloadBit | 0, 1, ...
    std::size_t localPackageCount() const { return paths.size(); }

private:
    static constexpr std::uint64_t kDropped = ~std::uint64_t(0); // the package of an emptied slot

    void invalidateMerged();
    void forgetOpen(std::uint64_t package);
    void buildMerged() const;

    std::vector<std::unique_ptr<dbpf::Package>> packages;
    std::vector<std::uint64_t> openPackages; // least recently used first
    std::vector<std::filesystem::path> paths;
    std::vector<std::optional<std::uint32_t>> localGroups;
    std::vector<Resource> entries;
    KeyTable slotOf;
    std::shared_ptr<const SharedPackages> shared;
    std::size_t slotsBeforeShared = 0;
    std::size_t packagesBeforeShared = 0;
    std::vector<std::unique_ptr<dbpf::Package>> sharedHandles;
    std::unique_ptr<std::mutex> mutex;
    mutable std::vector<const Resource*> merged;
    mutable bool mergedValid = false;
};

} // namespace wrn::content
